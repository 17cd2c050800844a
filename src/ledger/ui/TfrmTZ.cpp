/*
 * Extends the shared record window with the steps of an investment: booking a return, viewing the
 * returns, and raising, lowering or listing changes of the amount. The constructor lifts the
 * length limit of the name boxes and adds the step items, whose lambdas call the click methods
 * below. Those take the current row's ID, stop when it is 0, and run a modal dialog on it.
 */
#include "ledger/ui/TfrmTZ.h"

#include "ledger/ui/StepDialogs.h"
#include "ledger/ui/TfrmTZ_R.h"
#include "ledger/ui/TfrmTZ_V.h"
#include "store/ui/LookupCombo.h"

#include <QLineEdit>

namespace zqb {

TfrmTZ::TfrmTZ(const WindowContext& context, QWidget* parent)
    : RecordWindow(context, investmentKind(), investmentWindow(), parent)
{
    // The category, account and member boxes of an investment take names of
    // any length, so a long stored name comes back whole on 修改.
    for (Field key : { Field::Category, Field::Account, Field::Member })
        if (auto* box = qobject_cast<LookupCombo*>(input(key)))
            box->lineEdit()->setMaxLength(32767);

    addStepItem(QStringLiteral("收益 &R"), QStringLiteral("R1"), [this] { R1Click(); });
    addStepItem(
        QStringLiteral("收益记录 &V"), QStringLiteral("V1"), [this] { V1Click(); }, true);
    addStepItem(QStringLiteral("增加投资金额 &Z"), QStringLiteral("Z1"), [this] { changeClick(true); });
    addStepItem(QStringLiteral("减少投资金额 &S"), QStringLiteral("S1"), [this] { changeClick(false); });
    addStepItem(
        QStringLiteral("增减投资记录 &B"), QStringLiteral("B1"), [this] { B1Click(); }, true);
}

void TfrmTZ::R1Click()
{
    const qint64 id = currentId();
    // A settled investment (0 to the cent) has nothing left to return.
    if (id == 0 || !repayable(current(QStringLiteral("投资金额")).toDouble()))
        return;
    TfrmTZ_R dialog(m_context, id, this);
    if (dialog.exec() == QDialog::Accepted)
        Ref();
}

void TfrmTZ::V1Click()
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    TfrmTZ_V dialog(m_context, id, this);
    dialog.exec();
    // Reloads whatever the dialog returned, unlike R1Click() and changeClick().
    Ref();
}

void TfrmTZ::changeClick(bool increase)
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    ChangeAmountDialog dialog(m_context, m_kind, id, increase, this);
    // Accepted means the change was saved, so the amounts on display are out of date.
    if (dialog.exec() == QDialog::Accepted)
        Ref();
}

void TfrmTZ::B1Click()
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    TfrmBList dialog(m_context, m_kind, id, QStringLiteral("增减投资记录"), this);
    dialog.exec();
}

} // namespace zqb
