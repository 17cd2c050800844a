#include "store/ExcelReport.h"

#include "store/Database.h"
#include "store/DbError.h"
#include "store/Formats.h"
#include "store/ListQuery.h"

#include <QAbstractItemModel>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <xlsxwriter.h>

#include <cmath>
#include <map>
#include <tuple>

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
    QString plain = text.trimmed();
    plain.remove(QLatin1Char(','));
    if (plain.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int columnsOf(const ExcelTable& table)
{
    return (table.numbered ? 1 : 0) + std::max(table.firstSpan, 1) - 1 + int(table.columns.size());
}

QString fileNamePart(QString text)
{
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

// One format per combination used; libxlsxwriter keeps them for the workbook.
class Formats {
public:
    explicit Formats(lxw_workbook* book)
        : m_book(book)
    {
    }

    struct Key {
        bool amount = false;
        bool border = false;
        bool wrap = false;
        bool bold = false;
        bool centred = false;
        bool title = false;
        bool size12 = false;
        auto tie() const { return std::tie(amount, border, wrap, bold, centred, title, size12); }
        bool operator<(const Key& other) const { return tie() < other.tie(); }
    };

    lxw_format* get(const Key& key)
    {
        auto found = m_formats.find(key);
        if (found != m_formats.end())
            return found->second;
        lxw_format* format = workbook_add_format(m_book);
        if (key.amount)
            format_set_num_format(format, "#,##0.00");
        if (key.border)
            format_set_border(format, LXW_BORDER_THIN);
        if (key.wrap)
            format_set_text_wrap(format);
        if (key.bold)
            format_set_bold(format);
        if (key.centred) {
            format_set_align(format, LXW_ALIGN_CENTER);
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        }
        if (key.title) {
            format_set_font_name(format, "宋体");
            format_set_font_size(format, 16);
        }
        if (key.size12)
            format_set_font_size(format, 12);
        m_formats.emplace(key, format);
        return format;
    }

private:
    lxw_workbook* m_book;
    std::map<Key, lxw_format*> m_formats;
};

// Lays the report out top to bottom, one row after the other.
class SheetWriter {
public:
    SheetWriter(const ExcelReport& report, lxw_workbook* book, lxw_worksheet* sheet, const ExcelProgress& progress)
        : m_report(report)
        , m_sheet(sheet)
        , m_formats(book)
        , m_progress(progress)
        , m_total(recordsOf(report))
    {
        int columns = columnsOf(report);
        for (const ExcelTable& table : report.moreTables)
            columns = std::max(columns, columnsOf(table));
        m_lastColumn = lxw_col_t(std::max(columns, 1) - 1);
    }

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
        setWidths();
        writeTitle();
        writeTable(m_report);
        for (const ExcelTable& table : m_report.moreTables) {
            ++m_row; // one empty row between tables
            writeTable(table);
        }
        setPage();
    }

private:
    const ExcelReport& m_report;
    lxw_worksheet* m_sheet;
    Formats m_formats;
    const ExcelProgress& m_progress;
    qint64 m_total;
    qint64 m_written = 0;
    lxw_col_t m_lastColumn = 0;
    lxw_row_t m_row = 0; // the next row to write

    bool plain() const { return m_report.plain; }

    void setWidths()
    {
        if (plain())
            return;
        lxw_col_t col = 0;
        if (m_report.numbered) {
            worksheet_set_column(m_sheet, col, col, m_report.numberWidth, nullptr);
            ++col;
        }
        for (int i = 0; i < m_report.columns.size(); ++i) {
            worksheet_set_column(m_sheet, col, col, m_report.columns[i].width, nullptr);
            col += i == 0 ? std::max(m_report.firstSpan, 1) : 1;
        }
    }

    void writeTitle()
    {
        const QByteArray title = m_report.title().toUtf8();
        if (plain()) {
            worksheet_write_string(m_sheet, 0, 0, title.constData(), nullptr);
        } else {
            Formats::Key key;
            key.title = key.bold = key.centred = true;
            lxw_format* format = m_formats.get(key);
            if (m_lastColumn > 0)
                worksheet_merge_range(m_sheet, 0, 0, 0, m_lastColumn, title.constData(), format);
            else
                worksheet_write_string(m_sheet, 0, 0, title.constData(), format);
        }
        m_row = 1;
    }

    // Row 2 carries the larger font, and when it holds heads it is centred.
    Formats::Key keyFor(bool heads, bool border) const
    {
        Formats::Key key;
        if (plain())
            return key;
        key.border = border;
        if (m_row == 1) {
            key.size12 = true;
            key.centred = heads;
            key.bold = heads && m_report.boldHeads;
        }
        return key;
    }

    void writeText(lxw_col_t col, const QString& text, lxw_format* format)
    {
        if (text.isEmpty()) {
            if (format)
                worksheet_write_blank(m_sheet, m_row, col, format);
            return;
        }
        const QByteArray utf8 = text.left(kMaxCellText).toUtf8();
        worksheet_write_string(m_sheet, m_row, col, utf8.constData(), format);
    }

    // A row of cells from column A; the first data cell may span several
    // columns, and a bordered row is bordered up to the last column.
    void writeRow(const ExcelTable& table, const QStringList& cells, const QList<ExcelKind>& kinds,
        const QList<bool>& wraps, bool heads, bool totals)
    {
        const bool border = !plain();
        const int spanned = table.numbered ? 1 : 0;
        const int span = std::max(table.firstSpan, 1);
        const Formats::Key base = keyFor(heads, border);
        lxw_col_t col = 0;
        for (int i = 0; i < cells.size() && col <= m_lastColumn; ++i) {
            const ExcelKind kind = i < kinds.size() ? kinds[i] : ExcelKind::Text;
            Formats::Key key = base;
            key.wrap = !heads && i < wraps.size() && wraps[i];
            key.amount = !heads && kind == ExcelKind::Amount;
            lxw_format* format = key.tie() == Formats::Key {}.tie() ? nullptr : m_formats.get(key);
            const int width = i == spanned ? span : 1;
            if (width > 1 && !plain())
                worksheet_merge_range(m_sheet, m_row, col, m_row,
                    std::min<lxw_col_t>(lxw_col_t(col + width - 1), m_lastColumn), "", format);
            const bool numeric = !heads && (totals || kind != ExcelKind::Text);
            const std::optional<double> number = numeric ? readNumber(cells[i]) : std::nullopt;
            if (number)
                worksheet_write_number(m_sheet, m_row, col, *number, format);
            else
                writeText(col, cells[i], format);
            col = lxw_col_t(col + width);
        }
        if (border) {
            for (; col <= m_lastColumn; ++col)
                worksheet_write_blank(m_sheet, m_row, col, m_formats.get(base));
        }
        ++m_row;
    }

    void writeTable(const ExcelTable& table)
    {
        if (!table.label.isEmpty()) {
            const QByteArray label = table.label.toUtf8();
            Formats::Key key = keyFor(false, false);
            lxw_format* format = plain() ? nullptr : m_formats.get(key);
            if (m_lastColumn > 0 && !plain())
                worksheet_merge_range(m_sheet, m_row, 0, m_row, m_lastColumn, label.constData(), format);
            else
                worksheet_write_string(m_sheet, m_row, 0, label.constData(), format);
            ++m_row;
        }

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
        writeRow(table, heads, kinds, wraps, true, false);

        qint64 number = 0;
        QStringList cells;
        const auto writeRecord = [&](const QStringList& record) {
            cells.clear();
            if (table.numbered)
                cells << QString::number(++number);
            cells += record;
            writeRow(table, cells, kinds, wraps, false, false);
            if (m_progress && ++m_written % kProgressStep == 0)
                m_progress(m_written, m_total);
        };
        for (const QStringList& record : table.rows)
            writeRecord(record);
        std::optional<QStringList> totals = table.totals;
        if (table.source) {
            QStringList record;
            while (table.source->next(record))
                writeRecord(record);
            totals = table.source->totals();
        }
        if (m_progress)
            m_progress(m_written, m_total);
        if (totals) {
            if (table.numbered)
                totals->prepend(QStringLiteral("合计"));
            writeRow(table, *totals, kinds, wraps, false, true);
        }
    }

    static constexpr qint64 kProgressStep = 2000;

    static QString footerText(const QString& address)
    {
        QString escaped = address.trimmed();
        escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QString text = QStringLiteral("&C竹桥宝 ");
        if (!escaped.isEmpty())
            text += escaped + QLatin1Char(' ');
        return text + QStringLiteral("共&N页，第&P页");
    }

    void setPage()
    {
        const ExcelPageSetup& page = m_report.page;
        if (page.orientation == ExcelPageSetup::Orientation::Landscape)
            worksheet_set_landscape(m_sheet);
        else if (page.orientation == ExcelPageSetup::Orientation::Portrait)
            worksheet_set_portrait(m_sheet);
        if (page.left || page.right || page.top || page.bottom) {
            const auto inches = [](const std::optional<double>& points) { return points ? *points / 72.0 : -1.0; };
            worksheet_set_margins(
                m_sheet, inches(page.left), inches(page.right), inches(page.top), inches(page.bottom));
        }
        const QByteArray footer = footerText(m_report.footerAddress).toUtf8();
        worksheet_set_footer(m_sheet, footer.constData());
    }
};

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// A new file of the user's alone, made here so that no other name or mode
// can stand in its place; the workbook is then written into it.
QString createUnique(const QDir& dir, const QString& stem)
{
    for (int n = 1; n < 1000; ++n) {
        const QString path
            = dir.filePath(stem + (n == 1 ? QStringLiteral(".xlsx") : QStringLiteral("-%1.xlsx").arg(n)));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
            return path;
        if (!file.exists())
            break;
    }
    throw DbError(QStringLiteral("无法在 %1 创建文件").arg(dir.path()));
}

// The folder, made for the user alone when missing; an existing one must be
// a real folder of the user's and is closed to others.
void makePrivateFolder(const QString& folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    QDir dir;
    if (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).absolutePath();
        if (!dir.mkpath(parent) || !dir.mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
            throw DbError(QStringLiteral("无法创建文件夹 %1").arg(folder));
    }
#ifdef Q_OS_UNIX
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
        const int i = sheetColumn - 2; // column 1 is "序号"
        if (i >= 0 && i < columns.size())
            m_summed << i;
    }
}

void ExcelTotals::add(const QStringList& record)
{
    ++m_count;
    for (const int i : m_summed) {
        if (i < record.size())
            m_cents[i] += std::llround(readNumber(record[i]).value_or(0) * 100);
    }
}

QStringList ExcelTotals::texts() const
{
    QStringList totals(m_kinds.size());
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
        for (const ExcelColumn& column : columns) {
            const int c = list.columnOf(column.caption);
            m_columns << (c < 0 ? std::nullopt : std::optional<Column>(list.columns.at(c)));
            m_fields << c;
        }
        m_statement = Database::exec(list.selectSql(), list.values(book));
    }

    qint64 expected() const override { return m_expected; }

    bool next(QStringList& record) override
    {
        if (!m_statement.next()) {
            m_statement.finish();
            return false;
        }
        record.clear();
        for (qsizetype i = 0; i < m_fields.size(); ++i)
            record << (m_columns.at(i) ? shownText(*m_columns.at(i), m_statement.value(m_fields.at(i))) : QString());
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
};

} // namespace

std::shared_ptr<ExcelRowSource> excelListSource(const ListQuery& list, const QString& book, qint64 expected,
    const QList<ExcelColumn>& columns, ExcelTotals totals)
{
    return std::make_shared<ListSource>(list, book, expected, columns, std::move(totals));
}

QList<QStringList> excelRows(QAbstractItemModel& model, const QStringList& captions)
{
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    QList<int> columns;
    for (const QString& caption : captions) {
        int found = -1;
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
    const QString path = createUnique(dir, stem);
    const QByteArray nativePath = QFile::encodeName(path);
    // The library's own scratch files stay in the private folder too.
    const QByteArray tmpdir = QFile::encodeName(dir.absolutePath());

    lxw_workbook_options options {};
    options.constant_memory = SheetWriter::recordsOf(report) > kStreamedRows ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    lxw_workbook* book = workbook_new_opt(nativePath.constData(), &options);
    if (!book) {
        QFile::remove(path);
        throw DbError(QStringLiteral("无法创建 %1").arg(path));
    }

    const QByteArray title = (report.book + QLatin1Char('-') + wordOf(report)).toUtf8();
    lxw_doc_properties properties {};
    properties.title = const_cast<char*>(title.constData());
    workbook_set_properties(book, &properties);

    const QByteArray sheetName = wordOf(report).toUtf8();
    const bool nameOk
        = !sheetName.isEmpty() && workbook_validate_sheet_name(book, sheetName.constData()) == LXW_NO_ERROR;
    lxw_worksheet* sheet = workbook_add_worksheet(book, nameOk ? sheetName.constData() : nullptr);
    try {
        if (sheet)
            SheetWriter(report, book, sheet, progress).write();
    } catch (...) {
        // A read that failed half-way leaves no half a workbook behind.
        workbook_close(book);
        QFile::remove(path);
        throw;
    }
    const lxw_error error = workbook_close(book);
    if (!sheet || error != LXW_NO_ERROR) {
        QFile::remove(path);
        throw DbError(QStringLiteral("无法创建 %1：%2").arg(path, QString::fromUtf8(lxw_strerror(error))));
    }
    // fopen kept the mode the file was made with; make sure of it.
    QFile::setPermissions(path, kOwnerOnly);
    return path;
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
    if (!shell.openUrl(QUrl::fromLocalFile(path).toString()))
        messages.information(QStringLiteral("Excel文件已保存为：\n%1\n本机没有能打开它的电子表格程序，请另行打开该文件。")
                                 .arg(QDir::toNativeSeparators(path)));
    return true;
}

} // namespace zqb
