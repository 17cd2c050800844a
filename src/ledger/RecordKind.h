#pragma once
// The six kinds of record as data. Every record is one or two legs (an
// account column and the direction its balance moves on "新增"); the journal
// lines of new, edit and delete all follow from the legs, so the kinds differ
// only in what this description says.
#include "store/BookState.h"
#include "store/FilterSpec.h"
#include "store/ListQuery.h"
#include "store/Refusal.h"

#include <QDate>
#include <QString>
#include <QVariantList>

#include <optional>
#include <utility>
#include <vector>

namespace zqb {

struct Leg {
    const char* accountColumn; // "AName"; transfers "OldN", "NewN"
    int direction; // +1 raise, -1 lower on "新增"
    Field field; // the box that names the account
};

struct Check {
    enum Rule { NotEmpty, DiffersFromAccount };
    Check(Field f, QString whenNew, QString whenEdited = {}, Rule r = NotEmpty)
        : field(f)
        , onNew(std::move(whenNew))
        , onEdit(std::move(whenEdited))
        , rule(r)
    {
    }
    Field field;
    QString onNew;
    QString onEdit; // empty: as onNew
    Rule rule;
};

// The names a save adds to their lists when typed for the first time, in the
// order of the save's steps.
enum class Create { Category, Member, Account, ToAccount };

// The changes of a debt, credit or investment (BList, DList, TList) and its
// repayments or returns (BorrowR, DebtR, TTableR).
struct StepTables {
    const char* changes = nullptr; // "BList"
    const char* repaid = nullptr; // "BorrowR"
    const char* key = nullptr; // "BID"
    QString increaseKind, decreaseKind; // journal theType: "增加债务" / "减少债务"
    bool trimDecreaseRemark = false; // investments store a trimmed remark
    QString stepKind; // "还债" / "收债"
    QString stepWord; // the amount label: "还债金额" / "收债金额"
    QString tooMuch; // "还债金额 不能大于债务金额！"
    QString notPositive; // "还债金额 不能小于或等于零！"
    QString noAccount; // "请选择 帐户名称！" / "请选择 账户名称！"
};

struct RecordKind {
    const char* table;
    const char* dateColumn;
    const char* amountColumn;
    const char* categoryColumn = nullptr; // IName OName TName BPro DPro; none for transfers
    const char* categoryTable = nullptr; // mySaveNew target: InD OutD TD PD
    const char* categoryNameColumn = nullptr; // its name column: IName OName TName PName
    std::vector<Leg> legs;
    QString journalKind; // "转账" "债务" "债权"; empty: the row's category
    bool countsUse = false; // myCountUp of category and account on new
    std::vector<Create> creates;
    std::vector<Check> checks; // in their fixed order, first failure wins
    QString amountWord; // "金额", "债务金额": "<word> 必须是数字！"
    bool remarkGetsRoute = false; // transfers: " 源->目标" on new
    const char* repaidColumn = nullptr; // "RMoney" of Borrow, Debt (refuses delete above 0)
    QString refuseDeleteMessage;
    StepTables steps; // debts, credits, investments
    QString reminderKind; // "收入" ...; empty: transfers
    bool BookState::*displaySwitch = nullptr;
    // Defaults on "新增" from SMRX; nullptr: the box keeps what it shows.
    QString BookState::*defaultCategory = nullptr;
    QString BookState::*defaultAccount = nullptr;
    QString BookState::*defaultMember = nullptr;
    QList<Column> columns; // the list with its aliases, in grid order

    bool isTransfer() const { return legs.size() == 2; }
    bool hasSteps() const { return steps.changes != nullptr; }
};

const RecordKind& incomeKind(); // InTable
const RecordKind& expenseKind(); // OutTable
const RecordKind& transferKind(); // ChangeT
const RecordKind& debtKind(); // Borrow: money the family owes
const RecordKind& creditKind(); // Debt: money owed to the family
const RecordKind& investmentKind(); // TTable
// The six in the order of the main window's commands.
const std::vector<const RecordKind*>& recordKinds();

// One record as the entry panel holds it: names as typed, the amount as its
// text. toAccount only for transfers.
struct RecordValues {
    qint64 id = 0;
    QString date, category, account, toAccount, member, remark, amount;
};

// A condition of the list: a program-constant expression with "?" values.
struct RecordFilter {
    QString where;
    QVariantList values;
};

// The list of the kind for the current book: its aliases, hidden columns and
// widths, ordered by the book's record sort code (1 ID, 2 date, 3 ID
// descending, 4 date descending, anything else none), under the filter.
ListQuery recordListQuery(const RecordKind& kind, const BookState& state, const RecordFilter& filter = {});
QString recordOrder(const QString& theJZPX, const QString& dateColumn);

// The filter commands: "本月记账", "历史记账" (income, expense, transfers) and
// "未还/未收" (outstanding above 0), "已还/已收" (0) of the others; "全部"
// is the empty filter.
RecordFilter thisMonthFilter(const RecordKind& kind, QDate today);
RecordFilter historyFilter(const RecordKind& kind, QDate today);
RecordFilter outstandingFilter(const RecordKind& kind);
RecordFilter settledFilter(const RecordKind& kind);
// The filter a window opens with: the first command's when the book's display
// switch is on, otherwise none.
RecordFilter initialFilter(const RecordKind& kind, const BookState& state, QDate today);

// The rows of a kind's filter dialog: the dates (ticked), the category where
// the window captions one, the account where it asks for one, the member
// and the remark; the captions of the first two are the window's.
QList<FilterSpec> dialogFilterRows(const RecordKind& kind, const QString& dateCaption,
                                   const QString& categoryCaption, bool account);
// The ticked rows' conditions as the list's filter, joined with AND.
RecordFilter dialogFilter(const QList<Condition>& conditions);

// The totals line: number of listed rows and the sum of the amount column.
struct RecordTotals {
    qint64 count = 0;
    double sum = 0;
};
RecordTotals recordTotals(const RecordKind& kind, const ListQuery& listed, const QString& book);

// What "新增" puts into the boxes: the book's default items of the kind.
RecordValues defaultValues(const RecordKind& kind, const BookState& state);

// The step lists of a debt, credit or investment, newest first.
ListQuery repaymentListQuery(const RecordKind& kind, qint64 recordId); // BorrowR, DebtR, TTableR
ListQuery changeListQuery(const RecordKind& kind, qint64 recordId); // BList, DList, TList

} // namespace zqb
