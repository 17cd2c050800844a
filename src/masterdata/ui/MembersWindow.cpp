/*
 * Sets up the shared list window for family members and turns its typed fields into member
 * records. Adding and editing both pass through member(), so they convert the text the same way.
 * The constructor adds its menu items before it calls start().
 */
#include "masterdata/ui/MembersWindow.h"

#include "books/ui/BookFields.h"
#include "masterdata/Members.h"
#include "masterdata/ui/EntryMenus.h"
#include "store/Formats.h"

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
    w.fields = memberFields();
    w.lookup = PickKind::Family;
    w.titleSort = true;
    // Must equal the object name that addJournalItem gives its item.
    w.doubleClick = QStringLiteral("MenuView");
    return w;
}

MemberInput member(const ListWindow::Typed& typed)
{
    // Text that does not fit kDateFormat, an empty birthday included, becomes an invalid QDate
    // here rather than an error.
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
    // The name before the edit goes along, because a new name has to follow into the records that
    // use it.
    return saveMember(id, member(typed), oldName, *m_context.dm);
}

void MembersWindow::removeRow(qint64 id)
{
    deleteMember(id);
}

} // namespace zqb
