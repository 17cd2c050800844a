/*
 * Edits an account's type, member, name and remark and saves them through saveAccountEdit. The id
 * and the name as loaded are kept apart from the widgets, so the save can tell which row is meant
 * and what the account was called before the edit. The loader storedAccount sits here too and also
 * serves the balance adjustment dialog. A save that does not complete leaves the dialog open with
 * its entries.
 */
#include "masterdata/ui/AccountEditDialog.h"

#include "store/TextLimits.h"
#include "store/ui/BuddyLabel.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/LookupCombo.h"
#include "store/ui/RunAction.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zqb {
namespace {

constexpr int kNameLength = kMaxNameLength;
constexpr int kRemarkLength = kMaxRemarkLength;

// The limit is for typing; a longer stored text is shown and saved whole.
QLineEdit* limitedEdit(const QString& text, int limit, const char* objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(objectName));
    // The length must be set before the text, because QLineEdit cuts text to its current maximum.
    // With a limit of 20, a stored text of 35 characters raises the maximum to 35, while one of 8
    // leaves it at 20.
    edit->setMaxLength(std::max<int>(limit, text.size()));
    edit->setText(text);
    edit->setCursorPosition(0);
    return edit;
}

} // namespace

AccountRow storedAccount(const WindowContext& context, qint64 id)
{
    // The id is set before the read, so the result carries it even when the account is gone or the
    // read fails; the other fields then keep their defaults.
    AccountRow row;
    row.id = id;
    runRead(context, [&] {
        // Replaces the whole row, including the id set above, but only when an account was found.
        if (std::optional<AccountRow> stored = loadAccount(id))
            row = *stored;
    });
    return row;
}

AccountEditDialog::AccountEditDialog(const WindowContext& context, qint64 id, QWidget* parent)
    : AccountEditDialog(context, storedAccount(context, id), parent)
{
}

// Takes the old name from the row rather than from the edit field, which changes as the user
// types.
AccountEditDialog::AccountEditDialog(const WindowContext& context, const AccountRow& row, QWidget* parent)
    : QDialog(parent), m_context(context), m_id(row.id), m_oldName(row.name)
{
    setObjectName(QStringLiteral("TfrmA_M"));
    setWindowTitle(QStringLiteral("修改账户"));
    setModal(true);

    DataModule& dm = *context.dm;
    auto* group = new QGroupBox(QStringLiteral("账户信息"), this);
    group->setObjectName(QStringLiteral("GroupAccount"));
    m_type = new LookupCombo(dm, PickKind::SAType, group);
    m_type->setObjectName(QStringLiteral("ComType"));
    m_member = new LookupCombo(dm, PickKind::Family, group);
    m_member->setObjectName(QStringLiteral("ComFamily"));
    // Both lists are loaded before the account's own type and member are put in.
    m_type->refill();
    m_member->refill();
    m_type->setText(row.type);
    m_member->setText(row.member);
    m_name = limitedEdit(row.name, kNameLength, "EditName", group);
    m_remark = limitedEdit(row.remark, kRemarkLength, "EditRemark", group);

    auto* grid = new QGridLayout(group);
    // The order gives the grid rows from top to bottom. Plain QWidget pointers let combos and line
    // edits share one loop.
    const std::pair<const char*, QWidget*> fields[] = {
        {"账户分类：", m_type}, {"家庭成员：", m_member}, {"账户名称：", m_name}, {"备        注：", m_remark}};
    int line = 0;
    for (const auto& [text, field] : fields) {
        QLabel* label = buddyLabel(text, field, group);
        field->setMinimumWidth(220);
        grid->addWidget(label, line, 0);
        grid->addWidget(field, line++, 1);
    }

    const DialogButtonRow buttons = makeDialogButtons(this,
        {{QStringLiteral("保存"), QStringLiteral("ButSave"), true}, {QStringLiteral("退出"), QStringLiteral("ButExit")}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttons.buttons[0], &QPushButton::clicked, this, &AccountEditDialog::ButSaveClick);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    m_name->setFocus();
}

void AccountEditDialog::ButSaveClick()
{
    // The texts are read at the moment of the click and passed untrimmed. The fourth value stays
    // empty because this dialog has no field for it; the balance is not edited here.
    const AccountInput input {m_type->text(), m_member->text(), m_name->text(), {}, m_remark->text()};
    // The old name goes along with the new input, since the account must still be found under it
    // wherever a rename applies. The map ties refusals on type, member and name to their widgets;
    // the remark has no entry.
    const Outcome outcome = runAction(
        m_context, [&] { return saveAccountEdit(m_id, input, m_oldName, *m_context.dm); },
        {{Field::Type, m_type}, {Field::Member, m_member}, {Field::Name, m_name}});
    if (outcome != Outcome::Done)
        return;
    // Reached only after a completed save. The message comes before accept(), so the dialog is
    // still open behind it.
    m_context.seams.messages->information(QStringLiteral("账户修改 保存成功！"));
    accept();
}

} // namespace zqb
