/*
 * Lists the repayments stored for one record and lets the user delete them from a right-click
 * menu. The list is loaded by record id in the constructor and loaded again after each successful
 * deletion. The grid's current id is that of a repayment, so D1Click() uses it for the deletion
 * and m_recordId for the reload.
 */
#include "ledger/ui/RepayRecordsDialog.h"

#include "ledger/Ledger.h"
#include "ledger/ui/StepParts.h"
#include "store/ui/BookGrid.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/RunAction.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace zqb {

using steps::s;

RepayRecordsDialog::RepayRecordsDialog(const WindowContext& context, const RecordKind& kind, qint64 recordId, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_kind(kind)
    , m_recordId(recordId)
{
    setObjectName(steps::dialogStem(kind) + QStringLiteral("_V"));
    setWindowTitle(kind.steps.stepKind + s("记录"));
    setModal(true);

    m_grid = new BookGrid(m_context, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(windowTitle());
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* remove = menu->addAction(s("删除 &D"));
    remove->setObjectName(QStringLiteral("D1"));
    connect(remove, &QAction::triggered, this, &RepayRecordsDialog::D1Click);
    // The position arrives in viewport coordinates, as for any scroll area, so the viewport maps
    // it to the screen.
    connect(m_grid, &QWidget::customContextMenuRequested, menu,
        [this, menu](const QPoint& at) { menu->exec(m_grid->viewport()->mapToGlobal(at)); });
    m_grid->showList(repaymentListQuery(kind, recordId));

    const DialogButtonRow buttons = makeDialogButtons(this, { { s("退出"), QStringLiteral("ButExit"), true } });
    // Leaving goes through reject() even after deletions, so the result of exec() does not tell
    // whether anything changed.
    connect(buttons.buttons[0], &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons.layout);
    resize(640, 320);
}

void RepayRecordsDialog::D1Click()
{
    if (m_grid->rowCount() == 0 || m_grid->currentRow() < 0)
        return;
    if (!m_context.seams.messages->question(s("确认要删除吗？该删除将不可恢复！"), s("删除")))
        return;
    const qint64 id = m_grid->currentId();
    // Taken before the reload, which gets it so that the cursor can stay near the deleted row.
    const int row = m_grid->currentRow();
    if (runAction(m_context, [&] { deleteRepayment(m_kind, id, *m_context.dm); }) == Outcome::Done)
        m_grid->showList(repaymentListQuery(m_kind, m_recordId), row);
}

} // namespace zqb
