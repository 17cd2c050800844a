/*
 * Enters one repayment of a debt, or one collection of a credit, for a record fixed by its id at
 * construction. The constructor loads the record and the name lists, fills the fields from today's
 * date, the record and the book's defaults, and lays them out. The save button passes the fields
 * to repay() as one action, and the dialog is accepted only if that is done.
 */
#include "ledger/ui/RepayDialog.h"

#include "ledger/Ledger.h"
#include "ledger/ui/StepParts.h"
#include "store/BookState.h"
#include "store/DataModule.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/LookupCombo.h"
#include "store/ui/RunAction.h"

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
    runRead(m_context, [&] {
        record = loadRecord(kind, recordId);
        // The lists are refilled before the name boxes are built, because the findText() checks
        // below depend on their content.
        steps::refillNames(*m_context.dm);
    });
    // If the record cannot be read, empty values stand in for it and the dialog still opens.
    const RecordValues row = record.value_or(RecordValues {});

    auto* group = new QGroupBox(step, this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    m_fields.date = steps::dateEdit(group, m_context.seams.clock->today());
    m_fields.amount = steps::amountEdit(group, row.amount);
    m_fields.account = steps::nameBox(*m_context.dm, PickKind::Account, group);
    m_fields.member = steps::nameBox(*m_context.dm, PickKind::Family, group);
    m_fields.remark = steps::remarkEdit(group);
    // The book's defaults first; the record's own names where the lists hold them.
    m_fields.account->setText(m_context.state->AName);
    m_fields.member->setText(m_context.state->FName);
    // A name no longer in the list is not found (-1), so the default set above stays.
    if (m_fields.account->findText(row.account, Qt::MatchExactly) >= 0)
        m_fields.account->setText(row.account);
    if (m_fields.member->findText(row.member, Qt::MatchExactly) >= 0)
        m_fields.member->setText(row.member);

    steps::addLines(new QGridLayout(group), group,
        {
            { s("日        期："), m_fields.date },
            { kind.steps.stepWord + s("："), m_fields.amount },
            { s("账户名称："), m_fields.account },
            { s("家庭成员："), m_fields.member },
            { s("备        注："), m_fields.remark },
        });

    const DialogButtonRow buttons = makeDialogButtons(
        this, { { step, QStringLiteral("ButSave"), true }, { s("退出"), QStringLiteral("ButExit") } });
    connect(buttons.buttons[0], &QPushButton::clicked, this, &RepayDialog::ButSaveClick);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_fields.amount->setFocus();
}

void RepayDialog::ButSaveClick()
{
    const StepInput input = m_fields.input();
    const Outcome outcome
        = runAction(m_context, [&] { return repay(m_kind, m_recordId, input, *m_context.dm); }, m_fields.widgets());
    // On another outcome the dialog stays open with its entries, ready for a second try.
    if (outcome == Outcome::Done)
        accept();
}

} // namespace zqb
