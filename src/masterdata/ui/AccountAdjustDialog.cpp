/*
 * Shows an account read-only beside one field for the actual balance and passes that entry to
 * adjustBalance. The constructor taking an id loads the row first and delegates to the other,
 * which copies it; the copy supplies the id and the displayed balance at save time. The dialog
 * closes as accepted only after a completed save, and otherwise stays open with the typed text.
 */
#include "masterdata/ui/AccountAdjustDialog.h"

#include "masterdata/ui/AccountEditDialog.h"
#include "store/ui/BuddyLabel.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/RunAction.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace zqb {
namespace {

// Counts characters, so a sign and a decimal point use up part of the limit.
constexpr int kActualLength = 10;

} // namespace

// The load finishes before any widget exists, so both ways of opening the dialog build it from a
// complete AccountRow.
AccountAdjustDialog::AccountAdjustDialog(const WindowContext& context, qint64 id, QWidget* parent)
    : AccountAdjustDialog(context, storedAccount(context, id), parent)
{
}

AccountAdjustDialog::AccountAdjustDialog(const WindowContext& context, const AccountRow& row, QWidget* parent)
    : QDialog(parent), m_context(context), m_row(row)
{
    setObjectName(QStringLiteral("TfrmA_TZ"));
    setWindowTitle(QStringLiteral("调整账户余额"));
    setModal(true);

    auto* old = new QGroupBox(QStringLiteral("原账户信息"), this);
    old->setObjectName(QStringLiteral("GroupOld"));
    auto* grid = new QGridLayout(old);
    // Each entry holds caption, object name and value; the order is the order of the rows in the
    // grid.
    const std::tuple<const char*, const char*, QString> shown[] = {
        {"账户分类：", "EditType", row.type},     {"家庭成员：", "EditFamily", row.member},
        {"账户名称：", "EditName", row.name},     {"账户余额：", "EditMoney", row.balance},
        {"备        注：", "EditRemark", row.remark}};
    int line = 0;
    for (const auto& [text, name, value] : shown) {
        auto* field = new QLineEdit(value, old);
        field->setObjectName(QLatin1String(name));
        field->setReadOnly(true);
        // A value wider than the field then shows its beginning instead of its end.
        field->setCursorPosition(0);
        field->setMinimumWidth(220);
        grid->addWidget(buddyLabel(text, field, old), line, 0);
        grid->addWidget(field, line++, 1);
    }

    auto* adjust = new QGroupBox(QStringLiteral("调整账户余额"), this);
    adjust->setObjectName(QStringLiteral("GroupNew"));
    m_actual = new QLineEdit(adjust);
    m_actual->setObjectName(QStringLiteral("EditActual"));
    m_actual->setMaxLength(kActualLength);
    // Restricts the characters, not their arrangement: "-12.50" passes, but so does "1-2..". The
    // text is therefore handed on unparsed and still has to be checked as a number during the
    // save.
    m_actual->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), m_actual));
    m_actual->setMinimumWidth(220);
    auto* adjustRow = new QGridLayout(adjust);
    adjustRow->addWidget(buddyLabel("实际余额：", m_actual, adjust), 0, 0);
    adjustRow->addWidget(m_actual, 0, 1);

    const DialogButtonRow buttons = makeDialogButtons(this,
        {{QStringLiteral("保存"), QStringLiteral("ButSave"), true}, {QStringLiteral("退出"), QStringLiteral("ButExit")}});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(old);
    layout->addWidget(adjust);
    layout->addLayout(buttons.layout);
    // Keeps the dialog at its layout's preferred size, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The indexes follow the order of the list given to makeDialogButtons: save first, exit
    // second.
    connect(buttons.buttons[0], &QPushButton::clicked, this, &AccountAdjustDialog::ButSaveClick);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    m_actual->setFocus();
}

void AccountAdjustDialog::ButSaveClick()
{
    const QString actual = m_actual->text();
    // The balance passed along is the one displayed since the dialog opened, not a fresh read. The
    // field map names the edit that belongs to an amount refusal.
    const Outcome outcome = runAction(
        m_context, [&] { return adjustBalance(m_row.id, m_row.balance, actual, *m_context.dm); },
        {{Field::Amount, m_actual}});
    // Covers every outcome other than a completed save, so neither the success message nor the
    // close can follow a failure.
    if (outcome != Outcome::Done)
        return;
    m_context.seams.messages->information(QStringLiteral("恭喜！恭喜！ 调整账户余额 保存成功！"));
    accept();
}

} // namespace zqb
