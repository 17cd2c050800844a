/*
 * Asks for a book's new name, renames it and then ends the program. The rename runs inside
 * runAction(), and its refusal is tied to the name box. Only after success is the remembered
 * password moved to the new name, the message shown and the dialog accepted. Any other outcome
 * leaves the dialog open for another try.
 */
#include "books/ui/BookRenameDialog.h"

#include "books/BookAdmin.h"
#include "books/NewBook.h"
#include "store/DbError.h"
#include "store/ui/BuddyLabel.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/RunAction.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zqb {

BookRenameDialog::BookRenameDialog(const WindowContext& context, const QString& oldName, QWidget* parent)
    : QDialog(parent), m_context(context), m_oldName(oldName)
{
    setObjectName(QStringLiteral("TfrmB_M"));
    setWindowTitle(oldName + QStringLiteral(" 修改"));
    setModal(true);

    auto* group = new QGroupBox(QStringLiteral("账簿名称"), this);
    group->setObjectName(QStringLiteral("GroupName"));
    m_name = new QLineEdit(oldName, group);
    m_name->setObjectName(QStringLiteral("EditName"));
    m_name->setMaxLength(kMaxBookNameLength);
    m_name->setMinimumWidth(200);
    auto* row = new QHBoxLayout(group);
    row->addWidget(buddyLabel("账簿名称：", m_name, group));
    row->addWidget(m_name, 1);

    const DialogButtonRow buttons = makeDialogButtons(this,
        { { QStringLiteral("修改"), QStringLiteral("ButSave"), true },
            { QStringLiteral("退出"), QStringLiteral("ButExit") } });
    QPushButton* save = buttons.buttons[0];
    QPushButton* quit = buttons.buttons[1];

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(save, &QPushButton::clicked, this, &BookRenameDialog::ButSaveClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    m_name->setFocus();
    m_name->selectAll();
}

// Trimmed, unlike the raw text passed to renameBook(). The owner also calls this after the dialog
// has closed, to select the renamed book.
QString BookRenameDialog::newName() const { return m_name->text().trimmed(); }

void BookRenameDialog::ButSaveClick()
{
    // Turns each result other than Done into a Refusal, so runAction() sees a failed check instead
    // of a finished action.
    const auto rename = [this]() -> Checked {
        // The credential store is asked after the commit, not inside the action.
        const RenameCheck result = renameBook(m_oldName, m_name->text(), nullptr);
        if (result != RenameCheck::Done)
            return Refusal { renameMessage(result), Field::Name };
        return std::nullopt;
    };
    if (runAction(m_context, rename, { { Field::Name, m_name } }) != Outcome::Done)
        return;
    // Needs both names, as the password is remembered under the book's name; m_oldName therefore
    // keeps the name the dialog was opened with.
    moveRememberedPassword(m_context.seams.secrets, m_oldName, newName());
    // The next start logs in afresh under the new name.
    m_context.seams.messages->information(renameMessage(RenameCheck::Done));
    // Closes the dialog before the program is told to end, so exec() returns Accepted to the
    // owner.
    accept();
    m_context.main->endProgram();
}

} // namespace zqb
