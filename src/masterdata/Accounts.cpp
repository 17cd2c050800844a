/*
 * Reads, lists, adds, edits, deletes and adjusts the rows of SAccount. Checks come first and
 * answer with a Refusal; an empty Checked means the action went through or had nothing to do.
 * Adding goes through the wizard's save, and editing through saveRenamedEntry(), which carries a
 * new name into the other tables. The balance is not part of an edit: adjustBalance() moves it and
 * books the difference in the journal.
 */
#include "masterdata/Accounts.h"

#include "books/Wizard.h"
#include "store/Amount.h"
#include "store/Database.h"
#include "store/IMCode.h"

namespace zqb {
namespace {

const QString kAccountTable = QStringLiteral("SAccount");
const QString kActualWord = QStringLiteral("实际余额");

} // namespace

std::optional<AccountRow> loadAccount(qint64 id)
{
    Rows query = Database::exec(
        QStringLiteral("SELECT theType, FName, AName, AMoney, Remark FROM SAccount WHERE ID = ?"), {id});
    if (!query.next())
        return std::nullopt;
    // Fifteen significant digits drop a float residue: 0.1 + 0.2 reads 0.3, not
    // 0.30000000000000004.
    return AccountRow {id, query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
        QString::number(query.value(3).toDouble(), 'g', 15), query.value(4).toString()};
}

ListQuery accountListQuery(const BookState& state)
{
    ListQuery query;
    query.from = kAccountTable;
    query.columns = {
        {QStringLiteral("账户分类"), QStringLiteral("theType")},
        {QStringLiteral("家庭成员"), QStringLiteral("FName"), Column::Name},
        {QStringLiteral("账户名称"), QStringLiteral("AName"), Column::Name},
        {QStringLiteral("拼音码"), QStringLiteral("thePY")},
        {QStringLiteral("账薄名称"), QStringLiteral("BName"), Column::Text, true},
        {QStringLiteral("账户余额"), QStringLiteral("AMoney"), Column::Amount},
        {QStringLiteral("备注"), QStringLiteral("Remark")},
        {QStringLiteral("状态"), QStringLiteral("theState")},
        {QStringLiteral("ID"), QStringLiteral("ID"), Column::Count, true},
        {QStringLiteral("记账次数"), QStringLiteral("theCount"), Column::Count},
    };
    query.order = pickOrder(state.thePX, QStringLiteral("AName"));
    return query;
}

Checked addAccount(const AccountInput& input, DataModule& dm)
{
    WizardAccountInput wizard {input.type, input.member, input.name, input.balanceText, input.remark};
    wizard.amountWord = QStringLiteral("账户余额");
    Checked refused = saveWizardAccount(wizard, dm);
    // A refused save skips the refill, since there is no new name to offer.
    if (!refused)
        dm.refill(accountList().pick);
    return refused;
}

// Checks type, member and name in that order and reports the first failure. input.balanceText is
// not read here.
Checked saveAccountEdit(qint64 id, const AccountInput& input, const QString& oldName, DataModule& dm)
{
    const NamedList& list = accountList();
    if (input.type.isEmpty())
        return Refusal {QStringLiteral("请选择 账户分类！"), Field::Type};
    if (input.member.isEmpty())
        return Refusal {QStringLiteral("请选择 家庭成员！"), Field::Member};
    const QString account = input.name.trimmed();
    if (account.isEmpty())
        return Refusal {list.emptyMessage, Field::Name};

    // The lambda runs inside the transaction of saveRenamedEntry(), after the other tables have
    // been renamed, so a duplicate name is refused before this row is touched. RetPY() replaces a
    // pinyin code set by hand, even when the name stays the same.
    return saveRenamedEntry(list, oldName, account, dm, [&] {
        // Owner and type change the account only; records keep whom they were booked with.
        Database::exec(QStringLiteral("UPDATE SAccount SET theType = ?, FName = ?, AName = ?, Remark = ?, thePY = ? "
                                      "WHERE ID = ?"),
            {input.type, input.member, account, input.remark, RetPY(account), id});
    });
}

Checked accountDeletable(double balance)
{
    if (!isZeroAmount(balance))
        return Refusal {QStringLiteral("账户余额不为零，不能删除；若要删除，请将该账户余额转账到其它账户后删除！")};
    return std::nullopt;
}

// The balance is not read from the row here, so the caller must pass the current one. There is no
// DataModule either, so refilling the account lookup is left to the caller.
Checked deleteAccount(qint64 id, double balance)
{
    if (Checked refused = accountDeletable(balance))
        return refused;
    Transaction transaction;
    Database::exec(QStringLiteral("DELETE FROM SAccount WHERE ID = ?"), {id});
    transaction.commit();
    return std::nullopt;
}

Checked adjustBalance(qint64 id, const QString& shownBalanceText, const QString& actualText, DataModule& dm)
{
    const QString actualTyped = actualText.trimmed();
    if (actualTyped.isEmpty())
        return Refusal {QStringLiteral("实际余额 不能为空！请重新录入！"), Field::Amount};
    if (actualTyped == shownBalanceText.trimmed())
        return Refusal {QStringLiteral("实际余额 不能等于 账户余额！请重新录入！"), Field::Amount};
    const std::optional<double> actual = parseAmount(actualTyped);
    if (!actual)
        return Refusal {notANumberMessage(kActualWord), Field::Amount};
    // The shown text is parsed too, because the step to book is the difference between the two
    // texts.
    const std::optional<double> shown = parseAmount(shownBalanceText);
    if (!shown)
        return Refusal {notANumberMessage(QStringLiteral("账户余额")), Field::Amount};
    // AccountUp() and AccountDown() take the account by name, so the name is read from the stored
    // row at the moment of the adjustment.
    const std::optional<AccountRow> row = loadAccount(id);
    if (!row)
        return std::nullopt; // deleted meanwhile: nothing to adjust

    // Worked in cents, so the line and the balance move by whole cents and
    // an equal value takes the lowering branch with out 0.
    const qint64 cents = toCents(*actual) - toCents(*shown);
    const QString kind = QStringLiteral("调账");
    const QString remark = QStringLiteral("调整账户余额");
    // The balance and its journal line share one transaction, so neither is committed without the
    // other.
    Transaction transaction;
    // Shown 100 and actual 120.5 give 12050 - 10000 = 2050 cents, so 20.5 goes up; actual 80 gives
    // -2000 cents, so 20 goes down.
    if (cents > 0) {
        const double up = static_cast<double>(cents) / 100.0;
        dm.AccountUp(up, row->name);
        dm.List_Add(dm.state().startDate, kind, remark, up, 0, row->name, row->member, kAccountTable, id,
            QStringLiteral("新增"));
    } else {
        // Negated so that the amount passed on is positive, or 0 when both values are equal; the
        // direction lies in the call and in the column used.
        const double down = static_cast<double>(-cents) / 100.0;
        dm.AccountDown(down, row->name);
        dm.List_Add(dm.state().startDate, kind, remark, 0, down, row->name, row->member, kAccountTable, id,
            QStringLiteral("新增"));
    }
    transaction.commit();
    return std::nullopt;
}

} // namespace zqb
