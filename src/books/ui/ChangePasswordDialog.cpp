/*
 * Collects the old password and the new one twice, has the open book's password changed and ends
 * the program on success. Two results are kept apart: the Outcome tells whether the action ran
 * through, and the PasswordChange tells whether the change was accepted. A refusal leaves the
 * dialog open with the focus on the box to correct.
 */
#include "books/ui/ChangePasswordDialog.h"

#include "books/BookAdmin.h"
#include "books/OpenBook.h"
#include "store/BookState.h"
#include "store/DbError.h"
#include "store/ui/BuddyLabel.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/PasswordEdit.h"
#include "store/ui/RunAction.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace zqb {

ChangePasswordDialog::ChangePasswordDialog(const WindowContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("TfrmChangePass"));
    setWindowTitle(QStringLiteral("修改密码"));
    setModal(true);

    auto* group = new QGroupBox(QStringLiteral("修改密码"), this);
    group->setObjectName(QStringLiteral("GroupPass"));
    m_old = new PasswordEdit(group, kMaxPasswordLength);
    m_old->setObjectName(QStringLiteral("EditOldPass"));
    m_new = new PasswordEdit(group, kMaxPasswordLength);
    m_new->setObjectName(QStringLiteral("EditNewPass"));
    m_confirm = new PasswordEdit(group, kMaxPasswordLength);
    m_confirm->setObjectName(QStringLiteral("EditNewPass2"));
    auto* grid = new QGridLayout(group);
    // Pairs each label with its box in display order, which is also the tab order, as the boxes
    // were created in that order.
    const std::pair<const char*, PasswordEdit*> rows[] = {
        {"原  密  码：", m_old}, {"新  密  码：", m_new}, {"确认密码：", m_confirm}};
    int row = 0;
    for (const auto& [label, edit] : rows) {
        edit->setMinimumWidth(180);
        grid->addWidget(buddyLabel(label, edit, group), row, 0);
        // The increment belongs to the second call, so a label and its box share a row: 0 for the
        // old password, 2 for the confirmation.
        grid->addWidget(edit, row++, 1);
    }

    const DialogButtonRow buttons = makeDialogButtons(this,
        { { QStringLiteral("保存"), QStringLiteral("ButSave"), true },
            { QStringLiteral("退出"), QStringLiteral("ButExit") } });
    QPushButton* save = buttons.buttons[0];
    QPushButton* quit = buttons.buttons[1];

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(save, &QPushButton::clicked, this, &ChangePasswordDialog::ButSaveClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    m_old->setFocus();
}

void ChangePasswordDialog::ButSaveClick()
{
    // Declared outside the action because the lambda returns nothing and reports through this
    // variable. It is read only after the outcome proved to be Done, so the initial value is never
    // taken for a real result.
    PasswordChange result = PasswordChange::Done;
    // A refused change writes nothing, so the empty action is committed.
    if (runAction(m_context,
            [&] { result = changePassword(m_context.state->bookName, m_old->text(), m_new->text(), m_confirm->text()); })
        != Outcome::Done)
        return;
    // Names every case without a default, which lets the compiler warn when a new PasswordChange
    // value is not handled here.
    switch (result) {
    case PasswordChange::WrongOld:
        m_context.seams.messages->information(passwordMessage(result));
        m_old->setFocus();
        return;
    // The focus goes to the confirmation, not to the new password, so the first entry can stay as
    // it is.
    case PasswordChange::Mismatch:
        m_context.seams.messages->information(passwordMessage(result));
        m_confirm->setFocus();
        return;
    case PasswordChange::Done:
        break;
    }
    // The next start logs in with the new password.
    m_context.seams.messages->information(passwordMessage(result));
    accept();
    m_context.main->endProgram();
}

} // namespace zqb
