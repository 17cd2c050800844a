#include "store/ui/ListWindow.h"

#include "store/ui/BookGrid.h"
#include "store/ui/MenuHint.h"
#include "store/ui/Navigator.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace zqb {

ListWindow::ListWindow(const WindowContext& context, ListWindowSpec spec, QWidget* parent)
    : QWidget(parent), m_context(context), m_spec(std::move(spec))
{
    setObjectName(m_spec.objectName);
    setWindowTitle(m_spec.caption);

    m_grid = new BookGrid(m_context, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setTitleSort(m_spec.titleSort);
    m_grid->setAccessibleName(m_spec.caption);
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    if (m_spec.hasMenu) {
        m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(m_grid, &QWidget::customContextMenuRequested, this, &ListWindow::showMenu);
    }
    connect(m_grid, &BookGrid::currentRowChanged, this, [this](int row) {
        if (state() == State::Browse)
            showRow(row);
    });
    connect(m_grid, &BookGrid::activated, this, [this] {
        if (!m_spec.doubleClick.isEmpty())
            runMenuItem(m_spec.doubleClick);
    });

    m_form = new EntryForm(m_context, m_spec.groupCaption, m_spec.fields, this);
    m_form->setObjectName(QStringLiteral("GroupBox1"));

    auto* navigator = new Navigator(m_grid, this);
    EditButtonsSpec buttons;
    buttons.editText = m_spec.editText;
    m_buttons = new EditButtons(buttons, this);
    m_buttons->setForm(m_form);
    m_buttons->addBrowseOnly(m_grid);
    m_buttons->addBrowseOnly(navigator);
    m_buttons->row()->insertWidget(0, navigator);
    m_buttons->row()->insertStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    if (m_spec.hasMenu)
        layout->addWidget(menuHint(m_grid, this));
    layout->addWidget(m_form);
    layout->addWidget(m_buttons);

    connect(m_buttons, &EditButtons::newClicked, this, &ListWindow::ButNewClick);
    connect(m_buttons, &EditButtons::editClicked, this, &ListWindow::ButMedClick);
    connect(m_buttons, &EditButtons::saveNewClicked, this, &ListWindow::ButSaveClick);
    connect(m_buttons, &EditButtons::saveEditClicked, this, &ListWindow::ButSaveEditClick);
    connect(m_buttons, &EditButtons::cancelClicked, this, &ListWindow::ButCanClick);
    connect(m_buttons, &EditButtons::deleteClicked, this, &ListWindow::ButDelClick);
}

void ListWindow::start()
{
    Ref();
    setState(State::Browse);
}

void ListWindow::Ref()
{
    m_grid->showList(listQuery());
    if (state() == State::Browse)
        showRow(m_grid->currentRow());
}

void ListWindow::setState(State state)
{
    m_buttons->setState(state);
    emit stateChanged(state);
}

void ListWindow::showRow(int row)
{
    m_form->showRow(*m_grid, row);
}

QString ListWindow::currentName() const
{
    return m_grid->cell(m_spec.nameCaption).toString();
}

QVariant ListWindow::current(const QString& caption) const
{
    return m_grid->cell(caption);
}

qint64 ListWindow::currentId() const
{
    return m_grid->currentId();
}

bool ListWindow::listEmpty() const
{
    return m_grid->rowCount() == 0;
}

void ListWindow::refillLookup()
{
    if (m_spec.lookup)
        runRead(m_context, [this] { m_context.dm->refill(*m_spec.lookup); });
}

void ListWindow::startNew()
{
    m_form->focusFirst();
}

Checked ListWindow::saveEdit(const Typed&, qint64, const QString&)
{
    return std::nullopt;
}

void ListWindow::ButNewClick()
{
    setState(State::Adding);
    m_form->clear();
    startNew();
}

void ListWindow::ButMedClick()
{
    if (currentName().isEmpty())
        return;
    m_oldName = currentName();
    m_editId = m_grid->currentId();
    setState(State::Editing);
    showRow(m_grid->currentRow());
    for (const EntryField& f : m_spec.fields)
        if (f.kind == EntryField::Date)
            m_form->setValue(f.key, m_grid->cell(f.caption).toString());
    m_form->focusFirst();
}

void ListWindow::ButSaveClick()
{
    const Typed values = m_form->values();
    if (runAction(m_context, [&] { return saveNew(values); }, m_form->inputs()) != Outcome::Done)
        return;
    refillLookup();
    setState(State::Browse);
    Ref();
    // The new entry is the newest row.
    const int idColumn = m_grid->listModel()->query().columnOf(QStringLiteral("ID"));
    int newest = -1;
    qint64 best = -1;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const qint64 id = m_grid->listModel()->value(row, idColumn).toLongLong();
        if (id > best) {
            best = id;
            newest = row;
        }
    }
    m_grid->setCurrentRow(newest);
}

void ListWindow::ButSaveEditClick()
{
    const Typed values = m_form->values();
    if (runAction(m_context, [&] { return saveEdit(values, m_editId, m_oldName); }, m_form->inputs()) != Outcome::Done)
        return;
    refillLookup();
    setState(State::Browse);
    if (m_spec.reloadAfterEdit)
        Ref();
    else
        m_grid->reload();
    m_grid->selectId(m_editId);
    showRow(m_grid->currentRow());
}

void ListWindow::ButCanClick()
{
    setState(State::Browse);
    showRow(m_grid->currentRow());
}

void ListWindow::ButDelClick()
{
    if (currentName().isEmpty())
        return;
    if (Checked refusal = checkRemove()) {
        showRefusal(*m_context.seams.messages, *refusal);
        return;
    }
    if (!confirmDelete(*m_context.seams.messages))
        return;
    const qint64 id = m_grid->currentId();
    const int row = m_grid->currentRow();
    if (runAction(m_context, [&] { removeRow(id); }) != Outcome::Done)
        return;
    refillLookup();
    m_grid->showList(listQuery(), row);
    showRow(m_grid->currentRow());
}

void ListWindow::closeEvent(QCloseEvent* event)
{
    if (m_spec.movesBalances && m_context.main)
        m_context.main->refreshOverview();
    QWidget::closeEvent(event);
}

QAction* ListWindow::addMenuItem(const MenuItemSpec& item, std::function<void()> run)
{
    if (item.separatorBefore)
        m_menu->addSeparator();
    QAction* action = m_menu->addAction(item.text);
    action->setObjectName(item.objectName);
    const int index = int(m_items.size());
    connect(action, &QAction::triggered, this, [this, index, run] {
        // Menu items act on a row of the list: never while adding or editing.
        if (state() == State::Browse && itemAllowed(m_items.at(index).second))
            run();
    });
    m_items.append({ action, item });
    return action;
}

bool ListWindow::itemAllowed(const MenuItemSpec& item) const
{
    bool on = !listEmpty();
    if (item.needsName)
        on = on && !currentName().isEmpty();
    if (item.available)
        on = on && item.available();
    return on;
}

void ListWindow::showMenu(const QPoint& at)
{
    for (auto& [action, item] : m_items)
        action->setEnabled(itemAllowed(item));
    m_menu->exec(m_grid->viewport()->mapToGlobal(at));
}

void ListWindow::runMenuItem(const QString& objectName)
{
    for (auto& [action, item] : m_items)
        if (action->objectName() == objectName)
            action->trigger();
}

} // namespace zqb
