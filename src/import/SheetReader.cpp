/*
 * Turns a spreadsheet or text file into a Sheet, or into a message for the user. readSheet() and
 * readSheetRows() differ in the ReadMode they pass to readAny(), which picks a reader by the
 * file's suffix. The reader puts cells into a Grid in the order the file lists them; toSheet()
 * then sorts them, builds headings and rows of full width, and empties the grid. Readers refuse a
 * file by throwing, and readAny() turns what they throw into the message.
 */
#include "import/SheetReader.h"

#include "import/SheetReaderGrid.h"
#include "store/SheetColumn.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

namespace zqb {

namespace sheet {

const QString& sheetName()
{
    static const QString name = QStringLiteral("Sheet1");
    return name;
}

// The other methods add their cells through here, so the limits on position and count hold for all
// formats and the narrowing to 32 bits loses nothing. The reference points into the vector and
// holds only until the next add().
SheetCell& Grid::add(qint64 row, qint64 col)
{
    if (row < 0 || row >= kMaxRows || col < 0 || col >= kMaxColumns || qsizetype(m_cells.size()) >= kMaxCells)
        throw TooBig();
    m_cells.push_back({ std::uint32_t(row), std::uint32_t(col), {} });
    return m_cells.back().cell;
}

void Grid::text(qint64 row, qint64 col, const QString& value)
{
    if (value.size() > kMaxCellChars)
        throw TooBig();
    SheetCell& cell = add(row, col);
    cell.kind = SheetCell::Text;
    cell.text = value;
}

void Grid::number(qint64 row, qint64 col, double value)
{
    SheetCell& cell = add(row, col);
    cell.kind = SheetCell::Number;
    cell.number = value;
}

void Grid::date(qint64 row, qint64 col, const QDate& value)
{
    // An invalid date still leaves an empty cell, which replaces an earlier value at the same
    // place in toSheet().
    if (!value.isValid()) {
        add(row, col);
        return;
    }
    SheetCell& cell = add(row, col);
    cell.kind = SheetCell::Date;
    cell.text = value.toString(QStringLiteral("yyyy-MM-dd"));
}

void Grid::put(qint64 row, qint64 col, const SheetCell& cell)
{
    if (cell.text.size() > kMaxCellChars)
        throw TooBig();
    add(row, col) = cell;
}

// A value outside the calendar keeps its number: 45413 becomes the date 2024-05-01, while -5 stays
// the number -5.
void Grid::serial(qint64 row, qint64 col, double value, bool date1904)
{
    const QDate day = serialDate(value, date1904);
    if (day.isValid())
        date(row, col, day);
    else
        number(row, col, value);
}

Sheet Grid::toSheet(bool date1904, const ReadMode& mode)
{
    // A later value for the same cell replaces the earlier one.
    std::stable_sort(m_cells.begin(), m_cells.end(),
        [](const Entry& a, const Entry& b) { return a.row != b.row ? a.row < b.row : a.col < b.col; });
    Sheet sheet;
    sheet.date1904 = date1904;
    auto it = m_cells.begin();
    qsizetype width = 0;
    if (mode.rows) {
        // As wide as the widest row that holds a value.
        for (const Entry& e : m_cells)
            if (!e.cell.isBlank())
                width = std::max(width, qsizetype(e.col) + 1);
    } else {
        if (it != m_cells.end() && it->row == 0) {
            // Skipped columns are padded with empty headings, so that a heading's index is its
            // column: cells in columns 0 and 2 give three headings, the middle one empty. A second
            // value for a column finds the list already one longer and overwrites its last entry.
            for (; it != m_cells.end() && it->row == 0; ++it) {
                while (sheet.headings.size() < qsizetype(it->col))
                    sheet.headings << QString();
                if (sheet.headings.size() == qsizetype(it->col))
                    sheet.headings << it->cell.display().trimmed();
                else
                    sheet.headings.last() = it->cell.display().trimmed();
            }
        }
        // Trailing empty headings go, and cells beyond the remaining width are dropped. Without a
        // first row the width is 0, so every row counts as blank and the sheet has no rows.
        while (!sheet.headings.isEmpty() && sheet.headings.last().isEmpty())
            sheet.headings.removeLast();
        width = sheet.headings.size();
    }
    while (it != m_cells.end()) {
        const std::uint32_t row = it->row;
        auto end = it;
        bool blank = true;
        for (; end != m_cells.end() && end->row == row; ++end)
            blank = blank && (qsizetype(end->col) >= width || end->cell.isBlank());
        if (!blank) {
            // Rows are filled out to full width, so few cells could still make a huge sheet: with
            // 10000 headings, 200 rows make exactly 2,000,000 and pass, and one more is refused.
            if ((sheet.rows.size() + 1) * width > kMaxCells)
                throw TooBig();
            QList<SheetCell> line(width);
            for (; it != end; ++it)
                if (qsizetype(it->col) < width)
                    line[it->col] = std::move(it->cell);
            sheet.rows << std::move(line);
            if (mode.rows)
                sheet.lines << int(row) + 1;
        }
        // A blank row leaves the iterator at its start, so this step is what moves past it.
        it = end;
    }
    m_cells.clear();
    m_cells.shrink_to_fit();
    return sheet;
}

QString columnName(qint64 col) { return QString::fromStdString(sheetColumnLetters(col)); }

// A code decides ahead of the id. The letter m does not count, as it stands for minutes too:
// yyyy/m/d is a date, h:mm is not, and the d of [Red]0.00 is inside brackets.
bool isDateFormat(int id, const QString& code)
{
    // The built-in formats that show a day: the general dates and those of
    // the Chinese, Japanese and Korean settings (times alone are not dates).
    static const int builtIn[] = { 14, 15, 16, 17, 22, 27, 28, 29, 30, 31, 36, 50, 51, 53, 54, 57, 58 };
    if (code.isEmpty())
        return std::find(std::begin(builtIn), std::end(builtIn), id) != std::end(builtIn);
    // A code shows a date when a year or day letter stands outside quoted
    // text, escapes and [brackets] such as [Red] or [$-804].
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i);
        if (quoted) {
            quoted = ch != u'"';
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            // These three take the next character with them, so a d standing there shows no day.
            ++i;
        } else if (ch == u'[') {
            ++bracket;
        } else if (ch == u']') {
            bracket = std::max(0, bracket - 1);
        } else if (bracket == 0 && (ch == u'y' || ch == u'Y' || ch == u'd' || ch == u'D')) {
            return true;
        }
    }
    return false;
}

} // namespace sheet

using namespace sheet;

namespace {

QString cannotOpen(const QString& path)
{
    return QStringLiteral("无法打开文件 %1，它不是可以读取的电子表格，或已损坏、被其它程序占用！")
        .arg(QFileInfo(path).fileName());
}

// UTF-8 when the bytes are valid UTF-8, else GBK (as GB18030, its superset).
QString decodeText(const QByteArray& bytes)
{
    // Stateless, so that a character cut off at the end of the bytes counts as an error as well.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GB18030");
    if (gbk.isValid())
        return gbk(bytes);
    return text;
}

SheetResult readCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return { std::nullopt, cannotOpen(path) };
    if (file.size() > kMaxFileBytes)
        throw TooBig();
    QString text = decodeText(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QString first = text.section(QLatin1Char('\n'), 0, 0);
    // A tab separates only when the first line has one and no comma.
    const QChar separator
        = first.contains(QLatin1Char('\t')) && !first.contains(QLatin1Char(',')) ? QLatin1Char('\t') : QLatin1Char(',');
    Grid grid;
    qint64 row = 0, col = 0;
    QString field;
    bool quoted = false, wasQuoted = false;
    // An empty field without quotes adds no cell but still moves the column: in a,,b the b lands
    // in column 2.
    const auto endField = [&] {
        if (!field.isEmpty() || wasQuoted)
            grid.text(row, col, field);
        field.clear();
        wasQuoted = false;
        ++col;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // Keeps a quote that is not closed from gathering the rest of a large file in one field.
        if (field.size() > kMaxCellChars)
            throw TooBig();
        // Inside quotes, separators and line breaks are text and a doubled quote is one quote:
        // "5"" pipe, long" gives 5" pipe, long.
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
        } else if (ch == QLatin1Char('"') && field.isEmpty()) {
            quoted = wasQuoted = true;
        } else if (ch == separator) {
            endField();
        } else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endField();
            ++row;
            col = 0;
        } else {
            field += ch;
        }
    }
    // The last line may lack a line break. After a break, col is 0 and the field empty, so no
    // further row begins.
    if (!field.isEmpty() || col > 0)
        endField();
    return { grid.toSheet(false), {} };
}

} // namespace

QString SheetCell::display() const
{
    switch (kind) {
    case Text:
    case Date:
        return text;
    case Number: {
        // The bound keeps the cast within qint64. Other numbers are rounded to ten places and lose
        // trailing zeros, so 0.1 + 0.2 shows as 0.3.
        if (std::isfinite(number) && number == std::floor(number) && std::abs(number) < 1e15)
            return QString::number(qint64(number));
        return QString::number(number, 'f', 10).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
    }
    case Empty:
        break;
    }
    return {};
}

QDate serialDate(double serial, bool date1904)
{
    // Serial days, the 1900 system taking 1900 as a leap year as its makers did.
    const double last = date1904 ? 2957003 : 2958466; // 9999-12-31
    // Also keeps NaN and huge values from the cast below, where the result would be undefined. The
    // cast drops the time of day: 45413.75 is 2024-05-01, a day that the 1904 system counts as
    // 43951.
    if (!std::isfinite(serial) || serial < (date1904 ? 0 : 1) || serial >= last)
        return {};
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    return base.addDays(qint64(serial));
}

namespace {

SheetResult readAny(const QString& path, const ReadMode& mode)
{
    const QString name = QFileInfo(path).fileName();
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!QFileInfo(path).isFile())
        return { std::nullopt, cannotOpen(path) };
    try {
        if (suffix == QLatin1String("xlsx"))
            return readXlsx(path, mode);
        if (suffix == QLatin1String("ods"))
            return readOds(path, mode);
        if (suffix == QLatin1String("xls"))
            return readXls(path, mode);
        // Text files have no rows mode; there they end in the general message, as unknown suffixes
        // do.
        if (!mode.rows && (suffix == QLatin1String("csv") || suffix == QLatin1String("txt")))
            return readCsv(path);
    } catch (const NoSheet&) {
        if (mode.rows)
            return { std::nullopt, QStringLiteral("文件 %1 中没有工作表！").arg(name) };
        return { std::nullopt, QStringLiteral("文件 %1 中没有名为 Sheet1 的工作表！").arg(name) };
    } catch (const NoFormulaResult& at) {
        // Positions count from 0 inside and from 1 in the message, so row 3, column 27 is shown as
        // row 4, column AB.
        return { std::nullopt,
            QStringLiteral("文件 %1 第%2行%3列的公式没有保存计算结果，请用电子表格程序打开并保存后再导入。")
                .arg(name)
                .arg(at.row + 1)
                .arg(columnName(at.col)) };
    } catch (const TooBig&) {
        return { std::nullopt, QStringLiteral("文件太大或已损坏，不能导入。") };
    } catch (const std::bad_alloc&) {
        return { std::nullopt, QStringLiteral("文件太大或已损坏，不能导入。") };
    } catch (...) {
        // Damaged, or anything else a reader met: nothing of the file is used.
    }
    return { std::nullopt, cannotOpen(path) };
}

} // namespace

SheetResult readSheet(const QString& path)
{
    return readAny(path, {});
}

SheetResult readSheetRows(const QString& path)
{
    return readAny(path, ReadMode { true });
}

QString sheetFileFilter()
{
    return QStringLiteral("Excel文件 (*.xls *.xlsx);;OpenDocument 表格 (*.ods);;CSV 文件 (*.csv);;所有文件 (*)");
}

} // namespace zqb
