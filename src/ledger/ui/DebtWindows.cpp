/*
 * Fills the texts of the debt and credit windows from one function and adds the commands that work
 * on the current record. The shared window class takes a kind and its spec, and hangs the step
 * commands onto the record window. Each command first checks that a row is current, then opens a
 * dialog for that row's ID or runs the write-off. Ref() follows where the listed record may have
 * changed.
 */
#include "ledger/ui/DebtWindows.h"

#include "ledger/ui/StepDialogs.h"
#include "ledger/ui/StepParts.h"
#include "ledger/ui/RepayDialog.h"
#include "ledger/ui/RepayRecordsDialog.h"
#include "store/ui/BookGrid.h"
#include "store/ui/RunAction.h"

namespace zqb {
namespace {

using steps::s;

// A debt and a credit differ only in their words.
RecordWindowSpec debtOrCredit(bool debt)
{
    const QString word = debt ? s("债务") : s("债权");
    const QString party = debt ? s("债权人") : s("债务人");
    RecordWindowSpec spec;
    spec.objectName = debt ? QStringLiteral("TfrmBorrow") : QStringLiteral("TfrmDebt");
    spec.caption = word;
    spec.groupCaption = word + s("信息");
    // R1Click finds the amount's caption through Field::Amount, so both specs must keep a field
    // with that key; without it the lookup would run with an empty caption.
    spec.fields = {
        recordField(Field::Date, s("日        期："), s("日期")),
        recordField(Field::Counterparty, debt ? s("债  权  人：") : s("债  务  人："), party, PickKind::PType),
        recordField(Field::Amount, word + s("金额："), word + s("金额")),
        recordField(Field::Account, s("账户名称："), s("账户名称"), PickKind::Account),
        recordField(Field::Member, s("家庭成员："), s("家庭成员"), PickKind::Family),
        recordField(Field::Remark, s("备        注："), s("备注")),
    };
    const QString open = debt ? s("未还") : s("未收"), settled = debt ? s("已还") : s("已收");
    spec.filters
        = { { open + word + s(" &D"), debt ? QStringLiteral("D1") : QStringLiteral("N2"), FilterCommand::Outstanding },
              { settled + word + s(" &L"), QStringLiteral("L1"), FilterCommand::Settled },
              { s("全部") + word + s(" &A"), QStringLiteral("A1"), FilterCommand::All } };
    spec.deleteAll = false;
    spec.queryCaption = word + s("查询");
    spec.dateCheck = s("借债日期"); // both windows call the date row so
    spec.categoryCheck = debt ? s("债  权  人") : s("债  务  人");
    return spec;
}

} // namespace

const RecordWindowSpec& debtWindow()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for every window.
    static const RecordWindowSpec spec = debtOrCredit(true);
    return spec;
}

const RecordWindowSpec& creditWindow()
{
    static const RecordWindowSpec spec = debtOrCredit(false);
    return spec;
}

// The words here come from the kind, the captions from the spec, so the two must be passed as a
// matching pair, as the two constructors below do.
DebtOrCreditWindow::DebtOrCreditWindow(
    const WindowContext& context, const RecordKind& kind, const RecordWindowSpec& spec, QWidget* parent)
    : RecordWindow(context, kind, spec, parent)
{
    const bool debt = steps::isDebt(kind);
    const QString word = steps::kindWord(kind);
    const QString step = kind.steps.stepKind; // 还债 / 收债
    addStepItem(step + s(" &R"), QStringLiteral("R1"), [this] { R1Click(); });
    addStepItem(
        step + s("记录 &V"), QStringLiteral("V1"), [this] { V1Click(); }, true);
    addStepItem(s("增加") + word + s("金额 &Z"), debt ? QStringLiteral("N3") : QStringLiteral("Z1"),
        [this] { changeClick(true); });
    addStepItem(s("减少") + word + s("金额 &J"), QStringLiteral("J1"), [this] { changeClick(false); });
    addStepItem(
        s("增减") + word + s("记录 &B"), QStringLiteral("B1"), [this] { B1Click(); }, true);
    // Credits only: writeOff() receives an ID without a kind, so a debt's ID must not get there.
    if (!debt)
        addTrailingItem(s("坏账 &H"), QStringLiteral("N4"), [this] { N4Click(); });
}

// Guards the commands before they use currentId(): with an empty list or no current row they
// return without a dialog or message.
bool DebtOrCreditWindow::hasCurrent() const
{
    return grid()->rowCount() > 0 && grid()->currentRow() >= 0;
}

void DebtOrCreditWindow::R1Click()
{
    // Nothing to repay on a record that shows 0.
    QString amountCaption;
    for (const EntryField& f : m_spec.fields)
        if (f.key == Field::Amount)
            amountCaption = f.caption;
    // The row check must come first, as current() needs a row to read. The amount is the one shown
    // in the list, not a fresh read from the book.
    if (!hasCurrent() || !repayable(current(amountCaption).toDouble()))
        return;
    RepayDialog dialog(m_context, m_kind, currentId(), this);
    if (dialog.exec() == QDialog::Accepted)
        Ref();
}

void DebtOrCreditWindow::V1Click()
{
    if (!hasCurrent())
        return;
    RepayRecordsDialog dialog(m_context, m_kind, currentId(), this);
    dialog.exec();
    // The result of exec() is not looked at, so the list is refreshed even when the dialog is
    // merely closed.
    Ref();
}

void DebtOrCreditWindow::changeClick(bool increase)
{
    if (!hasCurrent())
        return;
    ChangeAmountDialog dialog(m_context, m_kind, currentId(), increase, this);
    // A cancelled dialog leaves the list as it is.
    if (dialog.exec() == QDialog::Accepted)
        Ref();
}

void DebtOrCreditWindow::B1Click()
{
    if (!hasCurrent())
        return;
    AmountChangesDialog dialog(m_context, m_kind, currentId(), s("增减") + steps::kindWord(m_kind) + s("记录"), this);
    dialog.exec();
}

void DebtOrCreditWindow::N4Click()
{
    if (!hasCurrent())
        return;
    if (!m_context.seams.messages->question(s("确认该债权为坏账吗？该操作将不可恢复！"), s("删除")))
        return;
    // The ID is taken after the confirmation and copied into the action, which then no longer
    // depends on the grid. With an outcome other than Done the list is not refreshed.
    const qint64 id = currentId();
    if (runAction(m_context, [id] { writeOff(id); }) == Outcome::Done)
        Ref();
}

DebtWindow::DebtWindow(const WindowContext& context, QWidget* parent)
    : DebtOrCreditWindow(context, debtKind(), debtWindow(), parent)
{
}

CreditWindow::CreditWindow(const WindowContext& context, QWidget* parent)
    : DebtOrCreditWindow(context, creditKind(), creditWindow(), parent)
{
}

} // namespace zqb
