#pragma once
// The bookkeeping actions over a kind's description. Each action is one
// transaction: checked first (the first failed check is returned, nothing is
// written), then every balance move with its journal line, or nothing at all
// when the engine fails (DbError).
#include "ledger/RecordKind.h"
#include "store/DataModule.h"

#include <functional>
#include <optional>

namespace zqb {

// The stored record with that ID, as the entry panel shows it (the edit
// snapshot); nullopt when there is none.
std::optional<RecordValues> loadRecord(const RecordKind& kind, qint64 id);

// "保存" of a new record: checks in the kind's order; names typed for the
// first time added to their lists; use counts; every leg moved; the row
// stored (row.id, the trimmed names and, for transfers, the remark with its
// route are written back into row); one line per leg with the event word
// ("新增"; plans and import pass their own).
Checked saveNew(const RecordKind& kind, RecordValues& row, DataModule& dm, const QString& event = QStringLiteral("新增"));

// The names of the row added to their lists where missing, in the kind's
// order (an account is added owned by the row's member). Part of saveNew and
// saveEdit; an import calls it once per new combination of names.
void createNames(const RecordKind& kind, const RecordValues& row, DataModule& dm);

// "保存" of an edited record: per old leg of the snapshot its reversal and
// "恢复" line, then the new legs, the row stored under the snapshot's ID, and
// the "修改" lines. No use count.
Checked saveEdit(const RecordKind& kind, RecordValues& row, const RecordValues& snapshot, DataModule& dm);

// "删除": refused for a debt or credit with a repaid amount and for an
// investment with returns. Reverses every leg with its "删除" line; a debt,
// credit or investment gives back on each account what it and its changes
// still hold there, as the journal shows it (edits that moved the record,
// write-offs), each change booked to another account with its own line.
// Nothing for an unknown ID.
Checked removeRecord(const RecordKind& kind, qint64 id, DataModule& dm);
// The refusal removeRecord() would give, asked before the delete question.
Checked recordDeletable(const RecordKind& kind, qint64 id);

// "全部删除": every row of the list, in its order, as one action. Returns
// how many went; progress (done, total) is told after each row.
int removeListed(
    const RecordKind& kind, const ListQuery& listed, DataModule& dm, const std::function<void(int, int)>& progress = {});

// The expense cap check after a new expense: "2024-05 外出就餐 已超月上限！"
// when the month's total of the category is above its cap (equal is not),
// nullopt otherwise or when the category has no cap.
std::optional<QString> overMonthCap(const QString& month, const QString& category, DataModule& dm);

// Whether the repayment or return command opens on a record showing this
// amount: not on an amount that is 0 to the cent.
bool repayable(double outstanding);

// What a repayment, collection, increase or decrease dialog holds.
struct StepInput {
    QString date; // "yyyy-mm-dd"
    QString amount;
    QString account, member, remark;
};

// "还债" / "收债" on the debt or credit recordId.
Checked repay(const RecordKind& kind, qint64 recordId, const StepInput& input, DataModule& dm);
// "删除" in the repayments list: the amount back on the record and the
// account, the line dated the start-up date.
void deleteRepayment(const RecordKind& kind, qint64 repaymentId, DataModule& dm);

// "增加…金额" / "减少…金额" of a debt, credit or investment.
Checked changeAmount(const RecordKind& kind, qint64 recordId, bool increase, const StepInput& input, DataModule& dm);

// "坏账": the credit's outstanding amount to 0; no balance, no line.
void writeOff(qint64 creditId);

// What the return dialog holds.
struct ReturnInput {
    QString date;
    QString principal; // paid back, not below 0
    QString profit; // negative: a loss
    QString account, member, remark;
};

// "收益" of an investment: the return row, principal and profit on the
// investment, each non-zero part on the account with its line, the profit
// as an income record or the loss as an expense record.
Checked bookReturn(qint64 investmentId, const ReturnInput& input, DataModule& dm);
// "删除" in the returns list: the return undone on the investment and the
// account with mirror lines dated today, the profit (loss) as an expense
// (income) record.
void undoReturn(qint64 returnId, DataModule& dm);

} // namespace zqb
