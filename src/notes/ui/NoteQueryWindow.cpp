/*
 * Adds editing and deleting to the query window for notes, and puts the full texts into its
 * export. Both actions work on the grid's current note and run the query again after a change, so
 * the list shows what is stored. They do nothing before the first query or on an empty list.
 */
#include "notes/ui/NoteQueryWindow.h"

#include "notes/Notes.h"
#include "notes/ui/NoteEntryDialog.h"
#include "store/ui/BookGrid.h"
#include "store/ui/RunAction.h"

#include <QAction>

namespace zqb {

NoteQueryWindow::NoteQueryWindow(const WindowContext& context, QWidget* parent)
    : QueryWindow(context, noteQuery(), parent)
{
    auto* edit = new QAction(QStringLiteral("修改 &M"), this);
    edit->setObjectName(QStringLiteral("N1"));
    auto* remove = new QAction(QStringLiteral("删除 &D"), this);
    remove->setObjectName(QStringLiteral("N2"));
    connect(edit, &QAction::triggered, this, &NoteQueryWindow::EditClick);
    connect(remove, &QAction::triggered, this, &NoteQueryWindow::DeleteClick);
    grid()->addAction(edit);
    grid()->addAction(remove);
    // The menu comes with the first 查询.
    grid()->setContextMenuPolicy(Qt::NoContextMenu);
    // The two actions added to the grid become its context menu under this policy.
    connect(this, &QueryWindow::ran, this, [this] { grid()->setContextMenuPolicy(Qt::ActionsContextMenu); });
    // Activating a row opens the same edit as the menu.
    connect(grid(), &BookGrid::activated, this, &NoteQueryWindow::EditClick);
}

ExcelReport NoteQueryWindow::excelReport()
{
    // The base report is built from the list; then its last column, 内容, is replaced row by row.
    // Report and grid rows must stand in the same order, and the loop stops at the shorter of the
    // two.
    ExcelReport report = QueryWindow::excelReport();
    // The sheet holds the full text where the list shows the summary.
    const int text = int(report.columns.size()) - 1;
    for (int row = 0; row < report.rows.size() && row < grid()->rowCount(); ++row)
        report.rows[row][text] = grid()->cell(row, QStringLiteral("Detail")).toString();
    report.totals.reset();
    return report;
}

void NoteQueryWindow::EditClick()
{
    if (!hasRun() || grid()->rowCount() == 0)
        return;
    NoteEntryDialog dialog(m_context, this, grid()->currentId());
    // The dialog is accepted after a save, so leaving it by 退出 does not run the query again.
    if (dialog.exec() == QDialog::Accepted)
        run();
}

void NoteQueryWindow::DeleteClick()
{
    if (!hasRun() || grid()->rowCount() == 0)
        return;
    if (!m_context.seams.messages->question(QStringLiteral("确认要删除吗？该删除将不可恢复！"), QStringLiteral("删除")))
        return;
    const qint64 id = grid()->currentId();
    if (runAction(m_context, [id] { deleteNote(id); }) == Outcome::Done)
        run();
}

} // namespace zqb
