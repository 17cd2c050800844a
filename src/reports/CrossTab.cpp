/*
 * Turns a book's income or expense records into a table of months by groups and lays that table
 * out as a spreadsheet report. A CrossTabSpec names the table and columns; crossTab() runs one
 * grouped query and places its sums in a matrix of cents. crossTabReport() then writes the cells
 * and their totals as text, padded with empty columns so that the sheet has a minimum width.
 */
#include "reports/CrossTab.h"

#include "store/Amount.h"
#include "store/Database.h"
#include "store/DataModule.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace zqb {

namespace {

CrossTabSpec spec(const char* title, bool income, const char* group)
{
    // An empty group stands for the category column, which is IName for income and OName for
    // expenses.
    const QString groupColumn = QString::fromLatin1(group);
    return { QString::fromUtf8(title), income ? QStringLiteral("IDate") : QStringLiteral("ODate"),
             income ? QStringLiteral("InTable") : QStringLiteral("OutTable"),
             groupColumn.isEmpty() ? (income ? QStringLiteral("IName") : QStringLiteral("OName")) : groupColumn,
             income ? QStringLiteral("IMoney") : QStringLiteral("OMoney") };
}

// Two decimals: 12345 cents give "123.45".
QString amountText(qint64 cents) { return QString::number(double(cents) / 100, 'f', 2); }

} // namespace

const CrossTabSpec& crossInType()
{
    static const CrossTabSpec s = spec("收入月报表-按收入类别", true, "");
    return s;
}
const CrossTabSpec& crossInAccount()
{
    static const CrossTabSpec s = spec("收入月报表-按账户名称", true, "AName");
    return s;
}
const CrossTabSpec& crossInMember()
{
    static const CrossTabSpec s = spec("收入月报表-按家庭成员", true, "FName");
    return s;
}
const CrossTabSpec& crossOutType()
{
    static const CrossTabSpec s = spec("支出月报表-按支出类别", false, "");
    return s;
}
const CrossTabSpec& crossOutAccount()
{
    static const CrossTabSpec s = spec("支出月报表-按账户名称", false, "AName");
    return s;
}
const CrossTabSpec& crossOutMember()
{
    static const CrossTabSpec s = spec("支出月报表-按家庭成员", false, "FName");
    return s;
}

// month is an index into months, not a calendar number, and must be in range.
qint64 CrossTab::monthTotal(int month) const
{
    qint64 sum = 0;
    for (const qint64 c : cents.at(month))
        sum += c;
    return sum;
}

// Goes down one column. Without months there is no row to look at, and the result is 0.
qint64 CrossTab::groupTotal(int group) const
{
    qint64 sum = 0;
    for (const QList<qint64>& row : cents)
        sum += row.at(group);
    return sum;
}

qint64 CrossTab::total() const
{
    qint64 sum = 0;
    for (int m = 0; m < months.size(); ++m)
        sum += monthTotal(m);
    return sum;
}

// Works in two passes: the first collects months, names and sums, the second fills the matrix once
// the column order is known.
CrossTab crossTab(const CrossTabSpec& spec, const QString& book)
{
    const QString date = checkedName(spec.dateColumn);
    const QString group = checkedName(spec.groupColumn);
    const QString sql = QStringLiteral("SELECT substr(%1, 1, 7), %2, SUM(%3) FROM %4 WHERE BName = ? "
                                       "GROUP BY 1, 2 ORDER BY 1")
                            .arg(date, group, checkedName(spec.amountColumn), checkedName(spec.table));
    // The month index is final when a row is read, because months arrive in order. The group stays
    // a name until the columns are sorted.
    struct Cell {
        int month;
        QString group;
        qint64 cents;
    };
    QList<Cell> cells;
    CrossTab table;
    QHash<QString, int> groupIndex;
    Rows query = Database::exec(sql, { book });
    while (query.next()) {
        const QString month = query.value(0).toString();
        // ORDER BY 1 puts equal months next to each other, so a look at the last one prevents
        // duplicates.
        if (table.months.isEmpty() || table.months.last() != month)
            table.months << month;
        const QString name = query.value(1).toString();
        // The 0 is a placeholder; the real column index is set after the sort.
        if (!groupIndex.contains(name))
            groupIndex.insert(name, 0);
        cells << Cell { int(table.months.size()) - 1, name, toCents(query.value(2).toDouble()) };
    }

    table.groups = groupIndex.keys();
    QCollator collator { QLocale(QLocale::Chinese, QLocale::China) };
    // Numeric mode compares runs of digits by value, so a name ending in 2 comes before the same
    // name ending in 10.
    collator.setNumericMode(true);
    std::sort(table.groups.begin(), table.groups.end(), [&](const QString& a, const QString& b) {
        const int order = collator.compare(a, b);
        // Names the collator ranks equal are compared as plain text, which gives different names a
        // definite order.
        return order != 0 ? order < 0 : a < b;
    });
    for (int i = 0; i < table.groups.size(); ++i)
        groupIndex[table.groups.at(i)] = i;

    // A full rectangle of zeros comes first, so a month without records in some group still has a
    // cell for it.
    table.cents = QList<QList<qint64>>(table.months.size(), QList<qint64>(table.groups.size(), 0));
    // With += two result rows that yield the same month and name text add up in one cell.
    for (const Cell& cell : std::as_const(cells))
        table.cents[cell.month][groupIndex.value(cell.group)] += cell.cents;
    return table;
}

QString columnLetter(int column)
{
    QString letters;
    // Letters are found from the right. There is no zero digit, hence the n - 1: 28 gives B, then
    // 1 gives A, so "AB". Zero or less gives an empty text.
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

// 2 groups need 5 columns and still get 8; 6 groups give 9.
int crossTabLastColumn(int groups)
{
    // 序号, 月份, the groups, 合计; never narrower than A:H.
    return std::max(8, groups + 3);
}

ExcelReport crossTabReport(const CrossTabSpec& spec, const CrossTab& table, const QString& book,
                           const QString& footerAddress)
{
    ExcelReport report;
    report.book = book;
    report.word = spec.title;
    report.page = ExcelPageSetup::bottomMargin();
    report.footerAddress = footerAddress;
    report.numbered = false; // the totals row has "合计" in column 2

    const int groups = int(table.groups.size());
    const int last = crossTabLastColumn(groups);
    // Columns 1 to 8 have their widths; further ones the spreadsheet's default.
    const auto width = [](int column) { return column == 1 ? 4.0 : column == 2 ? 8.0 : column <= 8 ? 10.0 : 8.43; };
    report.columns << ExcelColumn { QStringLiteral("序号"), width(1), ExcelKind::Count }
                   << ExcelColumn { QStringLiteral("月份"), width(2), ExcelKind::Text };
    for (int g = 0; g < groups; ++g)
        report.columns << ExcelColumn { table.groups.at(g), width(g + 3), ExcelKind::Amount };
    report.columns << ExcelColumn { QStringLiteral("合计"), width(groups + 3), ExcelKind::Amount };
    // Empty columns carry the formats and borders up to column H.
    for (int column = groups + 4; column <= last; ++column)
        report.columns << ExcelColumn { QString(), width(column), ExcelKind::Text };

    // Month rows and the totals row get as many empty texts as there are empty columns, so their
    // length matches report.columns.
    const int padding = last - (groups + 3);
    for (int m = 0; m < table.months.size(); ++m) {
        QStringList row { QString::number(m + 1), table.months.at(m) };
        for (int g = 0; g < groups; ++g)
            row << amountText(table.cell(m, g));
        row << amountText(table.monthTotal(m));
        for (int i = 0; i < padding; ++i)
            row << QString();
        report.rows << row;
    }
    // The totals row has no number, so its first cell is empty and the label stands under 月份.
    QStringList totals { QString(), QStringLiteral("合计") };
    for (int g = 0; g < groups; ++g)
        totals << amountText(table.groupTotal(g));
    totals << amountText(table.total());
    for (int i = 0; i < padding; ++i)
        totals << QString();
    report.totals = totals;
    return report;
}

} // namespace zqb
