/*
 * Takes the principal and profit of one investment's return and hands them to bookReturn() as
 * typed. The constructor builds the boxes, then fills account and member from the stored
 * investment. Saving gathers all boxes into one input and closes the dialog only when the booking
 * is done, so the caller can take Accepted as the sign to reload.
 */
#include "ledger/ui/InvestmentReturnDialog.h"

#include "ledger/Ledger.h"
#include "ledger/ui/StepParts.h"
#include "store/Formats.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/LookupCombo.h"
#include "store/ui/RunAction.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace zqb {
namespace {

using steps::s;

// The validator limits which characters can be typed, not whether they form a number: "[0-9.]*"
// also lets "1.2.3" and an empty text through, so bookReturn() gets plain text. The box owns its
// validator.
QLineEdit* amountEdit(const char* name, const char* accepted, QWidget* parent)
{
    auto* edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setObjectName(QLatin1String(name));
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QLatin1String(accepted)), edit));
    return edit;
}

} // namespace

InvestmentReturnDialog::InvestmentReturnDialog(const WindowContext& context, qint64 investmentId, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_id(investmentId)
{
    setObjectName(QStringLiteral("TfrmTZ_R"));
    setWindowTitle(QStringLiteral("收益"));
    setModal(true);

    auto* group = new QGroupBox(QStringLiteral("收益"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    m_date = steps::dateEdit(group, context.seams.clock->today());
    m_principal = amountEdit("EditPrincipal", "[0-9.]*", group);
    // The minus sign is accepted here and not for the principal, because a loss is entered as a
    // negative profit such as "-50".
    m_profit = amountEdit("EditProfit", "[-0-9.]*", group);
    m_account = steps::nameBox(*context.dm, PickKind::Account, group);
    m_member = steps::nameBox(*context.dm, PickKind::Family, group);
    m_remark = steps::remarkEdit(group);

    steps::addLines(new QGridLayout(group), group,
        { { s("收益日期："), m_date }, { s("收回本金："), m_principal }, { s("收益金额："), m_profit },
            { s("账户名称："), m_account }, { s("家庭成员："), m_member }, { s("备        注："), m_remark } });

    const DialogButtonRow buttons = makeDialogButtons(this,
        { { QStringLiteral("收益"), QStringLiteral("ButSave"), true },
            { QStringLiteral("退出"), QStringLiteral("ButExit") } });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The buttons are connected by position, so the order of the list above decides which one
    // saves.
    connect(buttons.buttons[0], &QPushButton::clicked, this, &InvestmentReturnDialog::ButSaveClick);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &QDialog::reject);

    // The investment's own account and member to start with.
    std::optional<RecordValues> investment;
    // Refills the names and loads the record in one guarded read. If it fails or finds no record,
    // the optional stays empty and both boxes keep what they had.
    runRead(m_context, [&] {
        steps::refillNames(*m_context.dm);
        investment = loadRecord(investmentKind(), m_id);
    });
    if (investment) {
        m_account->setText(investment->account);
        m_member->setText(investment->member);
    }
    // With the "0" selected, the first typed digit replaces it.
    m_principal->setFocus();
    m_principal->selectAll();
}

void InvestmentReturnDialog::ButSaveClick()
{
    const ReturnInput input { m_date->date().toString(kDateFormat), m_principal->text(), m_profit->text(),
        m_account->text(), m_member->text(), m_remark->text() };
    // Tells runAction() which box belongs to which field. The profit goes under Field::Extra
    // because the principal already uses Field::Amount.
    const FieldWidgets fields { { Field::Amount, m_principal }, { Field::Extra, m_profit },
        { Field::Account, m_account }, { Field::Member, m_member } };
    // Any outcome other than Done leaves the dialog open with the typed values in place.
    if (runAction(
            m_context, [&] { return bookReturn(m_id, input, *m_context.dm); }, fields)
        == Outcome::Done)
        accept();
}

} // namespace zqb
