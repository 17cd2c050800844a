/*
 * Sums a book's income, expenses, debts and credits by group and lays the results out as
 * spreadsheet reports. Both statistics go through one statement builder that is given table,
 * columns, grouping and order as data and returns the groups with their counts and sums in whole
 * cents. A run keeps its two sides together with the picked dates, and the reports are made from
 * that run without reading the records again, so an export repeats the figures of its run. Account
 * balances at a day are read separately and handed to the income and expense report.
 */
#include "reports/Statistics.h"

#include "store/Amount.h"
#include "store/Database.h"
#include "store/Formats.h"
#include "store/DataModule.h"


#include <algorithm>

namespace zqb {

namespace {

// The columns of one side of a statistics table; program constants only.
struct StatTable {
    const char* table;
    const char* date;
    const char* name;   // the category (income, expense) or the counterparty (debts, credits)
    const char* amount;
};
constexpr StatTable kIncome { "InTable", "IDate", "IName", "IMoney" };
constexpr StatTable kExpense { "OutTable", "ODate", "OName", "OMoney" };
constexpr StatTable kDebts { "Borrow", "BDate", "BPro", "BMoney" };
constexpr StatTable kCredits { "Debt", "DDate", "DPro", "DMoney" };

// The column a side is grouped by. Account and member columns have the same name in the tables,
// the others come from the side. Month and year give the whole date here, since groupedSide
// shortens it in a second step.
QString groupExpression(StatGrouping grouping, const StatTable& side)
{
    switch (grouping) {
    case StatGrouping::Category: return QLatin1String(side.name);
    case StatGrouping::Account: return QStringLiteral("AName");
    case StatGrouping::Member: return QStringLiteral("FName");
    case StatGrouping::Day:
    case StatGrouping::Month:
    case StatGrouping::Year: return QLatin1String(side.date);
    }
    // Reached only by a value outside the enum; it falls back to the category.
    return QLatin1String(side.name);
}

// Months and years are cut from the date text of the day groups.
int dateCut(StatGrouping grouping)
{
    return grouping == StatGrouping::Month ? 7 : grouping == StatGrouping::Year ? 4 : 0;
}

// Tells names from dates for orderClause: only names need the pinyin collation, while date texts
// of one format already sort by time.
bool groupsNames(StatGrouping grouping)
{
    return grouping == StatGrouping::Category || grouping == StatGrouping::Account
        || grouping == StatGrouping::Member;
}

// Names in pinyin order, dates as text; equal sums or counts by name, so
// every run lists them the same way.
QString orderClause(StatOrder order, bool names)
{
    // g, n and s are the column aliases groupedSide gives to group, count and sum, in the plain
    // statement as well as in the wrapped one, so one clause fits both. PINYIN is not built into
    // SQLite: the connection must have it registered.
    const QString name = names ? QStringLiteral("g COLLATE PINYIN") : QStringLiteral("g");
    switch (order) {
    case StatOrder::SumDesc: return QStringLiteral(" ORDER BY s DESC, ") + name;
    case StatOrder::SumAsc: return QStringLiteral(" ORDER BY s, ") + name;
    case StatOrder::CountDesc: return QStringLiteral(" ORDER BY n DESC, ") + name;
    case StatOrder::CountAsc: return QStringLiteral(" ORDER BY n, ") + name;
    case StatOrder::NameDesc: return QStringLiteral(" ORDER BY ") + name + QStringLiteral(" DESC");
    case StatOrder::NameAsc: return QStringLiteral(" ORDER BY ") + name;
    // Without a clause the groups come in whatever order the engine produces them.
    case StatOrder::None: break;
    }
    return {};
}

// One GROUP BY; the totals row is the sum of the groups, which is exact in
// cents and saves a second pass over the table. Months and years group the
// day groups again: the days come in the order of the (book, date) index
// without a sort, so the engine sorts a few thousand days instead of every
// record. The date conditions stay ranges on the whole text.
StatSide groupedSide(const QString& book, const StatTable& side, const QString& group, int cut,
                     const QString& order, const StatFilter& filter)
{
    const QList<Condition> conditions = statConditions(filter, QLatin1String(side.date));
    const QString amount = checkedName(QLatin1String(side.amount));
    // With a cut the inner sums stay unrounded, and only the outer statement rounds, once per
    // month or year. Without a cut this is the only level, so it rounds here.
    const QString sum = (cut > 0 ? QStringLiteral("SUM(%1)") : QStringLiteral("ROUND(SUM(%1), 2)")).arg(amount);
    QString sql = QStringLiteral("SELECT %1 AS g, COUNT(ID) AS n, %2 AS s FROM %3 WHERE BName = ?")
                      .arg(group, sum, checkedName(QLatin1String(side.table)));
    const QString extra = joinedSql(conditions);
    if (!extra.isEmpty())
        sql += QStringLiteral(" AND ") + extra;
    sql += QStringLiteral(" GROUP BY g");
    // For months, the day groups "2024-03-01" and "2024-03-02" both become "2024-03" and their
    // counts and sums are added. The outer grouping goes by position, because the name g there
    // would mean the inner column, the whole day, and leave the days apart.
    if (cut > 0)
        sql = QStringLiteral("SELECT substr(g, 1, %1) AS g, SUM(n) AS n, ROUND(SUM(s), 2) AS s FROM (%2) GROUP BY 1")
                  .arg(cut)
                  .arg(sql);
    // The order is added after the wrapping, so it sorts the final groups and not the days inside.
    sql += order;
    // The book's question mark comes first in the text and the conditions follow. Neither the
    // wrapper nor the order adds one, so this sequence holds for both forms of the statement.
    QVariantList values { book };
    values += joinedValues(conditions);

    StatSide out;
    Rows query = Database::exec(sql, values);
    qint64 cents = 0;
    while (query.next()) {
        StatGroup g { query.value(0).toString(), query.value(1).toLongLong(), toCents(query.value(2).toDouble()) };
        out.count += g.count;
        cents += g.cents;
        out.groups << g;
    }
    // The sum is set only when records were counted. That keeps "nothing found" apart from records
    // that add up to 0: sumText gives an empty text for the first and "0.00" for the second.
    if (out.count > 0)
        out.cents = cents;
    return out;
}

QString countText(qint64 count) { return QString::number(count); }

QString sumText(const std::optional<qint64>& cents) { return cents ? plainAmount(*cents) : QString(); }

ExcelColumn column(const QString& caption, double width, ExcelKind kind = ExcelKind::Text)
{
    ExcelColumn c;
    c.caption = caption;
    c.width = width;
    c.kind = kind;
    return c;
}

// "收入" or "支出": one row per group with its share of the side's total,
// then "合计" with the count in column 3 and the sum in column 4.
ExcelTable sideSection(const QString& label, const QString& caption, const StatSide& side)
{
    ExcelTable table;
    table.label = label;
    table.columns = { column(caption, 40), column(QStringLiteral("笔数"), 10, ExcelKind::Count),
                      column(QStringLiteral("金额"), 10, ExcelKind::Amount), column(QStringLiteral("所占比例"), 10) };
    // The fallback of 0 only matters without records, and then there are no groups whose share
    // would be worked out.
    const qint64 total = side.cents.value_or(0);
    for (const StatGroup& g : side.groups)
        table.rows << QStringList { g.name, countText(g.count), plainAmount(g.cents), shareText(g.cents, total) };
    table.totals = QStringList { QString(), countText(side.count), sumText(side.cents), QString() };
    return table;
}

} // namespace

const QStringList& statGroupingChoices()
{
    // The positions must follow StatGrouping, because groupCaption uses the enum value as the
    // index: Month is 4 and finds "月份". A new grouping has to go to the same place in both.
    static const QStringList choices { QStringLiteral("收支类别"), QStringLiteral("账户名称"),
                                       QStringLiteral("家庭成员"), QStringLiteral("日期"),
                                       QStringLiteral("月份"), QStringLiteral("年份") };
    return choices;
}

const QStringList& statOrderChoices()
{
    // The positions follow StatOrder. Its last value, None, has no text here, so it must not be
    // used as an index into this list.
    static const QStringList choices { QStringLiteral("金额降序"), QStringLiteral("金额升序"),
                                       QStringLiteral("笔数降序"), QStringLiteral("笔数升序"),
                                       QStringLiteral("名称降序"), QStringLiteral("名称升序") };
    return choices;
}

QString groupCaption(StatGrouping grouping, bool income)
{
    // The shared text of the first choice covers both sides, so each side gets its own caption
    // instead. The other groupings read the same on both.
    if (grouping == StatGrouping::Category)
        return income ? QStringLiteral("收入名称") : QStringLiteral("支出名称");
    return statGroupingChoices().at(int(grouping));
}

QList<Condition> statConditions(const StatFilter& filter, const QString& dateColumn)
{
    // Each part of the filter that is not set adds no condition, so an empty filter gives an empty
    // list and the side covers the whole book.
    QList<Condition> out;
    if (filter.dates)
        out << rangeCondition(dateColumn, filter.dates->first.toString(kDateFormat),
                              filter.dates->second.toString(kDateFormat));
    if (filter.account)
        out << equalCondition(QStringLiteral("AName"), *filter.account);
    if (filter.member)
        out << equalCondition(QStringLiteral("FName"), *filter.member);
    return out;
}

IncomeExpenseRun incomeExpenseStatistics(const QString& book, StatGrouping grouping, StatOrder order,
                                         const StatFilter& filter, const QDate& from, const QDate& to)
{
    IncomeExpenseRun run;
    run.grouping = grouping;
    // The two dates are only recorded for the report's title range. What limits the records is
    // filter.dates, so a run without that filter sums all dates and still carries from and to.
    run.from = from;
    run.to = to;
    const QString sorted = orderClause(order, groupsNames(grouping));
    const int cut = dateCut(grouping);
    run.income = groupedSide(book, kIncome, groupExpression(grouping, kIncome), cut, sorted, filter);
    run.expense = groupedSide(book, kExpense, groupExpression(grouping, kExpense), cut, sorted, filter);
    return run;
}

QList<AccountAtDate> accountBalancesAt(const QString& book, const QDate& to)
{
    // One pass over the lines after the day, grouped per account; whether an
    // account had any line by then is one index probe each.
    const QString day = to.toString(kDateFormat);
    // The bound values follow the question marks through the text: the day for the EXISTS probe,
    // book and day for the journal sums, then the book for the accounts. The left join keeps
    // accounts that have no later line; their moved value is null and reads as 0.
    Rows query = Database::exec(
        QStringLiteral("SELECT a.theType, a.AName, a.FName, a.AMoney, l.moved, "
                       "EXISTS (SELECT 1 FROM UList u WHERE u.BName = a.BName AND u.AName = a.AName "
                       "AND u.theDate <= ?) "
                       "FROM SAccount a LEFT JOIN (SELECT AName, ROUND(SUM(theIn - theOut), 2) AS moved FROM UList "
                       "WHERE BName = ? AND theDate > ? GROUP BY AName) l ON l.AName = a.AName "
                       "WHERE a.BName = ? ORDER BY a.AMoney DESC, a.ID"),
        { day, book, day, book });
    QList<AccountAtDate> out;
    while (query.next()) {
        AccountAtDate a;
        a.type = query.value(0).toString();
        a.name = query.value(1).toString();
        a.member = query.value(2).toString();
        // With a current balance of 500.00 and later lines of 120.00 in and 20.00 out, moved is
        // 100.00 and the balance at the day is 400.00. An account without a line by then keeps the
        // default of 0.
        if (query.value(5).toBool())
            a.cents = toCents(query.value(3).toDouble()) - toCents(query.value(4).toDouble());
        out << a;
    }
    return out;
}

ExcelReport incomeExpenseReport(const QString& book, const IncomeExpenseRun& run,
                                const QList<AccountAtDate>& accounts, const QString& footerAddress)
{
    ExcelReport report;
    // The income section becomes the report's own first table. This comes before the settings
    // below because the assignment replaces every field of that part; the other sections follow in
    // moreTables.
    static_cast<ExcelTable&>(report) = sideSection(QStringLiteral("收入"), groupCaption(run.grouping, true), run.income);
    report.book = book;
    report.word = QStringLiteral("收支统计表");
    report.range = std::pair { run.from, run.to };
    report.page = ExcelPageSetup::bottomMargin();
    report.footerAddress = footerAddress;
    report.numberWidth = 4;

    report.moreTables << sideSection(QStringLiteral("支出"), groupCaption(run.grouping, false), run.expense);

    // "结余": A-C merged on both rows, the difference a plain number.
    ExcelTable balance;
    balance.label = QStringLiteral("结余");
    balance.numbered = false;
    balance.firstSpan = 3;
    balance.columns = { column(QString(), 4), column(QStringLiteral("支出减收入"), 10, ExcelKind::Number),
                        column(QStringLiteral("支出占收入"), 10) };
    // A side without records has no sum and counts as 0. Without income there is nothing to take a
    // share of, and the cell gets a plain "0" instead of a percentage.
    const qint64 income = run.income.cents.value_or(0);
    const qint64 expense = run.expense.cents.value_or(0);
    balance.rows << QStringList { QString(), plainAmount(income - expense),
                                  income == 0 ? QStringLiteral("0") : shareText(expense, income) };
    report.moreTables << balance;

    ExcelTable section;
    section.label = QStringLiteral("账户");
    section.columns = { column(QStringLiteral("账户名称"), 40), column(QStringLiteral("家庭成员"), 10),
                        column(QStringLiteral("账户余额"), 10, ExcelKind::Amount),
                        column(QStringLiteral("所占比例"), 10) };
    // The total must be known before the first row, as each row shows its share of it. Balances
    // can be negative: 150.00 and -50.00 make a total of 100.00 and shares of 150.00% and -50.00%.
    qint64 total = 0;
    for (const AccountAtDate& a : accounts)
        total += a.cents;
    for (const AccountAtDate& a : accounts)
        section.rows << QStringList { a.type + QStringLiteral("  ") + a.name, a.member, plainAmount(a.cents),
                                      shareText(a.cents, total) };
    section.totals = QStringList { QString(), QString(), plainAmount(total), QString() };
    report.moreTables << section;
    return report;
}

DebtCreditRun debtCreditStatistics(const QString& book, const StatFilter& filter, const QDate& from,
                                   const QDate& to)
{
    DebtCreditRun run;
    // As in the income and expense run, the dates are kept for the title and the filter alone
    // selects the records.
    run.from = from;
    run.to = to;
    const QString largestFirst = orderClause(StatOrder::SumDesc, true);
    run.debts = groupedSide(book, kDebts, QLatin1String(kDebts.name), 0, largestFirst, filter);
    run.credits = groupedSide(book, kCredits, QLatin1String(kCredits.name), 0, largestFirst, filter);
    return run;
}

ExcelReport debtCreditReport(const QString& book, const DebtCreditRun& run, const QString& footerAddress)
{
    ExcelReport report;
    report.book = book;
    report.word = QStringLiteral("债务债权统计表");
    report.range = std::pair { run.from, run.to };
    report.page = ExcelPageSetup::bottomMargin();
    report.footerAddress = footerAddress;
    report.boldHeads = true;
    report.numbered = false; // each block numbers its own rows
    // Eight columns, two blocks of four. Each row and the totals must fill all eight cells in this
    // order, or the credits slide under the debts' heads.
    report.columns = { column(QStringLiteral("序号"), 4, ExcelKind::Count),
                       column(QStringLiteral("债权人"), 15),
                       column(QStringLiteral("笔数"), 6, ExcelKind::Count),
                       column(QStringLiteral("未还金额"), 10, ExcelKind::Amount),
                       column(QStringLiteral("序号"), 4, ExcelKind::Count),
                       column(QStringLiteral("债务人"), 15),
                       column(QStringLiteral("笔数"), 6, ExcelKind::Count),
                       column(QStringLiteral("未收金额"), 10, ExcelKind::Amount) };
    const auto block = [](const StatSide& side, qsizetype i) {
        // The shorter side is padded with four empty cells, so the longer one keeps its columns.
        // With 3 creditors and 5 debtors, rows 4 and 5 are blank on the left.
        if (i >= side.groups.size())
            return QStringList { QString(), QString(), QString(), QString() };
        const StatGroup& g = side.groups.at(i);
        return QStringList { QString::number(i + 1), g.name, countText(g.count), plainAmount(g.cents) };
    };
    const qsizetype rows = std::max(run.debts.groups.size(), run.credits.groups.size());
    for (qsizetype i = 0; i < rows; ++i)
        report.rows << block(run.debts, i) + block(run.credits, i);
    // Behind the word for the total stand the number of counterparties, the number of records and
    // the sum. The credits' block leaves its first cell empty.
    report.totals = QStringList { QStringLiteral("合计"), countText(run.debts.groups.size()),
                                  countText(run.debts.count), sumText(run.debts.cents), QString(),
                                  countText(run.credits.groups.size()), countText(run.credits.count),
                                  sumText(run.credits.cents) };
    return report;
}

QString plainAmount(qint64 cents)
{
    // The sign is taken off first and written separately, since the whole part alone would lose
    // it: -20 cents divide to 0 and 20, and the text is "-0.20". The cents are padded to two
    // digits, so 5 becomes "0.05".
    const qint64 whole = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

QString shareText(qint64 part, qint64 total)
{
    // A section whose total is 0 has no share to give: every row 0.00%.
    const double share = total == 0 ? 0.0 : double(part) * 100.0 / double(total);
    return moneyText(share) + QLatin1Char('%');
}

} // namespace zqb
