#pragma once
// The two statistics windows' sums: income and expenses grouped side by side
// (StatisticsWindow), debts and credits per counterparty (DebtStatisticsWindow), and the
// spreadsheets they export. Every sum is kept in whole cents, so the totals
// row, the shares and the balance row agree to the cent with the listed groups.
#include "store/ExcelReport.h"
#include "store/ListQuery.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace zqb {

// "统计的项", in the order of its choices.
enum class StatGrouping { Category, Account, Member, Day, Month, Year };
// "排        序", in the order of its choices; None when the box is unticked.
enum class StatOrder { SumDesc, SumAsc, CountDesc, CountAsc, NameDesc, NameAsc, None };

const QStringList& statGroupingChoices(); // "收支类别", "账户名称", ...
const QStringList& statOrderChoices(); // "金额降序", "金额升序", ...
// The first column's caption of each side: "收入名称" / "支出名称", "月份", ...
QString groupCaption(StatGrouping grouping, bool income);

// The ticked rows of "统计条件"; each side applies them to its own columns.
struct StatFilter {
    std::optional<std::pair<QDate, QDate>> dates; // both ends included
    std::optional<QString> account, member;
};

struct StatGroup {
    QString name;
    qint64 count = 0;
    qint64 cents = 0;
};

// One list and its totals row. No matching record: no groups, count 0 and
// no sum (the status line shows an empty sum).
struct StatSide {
    QList<StatGroup> groups;
    qint64 count = 0;
    std::optional<qint64> cents;
};

// What one "统计" of the income and expense window found; the export is made
// from it, so a grouping chosen after the run changes nothing until the next.
struct IncomeExpenseRun {
    StatGrouping grouping = StatGrouping::Category;
    QDate from, to; // the pickers at the run
    StatSide income, expense;
};

// The conditions of one side: the date range on dateColumn, account and member.
QList<Condition> statConditions(const StatFilter& filter, const QString& dateColumn);

// Income (InTable) and expense (OutTable) of the book, one GROUP BY each.
IncomeExpenseRun incomeExpenseStatistics(const QString& book, StatGrouping grouping, StatOrder order,
                                         const StatFilter& filter, const QDate& from, const QDate& to);

// One account's row of the export's "账户" section.
struct AccountAtDate {
    QString type, name, member;
    qint64 cents = 0; // the balance at the to-date
};

// Every account of the book (any state), largest current balance first, each
// with its balance at the end of the day `to`: the current balance less the
// journal movements dated after it, so a line entered back-dated counts on
// its own date. 0 for an account with no line on or before `to`.
QList<AccountAtDate> accountBalancesAt(const QString& book, const QDate& to);

// The four sections "收入", "支出", "结余", "账户" below the title.
ExcelReport incomeExpenseReport(const QString& book, const IncomeExpenseRun& run,
                                const QList<AccountAtDate>& accounts, const QString& footerAddress);

struct DebtCreditRun {
    QDate from, to;
    StatSide debts;   // per creditor BPro, outstanding BMoney, largest first
    StatSide credits; // per debtor DPro, outstanding DMoney, largest first
};

DebtCreditRun debtCreditStatistics(const QString& book, const StatFilter& filter, const QDate& from,
                                   const QDate& to);

// Debts in columns A-D and credits in E-H side by side, each numbered from
// 1, the totals row right under the longer block.
ExcelReport debtCreditReport(const QString& book, const DebtCreditRun& run, const QString& footerAddress);

// The export's texts: a sum as a plain number ("1234.50", "-0.20") and a
// share ("12.34%", "1,234.00%"; "0.00%" when the total is 0).
QString plainAmount(qint64 cents);
QString shareText(qint64 part, qint64 total);

} // namespace zqb
