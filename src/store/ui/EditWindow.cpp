/*
 * Puts a grid, an entry form, a navigator and a button bar into one window and keeps them in step.
 * A row change in the grid fills the form while browsing, and button signals go to command
 * methods, which the derived window supplies except for cancel. The constructor neither loads rows
 * nor sets a state; that is left to the derived window.
 */
#include "store/ui/EditWindow.h"

#include "store/ui/BookGrid.h"
#include "store/ui/MenuHint.h"
#include "store/ui/Navigator.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace zqb {

EditWindow::EditWindow(const WindowContext& context, const EditWindowSpec& spec, const EditButtonsSpec& buttons,
                       QWidget* parent)
    : QWidget(parent), m_context(context), m_movesBalances(spec.movesBalances)
{
    setObjectName(spec.objectName);
    setWindowTitle(spec.caption);

    m_grid = new BookGrid(m_context, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setTitleSort(spec.titleSort);
    m_grid->setAccessibleName(spec.caption);
    // Made even without hasMenu, so m_menu is always a valid pointer; only the right-click hookup
    // and the hint line depend on the flag.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    if (spec.hasMenu) {
        m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_grid, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& at) { m_menu->exec(m_grid->viewport()->mapToGlobal(at)); });
    }
    // While a row is being entered the form holds the user's input, which a change of the current
    // row must not overwrite.
    connect(m_grid, &BookGrid::currentRowChanged, this, [this](int row) {
        if (state() == State::Browse)
            showRow(row);
    });

    m_form = new EntryForm(m_context, spec.groupCaption, spec.fields, this, spec.columns);
    m_form->setObjectName(QStringLiteral("GroupBox1"));

    auto* navigator = new Navigator(m_grid, this);
    m_buttons = new EditButtons(buttons, this);
    m_buttons->setForm(m_form);
    m_buttons->addBrowseOnly(m_grid);
    m_buttons->addBrowseOnly(navigator);
    m_buttons->row()->insertWidget(0, navigator);
    m_buttons->row()->insertStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    if (spec.hasMenu)
        layout->addWidget(menuHint(m_grid, this));
    layout->addWidget(m_form);
    layout->addWidget(m_buttons);

    // The lambdas make virtual calls at click time, so the derived window's override runs.
    connect(m_buttons, &EditButtons::newClicked, this, [this] { ButNewClick(); });
    connect(m_buttons, &EditButtons::editClicked, this, [this] { ButMedClick(); });
    connect(m_buttons, &EditButtons::saveNewClicked, this, [this] { ButSaveClick(); });
    connect(m_buttons, &EditButtons::saveEditClicked, this, [this] { ButSaveEditClick(); });
    connect(m_buttons, &EditButtons::cancelClicked, this, &EditWindow::ButCanClick);
    connect(m_buttons, &EditButtons::deleteClicked, this, [this] { ButDelClick(); });
}

QVariant EditWindow::current(const QString& caption) const
{
    return m_grid->cell(caption);
}

void EditWindow::setState(State state)
{
    // The bar changes first, so a stateChanged listener that asks state() gets the new one.
    m_buttons->setState(state);
    emit stateChanged(state);
}

void EditWindow::showRow(int row)
{
    m_form->showRow(*m_grid, row);
}

void EditWindow::ButCanClick()
{
    // The form is refilled from the grid's current row, which drops what was typed; with no
    // current row, -1 is passed on.
    setState(State::Browse);
    showRow(m_grid->currentRow());
}

void EditWindow::closeEvent(QCloseEvent* event)
{
    // The main window may be null, and then there is no overview to refresh.
    if (m_movesBalances && m_context.main)
        m_context.main->refreshOverview();
    QWidget::closeEvent(event);
}

} // namespace zqb
