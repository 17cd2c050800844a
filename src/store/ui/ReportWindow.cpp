/*
 * Supplies the parts that query and report windows are assembled from, and the behaviour they
 * share after a run. Buttons and status labels are recorded as they are created, so creation order
 * decides both the button grid and statusTexts(). Layout is a separate step: the subclass creates
 * its filters and buttons first, then calls topRow() and buttonGrid(), which work on what exists
 * by then. Buttons that wait for a run are also kept in a second list, which enableAfterRun()
 * switches on.
 */
#include "store/ui/ReportWindow.h"

#include "store/ui/BookGrid.h"
#include "store/ui/ChildWindow.h"
#include "store/ui/ExcelExport.h"
#include "store/ui/FilterGroup.h"

#include <QAbstractButton>
#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace zqb {

ReportWindow::ReportWindow(
    const WindowContext& context, const QString& objectName, const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(objectName);
    setWindowTitle(caption);
}

FilterGroup* ReportWindow::makeFilters(const QList<FilterSpec>& specs, const QString& title)
{
    m_filters = new FilterGroup(m_context, specs, this, title);
    return m_filters;
}

QStringList ReportWindow::statusTexts() const
{
    QStringList texts;
    for (const QLabel* label : m_status)
        texts << label->text();
    return texts;
}

QPushButton* ReportWindow::addButton(const QString& text, const char* name, bool waitsForRun)
{
    auto* button = new QPushButton(text, this);
    button->setObjectName(QLatin1String(name));
    // Inside a QDialog an auto-default button could be pressed by Enter typed in a filter field.
    button->setAutoDefault(false);
    if (waitsForRun) {
        button->setEnabled(false);
        m_outputs << button;
    }
    m_buttons << button;
    return button;
}

QPushButton* ReportWindow::addExitButton()
{
    return addButton(QStringLiteral("退出"), "ButExit", false, [this] { closeChildWindow(this); });
}

void ReportWindow::enableAfterRun()
{
    for (QPushButton* button : std::as_const(m_outputs))
        button->setEnabled(true);
}

QGridLayout* ReportWindow::buttonGrid(int columns, QGridLayout* side, int firstRow) const
{
    if (!side)
        side = new QGridLayout;
    // Fills row by row: with 2 columns and firstRow 1, the fourth button (i = 3) lands in row 2,
    // column 1. `columns` must be at least 1, as it is a divisor.
    for (int i = 0; i < m_buttons.size(); ++i)
        side->addWidget(m_buttons.at(i), firstRow + i / columns, i % columns);
    // The division rounds up to count the rows used: 3 buttons in 2 columns give (3 + 1) / 2 = 2,
    // so the stretch goes to firstRow + 2, the first row below the buttons.
    side->setRowStretch(firstRow + int((m_buttons.size() + columns - 1) / columns), 1);
    return side;
}

QHBoxLayout* ReportWindow::topRow(QLayout* side) const
{
    auto* top = new QHBoxLayout;
    top->addWidget(m_filters, 1);
    top->addLayout(side);
    return top;
}

BookGrid* ReportWindow::makeBookGrid()
{
    auto* grid = new BookGrid(m_context, this);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    // Reads the title set in the constructor; a later title change does not reach the grid's
    // accessible name.
    grid->setAccessibleName(windowTitle());
    return grid;
}

QTableView* ReportWindow::makeTable(const QString& objectName, const QString& accessibleName)
{
    auto* table = new QTableView(this);
    table->setObjectName(objectName);
    table->setAccessibleName(accessibleName);
    // setModel() does not take ownership, so the table is made the model's parent and deletes it.
    table->setModel(new QStandardItemModel(table));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    return table;
}

QStandardItemModel* ReportWindow::tableModel(const QTableView* table)
{
    // Unchecked cast: valid only while the table still has the QStandardItemModel that makeTable()
    // gave it.
    return static_cast<QStandardItemModel*>(table->model());
}

void ReportWindow::hideRowNumbers(QTableView* table)
{
    table->verticalHeader()->hide();
    // The corner button is an internal child of QTableView without an accessor, hence the search
    // by type.
    if (auto* corner = table->findChild<QAbstractButton*>())
        corner->setObjectName(QStringLiteral("GridCorner"));
}

QLabel* ReportWindow::addStatus(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent ? parent : this);
    label->setObjectName(objectName);
    m_status << label;
    return label;
}

QHBoxLayout* ReportWindow::statusLine(const QList<QLabel*>& labels, int spacing)
{
    auto* line = new QHBoxLayout;
    for (int i = 0; i < labels.size(); ++i) {
        if (i > 0)
            line->addSpacing(spacing);
        line->addWidget(labels.at(i));
    }
    line->addStretch();
    return line;
}

QAction* ReportWindow::menuItem(QTableView* grid, const QString& text, const char* objectName)
{
    // The menu is created with the first item and tied to that item's grid; `grid` is ignored for
    // later items. The signal is emitted only by a widget whose context menu policy is
    // Qt::CustomContextMenu.
    if (!m_menu) {
        m_menu = new QMenu(this);
        m_menu->setObjectName(QStringLiteral("PopupMenu1"));
        connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
            if (m_menuOn)
                m_menu->exec(grid->viewport()->mapToGlobal(at));
        });
    }
    QAction* action = m_menu->addAction(text);
    action->setObjectName(QLatin1String(objectName));
    // An item added while the menu is off starts disabled, in step with the others.
    action->setEnabled(m_menuOn);
    return action;
}

void ReportWindow::addMenuSeparator()
{
    if (m_menu)
        m_menu->addSeparator();
}

void ReportWindow::enableMenu(bool on)
{
    // Remembered even before a menu exists, since menuItem() applies it to items added later.
    m_menuOn = on;
    if (!m_menu)
        return;
    for (QAction* action : m_menu->actions())
        if (!action->isSeparator())
            action->setEnabled(on);
}

void ReportWindow::totalsAfterRows(std::function<void()> totals)
{
    // The counter rises at the call and each timer keeps its own value: after two quick listings
    // the timers hold 1 and 2, the counter is 2, and only the second runs its totals. With `this`
    // as context, a timer still pending when the window is destroyed never fires.
    QTimer::singleShot(0, this, [this, totals = std::move(totals), run = ++m_totalsRun] {
        if (run == m_totalsRun)
            totals();
    });
}

void ReportWindow::exportSheet(ExcelReport report, QTableView* walked)
{
    exportReport(m_context, std::move(report), this);
    // Tried first because a BookGrid is moved through its own setCurrentRow(). The cast yields
    // null for a null `walked`, which the second branch also rules out.
    if (auto* grid = qobject_cast<BookGrid*>(walked))
        grid->setCurrentRow(grid->rowCount() - 1);
    else if (walked && walked->model()->rowCount() > 0)
        walked->selectRow(walked->model()->rowCount() - 1);
}

void ReportWindow::preview(const PrintDocument& document) const
{
    // Without a printing seam in the context the call does nothing.
    if (Printing* printing = m_context.seams.printing)
        printing->preview(document);
}

} // namespace zqb
