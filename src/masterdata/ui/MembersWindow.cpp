#include "masterdata/ui/MembersWindow.h"

#include "masterdata/Members.h"
#include "masterdata/ui/EntryMenus.h"
#include "store/Formats.h"
#include "store/TextLimits.h"

namespace zqb {
namespace {

ListWindowSpec familyWindow()
{
    ListWindowSpec w;
    w.objectName = QStringLiteral("TfrmFamily");
    w.caption = QStringLiteral("家庭成员管理");
    w.groupCaption = QStringLiteral("家庭成员信息");
    w.nameCaption = QStringLiteral("姓名");
    w.editText = QStringLiteral("修改（&M）");
    w.fields = {
        FieldSpec::text(Field::Name, QStringLiteral("姓名："), QStringLiteral("姓名"), kMaxNameLength),
        FieldSpec::text(Field::Relation, QStringLiteral("关系："), QStringLiteral("关系"), kMaxNameLength),
        FieldSpec::date(Field::Birthday, QStringLiteral("生日："), QStringLiteral("生日")),
        FieldSpec::text(Field::Remark, QStringLiteral("备注："), QStringLiteral("备注"), kMaxRemarkLength),
    };
    w.lookup = PickKind::Family;
    w.titleSort = true;
    w.doubleClick = QStringLiteral("MenuView");
    return w;
}

MemberInput member(const ListWindow::Typed& typed)
{
    return { typed.value(Field::Name), typed.value(Field::Relation),
             QDate::fromString(typed.value(Field::Birthday), kDateFormat), typed.value(Field::Remark) };
}

} // namespace

MembersWindow::MembersWindow(const WindowContext& context, QWidget* parent) : ListWindow(context, familyWindow(), parent)
{
    addPinyinItem(*this, QStringLiteral("SFamily"));
    addJournalItem(*this, QStringLiteral("查看流动记录 &V"), true);
    start();
}

ListQuery MembersWindow::listQuery() const
{
    return memberListQuery();
}

Checked MembersWindow::saveNew(const Typed& typed)
{
    return addMember(member(typed), *m_context.dm);
}

Checked MembersWindow::saveEdit(const Typed& typed, qint64 id, const QString& oldName)
{
    return saveMember(id, member(typed), oldName, *m_context.dm);
}

void MembersWindow::removeRow(qint64 id)
{
    deleteMember(id);
}

} // namespace zqb
