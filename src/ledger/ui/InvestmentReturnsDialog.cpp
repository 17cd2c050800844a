/*
 * Lists the returns booked for one investment and lets one be deleted through the context menu.
 * Deleting asks first, undoes the booking through undoReturn(), then loads the list again with the
 * same query as at the start.
 */
#include "ledger/ui/InvestmentReturnsDialog.h"

#include "ledger/Ledger.h"
#include "store/ui/BookGrid.h"
#include "store/ui/RunAction.h"

#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

namespace zqb {

InvestmentReturnsDialog::InvestmentReturnsDialog(const WindowContext& context, qint64 investmentId, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_id(investmentId)
{
    setObjectName(QStringLiteral("TfrmTZ_V"));
    setWindowTitle(QStringLiteral("收益记录"));
    setModal(true);
    resize(720, 320);

    m_grid = new BookGrid(m_context, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(windowTitle());
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* remove = m_menu->addAction(QStringLiteral("删除 &D"));
    remove->setObjectName(QStringLiteral("D1"));
    connect(remove, &QAction::triggered, this, &InvestmentReturnsDialog::D1Click);
    // The position arrives in viewport coordinates, so it is mapped from the viewport and not from
    // the grid itself.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { m_menu->exec(m_grid->viewport()->mapToGlobal(at)); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    m_grid->showList(repaymentListQuery(investmentKind(), m_id));
}

void InvestmentReturnsDialog::D1Click()
{
    if (m_grid->rowCount() == 0 || m_grid->currentRow() < 0)
        return;
    if (!m_context.seams.messages->question(QStringLiteral("确认要删除吗？该删除将不可恢复！"), QStringLiteral("删除")))
        return;
    // ID and row are read before the undo, since the reload below replaces the rows.
    const qint64 returnId = m_grid->currentId();
    const int row = m_grid->currentRow();
    if (runAction(m_context, [&] { undoReturn(returnId, *m_context.dm); }) != Outcome::Done)
        return;
    m_grid->showList(repaymentListQuery(investmentKind(), m_id));
    // Keeps the selection near the deleted row: deleting row 2 of rows 0 to 2 leaves two rows, so
    // min(2, 1) selects row 1. After the last return is gone this gives -1, no current row.
    m_grid->setCurrentRow(std::min(row, m_grid->rowCount() - 1));
}

} // namespace zqb
