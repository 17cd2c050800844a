/*
 * Shows a document's pages as a scrolling column of sheets and prints them from the same
 * measurements. The dialog's measure() builds a PrintPainter for the printer's present page setup
 * and hands it to the view, which renders sheets as they come into sight and caches the images.
 * Page changes run both ways: the toolbar calls showPage, which moves the view, and the view's
 * currentPageChanged calls showPage, which updates the toolbar. Whatever may alter the printer's
 * page must be followed by measure(), or the preview and the print would be cut into different
 * pages.
 */
#include "store/ui/PrintPreviewDialog.h"

#include "store/PrintLayout.h"
#include "store/ui/PrintPainter.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace zqb {
namespace {

constexpr double kZoomStep = 1.25;
// The narrowest and widest a sheet may be on screen.
constexpr double kMinSheetWidth = 120;
constexpr double kMaxSheetWidth = 6000;

// The view's layout and the rendered image both take their size from here, so they agree to the
// pixel. At least one pixel each way keeps the image from being null at tiny scales.
QSize sheetPixels(const PreviewSheet& sheet, double scale)
{
    return QSize(std::max(1, int(std::lround(sheet.paper.width() * scale))),
        std::max(1, int(std::lround(sheet.paper.height() * scale))));
}

// The pages the print dialog asked for (from 0); empty for all of them.
QList<int> chosenPages(const QPrinter& printer, int current)
{
    // An empty list makes PrintPainter::paint print every page, so the whole-document case needs
    // no entries.
    QList<int> pages;
    if (printer.printRange() == QPrinter::CurrentPage)
        pages << current;
    if (printer.printRange() != QPrinter::PageRange)
        return pages;
    // The dialog counts pages from 1 and the painter from 0: a range of 2 to 4 gives 1, 2, 3.
    for (const QPageRanges::Range& range : printer.pageRanges().toRangeList())
        for (int page = range.from; page <= range.to; ++page)
            pages << page - 1;
    return pages;
}

} // namespace

PreviewSheet previewSheet(const QPagedPaintDevice& device)
{
    // Sizes are in the printer's own pixels. The offset is where the printable area starts on the
    // paper: at 600 dpi a 10 mm margin is about 236 pixels.
    const QPageLayout layout = device.pageLayout();
    const int dpi = device.logicalDpiX();
    const QRect full = layout.fullRectPixels(dpi);
    const QRect printed = layout.paintRectPixels(dpi);
    return { QSizeF(full.size()), QPointF(printed.topLeft() - full.topLeft()) };
}

QImage renderPreviewPage(
    const PrintPainter& painter, const PreviewSheet& sheet, int page, double scale, qreal pixelRatio)
{
    // The image holds physical pixels while the painter on it works in logical ones. A sheet of
    // 500 by 707 at a ratio of 1.5 gets 750 by 1061 pixels, rounded up so that no edge is lost.
    const QSize size = sheetPixels(sheet, scale);
    QImage image(QSize(int(std::ceil(size.width() * pixelRatio)), int(std::ceil(size.height() * pixelRatio))),
        QImage::Format_RGB32);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::white);
    QPainter on(&image);
    on.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // From the printer's device pixels to the screen's; the fonts carry pixel
    // sizes, so the text scales with the rules.
    on.scale(scale, scale);
    // Comes after the scaling, so the offset is given in printer pixels. PrintPainter counts from
    // the corner of the printable area, not of the paper.
    on.translate(sheet.printed);
    painter.paintPage(on, page);
    return image;
}

// ---- the page view ----------------------------------------------------------

PrintPageView::PrintPageView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("pageView"));
    setAccessibleName(QStringLiteral("打印预览"));
    // Always there, so fitting the width never makes the bar come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole viewport itself.
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    horizontalScrollBar()->setSingleStep(24);
}

void PrintPageView::setPages(const PrintPainter* painter, const PreviewSheet& sheet)
{
    // The view only borrows the painter, which must live until another one is set.
    m_painter = painter;
    m_sheet = sheet;
    m_cache.clear();
    m_recent.clear();
    // Taken before the scroll bars change, because a shorter range can move the scroll position
    // and with it the current page. If page 9 was current and only 4 pages remain, the result is
    // 3.
    const int keep = std::clamp(m_current, 0, std::max(0, pageCount() - 1));
    if (m_fit != Fit::None)
        m_scale = fittedScale(m_fit);
    updateScrollBars();
    // No page equals -1, so goToPage reports the page even when its number is the same as before.
    m_current = -1;
    goToPage(keep);
}

int PrintPageView::pageCount() const
{
    return m_painter ? m_painter->pageCount() : 0;
}

QSize PrintPageView::sheetSize() const
{
    return sheetPixels(m_sheet, m_scale);
}

double PrintPageView::fittedScale(Fit fit) const
{
    // Without a sheet there is nothing to divide by, and the scale stays.
    if (m_sheet.paper.isEmpty())
        return m_scale;
    // One gap is kept free on each side of the sheet. Width alone decides for Fit::Width; a whole
    // page takes the smaller of the two scales.
    const double byWidth = std::max(1, viewport()->width() - 2 * kGap) / m_sheet.paper.width();
    const double byHeight = std::max(1, viewport()->height() - 2 * kGap) / m_sheet.paper.height();
    return fit == Fit::Page ? std::min(byWidth, byHeight) : byWidth;
}

void PrintPageView::setFit(Fit fit)
{
    // Remembered so that resizeEvent and setPages can fit again; Fit::None keeps the present
    // scale.
    m_fit = fit;
    if (fit != Fit::None)
        applyScale(fittedScale(fit));
}

void PrintPageView::zoomBy(double factor)
{
    if (m_sheet.paper.isEmpty())
        return;
    // Zooming by hand ends the fitting, or the next resize would undo it.
    m_fit = Fit::None;
    // The limits are set for the sheet's width on screen and turned into scales: paper 4960 pixels
    // wide may go from about 0.024 to 1.21.
    const double least = kMinSheetWidth / m_sheet.paper.width();
    const double most = kMaxSheetWidth / m_sheet.paper.width();
    applyScale(std::clamp(m_scale * factor, least, most));
}

void PrintPageView::applyScale(double scale)
{
    // The viewport may have a new size even at the same scale, so the ranges are renewed while the
    // cached images stay valid.
    if (scale == m_scale) {
        updateScrollBars();
        return;
    }
    // The same place of the same page stays at the top.
    const double at = double(verticalScrollBar()->value()) / pitch();
    m_jumping = true; // the page in view stays the current one
    m_scale = scale;
    m_cache.clear();
    m_recent.clear();
    // The new range must be in place before the value is set, since a scroll bar clamps its value
    // to the range.
    updateScrollBars();
    verticalScrollBar()->setValue(int(std::lround(at * pitch())));
    m_jumping = false;
    viewport()->update();
}

void PrintPageView::updateScrollBars()
{
    const QSize sheet = sheetSize();
    // One gap above the first sheet and one below each sheet. The bars cover only what exceeds the
    // viewport, so their range is 0 when everything fits.
    const int height = kGap + pageCount() * (sheet.height() + kGap);
    const int width = sheet.width() + 2 * kGap;
    const QSize view = viewport()->size();
    verticalScrollBar()->setRange(0, std::max(0, height - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setRange(0, std::max(0, width - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
}

void PrintPageView::goToPage(int page)
{
    if (pageCount() == 0)
        return;
    page = std::clamp(page, 0, pageCount() - 1);
    // Near the end the bar may stop short of the page asked for. The flag keeps followScroll from
    // then choosing another page as current.
    m_jumping = true;
    verticalScrollBar()->setValue(page * pitch());
    m_jumping = false;
    viewport()->update();
    if (page != m_current) {
        // Set before the signal goes out: the dialog answers with showPage, which would call back
        // here if the numbers still differed.
        m_current = page;
        emit currentPageChanged(page);
    }
}

void PrintPageView::followScroll()
{
    if (m_jumping || pageCount() == 0)
        return;
    // The page that fills most of the view; the earlier one on a tie.
    const double top = verticalScrollBar()->value();
    const double bottom = top + viewport()->height();
    const double sheet = sheetSize().height();
    int best = m_current;
    double most = -1;
    // Starts at the first sheet that can reach into the view. With sheets of 700, gaps of 10 and a
    // view of 800 at position 500, page 0 shows 210 pixels and page 1 shows 580, so page 1 becomes
    // current.
    for (int p = std::max(0, int((top - kGap) / pitch())); p < pageCount(); ++p) {
        const double from = kGap + double(p) * pitch();
        if (from >= bottom)
            break;
        const double shown = std::min(bottom, from + sheet) - std::max(top, from);
        if (shown > most) {
            most = shown;
            best = p;
        }
    }
    if (best != m_current) {
        m_current = best;
        emit currentPageChanged(best);
    }
}

const QImage& PrintPageView::page(int index)
{
    const qreal ratio = devicePixelRatioF();
    auto found = m_cache.find(index);
    // The ratio changes when the window moves to another screen, and an image made for the old one
    // is rendered anew. A change of scale needs no test here, as applyScale and setPages empty the
    // cache.
    if (found != m_cache.end() && found->devicePixelRatio() == ratio) {
        m_recent.removeOne(index);
        m_recent << index;
        return *found;
    }
    // m_recent runs from least to most recently used and holds an index once. The entry is removed
    // first because an image with an outdated ratio is still listed.
    m_recent.removeOne(index);
    m_recent << index;
    while (m_recent.size() > kCachedPages)
        m_cache.remove(m_recent.takeFirst());
    // The reference points into the cache, so it holds only until the cache next changes.
    return *m_cache.insert(index, renderPreviewPage(*m_painter, m_sheet, index, m_scale, ratio));
}

void PrintPageView::paintEvent(QPaintEvent*)
{
    QPainter on(viewport());
    on.fillRect(viewport()->rect(), QColor(0x9a, 0x9a, 0x9a));
    if (pageCount() == 0)
        return;
    const QSize sheet = sheetSize();
    const int step = sheet.height() + kGap;
    const int top = verticalScrollBar()->value();
    // A sheet that fits is centred; a wider one follows the horizontal bar.
    const int left = sheet.width() + 2 * kGap <= viewport()->width() ? (viewport()->width() - sheet.width()) / 2
                                                                     : kGap - horizontalScrollBar()->value();
    const int first = std::max(0, (top - kGap) / step);
    for (int p = first; p < pageCount(); ++p) {
        const QRect at(QPoint(left, kGap + p * step - top), sheet);
        if (at.top() >= viewport()->height())
            break;
        if (at.bottom() < 0)
            continue;
        on.fillRect(at.translated(3, 3), QColor(0x60, 0x60, 0x60)); // shadow
        on.drawImage(at.topLeft(), page(p));
        on.setPen(QColor(0x50, 0x50, 0x50));
        // drawRect's outline runs one pixel past the rectangle's right and bottom, so this shift
        // puts the frame just outside the sheet on all four sides.
        on.drawRect(at.adjusted(-1, -1, 0, 0));
    }
}

void PrintPageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_fit != Fit::None)
        applyScale(fittedScale(m_fit));
    else
        updateScrollBars();
}

void PrintPageView::scrollContentsBy(int, int)
{
    // The sheets are painted at positions computed from the bars, so a scroll repaints the view
    // instead of shifting its pixels.
    viewport()->update();
    followScroll();
}

void PrintPageView::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier))
        return QAbstractScrollArea::wheelEvent(event);
    // A usual wheel notch is 120 units. Two notches up zoom by 1.25 squared, about 1.56, and one
    // notch down by 0.8.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        zoomBy(std::pow(kZoomStep, steps));
    event->accept();
}

// ---- the dialog -------------------------------------------------------------

PrintPreviewDialog::PrintPreviewDialog(QPrinter& printer, const PrintDocument& document,
    std::function<void()> savePdf, std::function<void()> printFailed, QWidget* parent)
    : QDialog(parent)
    , m_printer(printer)
    , m_document(document)
    , m_savePdf(std::move(savePdf))
    , m_printFailed(std::move(printFailed))
{
    setObjectName(QStringLiteral("PrintPreviewDialog"));
    setWindowTitle(QStringLiteral("打印预览"));
    setSizeGripEnabled(true);

    auto* tools = new QToolBar(this);
    // addTool appends to m_tools, so this must be set before the first call; the order of the
    // calls is the order on the toolbar.
    m_tools = tools;
    tools->setObjectName(QStringLiteral("tbPreview"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->setMovable(false);
    m_view = new PrintPageView(this);

    QAction* printing = addTool(QStringLiteral("打印"), "actPrint", QStringLiteral("打印 (Ctrl+P)"));
    printing->setShortcut(QKeySequence::Print);
    connect(printing, &QAction::triggered, this, &PrintPreviewDialog::print);
    QAction* setup = addTool(QStringLiteral("页面设置"), "actPageSetup", QStringLiteral("纸张、方向和页边距"));
    connect(setup, &QAction::triggered, this, &PrintPreviewDialog::pageSetup);
    tools->addSeparator();

    QAction* fitWidth = addTool(QStringLiteral("适合宽度"), "actFitWidth", QStringLiteral("页宽与窗口同宽"));
    connect(fitWidth, &QAction::triggered, this, [this] { m_view->setFit(PrintPageView::Fit::Width); });
    QAction* fitPage = addTool(QStringLiteral("整页"), "actFitPage", QStringLiteral("整页显示在窗口中"));
    connect(fitPage, &QAction::triggered, this, [this] { m_view->setFit(PrintPageView::Fit::Page); });
    QAction* zoomIn = addTool(QStringLiteral("放大"), "actZoomIn", QStringLiteral("放大 (Ctrl++)"));
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    connect(zoomIn, &QAction::triggered, this, [this] { m_view->zoomBy(kZoomStep); });
    QAction* zoomOut = addTool(QStringLiteral("缩小"), "actZoomOut", QStringLiteral("缩小 (Ctrl+-)"));
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    connect(zoomOut, &QAction::triggered, this, [this] { m_view->zoomBy(1 / kZoomStep); });
    tools->addSeparator();

    m_first = addTool(QStringLiteral("首页"), "actFirstPage", QStringLiteral("首页 (Home)"));
    m_first->setShortcut(QKeySequence(Qt::Key_Home));
    connect(m_first, &QAction::triggered, this, [this] { showPage(0); });
    m_prev = addTool(QStringLiteral("上一页"), "actPrevPage", QStringLiteral("上一页 (PgUp)"));
    m_prev->setShortcut(QKeySequence(Qt::Key_PageUp));
    connect(m_prev, &QAction::triggered, this, [this] { showPage(m_view->currentPage() - 1); });
    m_pageNumber = new QSpinBox(tools);
    m_pageNumber->setObjectName(QStringLiteral("spnPage"));
    m_pageNumber->setAccessibleName(QStringLiteral("页码"));
    m_pageNumber->setAlignment(Qt::AlignRight);
    // Typed numbers count once they are entered, not digit by digit.
    m_pageNumber->setKeyboardTracking(false);
    tools->addWidget(m_pageNumber);
    m_pageTotal = new QLabel(tools);
    m_pageTotal->setObjectName(QStringLiteral("lblPageCount"));
    m_pageTotal->setContentsMargins(4, 0, 6, 0);
    tools->addWidget(m_pageTotal);
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [this](int number) { showPage(number - 1); });
    m_next = addTool(QStringLiteral("下一页"), "actNextPage", QStringLiteral("下一页 (PgDn)"));
    m_next->setShortcut(QKeySequence(Qt::Key_PageDown));
    connect(m_next, &QAction::triggered, this, [this] { showPage(m_view->currentPage() + 1); });
    m_last = addTool(QStringLiteral("末页"), "actLastPage", QStringLiteral("末页 (End)"));
    m_last->setShortcut(QKeySequence(Qt::Key_End));
    connect(m_last, &QAction::triggered, this, [this] { showPage(m_view->pageCount() - 1); });
    tools->addSeparator();

    QAction* save = addTool(QStringLiteral("保存PDF"), "actSavePdf", QStringLiteral("保存为PDF文件"));
    connect(save, &QAction::triggered, this, [this] {
        if (m_savePdf)
            m_savePdf();
    });
    QAction* closing = addTool(QStringLiteral("关闭"), "actClose");
    connect(closing, &QAction::triggered, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_view, 1);

    connect(m_view, &PrintPageView::currentPageChanged, this, &PrintPreviewDialog::showPage);
    // Needs the view, the page box and the page actions, because it ends in showPage, which sets
    // them all.
    measure();
    m_view->setFocus();
    resize(1000, 580);
}

PrintPreviewDialog::~PrintPreviewDialog() = default;

QAction* PrintPreviewDialog::addTool(const QString& text, const char* name, const QString& tip)
{
    QAction* action = m_tools->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    if (!tip.isEmpty())
        action->setToolTip(tip);
    return action;
}

void PrintPreviewDialog::measure()
{
    // The new pages are in the view before the old painter goes.
    auto painter = std::make_unique<PrintPainter>(m_document, m_printer);
    // This can already emit currentPageChanged and so run showPage while m_painter is still the
    // old one, or null the first time. showPage must therefore ask the view for the page count,
    // not m_painter.
    m_view->setPages(painter.get(), previewSheet(m_printer));
    m_painter = std::move(painter);
    const int count = m_painter->pageCount();
    {
        // A smaller range can change the box's value, which would otherwise count as a page typed
        // by the user.
        const QSignalBlocker quiet(m_pageNumber);
        m_pageNumber->setRange(1, count);
    }
    m_pageTotal->setText(QStringLiteral("/ ") + QString::number(count));
    // Repeated now that the box has its new range: a number set during setPages was clamped to the
    // old one.
    showPage(m_view->currentPage());
}

void PrintPreviewDialog::showPage(int page)
{
    // Callers may pass one page too few or too many, such as -1 from the first page.
    page = std::clamp(page, 0, std::max(0, m_view->pageCount() - 1));
    // goToPage reports back into this method once; by then the numbers agree, so the nested call
    // only updates the toolbar.
    if (page != m_view->currentPage())
        m_view->goToPage(page);
    {
        const QSignalBlocker quiet(m_pageNumber);
        m_pageNumber->setValue(page + 1);
    }
    // With a single page all four actions are off.
    const bool last = page >= m_view->pageCount() - 1;
    m_first->setEnabled(page > 0);
    m_prev->setEnabled(page > 0);
    m_next->setEnabled(!last);
    m_last->setEnabled(!last);
}

void PrintPreviewDialog::print()
{
    QPrintDialog dialog(&m_printer, this);
    dialog.setWindowTitle(QStringLiteral("打印"));
    dialog.setMinMax(1, m_painter->pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The print dialog may have changed the paper: print what the preview shows.
    measure();
    // The current page is read after measure(), which may have moved it into a smaller page count.
    // Chosen numbers beyond the new count are skipped by paint.
    if (!m_painter->paint(m_printer, chosenPages(m_printer, m_view->currentPage())) && m_printFailed)
        m_printFailed();
}

void PrintPreviewDialog::pageSetup()
{
    QPageSetupDialog dialog(&m_printer, this);
    dialog.setWindowTitle(QStringLiteral("页面设置"));
    // Accepting the dialog changes the printer itself, so the rows must be cut into pages again.
    if (dialog.exec() == QDialog::Accepted)
        measure();
}

} // namespace zqb
