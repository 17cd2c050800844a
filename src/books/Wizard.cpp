/*
 * Checks and stores what the wizard's member and account steps enter, and supplies the queries
 * that list, count and delete those rows. Both saves work alike: they return a Refusal naming the
 * first field that fails, and open a transaction only once the checks have passed, so a refusal
 * writes nothing. An empty result means the rows were committed. Rows belong to a book through
 * BName, which the saves take from dm.book().
 */
#include "books/Wizard.h"

#include "store/Amount.h"
#include "store/Database.h"
#include "store/Formats.h"
#include "store/IMCode.h"
#include "store/DataModule.h"

#include <cmath>

namespace zqb {
namespace {

// Also handed to the journal as the name of the source table. The account INSERT and its duplicate
// check spell the table out themselves, so changing this constant alone does not move them.
const QString kAccountTable = QStringLiteral("SAccount");

// Every value other than Family yields the account table. The callers splice the result in with
// arg(), because an SQL placeholder can stand for a value but not for a table name.
QString tableName(WizardTable table)
{
    return table == WizardTable::Family ? QStringLiteral("SFamily") : kAccountTable;
}

} // namespace

Checked saveWizardMember(const WizardMemberInput& input, DataModule& dm)
{
    // The trimmed name is what gets checked, stored and passed to RetPY, so " Li " and "Li" count
    // as duplicates.
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        return Refusal { QStringLiteral("姓名不能为空！请重新录入！"), Field::Name };
    // Names are unique per book: the same name under another BName passes. The selected 1 carries
    // no data; a valid result just means that a row matched.
    if (Database::scalar(QStringLiteral("SELECT 1 FROM SFamily WHERE FName = ? AND BName = ?"), { name, dm.book() })
            .isValid())
        return Refusal { QStringLiteral("姓名添加重复！"), Field::Name };

    Transaction transaction;
    // An invalid birthday is not refused: QDate formats it as an empty string, and that is what
    // BirDate receives.
    Database::exec(QStringLiteral("INSERT INTO SFamily (FName, BName, thePY, theGX, BirDate, Remark) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
        { name, dm.book(), RetPY(name), input.relation, input.birthday.toString(kDateFormat),
            input.remark });
    transaction.commit();
    return std::nullopt;
}

Checked saveWizardAccount(const WizardAccountInput& input, DataModule& dm)
{
    using R = Refusal;
    if (input.type.isEmpty())
        return R { QStringLiteral("请选择 账户分类！"), Field::Type };
    if (input.member.isEmpty())
        return R { QStringLiteral("请选择 家庭成员！"), Field::Member };
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        return R { QStringLiteral("账户名称不能为空！请重新录入！"), Field::Name };
    const QString amountText = input.amountText.trimmed();
    if (amountText.isEmpty())
        return R { input.amountWord + QStringLiteral("不能为空！请重新录入！"), Field::Amount };
    // Blank text was refused above with its own message, so an empty optional here means text that
    // is no number.
    const std::optional<double> amount = parseAmount(amountText);
    if (!amount)
        return R { notANumberMessage(input.amountWord), Field::Amount };
    if (Database::scalar(QStringLiteral("SELECT 1 FROM SAccount WHERE AName = ? AND BName = ?"), { name, dm.book() })
            .isValid())
        return R { QStringLiteral("账户名称添加重复！"), Field::Name };

    // The opening balance is stored with the account, not moved onto it; the
    // journal line then reads it back as the balance after the opening.
    Transaction transaction;
    // Nine columns take eight bound values, since theCount is the literal 0. The values must keep
    // the column order: the fifth one, the remark, goes to the sixth column.
    Database::exec(QStringLiteral("INSERT INTO SAccount (AName, BName, thePY, theState, theCount, Remark, AMoney, "
                                  "theType, FName) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?)"),
        { name, dm.book(), RetPY(name), QStringLiteral("启用"), input.remark, *amount, input.type, input.member });
    // Has to follow the INSERT, as the id goes into the journal line together with the table name.
    const qint64 id = dm.myRetID(kAccountTable).toLongLong();
    dm.List_Add(dm.state().startDate, QStringLiteral("开户"), input.remark, *amount, 0, name, input.member,
        kAccountTable, id, QStringLiteral("新增"));
    transaction.commit();
    return std::nullopt;
}

void deleteWizardRow(WizardTable table, qint64 id)
{
    Transaction transaction;
    Database::exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(tableName(table)), { id });
    transaction.commit();
}

ListQuery wizardList(WizardTable table)
{
    ListQuery list;
    list.from = tableName(table);
    list.order = QStringLiteral("ID");
    // Makes text columns only; a column of another kind has its kind changed afterwards, as the
    // amount below.
    const auto text = [](const char* caption, const char* expression, int width = 0, bool hidden = false) {
        return Column { QString::fromUtf8(caption), QString::fromLatin1(expression), Column::Text, hidden, width };
    };
    if (table == WizardTable::Family) {
        list.columns = { text("姓名", "FName", 100), text("拼音码", "thePY", 0, true), text("关系", "theGX", 80),
                         text("生日", "BirDate", 100), text("备注", "Remark"), text("帐薄名称", "BName", 0, true),
                         text("ID", "ID", 0, true) };
        return list;
    }
    Column amount = text("初始金额", "AMoney", 80);
    amount.kind = Column::Amount;
    list.columns = { text("账户分类", "theType"), text("家庭成员", "FName"), text("账户名称", "AName"),
                     text("拼音码", "thePY", 0, true), amount, text("备注", "Remark", 200),
                     text("账薄名称", "BName", 0, true), text("状态", "theState", 0, true), text("ID", "ID", 0, true) };
    return list;
}

int wizardRowCount(WizardTable table, const QString& book)
{
    return Database::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BName = ?").arg(tableName(table)), { book })
        .toInt();
}

} // namespace zqb
