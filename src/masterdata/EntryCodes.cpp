/*
 * Overwrites the pinyin code or the use count of one row and leaves its other columns alone. Both
 * setters check the table first, then the text, and store the value in a transaction of their own.
 */
#include "masterdata/EntryCodes.h"

#include "store/Database.h"
#include "store/DataModule.h"

#include <QRegularExpression>

namespace zqb {
namespace {

// A table outside the list throws DbError instead of giving a Refusal: it is a mistake in the
// calling code, not an input the user could correct.
const QString& knownTable(const QString& table, std::initializer_list<const char*> allowed)
{
    for (const char* name : allowed)
        if (table == QLatin1String(name))
            return checkedName(table);
    throw DbError(QStringLiteral("无效的表名：%1").arg(table));
}

} // namespace

Checked setPinyinCode(const QString& table, qint64 id, const QString& code)
{
    const QString& t = knownTable(table, {"SFamily", "PD", "SAccount", "InD", "OutD", "TD"});
    if (code.isEmpty())
        return Refusal {QStringLiteral("拼音码 不能为空！"), Field::Code};
    Transaction transaction;
    Database::exec(QStringLiteral("UPDATE %1 SET thePY = ? WHERE ID = ?").arg(t), {code, id});
    transaction.commit();
    return std::nullopt;
}

Checked setUseCount(const QString& table, qint64 id, const QString& countText)
{
    const QString& t = knownTable(table, {"SAccount", "InD", "OutD", "TD", "PD"});
    if (countText.isEmpty())
        return Refusal {QStringLiteral("记账次数 不能为空！"), Field::Count};
    // With at most six digits the largest count is 999999, which fits the int that toInt()
    // returns; 007 is accepted and stored as 7.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,%1}$").arg(kMaxUseCountDigits));
    if (!digits.match(countText).hasMatch())
        return Refusal {QStringLiteral("记账次数 必须是不超过%1位的数字！").arg(kMaxUseCountDigits), Field::Count};
    Transaction transaction;
    Database::exec(QStringLiteral("UPDATE %1 SET theCount = ? WHERE ID = ?").arg(t), {countText.toInt(), id});
    transaction.commit();
    return std::nullopt;
}

} // namespace zqb
