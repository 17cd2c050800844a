#pragma once
// The money-flow journal as the journal window reads and corrects it: the
// listed lines, their totals, the two deletes, the edit of one line and the
// running-balance recomputation over the listed lines.
#include "store/ExcelReport.h"
#include "store/ListQuery.h"
#include "store/PrintLayout.h"
#include "store/Refusal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zqb::reports {

// The choices of "排        序", in their order; the first is the default.
QStringList journalSortCaptions();

// The window's list: its columns under their captions, the book's lines
// under the kept conditions, ordered by the sort choice (empty: entry order).
ListQuery journalQuery(const QList<Condition>& kept, const QString& sortCaption = {});

struct JournalTotals {
    qint64 count = 0;
    qint64 inCents = 0;
    qint64 outCents = 0;
};
// Count and sums of the listed lines, summed in cents. Throws DbError.
JournalTotals journalTotals(const ListQuery& listed, const QString& book);

// The spreadsheet of the listed lines in the list's order (texts as the grid
// shows them), titled with the pickers' range whether the date box is ticked
// or not. Throws DbError.
ExcelReport journalExcel(const ListQuery& listed, const QString& book, const QDate& from, const QDate& to);
// The captions of the spreadsheet's columns after "序号".
QList<ExcelColumn> journalExcelColumns();

// The print set: every line under the listed query's conditions and order.
PrintLayout journalPrintLayout();
QList<QStringList> journalPrintRows(const ListQuery& listed, const QString& book);

// Deletes one line of the book; balances are left alone.
void deleteJournalLine(qint64 id, const QString& book);
// Deletes every line of the book under the listed query's conditions; the
// number deleted.
int deleteListedJournal(const ListQuery& listed, const QString& book);

// One line as the edit dialog shows it; amounts as text.
struct JournalLine {
    qint64 id = 0;
    QString date, kind, remark;
    QString in, out;
    QString account, member;
};
std::optional<JournalLine> loadJournalLine(qint64 id, const QString& book);
// Writes date, kind, remark, the two amounts, account and member into the
// line; its balance column stays. An amount that is not a number is refused
// ("收入 必须是数字！" on Field::Amount, "支出 必须是数字！" on Field::Extra).
Checked saveJournalLine(const JournalLine& line, const QString& book);

// Rewrites the balance column of the listed lines, in the listed order, as a
// running balance from 0: an income adds, an expense subtracts, a line with
// both amounts set is passed over. Nothing with no line listed; refused with
// "请选择 账户名称！" (Field::Account) when the shown account is empty.
// Returns the number of lines rewritten.
Checked recomputeBalances(const ListQuery& listed, const QString& shownAccount, const QString& book,
                          int* rewritten = nullptr);

} // namespace zqb::reports
