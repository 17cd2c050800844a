/*
 * Configures the shared list window for spending reminders and supplies its query, add and delete
 * steps. New reminders are typed in the window's own fields, while changes to a stored one go
 * through ReminderEditDialog. The constructor adds the menu items and fills the family list before
 * it calls start().
 */
#include "masterdata/ui/RemindersWindow.h"

#include "masterdata/Reminders.h"
#include "masterdata/ui/EntryMenus.h"
#include "masterdata/ui/ReminderEditDialog.h"
#include "store/TextLimits.h"

#include <QDialog>

namespace zqb {
namespace {

ListWindowSpec reminderWindow()
{
    ListWindowSpec w;
    w.objectName = QStringLiteral("TfrmUWarn");
    w.caption = QStringLiteral("提醒设置");
    w.groupCaption = QStringLiteral("提醒信息");
    // A row without an amount is the empty list's: nothing to delete.
    w.nameCaption = QStringLiteral("提醒金额");
    w.fields = {
        EntryField::choice(Field::Type, QStringLiteral("提醒类别："), reminderKinds(), 1), // 支出 picked
        EntryField::lookup(Field::Member, QStringLiteral("家庭成员："), QStringLiteral("家庭成员"), PickKind::Family),
        EntryField::amount(Field::Amount, QStringLiteral("提醒金额："), QStringLiteral("提醒金额"), 10),
        EntryField::text(Field::Hint, QStringLiteral("提醒提示："), QStringLiteral("提醒提示"), kMaxRemarkLength,
                        QStringLiteral("说明：每月 记账金额 达到 提醒金额 就有提示。")),
    };
    return w;
}

} // namespace

RemindersWindow::RemindersWindow(const WindowContext& context, QWidget* parent) : ListWindow(context, reminderWindow(), parent)
{
    addStateItems(*this, QStringLiteral("UWarn"));
    addMenuItem({ QStringLiteral("修改 &M"), QStringLiteral("MenuModify"), false, true }, [this] {
        // Only the ID is passed: the dialog reads the stored row itself, so the list's copy is not
        // used.
        ReminderEditDialog dialog(m_context, currentId(), this);
        if (dialog.exec() == QDialog::Accepted)
            myRef();
    });
    // The member lookup draws on this list, so it is filled before the window starts.
    runRead(m_context, [this] { m_context.dm->refill(PickKind::Family); });
    start();
}

ListQuery RemindersWindow::listQuery() const
{
    return reminderListQuery();
}

Checked RemindersWindow::saveNew(const Typed& typed)
{
    // Passed by position as type, member, amount, hint. The amount goes on as typed text, with no
    // conversion here.
    return addReminder(
        { typed.value(Field::Type), typed.value(Field::Member), typed.value(Field::Amount), typed.value(Field::Hint) },
        *m_context.dm);
}

void RemindersWindow::removeRow(qint64 id)
{
    deleteReminder(id);
}

void RemindersWindow::startNew()
{
    // Typing starts at the member because the kind already has a choice picked. The input may be
    // null, hence the test.
    if (QWidget* member = input(Field::Member))
        member->setFocus();
}

} // namespace zqb
