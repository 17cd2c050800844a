/*
 * Runs the list, entry panel and menu of one record kind on top of EditWindow. Reloads go through
 * Ref(), which builds the list from m_filter and then totals the same query. A save collects the
 * panel with typed(), runs as one action, refills the changed name lists, returns to Browse and
 * only then reloads and selects the record. Editing also needs the snapshot that ButMedClick()
 * takes first. Menu commands run only in the Browse state, so they cannot disturb an entry in
 * progress.
 */
#include "ledger/ui/RecordWindow.h"

#include "ledger/ui/RecordFilterDialog.h"
#include "masterdata/ui/ThresholdReachedDialog.h"
#include "store/Formats.h"
#include "store/TextLimits.h"
#include "store/ui/BookGrid.h"
#include "store/ui/RunAction.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>

namespace zqb {
namespace {

// Maps a panel field to its slot in values, so that reading, filling and checking the panel share
// one table. The pointer goes into the caller's object and is valid only as long as that is; null
// means the key has no slot, and callers skip the field.
QString* valueOf(RecordValues& values, Field key)
{
    switch (key) {
    case Field::Date: return &values.date;
    case Field::Category:
    case Field::Counterparty: return &values.category; // the creditor or debtor of a debt or credit
    case Field::Account: return &values.account;
    case Field::ToAccount: return &values.toAccount;
    case Field::Member: return &values.member;
    case Field::Amount: return &values.amount;
    case Field::Remark: return &values.remark;
    default: return nullptr;
    }
}

} // namespace

EntryField recordField(Field key, QString label, QString caption, PickKind pick)
{
    switch (key) {
    case Field::Date: return EntryField::date(key, std::move(label), std::move(caption));
    case Field::Category:
    case Field::Counterparty:
    case Field::Account:
    case Field::ToAccount:
    case Field::Member: return EntryField::name(key, std::move(label), std::move(caption), pick, kMaxNameLength);
    case Field::Amount: {
        EntryField f = EntryField::amount(key, std::move(label), std::move(caption));
        f.cents = true;
        return f;
    }
    default: {
        EntryField f = EntryField::text(key, std::move(label), std::move(caption));
        f.wide = key == Field::Remark;
        return f;
    }
    }
}

namespace {

// Two fields a line, the remark on a line of its own; sorted by a click on a
// column title; the balances a record moves show in the overview.
EditWindowSpec recordLayout(EditWindowSpec spec)
{
    spec.columns = 2;
    spec.titleSort = true;
    spec.movesBalances = true;
    return spec;
}

EditButtonsSpec recordButtons()
{
    EditButtonsSpec buttons;
    buttons.editText = QStringLiteral("修改（&E）");
    buttons.editSaveWhileBrowsing = false;
    buttons.extra = { { QStringLiteral("查询（&Q）"), QStringLiteral("ButQuery") } };
    return buttons;
}

} // namespace

// The base is built first and gets its own sliced copy of spec, with the layout flags set; spec is
// moved into m_spec only after that. m_kind is a reference, so the kind must outlive the window.
RecordWindow::RecordWindow(const WindowContext& context, const RecordKind& kind, RecordWindowSpec spec,
                           QWidget* parent)
    : EditWindow(context, recordLayout(spec), recordButtons(), parent), m_kind(kind), m_spec(std::move(spec))
{
    m_form->setValue(Field::Date, m_context.seams.clock->today().toString(kDateFormat));
    // The totals line stays readable while the panel is disabled.
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("LabelCount"));
    m_sum = new QLabel(this);
    m_sum->setObjectName(QStringLiteral("LabelSum"));
    m_sum->setMinimumWidth(m_sum->fontMetrics().horizontalAdvance(QStringLiteral("合计： -999,999,999,999.99")));
    QHBoxLayout* bar = m_buttons->row();
    bar->insertSpacing(1, 12);
    bar->insertWidget(2, m_count);
    bar->insertSpacing(3, 24);
    bar->insertWidget(4, m_sum);
    connect(m_buttons->extraButton(0), &QPushButton::clicked, this, &RecordWindow::ButQueryClick);
    buildMenu();

    // FormCreate: the lists of the boxes, the opening filter, the list.
    refillLookups();
    // Ref() builds its query from m_filter, so the filter has to be set first.
    m_filter = initialFilter(m_kind, *m_context.state, m_context.seams.clock->today());
    Ref();
    setState(State::Browse);
}

void RecordWindow::buildMenu()
{
    const QDate today = m_context.seams.clock->today();
    for (const FilterCommand& command : m_spec.filters) {
        // The lambdas refer to the kind object itself, not to this loop variable, so they stay
        // valid after the loop ends.
        const RecordKind& kind = m_kind;
        std::function<RecordFilter()> filter;
        switch (command.filter) {
        case FilterCommand::ThisMonth: filter = [&kind, today] { return thisMonthFilter(kind, today); }; break;
        case FilterCommand::History: filter = [&kind, today] { return historyFilter(kind, today); }; break;
        case FilterCommand::Outstanding: filter = [&kind] { return outstandingFilter(kind); }; break;
        case FilterCommand::Settled: filter = [&kind] { return settledFilter(kind); }; break;
        case FilterCommand::All: filter = [] { return RecordFilter {}; }; break;
        }
        QAction* action = m_menu->addAction(command.text);
        action->setObjectName(command.objectName);
        connect(action, &QAction::triggered, this, [this, filter] {
            if (state() == State::Browse)
                setFilter(filter());
        });
        // Remembered as the anchor for addStepItem(). If the spec has no filters it stays null,
        // and QMenu then appends the steps at the end.
        if (!m_firstFilter)
            m_firstFilter = action;
    }
    if (m_spec.deleteAll) {
        m_menu->addSeparator();
        m_menu->addAction(makeItem(QStringLiteral("全部删除 &D"), QStringLiteral("D2"), [this] { D2Click(); }));
    }
}

// Builds an item without placing it; the caller decides where it goes. The state is tested when
// the item is triggered, so it does nothing while a record is being entered or edited.
QAction* RecordWindow::makeItem(const QString& text, const QString& objectName, std::function<void()> run)
{
    auto* action = new QAction(text, m_menu);
    action->setObjectName(objectName);
    connect(action, &QAction::triggered, this, [this, run] {
        if (state() == State::Browse)
            run();
    });
    return action;
}

QAction* RecordWindow::addStepItem(const QString& text, const QString& objectName, std::function<void()> run,
                                   bool separatorAfter)
{
    QAction* action = makeItem(text, objectName, std::move(run));
    m_menu->insertAction(m_firstFilter, action);
    if (separatorAfter)
        m_menu->insertSeparator(m_firstFilter);
    return action;
}

QAction* RecordWindow::addTrailingItem(const QString& text, const QString& objectName, std::function<void()> run)
{
    m_menu->addSeparator();
    QAction* action = makeItem(text, objectName, std::move(run));
    m_menu->addAction(action);
    return action;
}

qint64 RecordWindow::currentId() const
{
    return m_grid->rowCount() == 0 ? 0 : m_grid->currentId();
}

void RecordWindow::refillLookups()
{
    runRead(m_context, [this] {
        for (const EntryField& f : m_spec.fields)
            if (f.kind == EntryField::Name)
                m_context.dm->refill(f.pick);
    });
}

// Both save handlers call this before saving, while the lists still show what was known up to
// then. Names are compared trimmed, so 现金 typed with a trailing space counts as listed if 现金 is.
// The result may hold a kind twice, for instance when both accounts of a transfer are new.
QList<PickKind> RecordWindow::unlistedNames(const RecordValues& values) const
{
    QList<PickKind> unlisted;
    RecordValues copy = values;
    for (const EntryField& f : m_spec.fields) {
        if (f.kind != EntryField::Name)
            continue;
        const QString* name = valueOf(copy, f.key);
        if (name && !m_context.dm->lookup(f.pick)->stringList().contains(name->trimmed()))
            unlisted << f.pick;
    }
    return unlisted;
}

// Rereads as few lists as possible. With thePX "1" or "3", a new record of a kind that counts use
// refills categories and accounts even if all its names were listed; with other codes it then
// refills nothing. An edit passes countsRaised as false, so it rereads only the kinds with an
// unlisted name.
void RecordWindow::refillAfterSave(const QList<PickKind>& unlisted, bool countsRaised)
{
    const QString& code = m_context.state->thePX;
    const bool countOrder = code == QLatin1String("1") || code == QLatin1String("3");
    runRead(m_context, [&] {
        QList<PickKind> done;
        for (const EntryField& f : m_spec.fields) {
            if (f.kind != EntryField::Name || done.contains(f.pick))
                continue;
            // Members have no use count; categories and accounts of a new
            // record had theirs raised.
            const bool reordered = countsRaised && countOrder && f.pick != PickKind::Family;
            if (reordered || unlisted.contains(f.pick)) {
                m_context.dm->refill(f.pick);
                done << f.pick;
            }
        }
    });
}

void RecordWindow::Ref()
{
    // The list comes first because the totals below use the query it leaves in the model, which
    // keeps both on the same rows.
    m_grid->showList(recordListQuery(m_kind, *m_context.state, m_filter));
    RecordTotals totals;
    runRead(m_context,
            [&] { totals = recordTotals(m_kind, m_grid->listModel()->query(), m_context.dm->book()); });
    m_count->setText(QStringLiteral("记账： %1").arg(totals.count));
    m_sum->setText(QStringLiteral("合计： %1").arg(moneyText(totals.sum)));
    if (state() == State::Browse)
        showRow(m_grid->currentRow());
}

QString RecordWindow::totalsText() const
{
    return m_count->text() + u' ' + m_sum->text();
}

void RecordWindow::setFilter(const RecordFilter& filter)
{
    m_filter = filter;
    Ref();
}

// The id is not filled in: a new record has none yet, and ButSaveEditClick() takes it from the
// snapshot.
RecordValues RecordWindow::typed() const
{
    RecordValues values;
    for (const EntryField& f : m_spec.fields)
        if (QString* target = valueOf(values, f.key))
            *target = m_form->value(f.key);
    return values;
}

void RecordWindow::setTyped(const RecordValues& values)
{
    RecordValues copy = values;
    for (const EntryField& f : m_spec.fields)
        if (const QString* value = valueOf(copy, f.key))
            m_form->setValue(f.key, *value);
}

void RecordWindow::focusDate()
{
    if (QWidget* date = m_form->input(Field::Date))
        date->setFocus();
}

void RecordWindow::ButNewClick()
{
    setState(State::Adding);
    // The date picker keeps its last value; the names come from the book's
    // default items, the boxes without one keep what they show.
    RecordValues defaults = defaultValues(m_kind, *m_context.state);
    for (const EntryField& f : m_spec.fields) {
        const QString* value = valueOf(defaults, f.key);
        if (!value || f.kind == EntryField::Date)
            continue;
        if (f.kind == EntryField::Name) {
            const bool hasDefault = ((f.key == Field::Category || f.key == Field::Counterparty) && m_kind.defaultCategory)
                                    || (f.key == Field::Account && m_kind.defaultAccount)
                                    || (f.key == Field::Member && m_kind.defaultMember);
            if (hasDefault)
                m_form->setValue(f.key, *value);
        } else {
            m_form->clearValue(f.key);
        }
    }
    focusDate();
}

void RecordWindow::ButMedClick()
{
    // An empty cell in the first field's column counts as no record, so a spec's first field has
    // to be one that is filled in every record, such as the date.
    if (m_grid->cell(m_spec.fields.first().caption).toString().isEmpty())
        return;
    std::optional<RecordValues> stored;
    // The values are read from the book rather than taken from the grid. A failed read or a record
    // that is gone leaves the window browsing.
    if (!runRead(m_context, [&] { stored = loadRecord(m_kind, m_grid->currentId()); }) || !stored)
        return;
    m_snapshot = *stored;
    setState(State::Editing);
    setTyped(m_snapshot);
    focusDate();
}

// If the save is not done, the handler returns before changing the state, so the typed values can
// be corrected and saved again.
void RecordWindow::ButSaveClick()
{
    RecordValues values = typed();
    const QList<PickKind> unlisted = unlistedNames(values);
    if (runAction(m_context, [&] { return saveNew(m_kind, values, *m_context.dm); }, m_form->inputs()) != Outcome::Done)
        return;
    refillAfterSave(unlisted, m_kind.countsUse);
    // Browse has to be set before Ref(), which shows the current row in the panel only in that
    // state.
    setState(State::Browse);
    Ref();
    // typed() gave no id, so this one is filled in by saveNew().
    m_grid->selectId(values.id);
    m_buttons->newButton()->setFocus();
    afterNewSaved(values);
}

// saveEdit() gets the new values together with the snapshot, the record as it was when editing
// began, and the id is the snapshot's.
void RecordWindow::ButSaveEditClick()
{
    RecordValues values = typed();
    values.id = m_snapshot.id;
    const QList<PickKind> unlisted = unlistedNames(values);
    if (runAction(m_context, [&] { return saveEdit(m_kind, values, m_snapshot, *m_context.dm); }, m_form->inputs())
        != Outcome::Done)
        return;
    refillAfterSave(unlisted, false);
    setState(State::Browse);
    Ref();
    m_grid->selectId(values.id);
}

void RecordWindow::ButDelClick()
{
    if (m_grid->rowCount() == 0 || m_grid->currentRow() < 0)
        return;
    const qint64 id = m_grid->currentId();
    // A record that cannot go (repayments, returns) says so before any question.
    Checked refused;
    if (!runRead(m_context, [&] { refused = recordDeletable(m_kind, id); }))
        return;
    if (refused) {
        showRefusal(*m_context.seams.messages, *refused);
        return;
    }
    if (!confirmDelete(*m_context.seams.messages))
        return;
    const int row = m_grid->currentRow();
    if (runAction(m_context, [&] { return removeRecord(m_kind, id, *m_context.dm); }) != Outcome::Done)
        return;
    Ref();
    // Keeps the cursor near the deleted row. Deleting row 4 of rows 0 to 4 leaves four rows, so
    // min(4, 3) selects row 3; deleting the only row gives -1, no row.
    m_grid->setCurrentRow(std::min(row, m_grid->rowCount() - 1));
}

// Deletes the records in the current list, so the active filter decides what goes, not the whole
// kind.
void RecordWindow::D2Click()
{
    if (m_grid->rowCount() == 0)
        return;
    if (!confirmDelete(*m_context.seams.messages)) {
        Ref();
        return;
    }
    const ListQuery listed = m_grid->listModel()->query();
    // A long delete shows its progress and keeps the window painting.
    QProgressDialog progress(QStringLiteral("正在删除……"), QString(), 0, m_grid->rowCount(), this);
    progress.setWindowTitle(m_spec.caption);
    progress.setMinimumDuration(500);
    // Progress updates process events in a modal dialog, so blocking the window keeps the user
    // from starting another action in it halfway through.
    progress.setWindowModality(Qt::WindowModal);
    runAction(m_context, [&] {
        removeListed(m_kind, listed, *m_context.dm, [&](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
        });
    });
    progress.reset();
    Ref();
}

void RecordWindow::ButQueryClick()
{
    RecordFilterDialog dialog(m_context, m_kind, m_spec, this);
    if (dialog.exec() == QDialog::Accepted)
        setFilter(dialog.filter());
}

void RecordWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    // Later show events, such as after hiding the window, stop at the test above. The queued call
    // is tied to this window, so Qt drops it if the window is destroyed first.
    m_shown = true;
    // The monthly reminders of the kind, once per opening, after the window shows.
    if (!m_kind.reminderKind.isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { showReminders(m_context, m_kind.reminderKind, this); }, Qt::QueuedConnection);
}

} // namespace zqb
