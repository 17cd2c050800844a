#include "ledger/ui/RecordWindow.h"

#include "ledger/ui/RecordFilterDialog.h"
#include "masterdata/ui/ThresholdReachedDialog.h"
#include "store/Formats.h"
#include "store/TextLimits.h"
#include "store/ui/BookGrid.h"
#include "store/ui/ChildWindow.h"
#include "store/ui/LookupCombo.h"
#include "store/ui/MenuHint.h"
#include "store/ui/Navigator.h"
#include "store/ui/RunAction.h"

#include <QAction>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace zqb {
namespace {

const QString kDeleteQuestion = QStringLiteral("确认要删除吗？该删除将不可恢复！");
constexpr int kNameLength = kMaxNameLength;

bool isName(Field key)
{
    return key == Field::Category || key == Field::Counterparty || key == Field::Account || key == Field::ToAccount
           || key == Field::Member;
}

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

RecordWindow::RecordWindow(const WindowContext& context, const RecordKind& kind, RecordWindowSpec spec,
                           QWidget* parent)
    : QWidget(parent), m_context(context), m_kind(kind), m_spec(std::move(spec))
{
    setObjectName(m_spec.objectName);
    setWindowTitle(m_spec.caption);

    m_grid = new BookGrid(m_context, this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setTitleSort(true);
    m_grid->setAccessibleName(m_spec.caption);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &BookGrid::currentRowChanged, this, [this](int row) {
        if (m_state == State::Browse)
            showRow(row);
    });

    m_group = new QGroupBox(m_spec.groupCaption, this);
    m_group->setObjectName(QStringLiteral("GroupBox1"));
    buildPanel(m_group);
    // The totals line stays readable while the panel is disabled.
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("LabelCount"));
    m_sum = new QLabel(this);
    m_sum->setObjectName(QStringLiteral("LabelSum"));
    m_sum->setMinimumWidth(m_sum->fontMetrics().horizontalAdvance(QStringLiteral("合计： -999,999,999,999.99")));

    auto makeButton = [this](const QString& text, const char* name) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        return button;
    };
    m_navigator = new Navigator(m_grid, this);
    m_new = makeButton(QStringLiteral("新增（&N）"), "ButNew");
    m_med = makeButton(QStringLiteral("修改（&E）"), "ButEdit");
    m_save = makeButton(QStringLiteral("保存（&S）"), "ButSave");
    m_saveEdit = makeButton(QStringLiteral("保存（&S）"), "ButSaveEdit");
    m_cancel = makeButton(QStringLiteral("取消（&C）"), "ButCancel");
    m_delete = makeButton(QStringLiteral("删除（&D）"), "ButDelete");
    m_query = makeButton(QStringLiteral("查询（&Q）"), "ButQuery");
    m_exit = makeButton(QStringLiteral("退出（&X）"), "ButExit");
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_navigator);
    bar->addSpacing(12);
    bar->addWidget(m_count);
    bar->addSpacing(24);
    bar->addWidget(m_sum);
    bar->addStretch();
    for (QPushButton* button : { m_new, m_med, m_save, m_saveEdit, m_cancel, m_delete, m_query, m_exit })
        bar->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(menuHint(m_grid, this));
    layout->addWidget(m_group);
    layout->addLayout(bar);

    connect(m_new, &QPushButton::clicked, this, &RecordWindow::ButNewClick);
    connect(m_med, &QPushButton::clicked, this, &RecordWindow::ButMedClick);
    connect(m_save, &QPushButton::clicked, this, &RecordWindow::ButSaveClick);
    connect(m_saveEdit, &QPushButton::clicked, this, &RecordWindow::ButSaveEditClick);
    connect(m_cancel, &QPushButton::clicked, this, &RecordWindow::ButCanClick);
    connect(m_delete, &QPushButton::clicked, this, &RecordWindow::ButDelClick);
    connect(m_query, &QPushButton::clicked, this, &RecordWindow::ButQueryClick);
    connect(m_exit, &QPushButton::clicked, this, &RecordWindow::ButExiClick);
    buildMenu();

    // FormCreate: the lists of the boxes, the opening filter, the list.
    refillLookups();
    m_filter = initialFilter(m_kind, *m_context.state, m_context.seams.clock->today());
    Ref();
    setState(State::Browse);
}

void RecordWindow::buildPanel(QGroupBox* group)
{
    auto* form = new QGridLayout(group);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    int cell = 0;
    for (const RecordField& f : m_spec.fields) {
        auto* label = new QLabel(f.label, group);
        QWidget* inputWidget = nullptr;
        QWidget* placed = nullptr;
        const QString name = QStringLiteral("Field%1").arg(int(f.key));
        if (f.key == Field::Date || isName(f.key)) {
            auto* display = new QLineEdit(group);
            display->setReadOnly(true);
            display->setObjectName(name + QStringLiteral("Text"));
            display->setAccessibleName(f.label);
            if (f.key == Field::Date) {
                m_date = new QDateEdit(m_context.seams.clock->today(), group);
                m_date->setDisplayFormat(kDateFormat);
                m_date->setCalendarPopup(true);
                inputWidget = m_date;
            } else {
                auto* box = new LookupCombo(*m_context.dm, f.pick, group, true);
                box->lineEdit()->setMaxLength(kNameLength);
                // Narrowing follows the user's typing only, never the window
                // filling the box (a disabled account must not turn into
                // an enabled one of a longer name on 修改).
                box->narrowWhileTyping(m_context);
                inputWidget = box;
            }
            m_displays.insert(f.key, display);
            placed = display;
        } else {
            auto* edit = new QLineEdit(group);
            if (f.key == Field::Amount)
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), edit));
            inputWidget = placed = edit;
        }
        inputWidget->setObjectName(name);
        inputWidget->setAccessibleName(f.label);
        label->setBuddy(inputWidget);
        m_inputs.insert(f.key, inputWidget);
        // Two fields a line; the remark takes a whole line.
        const bool wide = f.key == Field::Remark;
        if (wide && cell % 2)
            ++cell;
        const int row = cell / 2, column = (cell % 2) * 2;
        form->addWidget(label, row, column);
        form->addWidget(placed, row, column + 1, 1, wide ? 3 : 1);
        // The display and the input share the cell, one shown at a time; both
        // stay beside the label, which a screen reader takes as the input's name.
        if (placed != inputWidget)
            form->addWidget(inputWidget, row, column + 1, 1, wide ? 3 : 1);
        cell += wide ? 2 : 1;
    }
}

void RecordWindow::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    const QDate today = m_context.seams.clock->today();
    for (const FilterCommand& command : m_spec.filters) {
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
            if (m_state == State::Browse)
                setFilter(filter());
        });
        if (!m_firstFilter)
            m_firstFilter = action;
    }
    if (m_spec.deleteAll) {
        m_menu->addSeparator();
        m_menu->addAction(makeItem(QStringLiteral("全部删除 &D"), QStringLiteral("D2"), [this] { D2Click(); }));
    }
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->exec(m_grid->viewport()->mapToGlobal(at)); });
}

QAction* RecordWindow::makeItem(const QString& text, const QString& objectName, std::function<void()> run)
{
    auto* action = new QAction(text, m_menu);
    action->setObjectName(objectName);
    connect(action, &QAction::triggered, this, [this, run] {
        if (m_state == State::Browse)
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

QVariant RecordWindow::current(const QString& caption) const
{
    return m_grid->cell(caption);
}

void RecordWindow::refillLookups()
{
    runRead(m_context, [this] {
        for (const RecordField& f : m_spec.fields)
            if (isName(f.key))
                m_context.dm->refill(f.pick);
    });
}

QList<PickKind> RecordWindow::unlistedNames(const RecordValues& values) const
{
    QList<PickKind> unlisted;
    RecordValues copy = values;
    for (const RecordField& f : m_spec.fields) {
        if (!isName(f.key))
            continue;
        const QString* name = valueOf(copy, f.key);
        if (name && !m_context.dm->lookup(f.pick)->stringList().contains(name->trimmed()))
            unlisted << f.pick;
    }
    return unlisted;
}

void RecordWindow::refillAfterSave(const QList<PickKind>& unlisted, bool countsRaised)
{
    const QString& code = m_context.state->thePX;
    const bool countOrder = code == QLatin1String("1") || code == QLatin1String("3");
    runRead(m_context, [&] {
        QList<PickKind> done;
        for (const RecordField& f : m_spec.fields) {
            if (!isName(f.key) || done.contains(f.pick))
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
    m_grid->showList(recordListQuery(m_kind, *m_context.state, m_filter));
    RecordTotals totals;
    runRead(m_context,
            [&] { totals = recordTotals(m_kind, m_grid->listModel()->query(), m_context.dm->book()); });
    m_count->setText(QStringLiteral("记账： %1").arg(totals.count));
    m_sum->setText(QStringLiteral("合计： %1").arg(moneyText(totals.sum)));
    if (m_state == State::Browse)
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

void RecordWindow::setState(State state)
{
    m_state = state;
    const bool browse = state == State::Browse;
    m_group->setEnabled(!browse);
    for (auto it = m_displays.cbegin(); it != m_displays.cend(); ++it) { // myBool
        it.value()->setVisible(browse);
        m_inputs.value(it.key())->setVisible(!browse);
    }
    m_new->setEnabled(browse);
    m_med->setEnabled(browse);
    m_save->setVisible(state != State::Edit);
    m_save->setEnabled(state == State::New);
    m_saveEdit->setVisible(state == State::Edit);
    m_saveEdit->setEnabled(state == State::Edit);
    m_cancel->setEnabled(!browse);
    m_delete->setEnabled(browse);
    m_query->setEnabled(browse);
    m_grid->setEnabled(browse);
    m_navigator->setEnabled(browse);
    emit stateChanged(state);
}

void RecordWindow::showRow(int row)
{
    for (const RecordField& f : m_spec.fields) {
        const QVariant value = m_grid->cell(row, f.caption);
        if (QLineEdit* display = m_displays.value(f.key))
            display->setText(value.toString());
        else if (auto* edit = qobject_cast<QLineEdit*>(m_inputs.value(f.key)))
            edit->setText(f.key == Field::Amount && !value.isNull() && row >= 0
                              ? QString::number(value.toDouble(), 'f', 2)
                              : value.toString());
    }
}

RecordValues RecordWindow::typed() const
{
    RecordValues values;
    for (const RecordField& f : m_spec.fields) {
        QString* target = valueOf(values, f.key);
        QWidget* widget = m_inputs.value(f.key);
        if (!target)
            continue;
        if (auto* picker = qobject_cast<QDateEdit*>(widget))
            *target = picker->date().toString(kDateFormat);
        else if (auto* box = qobject_cast<LookupCombo*>(widget))
            *target = box->text();
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            *target = edit->text();
    }
    return values;
}

void RecordWindow::setTyped(const RecordValues& values, bool withDate)
{
    RecordValues copy = values;
    for (const RecordField& f : m_spec.fields) {
        const QString* value = valueOf(copy, f.key);
        QWidget* widget = m_inputs.value(f.key);
        if (!value)
            continue;
        if (auto* picker = qobject_cast<QDateEdit*>(widget)) {
            const QDate date = QDate::fromString(*value, kDateFormat);
            if (withDate && date.isValid())
                picker->setDate(date);
        } else if (auto* box = qobject_cast<LookupCombo*>(widget)) {
            // A stored name longer than the typing limit shows whole.
            if (QLineEdit* line = box->lineEdit(); line && line->maxLength() < value->size())
                line->setMaxLength(int(value->size()));
            box->setText(*value);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->setText(*value);
        }
    }
}

void RecordWindow::ButNewClick()
{
    setState(State::New);
    // The date picker keeps its last value; the names come from the book's
    // default items, the boxes without one keep what they show.
    RecordValues defaults = defaultValues(m_kind, *m_context.state);
    for (const RecordField& f : m_spec.fields) {
        QString* value = valueOf(defaults, f.key);
        if (!value)
            continue;
        if (auto* box = qobject_cast<LookupCombo*>(m_inputs.value(f.key))) {
            const bool hasDefault = ((f.key == Field::Category || f.key == Field::Counterparty) && m_kind.defaultCategory)
                                    || (f.key == Field::Account && m_kind.defaultAccount)
                                    || (f.key == Field::Member && m_kind.defaultMember);
            if (hasDefault)
                box->setText(*value);
        } else if (auto* edit = qobject_cast<QLineEdit*>(m_inputs.value(f.key))) {
            edit->clear();
        }
    }
    if (m_date)
        m_date->setFocus();
}

void RecordWindow::ButMedClick()
{
    if (m_grid->cell(m_spec.fields.first().caption).toString().isEmpty())
        return;
    std::optional<RecordValues> stored;
    if (!runRead(m_context, [&] { stored = loadRecord(m_kind, m_grid->currentId()); }) || !stored)
        return;
    m_snapshot = *stored;
    setState(State::Edit);
    setTyped(m_snapshot, true);
    if (m_date)
        m_date->setFocus();
}

void RecordWindow::ButSaveClick()
{
    RecordValues values = typed();
    const QList<PickKind> unlisted = unlistedNames(values);
    if (runAction(m_context, [&] { return saveNew(m_kind, values, *m_context.dm); }, m_inputs) != Outcome::Done)
        return;
    refillAfterSave(unlisted, m_kind.countsUse);
    setState(State::Browse);
    Ref();
    m_grid->selectId(values.id);
    m_new->setFocus();
    afterNewSaved(values);
}

void RecordWindow::ButSaveEditClick()
{
    RecordValues values = typed();
    values.id = m_snapshot.id;
    const QList<PickKind> unlisted = unlistedNames(values);
    if (runAction(m_context, [&] { return saveEdit(m_kind, values, m_snapshot, *m_context.dm); }, m_inputs)
        != Outcome::Done)
        return;
    refillAfterSave(unlisted, false);
    setState(State::Browse);
    Ref();
    m_grid->selectId(values.id);
}

void RecordWindow::ButCanClick()
{
    setState(State::Browse);
    showRow(m_grid->currentRow());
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
    if (!m_context.seams.messages->question(kDeleteQuestion, QStringLiteral("删除")))
        return;
    const int row = m_grid->currentRow();
    if (runAction(m_context, [&] { return removeRecord(m_kind, id, *m_context.dm); }) != Outcome::Done)
        return;
    Ref();
    m_grid->setCurrentRow(std::min(row, m_grid->rowCount() - 1));
}

void RecordWindow::D2Click()
{
    if (m_grid->rowCount() == 0)
        return;
    if (!m_context.seams.messages->question(kDeleteQuestion, QStringLiteral("删除"))) {
        Ref();
        return;
    }
    const ListQuery listed = m_grid->listModel()->query();
    // A long delete shows its progress and keeps the window painting.
    QProgressDialog progress(QStringLiteral("正在删除……"), QString(), 0, m_grid->rowCount(), this);
    progress.setWindowTitle(m_spec.caption);
    progress.setMinimumDuration(500);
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

void RecordWindow::ButExiClick()
{
    closeChildWindow(this);
}

void RecordWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The monthly reminders of the kind, once per opening, after the window shows.
    if (!m_kind.reminderKind.isEmpty())
        QMetaObject::invokeMethod(
            this, [this] { showReminders(m_context, m_kind.reminderKind, this); }, Qt::QueuedConnection);
}

void RecordWindow::closeEvent(QCloseEvent* event)
{
    if (m_context.main)
        m_context.main->refreshOverview();
    QWidget::closeEvent(event);
}

} // namespace zqb
