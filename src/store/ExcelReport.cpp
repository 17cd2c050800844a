/*
 * Lays a report given as data out in an .xlsx file and opens it for the user. exportExcel calls
 * writeExcelReport, which prepares the folder, has a SheetWriter put title, tables and page setup
 * through an XlsxWriter into a scratch file, and renames that file once it is whole. Records come
 * from a table's own rows and then from its row source, which for a list reads the statement row
 * by row and sums as it goes, so its totals are asked for last. Cells arrive as shown texts;
 * readNumber decides which become numeric. A DbError ends the export and reaches the user in
 * exportExcel.
 */
#include "store/ExcelReport.h"

#include "store/Database.h"
#include "store/DbError.h"
#include "store/Formats.h"
#include "store/ListQuery.h"
#include "store/XlsxWriter.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QUrl>

#include <sqlite3.h>

#include <charconv>
#include <cmath>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zqb {

namespace {

const QString kCannotCreate = QStringLiteral("无法创建Xls文件，请确认是否安装EXCEL");
constexpr int kMaxCellText = 32767; // the spreadsheet's limit for one cell

// A shown number: "1,234.50" reads as 1234.5; an empty or other text does not.
std::optional<double> readNumber(const QString& text)
{
    // The shown forms of amounts and counts ("-1,234.50") are read without
    // a copy of the text; anything else as QString reads it.
    const QStringView view = QStringView(text).trimmed();
    // The copy is plain ASCII for std::from_chars; a text of 40 or more characters goes straight
    // to the QString reading below.
    char plain[40];
    int length = 0;
    bool simple = view.size() < qsizetype(sizeof plain);
    // Commas are dropped wherever they stand, and a minus is taken only as the first character
    // kept. The first character of another kind ends the loop and with it the short way.
    for (qsizetype i = 0; simple && i < view.size(); ++i) {
        const char16_t c = view[i].unicode();
        if (c == u',')
            continue;
        simple = (c >= u'0' && c <= u'9') || c == u'.' || (c == u'-' && length == 0);
        plain[length++] = char(c);
    }
    if (simple) {
        // -?digits(.digits)?
        int i = length > 0 && plain[0] == '-' ? 1 : 0;
        // For "1234.50" the whole part ends at i = 4, fraction is 5 and i ends at 7, the length,
        // so the shape holds. "12.", ".5" and "1.2.3" do not fit it and are left to QString.
        const int whole = i;
        while (i < length && plain[i] >= '0' && plain[i] <= '9')
            ++i;
        bool shape = i > whole;
        if (shape && i < length) {
            const int fraction = ++i;
            while (i < length && plain[i] >= '0' && plain[i] <= '9')
                ++i;
            shape = plain[fraction - 1] == '.' && i > fraction && i == length;
        }
        double value = 0;
        // A value out of double's range gives an error code here and falls through to the slower
        // reading, which has the last word.
        if (shape && std::from_chars(plain, plain + length, value).ec == std::errc() && std::isfinite(value))
            return value;
    }
    QString copy = view.toString();
    copy.remove(QLatin1Char(','));
    if (copy.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = copy.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int columnsOf(const ExcelTable& table)
{
    // The first column counts firstSpan times: numbered, with a span of 3 and 4 columns, this is 1
    // + 3 - 1 + 4 = 7 sheet columns. A span below 1 counts as 1.
    return (table.numbered ? 1 : 0) + std::max(table.firstSpan, 1) - 1 + int(table.columns.size());
}

QString fileNamePart(QString text)
{
    // Characters that file systems refuse or read as separators, and control characters, become
    // "_". Trimming comes after that, so a tab at either end stays as "_" while spaces go.
    static const QString unsafe = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : text) {
        if (c.unicode() < 0x20 || unsafe.contains(c))
            c = QLatin1Char('_');
    }
    return text.trimmed();
}

QString wordOf(const ExcelReport& report)
{
    return report.word.startsWith(QLatin1Char('-')) ? report.word.mid(1) : report.word;
}

// Lays the report out top to bottom, one row after the other.
class SheetWriter {
public:
    // The report, the writer and the progress function are held by reference and must outlive this
    // object.
    SheetWriter(const ExcelReport& report, XlsxWriter& sheet, const ExcelProgress& progress)
        : m_report(report)
        , m_sheet(sheet)
        , m_progress(progress)
        , m_total(recordsOf(report))
    {
        // The widest table sets the last column for the whole sheet, so the title, the labels and
        // the borders of narrower tables all reach the same edge.
        int columns = columnsOf(report);
        for (const ExcelTable& table : report.moreTables)
            columns = std::max(columns, columnsOf(table));
        m_lastColumn = std::max(columns, 1) - 1;
    }

    // A source adds what it expects, not what it will deliver, so the total told to the progress
    // function can differ from the count written. It is static because writeExcelReport needs the
    // number before the sheet exists.
    static qint64 recordsOf(const ExcelReport& report)
    {
        qint64 records = 0;
        const auto add = [&](const ExcelTable& table) {
            records += table.rows.size() + (table.source ? table.source->expected() : 0);
        };
        add(report);
        for (const ExcelTable& table : report.moreTables)
            add(table);
        return records;
    }

    void write()
    {
        // Widths go first because a worksheet stores its column definitions ahead of its rows.
        setWidths();
        writeTitle();
        writeTable(m_report);
        for (const ExcelTable& table : m_report.moreTables) {
            ++m_row; // one empty row between tables
            writeTable(table);
        }
        m_sheet.finish(page());
    }

private:
    const ExcelReport& m_report;
    XlsxWriter& m_sheet;
    const ExcelProgress& m_progress;
    qint64 m_total;
    qint64 m_written = 0;
    int m_lastColumn = 0;
    int m_row = 0; // the next row to write

    bool plain() const { return m_report.plain; }

    void setWidths()
    {
        if (plain())
            return;
        int col = 0;
        if (m_report.numbered) {
            m_sheet.setColumnWidth(col, m_report.numberWidth);
            ++col;
        }
        // Widths come from the first table alone. With numbering and a span of 3, the first
        // column's width goes to sheet column 1, columns 2 and 3 get none set here, and the next
        // width goes to column 4, as writeRow places the cells.
        for (int i = 0; i < m_report.columns.size(); ++i) {
            m_sheet.setColumnWidth(col, m_report.columns[i].width);
            col += i == 0 ? std::max(m_report.firstSpan, 1) : 1;
        }
    }

    // A text over the sheet's width: merged, the cells it covers in its style.
    void writeAcross(const QString& text, int style)
    {
        m_sheet.startRow(m_row);
        m_sheet.text(0, text, style);
        // A merge needs at least two cells, so a sheet one column wide gets none.
        if (m_lastColumn > 0 && !plain()) {
            for (int col = 1; col <= m_lastColumn; ++col)
                m_sheet.blank(col, style);
            m_sheet.merge(m_row, m_row, 0, m_lastColumn);
        }
        ++m_row;
    }

    void writeTitle()
    {
        XlsxStyle style;
        if (!plain())
            style.title = style.bold = style.centred = true;
        writeAcross(m_report.title(), m_sheet.style(style));
    }

    // Row 2 carries the larger font, and when it holds heads it is centred.
    XlsxStyle styleFor(bool heads, bool border) const
    {
        XlsxStyle style;
        if (plain())
            return style;
        style.border = border;
        // Rows count from 0, so this is the sheet's second row, right below the title. If the
        // first table has a label, the label takes this row, and the heads under it get neither
        // the larger font nor boldHeads.
        if (m_row == 1) {
            style.size12 = true;
            style.centred = heads;
            style.bold = heads && m_report.boldHeads;
        }
        return style;
    }

    void writeText(int col, const QString& text, int style)
    {
        // An empty text needs a cell only to carry a style; with style 0 nothing is written.
        if (text.isEmpty()) {
            if (style != 0)
                m_sheet.blank(col, style);
            return;
        }
        m_sheet.text(col, QStringView(text).left(kMaxCellText), style);
    }

    // The styles of one row's cells: the row's own look, wrap and the
    // amount format by column.
    struct RowStyles {
        // Used for cells past the described columns, such as those filling a narrow table up to
        // the sheet's edge.
        int base = 0;
        QList<int> cells;
    };

    RowStyles stylesFor(const QList<ExcelKind>& kinds, const QList<bool>& wraps, bool heads)
    {
        // The look depends on m_row through styleFor, so call this when m_row stands at the row to
        // be written. writeTable takes the shared record styles after the heads are out; taken
        // before, all records of a table with its heads in row 2 would get the larger font.
        RowStyles styles;
        const XlsxStyle base = styleFor(heads, !plain());
        styles.base = m_sheet.style(base);
        for (qsizetype i = 0; i < std::max(kinds.size(), wraps.size()); ++i) {
            XlsxStyle style = base;
            style.wrap = !heads && i < wraps.size() && wraps[i];
            style.amount = !heads && i < kinds.size() && kinds[i] == ExcelKind::Amount;
            styles.cells << m_sheet.style(style);
        }
        return styles;
    }

    // A row of cells from column A; the first data cell may span several
    // columns, and a bordered row is bordered up to the last column.
    void writeRow(const ExcelTable& table, const QStringList& cells, const QList<ExcelKind>& kinds,
        const RowStyles& styles, bool heads, bool totals)
    {
        // Index of the cell that holds the first data column, the one firstSpan applies to; the
        // running number before it stays one column wide.
        const int spanned = table.numbered ? 1 : 0;
        const int span = std::max(table.firstSpan, 1);
        m_sheet.startRow(m_row);
        int col = 0;
        for (int i = 0; i < cells.size() && col <= m_lastColumn; ++i) {
            const ExcelKind kind = i < kinds.size() ? kinds[i] : ExcelKind::Text;
            const int style = i < styles.cells.size() ? styles.cells[i] : styles.base;
            // In the totals row every cell is tried as a number, whatever its column's kind, since
            // a count or sum may stand in a text column. "合计" does not read as a number and stays
            // text.
            const bool numeric = !heads && (totals || kind != ExcelKind::Text);
            const std::optional<double> number = numeric ? readNumber(cells[i]) : std::nullopt;
            if (number)
                m_sheet.number(col, *number, style);
            else
                writeText(col, cells[i], style);
            // With numbering and a span of 3, cell 0 goes to column 0, cell 1 covers columns 1 to
            // 3 and cell 2 lands in column 4. A plain sheet keeps these positions but merges
            // nothing.
            const int width = i == spanned ? span : 1;
            const int covered = std::min(col + width - 1, m_lastColumn);
            if (width > 1 && !plain() && covered > col) {
                for (int c = col + 1; c <= covered; ++c)
                    m_sheet.blank(c, style);
                m_sheet.merge(m_row, m_row, col, covered);
            }
            col += width;
        }
        if (!plain()) {
            for (; col <= m_lastColumn; ++col)
                m_sheet.blank(col, styles.base);
        }
        ++m_row;
    }

    void writeTable(const ExcelTable& table)
    {
        if (!table.label.isEmpty())
            writeAcross(table.label, m_sheet.style(styleFor(false, false)));

        // The three lists run parallel to the cells of a row, so the number column needs an entry
        // in each; without it kinds and wraps would shift by one column.
        QStringList heads;
        QList<ExcelKind> kinds;
        QList<bool> wraps;
        if (table.numbered) {
            heads << QStringLiteral("序号");
            kinds << ExcelKind::Count;
            wraps << false;
        }
        for (const ExcelColumn& column : table.columns) {
            heads << column.caption;
            kinds << column.kind;
            wraps << column.wrap;
        }
        writeRow(table, heads, kinds, stylesFor(kinds, wraps, true), true, false);

        // Every record row below the heads looks the same.
        const RowStyles records = stylesFor(kinds, wraps, false);
        qint64 number = 0;
        QStringList cells;
        // Shared by the rows held in memory and those of the source, so the numbering runs on from
        // one to the other. It starts again at 1 in each table, while m_written counts over the
        // whole report.
        const auto writeRecord = [&](const QStringList& record) {
            cells.clear();
            if (table.numbered)
                cells << QString::number(++number);
            cells += record;
            writeRow(table, cells, kinds, records, false, false);
            if (m_progress && ++m_written % kProgressStep == 0)
                m_progress(m_written, m_total);
        };
        for (const QStringList& record : table.rows)
            writeRecord(record);
        std::optional<QStringList> totals = table.totals;
        // The source's totals cover what has been read so far, hence the call after the loop. They
        // replace table.totals even when those were set.
        if (table.source) {
            QStringList record;
            while (table.source->next(record))
                writeRecord(record);
            totals = table.source->totals();
        }
        if (m_progress)
            m_progress(m_written, m_total);
        // Totals hold one text per data column; the word in front lines them up with the numbered
        // records.
        if (totals) {
            if (table.numbered)
                totals->prepend(QStringLiteral("合计"));
            writeRow(table, *totals, kinds, stylesFor(kinds, wraps, false), false, true);
        }
    }

    static constexpr qint64 kProgressStep = 2000;

    static QString footerText(const QString& address)
    {
        // "&" starts a code in a sheet's footer, so one in the address is doubled to print as
        // itself: "a&b" becomes "a&&b". Below, &C centres the text, &N is the number of pages and
        // &P the current page.
        QString escaped = address.trimmed();
        escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QString text = QStringLiteral("&C竹桥宝 ");
        if (!escaped.isEmpty())
            text += escaped + QLatin1Char(' ');
        return text + QStringLiteral("共&N页，第&P页");
    }

    XlsxPage page() const
    {
        const ExcelPageSetup& setup = m_report.page;
        XlsxPage page;
        if (setup.orientation == ExcelPageSetup::Orientation::Landscape)
            page.orientation = XlsxPage::Orientation::Landscape;
        else if (setup.orientation == ExcelPageSetup::Orientation::Portrait)
            page.orientation = XlsxPage::Orientation::Portrait;
        // kMargin, 42.857 points, becomes about 0.595 inches. An unset margin stays unset.
        const auto inches = [](const std::optional<double>& points) {
            return points ? std::optional<double>(*points / 72.0) : std::nullopt;
        };
        page.left = inches(setup.left);
        page.right = inches(setup.right);
        page.top = inches(setup.top);
        page.bottom = inches(setup.bottom);
        page.footer = footerText(m_report.footerAddress);
        return page;
    }
};

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// The folder, made for the user alone when missing; an existing one must be
// a real folder of the user's and is closed to others.
void makePrivateFolder(const QString& folder)
{
    // The cleaned path has no trailing slash, which matters below: with one, lstat would follow a
    // link instead of looking at it.
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    QDir dir;
    if (!QFileInfo(path).isDir()) {
        // Missing parents are made with the usual permissions; just the last folder is narrowed to
        // the user.
        const QString parent = QFileInfo(path).absolutePath();
        if (!dir.mkpath(parent) || !dir.mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            throw DbError(QStringLiteral("无法创建文件夹 %1").arg(folder));
    }
#ifdef Q_OS_UNIX
    // lstat does not follow links, so a link to a folder fails S_ISDIR and is refused. A folder of
    // mode 0755 has the bits 055 under the mask 077 and is set to 0700; if that fails, the export
    // stops.
    struct stat info {};
    const QByteArray native = QFile::encodeName(path);
    if (lstat(native.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()
        || ((info.st_mode & 077) != 0 && chmod(native.constData(), 0700) != 0))
        throw DbError(QStringLiteral("文件夹 %1 不属于当前用户").arg(folder));
#else
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
#endif
}

} // namespace

ExcelPageSetup ExcelPageSetup::landscape()
{
    ExcelPageSetup page;
    page.orientation = Orientation::Landscape;
    page.left = page.right = page.top = page.bottom = kMargin;
    return page;
}

ExcelPageSetup ExcelPageSetup::bottomMargin()
{
    ExcelPageSetup page;
    page.bottom = kBottomMargin;
    return page;
}

ExcelPageSetup ExcelPageSetup::landscapeOnly()
{
    ExcelPageSetup page;
    page.orientation = Orientation::Landscape;
    return page;
}

ExcelPageSetup ExcelPageSetup::portrait()
{
    // Starts from landscape() for its margins, so a change to those applies here too.
    ExcelPageSetup page = landscape();
    page.orientation = Orientation::Portrait;
    return page;
}

QString ExcelReport::title() const
{
    QString text = book + QLatin1Char('-') + wordOf(*this);
    if (range) {
        text += QStringLiteral("（") + range->first.toString(kDateFormat) + QStringLiteral("至")
            + range->second.toString(kDateFormat) + QStringLiteral("）");
    }
    return text;
}

ExcelTotals::ExcelTotals(
    const QList<ExcelColumn>& columns, const QList<int>& summedColumns, bool withCount, bool separators)
    : m_cents(columns.size(), 0)
    , m_withCount(withCount)
    , m_separators(separators)
{
    for (const ExcelColumn& column : columns)
        m_kinds << column.kind;
    for (const int sheetColumn : summedColumns) {
        // Sheet column 4 is record index 2. This counts the first column as one sheet column,
        // whatever its span. Columns outside the record are ignored, and each should be listed
        // once, as a repeated one is added twice.
        const int i = sheetColumn - 2; // column 1 is "序号"
        if (i >= 0 && i < columns.size())
            m_summed << i;
    }
}

void ExcelTotals::add(const QStringList& record)
{
    ++m_count;
    for (const int i : m_summed) {
        // Each value is rounded to whole cents before it is added, so long sums gather no binary
        // fractions: "1,234.50" adds 123450. A text that is no number adds 0.
        if (i < record.size())
            m_cents[i] += std::llround(readNumber(record[i]).value_or(0) * 100);
    }
}

QStringList ExcelTotals::texts() const
{
    QStringList totals(m_kinds.size());
    // The count goes in first, so a sum asked for the same column replaces it.
    if (m_withCount && !totals.isEmpty())
        totals[0] = QString::number(m_count);
    for (const int i : m_summed) {
        const qint64 cents = m_cents.at(i);
        if (m_separators)
            totals[i] = moneyText(double(cents) / 100);
        else
            totals[i] = m_kinds.at(i) == ExcelKind::Count ? QString::number(cents / 100)
                                                          : QString::number(double(cents) / 100, 'f', 2);
    }
    return totals;
}

QStringList excelCountAndSums(const ExcelTable& table, const QList<int>& summedColumns, bool withCount)
{
    // Adds up table.rows alone; records from a source are not read here.
    ExcelTotals totals(table.columns, summedColumns, withCount);
    for (const QStringList& record : table.rows)
        totals.add(record);
    return totals.texts();
}

namespace {

class ListSource final : public ExcelRowSource {
public:
    ListSource(const ListQuery& list, const QString& book, qint64 expected, const QList<ExcelColumn>& columns,
        ExcelTotals totals)
        : m_expected(expected)
        , m_totals(std::move(totals))
    {
        // Captions are matched once, before the first row. The index found in list.columns is
        // later used as the statement's field number, so selectSql() must give its fields in that
        // order. A missing caption keeps -1 and no column, and next() gives it an empty text.
        for (const ExcelColumn& column : columns) {
            const int c = list.columnOf(column.caption);
            m_columns << (c < 0 ? std::nullopt : std::optional<Column>(list.columns.at(c)));
            m_fields << c;
        }
        // The values are read from the engine's statement itself: a variant
        // holding a UTF-16 copy of each costs more than the engine's reading.
        m_statement = Database::exec(list.selectSql(), list.values(book));
    }

    qint64 expected() const override { return m_expected; }

    bool next(QStringList& record) override
    {
        // Finishing at the end puts the statement back at once; otherwise the read would stay open
        // as long as the report holds this source.
        if (!m_statement.next()) {
            m_statement.finish();
            return false;
        }
        record.clear();
        for (qsizetype i = 0; i < m_fields.size(); ++i)
            record << (m_columns.at(i) ? text(*m_columns.at(i), m_fields.at(i)) : QString());
        // The totals add the texts as shown, so they agree with the rounded figures in the sheet.
        m_totals.add(record);
        return true;
    }

    std::optional<QStringList> totals() const override { return m_totals.texts(); }

private:
    qint64 m_expected;
    ExcelTotals m_totals;
    QList<std::optional<Column>> m_columns;
    QList<int> m_fields;
    Rows m_statement;

    // The field as the grid shows it (shownText of the value the driver gives).
    QString text(const Column& column, int field) const
    {
        // The handle is null unless the cursor stands on a row, so this may be called only after
        // m_statement.next() has returned true.
        sqlite3_stmt* row = m_statement.handle();
        // The type is asked before any value is read, because SQLite leaves it undefined once a
        // read has converted the field.
        switch (sqlite3_column_type(row, field)) {
        case SQLITE_NULL:
            return QString();
        case SQLITE_INTEGER:
            return column.kind == Column::Amount ? moneyText(sqlite3_column_double(row, field))
                                                 : QString::number(sqlite3_column_int64(row, field));
        case SQLITE_FLOAT: {
            const double value = sqlite3_column_double(row, field);
            return column.kind == Column::Amount ? moneyText(value)
                                                 : QString::number(value, 'g', QLocale::FloatingPointShortest);
        }
        default: {
            // The text is fetched before its length: sqlite3_column_bytes then gives the size of
            // that UTF-8 form.
            const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(row, field));
            const QString value = QString::fromUtf8(utf8, sqlite3_column_bytes(row, field));
            return column.kind == Column::Amount ? shownText(column, value) : value;
        }
        }
    }
};

} // namespace

std::shared_ptr<ExcelRowSource> excelListSource(
    const ListQuery& list, const QString& book, qint64 expected, const QList<ExcelColumn>& columns, ExcelTotals totals)
{
    return std::make_shared<ListSource>(list, book, expected, columns, std::move(totals));
}

QList<QStringList> excelRows(QAbstractItemModel& model, const QStringList& captions)
{
    // A SQL model loads its rows in batches and rowCount() counts those loaded, so without this
    // loop a long result would be cut short.
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    QList<int> columns;
    for (const QString& caption : captions) {
        int found = -1;
        // The first column with the caption wins; -1 marks a caption the model lacks.
        for (int c = 0; c < model.columnCount() && found < 0; ++c) {
            if (model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == caption)
                found = c;
        }
        columns << found;
    }
    QList<QStringList> rows;
    rows.reserve(model.rowCount());
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        row.reserve(columns.size());
        for (const int c : columns)
            row << (c < 0 ? QString() : model.index(r, c).data(Qt::DisplayRole).toString());
        rows << row;
    }
    return rows;
}

QList<QStringList> excelRows(QAbstractItemModel& model, const QList<ExcelColumn>& columns)
{
    QStringList captions;
    for (const ExcelColumn& column : columns)
        captions << column.caption;
    return excelRows(model, captions);
}

QString writeExcelReport(const ExcelReport& report, const QString& folder, const ExcelProgress& progress)
{
    makePrivateFolder(folder);
    const QDir dir(folder);
    const QString stem = fileNamePart(report.book) + QLatin1Char('-') + fileNamePart(wordOf(report)) + QLatin1Char('-')
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Gives "stem.xlsx" for 1 and "stem-2.xlsx" for 2.
    const auto nameFor = [&](int n) {
        return dir.filePath(stem + (n == 1 ? QStringLiteral(".xlsx") : QStringLiteral("-%1.xlsx").arg(n)));
    };

    // Written under a name of its own, the user's alone, and given its name
    // when whole: a failed export leaves nothing behind.
    QFile file;
    // NewOnly refuses a name that exists, and another tag is then drawn, for up to 11 tries. A
    // failure with no such file present has another cause and is reported at once.
    for (int n = 0; !file.isOpen(); ++n) {
        const quint32 tag = QRandomGenerator::global()->generate();
        file.setFileName(dir.filePath(QStringLiteral(".%1-%2.part").arg(stem).arg(tag, 8, 16, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly) && (n >= 10 || !file.exists()))
            throw DbError(QStringLiteral("无法创建 %1：%2").arg(nameFor(1), file.errorString()));
    }
    // Declared after file, so it is destroyed first, while file is still there to remove. It
    // covers every way out by exception, including a DbError from a row source.
    struct Remove {
        QFile& file;
        bool keep = false;
        ~Remove()
        {
            if (!keep)
                file.remove();
        }
    } scratch { file };
    try {
        // The last argument is true up to and including kStreamedRows records; from 5001 on the
        // sheet is written in streaming form.
        XlsxWriter sheet(file, XlsxWriter::validSheetName(wordOf(report)),
            report.book + QLatin1Char('-') + wordOf(report), SheetWriter::recordsOf(report) <= kStreamedRows);
        SheetWriter(report, sheet, progress).write();
    } catch (const XlsxError& e) {
        throw DbError(QStringLiteral("无法创建 %1：%2").arg(nameFor(1), e.message()));
    }
    file.close();
    // Never over another file: a second export within the same second gets "-2".
    for (int n = 1; n < 1000; ++n) {
        const QString path = nameFor(n);
        // QFile::rename does not overwrite: it fails when the name is taken, and the next number
        // is tried. If it fails although the name is free, more numbers would not help, so the
        // error is thrown.
        if (file.rename(path)) {
            // From here file bears the final name, so without this the guard would delete the
            // finished report.
            scratch.keep = true;
            return path;
        }
        if (!QFileInfo::exists(path))
            throw DbError(QStringLiteral("无法创建 %1：%2").arg(path, file.errorString()));
    }
    throw DbError(QStringLiteral("无法在 %1 创建文件").arg(dir.path()));
}

QString excelExportFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return base + QStringLiteral("/exports");
}

bool exportExcel(
    const ExcelReport& report, Shell& shell, Messages& messages, const QString& folder, const ExcelProgress& progress)
{
    QString path;
    try {
        path = writeExcelReport(report, folder.isEmpty() ? excelExportFolder() : folder, progress);
    } catch (const DbError& e) {
        messages.error(kCannotCreate, kAppTitle, e.message());
        return false;
    }
    // A report that cannot be opened still counts as exported, so the result stays true and the
    // user is told the path.
    if (!shell.openUrl(QUrl::fromLocalFile(path).toString()))
        messages.information(QStringLiteral("Excel文件已保存为：\n%1\n本机没有能打开它的电子表格程序，请另行打开该文件。")
                                 .arg(QDir::toNativeSeparators(path)));
    return true;
}

} // namespace zqb
