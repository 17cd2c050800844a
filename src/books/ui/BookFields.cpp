/*
 * Builds the field lists from which entry forms for members and accounts are made. The entries
 * carry the same Field values that the wizard's saves put into their refusals, such as Name, Type
 * and Member, so a refusal can be matched to its input.
 */
#include "books/ui/BookFields.h"

#include "store/TextLimits.h"

namespace zqb {

QList<EntryField> memberFields()
{
    return {
        EntryField::text(Field::Name, QStringLiteral("姓名："), QStringLiteral("姓名"), kMaxNameLength),
        EntryField::text(Field::Relation, QStringLiteral("关系："), QStringLiteral("关系"), kMaxNameLength),
        EntryField::date(Field::Birthday, QStringLiteral("生日："), QStringLiteral("生日")),
        EntryField::text(Field::Remark, QStringLiteral("备注："), QStringLiteral("备注"), kMaxRemarkLength),
    };
}

// The caller supplies the amount entry, so its wording can differ between an opening and a current
// balance; it takes the fourth place, between name and remark.
QList<EntryField> accountFields(EntryField amount)
{
    return {
        EntryField::lookup(Field::Type, QStringLiteral("账户分类："), QStringLiteral("账户分类"), PickKind::SAType,
                           QStringLiteral("注意：一定要选择账户分类")),
        EntryField::lookup(Field::Member, QStringLiteral("家庭成员："), QStringLiteral("家庭成员"), PickKind::Family,
                           QStringLiteral("该账户的所属人")),
        EntryField::text(Field::Name, QStringLiteral("账户名称："), QStringLiteral("账户名称"), kMaxNameLength,
                         QStringLiteral("例如 现金：我的现金 老公的现金；银行卡：我的农行卡")),
        std::move(amount),
        EntryField::text(Field::Remark, QStringLiteral("备        注："), QStringLiteral("备注"), kMaxRemarkLength),
    };
}

} // namespace zqb
