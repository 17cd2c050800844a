/*
 * Adds to the record window the steps of an investment: booking a return, listing the returns,
 * raising or lowering the principal and listing those changes. Each menu item takes the current
 * record's id, opens a modal dialog for it and, apart from the list of changes, reloads the window
 * through Ref() afterwards.
 */
#include "ledger/ui/InvestmentWindow.h"

#include "ledger/ui/StepDialogs.h"
#include "ledger/ui/InvestmentReturnDialog.h"
#include "ledger/ui/InvestmentReturnsDialog.h"
#include "store/ui/LookupCombo.h"

#include <QLineEdit>

namespace zqb {

InvestmentWindow::InvestmentWindow(const WindowContext& context, QWidget* parent)
    : RecordWindow(context, investmentKind(), investmentWindow(), parent)
{
    // The category, account and member boxes of an investment take names of
    // any length, so a long stored name comes back whole on 修改.
    for (Field key : { Field::Category, Field::Account, Field::Member })
        if (auto* box = qobject_cast<LookupCombo*>(input(key)))
            box->lineEdit()->setMaxLength(32767);

    // The base constructor has already built the filter items, and each call inserts right before
    // the first of them, so the menu shows these steps in call order.
    addStepItem(QStringLiteral("收益 &R"), QStringLiteral("R1"), [this] { R1Click(); });
    addStepItem(
        QStringLiteral("收益记录 &V"), QStringLiteral("V1"), [this] { V1Click(); }, true);
    addStepItem(QStringLiteral("增加投资金额 &Z"), QStringLiteral("Z1"), [this] { changeClick(true); });
    addStepItem(QStringLiteral("减少投资金额 &S"), QStringLiteral("S1"), [this] { changeClick(false); });
    addStepItem(
        QStringLiteral("增减投资记录 &B"), QStringLiteral("B1"), [this] { B1Click(); }, true);
}

void InvestmentWindow::R1Click()
{
    const qint64 id = currentId();
    // A settled investment (0 to the cent) has nothing left to return.
    if (id == 0 || !repayable(current(QStringLiteral("投资金额")).toDouble()))
        return;
    InvestmentReturnDialog dialog(m_context, id, this);
    if (dialog.exec() == QDialog::Accepted)
        Ref();
}

void InvestmentWindow::V1Click()
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    InvestmentReturnsDialog dialog(m_context, id, this);
    dialog.exec();
    // Reloads whatever exec() returned, because a return may have been undone inside the dialog.
    Ref();
}

void InvestmentWindow::changeClick(bool increase)
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    ChangeAmountDialog dialog(m_context, m_kind, id, increase, this);
    if (dialog.exec() == QDialog::Accepted)
        Ref();
}

void InvestmentWindow::B1Click()
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    AmountChangesDialog dialog(m_context, m_kind, id, QStringLiteral("增减投资记录"), this);
    dialog.exec();
}

} // namespace zqb
