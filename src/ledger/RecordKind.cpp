/*
 * Describes each kind of bookkeeping record as data and turns those descriptions into the filters,
 * list queries and totals the rest of the program works with. Builder functions fill a RecordKind
 * with its table, columns, balance legs, checks and messages, and each accessor keeps one finished
 * description for the life of the program. The query functions combine such a description with the
 * settings in BookState and a filter. Values travel beside the SQL text for its ? marks, in the
 * same order, so text and values must change together. Only recordTotals() runs a statement
 * itself.
 */
#include "ledger/RecordKind.h"

#include "store/Database.h"
#include "store/DataModule.h"
#include "store/TextLimits.h"

namespace zqb {
namespace {

// The captions and messages are Chinese literals, so they are read as UTF-8; Latin-1 would garble
// them.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}
// A table or column name can't be bound to a ? mark and has to be joined into the SQL text, so it
// goes through checkedName() first.
QString name(const char* identifier)
{
    return checkedName(QString::fromLatin1(identifier));
}

// The expression is taken as it stands, without checkedName(), so pass only literals or a kind's
// own column names.
Column shown(const char* caption, const char* expression, Column::Kind kind, int width = 0)
{
    return Column { s(caption), QString::fromLatin1(expression), kind, false, width };
}
Column hidden(const char* caption, const char* expression, Column::Kind kind = Column::Text)
{
    return Column { s(caption), QString::fromLatin1(expression), kind, true, 0 };
}

// Built during static initialisation and copied into the checks by the builders. No kind accessor
// may therefore be called first from another file's static initialiser, where these texts might
// not exist yet.
const Check kNoAccount { Field::Account, s("请选择 账户名称！") };
const Check kNoMember { Field::Member, s("请选择 家庭成员！") };

// One builder serves both kinds, as they differ in names, texts and the sign of their single leg.
// The sign gives the direction on the account: an amount of 30 is +30 for an income and -30 for an
// expense.
RecordKind incomeOrExpense(bool income)
{
    RecordKind k;
    k.table = income ? "InTable" : "OutTable";
    k.dateColumn = income ? "IDate" : "ODate";
    k.amountColumn = income ? "IMoney" : "OMoney";
    k.categoryColumn = income ? "IName" : "OName";
    k.categoryTable = income ? "InD" : "OutD";
    // Copies the pointer set just above, so categoryColumn has to be assigned first.
    k.categoryNameColumn = k.categoryColumn;
    k.legs = { { "AName", income ? 1 : -1, Field::Account } };
    k.countsUse = true;
    // Names are added in this order. Member stands before Account because a new account is added
    // as owned by the row's member.
    k.creates = { Create::Category, Create::Member, Create::Account };
    // The order matters to the user: the first failed check is the one reported.
    k.checks = { { Field::Category, income ? s("请选择 收入类别！") : s("请选择 支出类别！") },
        { Field::Amount, s("金额不能为空！请重新录入！"), income ? QString() : s("金额 不能为空！请重新录入！") },
        kNoAccount, kNoMember };
    k.amountWord = s("金额");
    k.reminderKind = income ? s("收入") : s("支出");
    // Pointers to members, not values: the description is built once, while the setting is read
    // from the BookState handed in at each use, so a changed setting takes effect.
    k.displaySwitch = income ? &BookState::D_I : &BookState::D_O;
    k.defaultCategory = income ? &BookState::IName : &BookState::OName;
    k.defaultAccount = &BookState::AName;
    k.defaultMember = &BookState::FName;
    k.columns
        = { hidden("ID", "ID", Column::Count), hidden("账薄名称", "BName"), shown("日期", k.dateColumn, Column::Date),
              shown(income ? "收入类别" : "支出类别", k.categoryColumn, Column::Name),
              shown("金额", k.amountColumn, Column::Amount), shown("账户名称", "AName", Column::Name),
              shown("家庭成员", "FName", Column::Name), shown("备注", "Remark", Column::Text, 405) };
    return k;
}

// Debts and credits mirror each other: a debt brings money in, a credit
// takes it out, and every step goes the other way round.
RecordKind debtOrCredit(bool debt)
{
    RecordKind k;
    // Mind the table names: debts are stored in Borrow, and the table called Debt holds the
    // credits.
    k.table = debt ? "Borrow" : "Debt";
    k.dateColumn = debt ? "BDate" : "DDate";
    k.amountColumn = debt ? "BMoney" : "DMoney";
    k.categoryColumn = debt ? "BPro" : "DPro";
    k.categoryTable = "PD";
    k.categoryNameColumn = "PName";
    k.legs = { { "AName", debt ? 1 : -1, Field::Account } };
    k.journalKind = debt ? s("债务") : s("债权");
    k.creates = { Create::Member, Create::Account, Create::Category };
    k.checks
        = { { Field::Counterparty, debt ? s("债权人 不能为空！请重新录入！") : s("债务人 不能为空！请重新录入！") },
              { Field::Amount, debt ? s("金额 不能为空！请重新录入！") : s("债权金额 不能为空！请重新录入！"),
                  debt ? s("债务金额 不能为空！请重新录入！") : QString() },
              kNoAccount, kNoMember };
    k.amountWord = debt ? s("债务金额") : s("债权金额");
    k.repaidColumn = "RMoney";
    k.refuseDeleteMessage = debt ? s("该债务有 已还金额，不能删除；如要删除，请先删除 还债记录。")
                                 : s("该债权有 已收金额，不能删除；如要删除，请先删除 收债记录。");
    // Both step tables refer to their record through the same key column, which the repayment and
    // change lists filter on.
    k.steps.changes = debt ? "BList" : "DList";
    k.steps.repaid = debt ? "BorrowR" : "DebtR";
    k.steps.key = debt ? "BID" : "DID";
    k.steps.increaseKind = debt ? s("增加债务") : s("增加债权");
    k.steps.decreaseKind = debt ? s("减少债务") : s("减少债权");
    k.steps.stepKind = debt ? s("还债") : s("收债");
    // Also used as the amount heading in repaymentListQuery(), where an empty word selects the
    // two-amount layout instead.
    k.steps.stepWord = debt ? s("还债金额") : s("收债金额");
    k.steps.tooMuch = debt ? s("还债金额 不能大于债务金额！") : s("收债金额 不能大于债权金额！");
    k.steps.notPositive = debt ? s("还债金额 不能小于或等于零！") : s("收债金额 不能小于或等于零！");
    k.steps.noAccount = debt ? s("请选择 帐户名称！") : s("请选择 账户名称！");
    k.reminderKind = debt ? s("债务") : s("债权");
    k.displaySwitch = debt ? &BookState::D_B : &BookState::D_D;
    k.defaultCategory = &BookState::PName;
    k.defaultAccount = &BookState::AName;
    k.defaultMember = &BookState::FName;
    k.columns = { hidden("账薄名称", "BName"), shown("日期", k.dateColumn, Column::Date),
        shown(debt ? "债权人" : "债务人", k.categoryColumn, Column::Name),
        shown(debt ? "债务金额" : "债权金额", k.amountColumn, Column::Amount), shown("账户名称", "AName", Column::Name),
        shown("家庭成员", "FName", Column::Name), shown(debt ? "已还金额" : "已收金额", "RMoney", Column::Amount),
        shown("备注", "Remark", Column::Text, 280), hidden("ID", "ID", Column::Count) };
    return k;
}

// The only kind with two legs. Moving 200 takes 200 from OldN and adds 200 to NewN, so the sum
// over both accounts stays the same. No category is set, which makes dialogFilterRows() leave out
// the category row.
RecordKind transfer()
{
    RecordKind k;
    k.table = "ChangeT";
    k.dateColumn = "CDate";
    k.amountColumn = "CMoney";
    k.legs = { { "OldN", -1, Field::Account }, { "NewN", 1, Field::ToAccount } };
    k.journalKind = s("转账");
    k.creates = { Create::Member, Create::ToAccount, Create::Account };
    // Both accounts are checked for being chosen before they are compared; otherwise two empty
    // names could be reported as the same account.
    k.checks = { { Field::Account, s("请选择 原账户！") }, { Field::ToAccount, s("请选择 到账账户！") },
        { Field::ToAccount, s("到账账户 不能与 原账户 一样！请重新选择！"), {}, Check::DiffersFromAccount },
        { Field::Amount, s("金额 不能为空！请重新录入！") }, kNoMember };
    k.amountWord = s("金额");
    k.remarkGetsRoute = true;
    k.displaySwitch = &BookState::D_C;
    k.defaultMember = &BookState::FName;
    k.columns = { hidden("ID", "ID", Column::Count), hidden("账薄名称", "BName"),
        shown("转账日期", "CDate", Column::Date), shown("原账户", "OldN", Column::Name),
        shown("到账账户", "NewN", Column::Name), shown("金额", "CMoney", Column::Amount),
        shown("家庭成员", "FName", Column::Name), shown("备注", "Remark", Column::Text, 405) };
    return k;
}

// Money leaves the account, hence the -1 leg. No stepWord is set, so repaymentListQuery() lists
// principal and profit in separate columns.
RecordKind investment()
{
    RecordKind k;
    k.table = "TTable";
    k.dateColumn = "TDate";
    k.amountColumn = "TMoney";
    k.categoryColumn = "TName";
    k.categoryTable = "TD";
    k.categoryNameColumn = "TName";
    k.legs = { { "AName", -1, Field::Account } };
    k.countsUse = true;
    k.creates = { Create::Category, Create::Member, Create::Account };
    k.checks = { { Field::Category, s("请选择 投资类别！") }, { Field::Amount, s("投资金额 不能为空！请重新录入！") },
        kNoAccount, kNoMember };
    k.amountWord = s("投资金额");
    k.refuseDeleteMessage = s("该 投资 已有收益记录，不能删除！");
    k.steps.changes = "TList";
    k.steps.repaid = "TTableR";
    k.steps.key = "TID";
    k.steps.increaseKind = s("增加投资");
    k.steps.decreaseKind = s("减少投资");
    k.steps.trimDecreaseRemark = true;
    k.reminderKind = s("投资");
    k.displaySwitch = &BookState::D_T;
    k.defaultCategory = &BookState::TName;
    k.defaultAccount = &BookState::AName;
    k.defaultMember = &BookState::FName;
    k.columns
        = { hidden("账薄名称", "BName"), shown("日期", "TDate", Column::Date), shown("投资类别", "TName", Column::Name),
              shown("投资金额", "TMoney", Column::Amount), shown("收益金额", "RMoney", Column::Amount),
              shown("账户名称", "AName", Column::Name), shown("家庭成员", "FName", Column::Name),
              shown("备注", "Remark", Column::Text, 280), hidden("ID", "ID", Column::Count) };
    return k;
}

// Gives the month as text such as "2024-05", the leading part of a stored "yyyy-mm-dd" date, so
// the two compare as plain text.
QString monthOf(QDate today)
{
    return today.toString(QStringLiteral("yyyy-MM"));
}

} // namespace

// Built on the first call and never moved or changed afterwards, so callers may keep the reference
// or its address. The other accessors work the same way.
const RecordKind& incomeKind()
{
    static const RecordKind k = incomeOrExpense(true);
    return k;
}

const RecordKind& expenseKind()
{
    static const RecordKind k = incomeOrExpense(false);
    return k;
}

const RecordKind& transferKind()
{
    static const RecordKind k = transfer();
    return k;
}

const RecordKind& debtKind()
{
    static const RecordKind k = debtOrCredit(true);
    return k;
}

const RecordKind& creditKind()
{
    static const RecordKind k = debtOrCredit(false);
    return k;
}

const RecordKind& investmentKind()
{
    static const RecordKind k = investment();
    return k;
}

// Holds the addresses of the accessors' own objects, so an entry can be compared by pointer with,
// say, &debtKind(). The first call builds all the kinds.
const std::vector<const RecordKind*>& recordKinds()
{
    static const std::vector<const RecordKind*> all { &incomeKind(), &expenseKind(), &transferKind(), &debtKind(),
        &creditKind(), &investmentKind() };
    return all;
}

// Translates the sort setting into an ORDER BY text: "4" with ODate gives "ODate DESC". A setting
// outside "1" to "4" gives an empty text, meaning no order is requested. The column name is
// checked even when the order goes by ID.
QString recordOrder(const QString& theJZPX, const QString& dateColumn)
{
    const QString date = checkedName(dateColumn);
    if (theJZPX == QLatin1String("1"))
        return QStringLiteral("ID");
    if (theJZPX == QLatin1String("2"))
        return date;
    if (theJZPX == QLatin1String("3"))
        return QStringLiteral("ID DESC");
    if (theJZPX == QLatin1String("4"))
        return date + QStringLiteral(" DESC");
    return QString();
}

// The filter's text and values are copied as a pair. The book isn't part of them; it is supplied
// later, through values(book), as recordTotals() does.
ListQuery recordListQuery(const RecordKind& kind, const BookState& state, const RecordFilter& filter)
{
    ListQuery query;
    query.from = name(kind.table);
    query.columns = kind.columns;
    query.where = filter.where;
    query.whereValues = filter.values;
    query.order = recordOrder(state.theJZPX, QString::fromLatin1(kind.dateColumn));
    return query;
}

RecordFilter thisMonthFilter(const RecordKind& kind, QDate today)
{
    // A range on the date text rather than substr(), so the (BName, date)
    // index serves it; '~' sorts after every character of a date.
    const QString month = monthOf(today);
    // For May 2024 the bounds are "2024-05" and "2024-05~". "2024-05-01" is longer than the lower
    // bound and so sorts after it, "2024-05-31" sorts before the upper one, and "2024-06-01" is
    // beyond it.
    return { QStringLiteral("%1 >= ? AND %1 < ?").arg(name(kind.dateColumn)), { month, month + QLatin1Char('~') } };
}

// Everything before the first of the current month: in May 2024, "2024-04-30" matches and
// "2024-05-01" doesn't. Records dated in a later month match neither this filter nor
// thisMonthFilter().
RecordFilter historyFilter(const RecordKind& kind, QDate today)
{
    return { QStringLiteral("%1 < ?").arg(name(kind.dateColumn)), { monthOf(today) + QStringLiteral("-01") } };
}

RecordFilter outstandingFilter(const RecordKind& kind)
{
    return { QStringLiteral("%1 > 0").arg(name(kind.amountColumn)), {} };
}

// An exact comparison with no rounding to the cent. A negative amount is neither settled nor
// outstanding.
RecordFilter settledFilter(const RecordKind& kind)
{
    return { QStringLiteral("%1 = 0").arg(name(kind.amountColumn)), {} };
}

// An empty filter shows the whole list. With the switch on, kinds with steps show what is still
// outstanding, whatever its date, and the others show the current month.
RecordFilter initialFilter(const RecordKind& kind, const BookState& state, QDate today)
{
    // The pointer is tested first, as a kind without a switch must not have it dereferenced.
    if (!kind.displaySwitch || !(state.*kind.displaySwitch))
        return {};
    return kind.hasSteps() ? outstandingFilter(kind) : thisMonthFilter(kind, today);
}

// Builds the rows of the filter dialog in display order. The date row comes first and starts
// ticked; the category row needs both a caption and a category column, so an empty caption
// suppresses it.
QList<FilterSpec> dialogFilterRows(const RecordKind& kind, const QString& dateCaption,
                                   const QString& categoryCaption, bool account)
{
    FilterSpec dates = filterRow(dateCaption, FilterSpec::DateRange, name(kind.dateColumn), QStringLiteral("Date"));
    dates.ticked = true;
    QList<FilterSpec> rows { dates };
    const auto named = [&rows](const QString& caption, const char* column, const char* objectName, PickKind pick) {
        FilterSpec row = filterRow(caption, FilterSpec::Pick, name(column), QLatin1String(objectName), pick);
        row.maxLength = kMaxNameLength;
        rows << row;
    };
    if (!categoryCaption.isEmpty() && kind.categoryColumn) {
        // Compares the text: == on two char pointers would compare addresses.
        const auto is = [&kind](const char* table) { return qstrcmp(kind.categoryTable, table) == 0; };
        const PickKind pick = is("InD")    ? PickKind::InType
                              : is("OutD") ? PickKind::OutType
                              : is("TD")   ? PickKind::TZType
                                           : PickKind::PType;
        named(categoryCaption, kind.categoryColumn, "Type", pick);
    }
    // Only the first leg is used, so for a transfer this filters on OldN, the account the money
    // leaves, and not on NewN.
    if (account)
        named(QStringLiteral("账户名称"), kind.legs.front().accountColumn, "Account", PickKind::Account);
    named(QStringLiteral("家庭成员"), "FName", "Family", PickKind::Family);
    rows << filterRow(QStringLiteral("备        注"), FilterSpec::Contains, QStringLiteral("Remark"),
                      QStringLiteral("Remark"));
    return rows;
}

// Text and values come from the same list of conditions, which keeps each ? mark in step with its
// value.
RecordFilter dialogFilter(const QList<Condition>& conditions)
{
    return { joinedSql(conditions), joinedValues(conditions) };
}

// Counts and sums over the same condition as the list, so the totals fit the rows shown. The
// book's ? mark comes first in the text, and listed.values(book) has to deliver its values in that
// order.
RecordTotals recordTotals(const RecordKind& kind, const ListQuery& listed, const QString& book)
{
    QString sql = QStringLiteral("SELECT COUNT(*), SUM(%1) FROM %2 WHERE %3 = ?")
                      .arg(name(kind.amountColumn), listed.from, checkedName(listed.bookColumn));
    // The brackets keep an OR inside the filter from escaping the book condition: "book AND a OR
    // b" would also let in rows of other books that match b.
    if (!listed.where.isEmpty())
        sql += QStringLiteral(" AND (") + listed.where + QLatin1Char(')');
    Rows query = Database::exec(sql, listed.values(book));
    RecordTotals totals;
    if (query.next()) {
        totals.count = query.value(0).toLongLong();
        // SUM over no rows is NULL, not 0; an empty list totals 0.0.
        totals.sum = query.value(1).isNull() ? 0.0 : query.value(1).toDouble();
    }
    return totals;
}

// Prefills a new record from the settings. A kind leaves a pointer unset where it has no default,
// and that field stays as RecordValues starts it; a transfer gets only the member.
RecordValues defaultValues(const RecordKind& kind, const BookState& state)
{
    RecordValues values;
    if (kind.defaultCategory)
        values.category = state.*kind.defaultCategory;
    if (kind.defaultAccount)
        values.account = state.*kind.defaultAccount;
    if (kind.defaultMember)
        values.member = state.*kind.defaultMember;
    return values;
}

// A kind without a repayments table gets a query with an empty from, which callers must not run.
// Otherwise the rows are limited to one record by its key, newest first, with the higher ID first
// among equal dates.
ListQuery repaymentListQuery(const RecordKind& kind, qint64 recordId)
{
    ListQuery query;
    if (!kind.steps.repaid)
        return query;
    query.from = name(kind.steps.repaid);
    // An investment return has two amounts, principal and profit; a repayment or collection has
    // one, headed by the kind's own step word.
    if (kind.steps.stepWord.isEmpty())
        query.columns = { shown("收益日期", "RDate", Column::Date), shown("收回本金", "RMoney", Column::Amount),
            shown("收益金额", "SMoney", Column::Amount) };
    else
        query.columns = { shown("日期", "RDate", Column::Date),
            Column { kind.steps.stepWord, QStringLiteral("RMoney"), Column::Amount } };
    query.columns << shown("账户名称", "AName", Column::Name) << shown("家庭成员", "FName", Column::Name)
                  << shown("备注", "Remark", Column::Text) << hidden("ID", "ID", Column::Count);
    query.where = QStringLiteral("%1 = ?").arg(name(kind.steps.key));
    query.whereValues = { recordId };
    query.order = QStringLiteral("RDate DESC, ID DESC");
    return query;
}

// Works like repaymentListQuery() on the table of increases and decreases, with the same empty
// result for a kind that has none. For debt 7 it reads BList where BID = 7.
ListQuery changeListQuery(const RecordKind& kind, qint64 recordId)
{
    ListQuery query;
    if (!kind.steps.changes)
        return query;
    query.from = name(kind.steps.changes);
    query.columns = { shown("日期", "theDate", Column::Date), shown("增减金额", "theMoney", Column::Amount),
        shown("账户名称", "AName", Column::Name), shown("家庭成员", "FName", Column::Name),
        shown("备注", "Remark", Column::Text), hidden("ID", "ID", Column::Count) };
    query.where = QStringLiteral("%1 = ?").arg(name(kind.steps.key));
    query.whereValues = { recordId };
    query.order = QStringLiteral("theDate DESC, ID DESC");
    return query;
}

} // namespace zqb
