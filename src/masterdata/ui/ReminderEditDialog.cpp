/*
 * Edits the amount and hint of one stored reminder and shows its kind and member for reference.
 * The constructor that takes an ID reads the row first and hands it to the other one, which builds
 * the widgets. Saving passes the ID and the two editable texts to saveReminder, then reports
 * success and accepts.
 */
#include "masterdata/ui/ReminderEditDialog.h"

#include "store/ui/DialogButtons.h"
#include "store/ui/RunAction.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

namespace zqb {

namespace {

// The limit holds for typing only: a longer stored text is shown and kept whole.
void setLoaded(QLineEdit* edit, const QString& text, int limit)
{
    // With a limit of 50 and a stored text of 60 characters the box allows 60. This must come
    // before setText, which would otherwise cut the text at the old limit.
    edit->setMaxLength(std::max<int>(limit, static_cast<int>(text.size())));
    edit->setText(text);
    // Shows the beginning of a long text instead of its end.
    edit->setCursorPosition(0);
}

ReminderRow storedRow(const WindowContext& context, qint64 id)
{
    std::optional<ReminderRow> row;
    runRead(context, [&] { row = readReminder(id); });
    // A failed read or a missing row still gives a usable row: it keeps the requested ID and
    // leaves the texts empty.
    return row.value_or(ReminderRow { id, {}, {}, {}, {} });
}

} // namespace

// The read happens before the dialog part is constructed, so no half-built dialog exists while it
// runs.
ReminderEditDialog::ReminderEditDialog(const WindowContext& context, qint64 id, QWidget* parent)
    : ReminderEditDialog(context, storedRow(context, id), parent)
{
}

ReminderEditDialog::ReminderEditDialog(const WindowContext& context, const ReminderRow& row, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_id(row.id)
{
    setObjectName(QStringLiteral("TfrmUWarn_M"));
    setWindowTitle(QStringLiteral("预警修改"));
    setModal(true);

    auto* group = new QGroupBox(QStringLiteral("提醒信息"), this);
    group->setObjectName(QStringLiteral("GroupInfo"));
    m_kind = new QLineEdit(group);
    m_kind->setObjectName(QStringLiteral("EditType"));
    setLoaded(m_kind, row.kind, 4);
    // Shown but not editable; ButSaveClick does not send the kind or the member.
    m_kind->setEnabled(false);
    m_member = new QLineEdit(group);
    m_member->setObjectName(QStringLiteral("EditFName"));
    setLoaded(m_member, row.member, 20);
    m_member->setEnabled(false);
    m_amount = new QLineEdit(group);
    m_amount->setObjectName(QStringLiteral("EditWMoney"));
    // Only digits and the point can be typed (backspace always works).
    m_amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_amount));
    // The pattern limits which characters can be typed, not their form: 1.2.3 and an empty box
    // both match it. The text goes to saveReminder as it stands.
    setLoaded(m_amount, row.amountText, 10);
    m_hint = new QLineEdit(group);
    m_hint->setObjectName(QStringLiteral("EditRemark"));
    // Spaces around the stored hint are dropped for display, so a save sends the trimmed text.
    setLoaded(m_hint, row.hint.trimmed(), 50);
    m_hint->setMinimumWidth(260);

    auto* grid = new QGridLayout(group);
    const std::pair<const char*, QLineEdit*> rows[] = { { "提醒类别：", m_kind }, { "家庭成员：", m_member },
        { "提醒金额：", m_amount }, { "提醒提示：", m_hint } };
    // Runs parallel to rows and is read with the same counter; both lists need the same order and
    // length.
    const char* labelNames[] = { "LabelType", "LabelFName", "LabelWMoney", "LabelRemark" };
    int line = 0;
    for (const auto& [text, edit] : rows) {
        auto* label = new QLabel(QString::fromUtf8(text), group);
        label->setObjectName(QLatin1String(labelNames[line]));
        label->setBuddy(edit);
        grid->addWidget(label, line, 0);
        // The counter moves on only here, after the label has used it, so label and box share a
        // grid row.
        grid->addWidget(edit, line++, 1);
    }
    auto* note = new QLabel(QStringLiteral("说明：每月 记账金额 达到 提醒金额 就有提示。"), group);
    note->setObjectName(QStringLiteral("LabelNote"));
    // After four passes line is 4, which puts the note below the last box and across both columns.
    grid->addWidget(note, line, 0, 1, 2);

    const DialogButtonRow buttons = makeDialogButtons(this,
        { { QStringLiteral("保存"), QStringLiteral("ButSave"), true },
            { QStringLiteral("退出"), QStringLiteral("ButExit") } });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttons.buttons[0], &QPushButton::clicked, this, &ReminderEditDialog::ButSaveClick);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    m_amount->setFocus();
}

void ReminderEditDialog::ButSaveClick()
{
    // Ties the two editable fields to their boxes; the disabled ones are not part of the save.
    const FieldWidgets fields { { Field::Amount, m_amount }, { Field::Hint, m_hint } };
    const Outcome outcome = runAction(
        m_context, [&] { return saveReminder(m_id, m_amount->text(), m_hint->text()); }, fields);
    if (outcome != Outcome::Done)
        return;
    m_context.seams.messages->information(QStringLiteral("提醒修改 保存成功！"));
    accept();
}

} // namespace zqb
