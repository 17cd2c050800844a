#include "ledger/ui/RepayDialog.h"

#include "ledger/Ledger.h"
#include "ledger/ui/StepParts.h"
#include "store/BookState.h"
#include "store/Formats.h"
#include "store/DataModule.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/LookupCombo.h"
#include "store/ui/RunAction.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace zqb {

using steps::s;

RepayDialog::RepayDialog(const WindowContext& context, const RecordKind& kind, qint64 recordId, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_kind(kind)
    , m_recordId(recordId)
{
    const QString step = kind.steps.stepKind; // 还债 / 收债
    setObjectName(steps::dialogStem(kind) + QStringLiteral("_R"));
    setWindowTitle(step);
    setModal(true);

    std::optional<RecordValues> record;
    // The lists as stored now: a name added since the window last read them is offered.
    runRead(m_context, [&] {
        record = loadRecord(kind, recordId);
        m_context.dm->refill(PickKind::Account);
        m_context.dm->refill(PickKind::Family);
    });
    const RecordValues row = record.value_or(RecordValues {});

    auto* group = new QGroupBox(step, this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    m_date = new QDateEdit(m_context.seams.clock->today(), group);
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setDisplayFormat(kDateFormat);
    m_date->setCalendarPopup(true);
    m_amount = steps::amountEdit(group, row.amount);
    m_account = new LookupCombo(*m_context.dm, PickKind::Account, group);
    m_account->setObjectName(QStringLiteral("ComAccount"));
    m_member = new LookupCombo(*m_context.dm, PickKind::Family, group);
    m_member->setObjectName(QStringLiteral("ComFamily"));
    m_remark = steps::remarkEdit(group);
    // The book's defaults first; the record's own names where the lists hold them.
    m_account->setText(m_context.state->AName);
    m_member->setText(m_context.state->FName);
    if (m_account->findText(row.account, Qt::MatchExactly) >= 0)
        m_account->setText(row.account);
    if (m_member->findText(row.member, Qt::MatchExactly) >= 0)
        m_member->setText(row.member);

    auto* form = new QGridLayout(group);
    const std::pair<QString, QWidget*> lines[] = {
        { s("日        期："), m_date },
        { kind.steps.stepWord + s("："), m_amount },
        { s("账户名称："), m_account },
        { s("家庭成员："), m_member },
        { s("备        注："), m_remark },
    };
    int line = 0;
    for (const auto& [label, field] : lines) {
        field->setMinimumWidth(220);
        form->addWidget(buddyLabel(label, field, group), line, 0);
        form->addWidget(field, line++, 1);
    }

    const DialogButtonRow buttons = makeDialogButtons(
        this, { { step, QStringLiteral("ButSave"), true }, { s("退出"), QStringLiteral("ButExit") } });
    connect(buttons.buttons[0], &QPushButton::clicked, this, &RepayDialog::ButSaveClick);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_amount->setFocus();
}

void RepayDialog::ButSaveClick()
{
    const StepInput input { m_date->date().toString(kDateFormat), m_amount->text(), m_account->text(), m_member->text(),
        m_remark->text() };
    const Outcome outcome = runAction(m_context, [&] { return repay(m_kind, m_recordId, input, *m_context.dm); },
        { { Field::Amount, m_amount }, { Field::Account, m_account }, { Field::Member, m_member } });
    if (outcome == Outcome::Done)
        accept();
}

} // namespace zqb
