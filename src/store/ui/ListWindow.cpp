/*
 * Runs the life of a list of entries: load, browse, add, edit, delete and context menu. Subclasses
 * supply the query and the save and remove steps; the button handlers wrap those in runAction()
 * and go on only when the outcome is Done. After a change the handlers refill the shared pick
 * list, reload the grid and bring the form back to the current row. m_oldName and m_editId carry
 * the edited entry from ButMedClick() to ButSaveEditClick().
 */
#include "store/ui/ListWindow.h"

#include "store/ui/BookGrid.h"

#include <QAction>
#include <QMenu>

namespace zqb {

namespace {

EditButtonsSpec listButtons(const ListWindowSpec& spec)
{
    EditButtonsSpec buttons;
    buttons.editText = spec.editText;
    return buttons;
}

} // namespace

// The base is built first and reads spec, and only then is spec moved into m_spec; until that
// point m_spec cannot be used.
ListWindow::ListWindow(const WindowContext& context, ListWindowSpec spec, QWidget* parent)
    : EditWindow(context, spec, listButtons(spec), parent), m_spec(std::move(spec))
{
    connect(m_grid, &BookGrid::activated, this, [this] {
        if (!m_spec.doubleClick.isEmpty())
            runMenuItem(m_spec.doubleClick);
    });
    // The items follow the current row each time the menu opens.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        for (auto& [action, item] : m_items)
            action->setEnabled(itemAllowed(item));
    });
}

// Kept out of the constructor because Ref() calls listQuery(), which is pure virtual until the
// subclass exists.
void ListWindow::start()
{
    Ref();
    setState(State::Browse);
}

void ListWindow::Ref()
{
    m_grid->showList(listQuery());
    // Outside Browse the form holds what the user is typing, which a reload must not overwrite.
    if (state() == State::Browse)
        showRow(m_grid->currentRow());
}

QString ListWindow::currentName() const
{
    return m_grid->cell(m_spec.nameCaption).toString();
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

// For kinds without editing: stores nothing and refuses nothing.
Checked ListWindow::saveEdit(const Typed&, qint64, const QString&)
{
    return std::nullopt;
}

void ListWindow::ButNewClick()
{
    setState(State::Adding);
    m_form->clear();
    // Last, so that defaults a subclass sets here are not wiped by clear().
    startNew();
}

void ListWindow::ButMedClick()
{
    if (currentName().isEmpty())
        return;
    // Remembered now, so that the save addresses this entry and can compare its name with the
    // former one.
    m_oldName = currentName();
    m_editId = m_grid->currentId();
    setState(State::Editing);
    showRow(m_grid->currentRow());
    // showRow() fills only the browsing text of a date; without this the picker would offer the
    // date of an earlier entry.
    for (const EntryField& f : m_spec.fields)
        if (f.kind == EntryField::Date)
            m_form->setValue(f.key, m_grid->cell(f.caption).toString());
    m_form->focusFirst();
}

void ListWindow::ButSaveClick()
{
    const Typed values = m_form->values();
    // Any other outcome leaves the window adding, with the typed values still in the form.
    if (runAction(m_context, [&] { return saveNew(values); }, m_form->inputs()) != Outcome::Done)
        return;
    refillLookup();
    // Must precede Ref(), which fills the form only in Browse.
    setState(State::Browse);
    Ref();
    // The new entry is the newest row.
    const int idColumn = m_grid->listModel()->query().columnOf(QStringLiteral("ID"));
    int newest = -1;
    qint64 best = -1;
    // The highest ID wins, wherever the list's order puts it: IDs 7, 12, 9 select row 1. An empty
    // list leaves -1.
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
    // Found again by ID, as its row may have moved with the reload.
    m_grid->selectId(m_editId);
    showRow(m_grid->currentRow());
}

void ListWindow::ButDelClick()
{
    if (currentName().isEmpty())
        return;
    // Asked before the question, so the user is not made to confirm a delete that is then refused.
    if (Checked refusal = checkRemove()) {
        showRefusal(*m_context.seams.messages, *refusal);
        return;
    }
    if (!confirmDelete(*m_context.seams.messages))
        return;
    // Both are read while the entry is still in the list.
    const qint64 id = m_grid->currentId();
    const int row = m_grid->currentRow();
    if (runAction(m_context, [&] { removeRow(id); }) != Outcome::Done)
        return;
    refillLookup();
    m_grid->showList(listQuery(), row);
    showRow(m_grid->currentRow());
}

QAction* ListWindow::addMenuItem(const MenuItemSpec& item, std::function<void()> run)
{
    if (item.separatorBefore)
        m_menu->addSeparator();
    QAction* action = m_menu->addAction(item.text);
    action->setObjectName(item.objectName);
    // The position the item gets in the append below. The slot keeps this index and not a
    // reference, since the list may move its elements as it grows.
    const int index = int(m_items.size());
    connect(action, &QAction::triggered, this, [this, index, run] {
        // Menu items act on a row of the list: never while adding or editing.
        if (state() == State::Browse && itemAllowed(m_items.at(index).second))
            run();
    });
    m_items.append({ action, item });
    return action;
}

// The tests run in order and stop at the first failure, so available() is asked only when the list
// has rows and any needed name is there.
bool ListWindow::itemAllowed(const MenuItemSpec& item) const
{
    bool on = !listEmpty();
    if (item.needsName)
        on = on && !currentName().isEmpty();
    if (item.available)
        on = on && item.available();
    return on;
}

// Goes through trigger(), so a double click passes the same checks as the menu. A name that
// matches no item does nothing.
void ListWindow::runMenuItem(const QString& objectName)
{
    for (auto& [action, item] : m_items)
        if (action->objectName() == objectName)
            action->trigger();
}

} // namespace zqb
