#include "store/ui/PrintPainter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace zqb {
namespace {

// The list is 13 pixels high on screen and the title 19; a screen pixel is a
// 96th of an inch, printed as points at 72 to the inch.
constexpr double kTextPoints = 13 * 72.0 / 96.0;
constexpr double kTitlePoints = 19 * 72.0 / 96.0;
constexpr double kMarginMm = 10;
constexpr double kRuleMm = 0.2;

// Qt's PDF writer maps each glyph back to the lowest code point the font
// gives it. A CJK font that draws a Kangxi or CJK radical with the very glyph
// of its ideograph (Noto Sans CJK: 日 and ⽇, 户 and ⼾) then makes the saved
// PDF read 日期 as ⽇期 when it is copied or searched. The Chinese is taken
// from the first installed font that shares no glyph that way.
bool sharesRadicalGlyphs(const QString& family)
{
    const QRawFont font = QRawFont::fromFont(QFont(family));
    if (!font.isValid())
        return true;
    QString radicals;
    for (char32_t c = 0x2E80; c <= 0x2FDF; ++c)
        if (font.supportsCharacter(c))
            radicals += QChar(c);
    if (radicals.isEmpty())
        return false;
    QString ideographs;
    for (char32_t c = 0x4E00; c <= 0x9FFF; ++c)
        ideographs += QChar(c);
    const QList<quint32> radicalGlyphs = font.glyphIndexesForString(radicals);
    const QSet<quint32> taken(radicalGlyphs.begin(), radicalGlyphs.end());
    for (const quint32 glyph : font.glyphIndexesForString(ideographs))
        if (glyph != 0 && taken.contains(glyph))
            return true;
    return false;
}

const QStringList& cjkFamilies()
{
    static const QStringList families = [] {
        const QStringList candidates { QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei"),
            QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Source Han Sans SC") };
        QStringList clean, shared;
        for (const QString& family : candidates) {
            if (!QFontDatabase::hasFamily(family))
                continue;
            (sharesRadicalGlyphs(family) ? shared : clean) << family;
        }
        return clean + shared;
    }();
    return families;
}

// Sized in pixels of the measuring device: a point size would be resolved
// again against whatever is painted on (a scaled screen image for the
// preview), and the text would no longer fit the measured page.
QFont printFont(double points, bool bold, const QPaintDevice& device)
{
    QFont font;
    // Arial's Latin shapes where it is installed (or its metric twin), the
    // Chinese from a CJK sans; Qt picks the first family that has a glyph.
    font.setFamilies(QStringList { QStringLiteral("Arial") } + cjkFamilies() + QStringList { QStringLiteral("sans-serif") });
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, int(std::lround(points * device.logicalDpiY() / 72.0))));
    font.setBold(bold);
    return font;
}

Qt::Alignment cellAlignment(const PrintColumn& column, int index)
{
    if (index == 0 || column.kind() != PrintKind::Text)
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace

void setUpPrintPage(QPagedPaintDevice& device, const PrintLayout& layout)
{
    const QPageLayout page(QPageSize(QPageSize::A4), layout.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
        QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    if (!device.setPageLayout(page)) {
        // A printer whose hardware margins are wider keeps its own.
        device.setPageSize(page.pageSize());
        device.setPageOrientation(page.orientation());
    }
}

PrintPainter::PrintPainter(const PrintDocument& document, QPaintDevice& device)
    : m_document(document)
    , m_font(printFont(kTextPoints, false, device), &device)
    , m_titleFont(printFont(kTitlePoints, true, device), &device)
    , m_metrics(m_font, &device)
{
    const QList<PrintColumn>& columns = document.layout.columns;
    m_width = device.width();
    m_height = device.height();
    m_penWidth = std::max(1.0, device.logicalDpiX() * kRuleMm / 25.4);

    const QFontMetricsF title(m_titleFont, &device);
    m_pad = m_metrics.height() * 0.3;
    m_fullWidth = m_metrics.horizontalAdvance(QChar(u'国'));
    m_rowHeight = m_metrics.height() + 2 * m_pad;
    m_titleHeight = title.height() + 2 * m_pad;
    m_headerHeight = m_titleHeight + 2 * m_rowHeight; // title, page and date, heads

    double shares = 0;
    for (const PrintColumn& column : columns)
        shares += std::max(column.stretch, 0.0);
    m_lefts << 0;
    double at = 0;
    for (const PrintColumn& column : columns) {
        at += shares > 0 ? m_width * std::max(column.stretch, 0.0) / shares : m_width / columns.size();
        m_lefts << at;
    }
    if (!columns.isEmpty())
        m_lefts.last() = m_width;
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).summed)
            m_summed << c;

    double bottom = m_height;
    if (document.layout.totals) {
        // The address shares the footer line unless the sums leave it no room.
        const double free = m_width - (m_summed.isEmpty() ? m_width / 3 : columnRight(m_summed.last()));
        m_addressBelow = m_metrics.horizontalAdvance(document.footerAddress) + 2 * m_pad > free;
        m_footerTop = m_height - m_rowHeight * (m_addressBelow ? 2 : 1);
        bottom = m_footerTop - m_rowHeight; // room for "合计" on whichever page ends the list
    }
    m_rowsPerPage = std::max(1, int(std::floor((bottom - m_headerHeight) / m_rowHeight)));
    m_pages = paginate(document, m_rowsPerPage);
}

double PrintPainter::columnLeft(int column) const
{
    return m_lefts.value(column, m_width);
}

void PrintPainter::paintRules(QPainter& painter, double top, double bottom) const
{
    for (double x : m_lefts) {
        // Keep the outer rules inside the page so their width is not cut.
        const double at = std::clamp(x, m_penWidth / 2, m_width - m_penWidth / 2);
        painter.drawLine(QPointF(at, top), QPointF(at, bottom));
    }
}

void PrintPainter::paintHeader(QPainter& painter, int page) const
{
    painter.setFont(m_titleFont);
    painter.drawText(QRectF(0, 0, m_width, m_titleHeight), Qt::AlignCenter, m_document.title());

    painter.setFont(m_font);
    const QRectF info(m_pad, m_titleHeight, m_width - 2 * m_pad, m_rowHeight);
    painter.drawText(info, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("页数 ") + QString::number(page + 1));
    const QDateTime printed = m_document.printedAt.isValid() ? m_document.printedAt : QDateTime::currentDateTime();
    painter.drawText(info, Qt::AlignRight | Qt::AlignVCenter, printed.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));

    const double top = m_titleHeight + m_rowHeight;
    const QList<PrintColumn>& columns = m_document.layout.columns;
    for (int c = 0; c < columns.size(); ++c) {
        const QRectF cell(columnLeft(c) + m_pad, top, columnRight(c) - columnLeft(c) - 2 * m_pad, m_rowHeight);
        painter.drawText(cell, Qt::AlignCenter, m_metrics.elidedText(columns.at(c).head, Qt::ElideRight, cell.width()));
    }
    painter.drawLine(QPointF(0, top), QPointF(m_width, top));
    painter.drawLine(QPointF(0, m_headerHeight), QPointF(m_width, m_headerHeight));
    paintRules(painter, top, m_headerHeight);
}

void PrintPainter::paintSums(QPainter& painter, double top, const QString& label, const QList<qint64>& sums) const
{
    painter.drawText(QRectF(m_pad, top, m_width - 2 * m_pad, m_rowHeight), Qt::AlignLeft | Qt::AlignVCenter, label);
    const QList<PrintColumn>& columns = m_document.layout.columns;
    for (int i = 0; i < m_summed.size() && i < sums.size(); ++i) {
        const int c = m_summed.at(i);
        // A total wider than its column grows to the left, never cut.
        const QRectF cell(0, top, columnRight(c) - m_pad, m_rowHeight);
        painter.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, printSumText(columns.at(c), sums.at(i)));
    }
}

void PrintPainter::paintPage(QPainter& painter, int pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= m_pages.size())
        return;
    const PrintPage& page = m_pages.at(pageIndex);
    painter.save();
    painter.setPen(QPen(Qt::black, m_penWidth));
    paintHeader(painter, pageIndex);

    const QList<PrintColumn>& columns = m_document.layout.columns;
    double y = m_headerHeight;
    for (int r = page.first; r < page.first + page.count; ++r, y += m_rowHeight) {
        const QStringList& cells = m_document.rows.at(r);
        for (int c = 0; c < columns.size() && c < cells.size(); ++c) {
            const QString text = printCellText(columns.at(c), cells.at(c));
            if (text.isEmpty())
                continue;
            const double width = columnRight(c) - columnLeft(c) - 2 * m_pad;
            const QRectF cell(columnLeft(c) + m_pad, y, width, m_rowHeight);
            // No glyph is wider than a full-width one: a short text fits
            // without being measured.
            const bool fits = text.size() * m_fullWidth <= width || m_metrics.horizontalAdvance(text) <= width;
            painter.drawText(
                cell, cellAlignment(columns.at(c), c), fits ? text : m_metrics.elidedText(text, Qt::ElideRight, width));
        }
    }
    paintRules(painter, m_headerHeight, y);
    if (page.count > 0)
        painter.drawLine(QPointF(0, y), QPointF(m_width, y));

    if (m_document.layout.totals) {
        if (pageIndex == m_pages.size() - 1) {
            paintSums(painter, y, QStringLiteral("合计 ") + QString::number(m_document.rows.size()),
                grandTotalsCents(m_document));
        }
        painter.drawLine(QPointF(0, m_footerTop), QPointF(m_width, m_footerTop));
        paintSums(painter, m_footerTop, QStringLiteral("本页合计 ") + QString::number(page.count), page.sumsCents);
        const double addressTop = m_addressBelow ? m_footerTop + m_rowHeight : m_footerTop;
        painter.drawText(QRectF(m_pad, addressTop, m_width - 2 * m_pad, m_rowHeight), Qt::AlignRight | Qt::AlignVCenter,
            m_document.footerAddress);
    }
    painter.restore();
}

bool PrintPainter::paint(QPagedPaintDevice& device, const QList<int>& pages) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    QList<int> wanted = pages;
    if (wanted.isEmpty())
        for (int i = 0; i < m_pages.size(); ++i)
            wanted << i;
    bool first = true;
    for (int page : wanted) {
        if (page < 0 || page >= m_pages.size())
            continue;
        if (!first && !device.newPage())
            return false;
        first = false;
        paintPage(painter, page);
    }
    return painter.end();
}

bool printToPdf(const PrintDocument& document, const QString& path)
{
    // Written beside the target and moved over it at the end, so a failed
    // write leaves an older file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("竹桥宝"));
        writer.setTitle(document.title());
        writer.setResolution(600);
        setUpPrintPage(writer, document.layout);
        const PrintPainter painter(document, writer);
        if (!painter.paint(writer)) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

} // namespace zqb
