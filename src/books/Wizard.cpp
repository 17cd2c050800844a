#include "books/Wizard.h"

#include "store/Database.h"
#include "store/Formats.h"
#include "store/IMCode.h"
#include "store/TfrmDM.h"

#include <cmath>

namespace zqb {
namespace {

const QString kAccountTable = QStringLiteral("SAccount");

QString tableName(WizardTable table)
{
    return table == WizardTable::Family ? QStringLiteral("SFamily") : kAccountTable;
}

} // namespace

Checked saveWizardMember(const WizardMemberInput& input, TfrmDM& dm)
{
    const QString name = input.name.trimmed();
    if (name.isEmpty())
        return Refusal { QStringLiteral("姓名不能为空！请重新录入！"), Field::Name };
    if (Database::scalar(QStringLiteral("SELECT 1 FROM SFamily WHERE FName = ? AND BName = ?"), { name, dm.book() })
            .isValid())
        return Refusal { QStringLiteral("姓名添加重复！"), Field::Name };

    Transaction transaction;
    Database::exec(QStringLiteral("INSERT INTO SFamily (FName, BName, thePY, theGX, BirDate, Remark) "
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
        { name, dm.book(), RetPY(name), input.relation, input.birthday.toString(kDateFormat),
            input.remark });
    transaction.commit();
    return std::nullopt;
}

Checked saveWizardAccount(const WizardAccountInput& input, TfrmDM& dm)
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
        return R { QStringLiteral("初始金额不能为空！请重新录入！"), Field::Amount };
    bool number = false;
    const double amount = amountText.toDouble(&number);
    if (!number || !std::isfinite(amount))
        return R { QStringLiteral("初始金额 必须是数字！"), Field::Amount };
    if (Database::scalar(QStringLiteral("SELECT 1 FROM SAccount WHERE AName = ? AND BName = ?"), { name, dm.book() })
            .isValid())
        return R { QStringLiteral("账户名称添加重复！"), Field::Name };

    // The opening balance is stored with the account, not moved onto it; the
    // journal line then reads it back as the balance after the opening.
    Transaction transaction;
    Database::exec(QStringLiteral("INSERT INTO SAccount (AName, BName, thePY, theState, theCount, Remark, AMoney, "
                                  "theType, FName) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?)"),
        { name, dm.book(), RetPY(name), QStringLiteral("启用"), input.remark, amount, input.type, input.member });
    const qint64 id = dm.myRetID(kAccountTable).toLongLong();
    dm.List_Add(dm.state().startDate, QStringLiteral("开户"), input.remark, amount, 0, name, input.member,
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

int wizardRowCount(WizardTable table, const QString& book)
{
    return Database::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BName = ?").arg(tableName(table)), { book })
        .toInt();
}

} // namespace zqb
