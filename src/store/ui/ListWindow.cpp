#include "store/ui/ListWindow.h"

#include "store/Formats.h"
#include "store/ui/BookGrid.h"
#include "store/ui/MenuHint.h"
#include "store/ui/ChildWindow.h"
#include "store/ui/LookupCombo.h"
#include "store/ui/Navigator.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zqb {
namespace {

const QString kDeleteQuestion = QStringLiteral("确认要删除吗？该删除将不可恢复！");

QString withoutAmpersand(QString text)
{
    return text.remove(QLatin1Char('&'));
}

} // namespace

FieldSpec FieldSpec::text(Field key, QString label, QString caption, int maxLength, QString note)
{
    FieldSpec f;
    f.key = key;
    f.label = std::move(label);
    f.caption = std::move(caption);
    f.maxLength = maxLength;
    f.note = std::move(note);
    return f;
}

FieldSpec FieldSpec::amount(Field key, QString label, QString caption, int maxLength, QString note)
{
    FieldSpec f = text(key, std::move(label), std::move(caption), maxLength, std::move(note));
    f.kind = Amount;
    return f;
}

FieldSpec FieldSpec::digits(Field key, QString label, QString caption, int maxLength)
{
    FieldSpec f = text(key, std::move(label), std::move(caption), maxLength);
    f.kind = Digits;
    return f;
}

FieldSpec FieldSpec::date(Field key, QString label, QString caption)
{
    FieldSpec f = text(key, std::move(label), std::move(caption));
    f.kind = Date;
    return f;
}

FieldSpec FieldSpec::lookup(Field key, QString label, QString caption, PickKind kind, QString note)
{
    FieldSpec f = text(key, std::move(label), std::move(caption), 0, std::move(note));
    f.kind = Pick;
    f.pick = kind;
    return f;
}

FieldSpec FieldSpec::choice(Field key, QString label, QStringList choices, int defaultChoice)
{
    FieldSpec f = text(key, std::move(label), QString());
    f.kind = Choice;
    f.choices = std::move(choices);
    f.defaultChoice = defaultChoice;
    return f;
}

void setLimitedText(QLineEdit* edit, const QString& text, int limit)
{
    if (limit > 0)
        edit->setMaxLength(std::max<int>(limit, int(text.size())));
    edit->setText(text);
}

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
        if (m_state == State::Browse)
            showRow(row);
    });
    connect(m_grid, &BookGrid::activated, this, [this] {
        if (!m_spec.doubleClick.isEmpty())
            runMenuItem(m_spec.doubleClick);
    });

    m_group = new QGroupBox(m_spec.groupCaption, this);
    m_group->setObjectName(QStringLiteral("GroupBox1"));
    buildFields(m_group);

    auto makeButton = [this](const QString& text, const char* name) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        button->setAutoDefault(false);
        return button;
    };
    m_navigator = new Navigator(m_grid, this);
    m_new = makeButton(QStringLiteral("新增（&N）"), "ButNew");
    if (!m_spec.editText.isEmpty())
        m_med = makeButton(m_spec.editText, "ButEdit");
    // Two buttons of one caption in one place: only the one of the mode shows.
    m_save = makeButton(QStringLiteral("保存（&S）"), "ButSave");
    m_saveEdit = makeButton(QStringLiteral("保存（&S）"), "ButSaveEdit");
    m_cancel = makeButton(QStringLiteral("取消（&C）"), "ButCancel");
    m_delete = makeButton(QStringLiteral("删除（&D）"), "ButDelete");
    m_exit = makeButton(QStringLiteral("退出（&X）"), "ButExit");

    auto* bar = new QHBoxLayout;
    bar->addWidget(m_navigator);
    bar->addStretch();
    for (QPushButton* button : { m_new, m_med, m_save, m_saveEdit, m_cancel, m_delete, m_exit })
        if (button)
            bar->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    if (m_spec.hasMenu)
        layout->addWidget(menuHint(m_grid, this));
    layout->addWidget(m_group);
    layout->addLayout(bar);

    connect(m_new, &QPushButton::clicked, this, &ListWindow::ButNewClick);
    if (m_med)
        connect(m_med, &QPushButton::clicked, this, &ListWindow::ButMedClick);
    connect(m_save, &QPushButton::clicked, this, &ListWindow::ButSaveClick);
    connect(m_saveEdit, &QPushButton::clicked, this, &ListWindow::ButSaveEditClick);
    connect(m_cancel, &QPushButton::clicked, this, &ListWindow::ButCanClick);
    connect(m_delete, &QPushButton::clicked, this, &ListWindow::ButDelClick);
    connect(m_exit, &QPushButton::clicked, this, &ListWindow::ButExitClick);
}

void ListWindow::buildFields(QGroupBox* group)
{
    auto* form = new QGridLayout(group);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(2, 1);
    int row = 0;
    for (const FieldSpec& f : m_spec.fields) {
        auto* label = new QLabel(f.label, group);
        QWidget* input = nullptr;
        QWidget* placed = nullptr;
        const QString name = QStringLiteral("Field%1").arg(int(f.key));
        switch (f.kind) {
        case FieldSpec::Pick: {
            auto* combo = new LookupCombo(*m_context.dm, f.pick, group);
            input = placed = combo;
            break;
        }
        case FieldSpec::Date: {
            auto* text = new QLineEdit(group);
            text->setReadOnly(true);
            text->setObjectName(name + QStringLiteral("Text"));
            auto* picker = new QDateEdit(QDate(1980, 1, 1), group);
            picker->setDisplayFormat(kDateFormat);
            picker->setCalendarPopup(true);
            auto* stack = new QStackedWidget(group);
            stack->addWidget(text);
            stack->addWidget(picker);
            stack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
            m_dateTexts.insert(f.key, text);
            m_dateStacks.insert(f.key, stack);
            input = picker;
            placed = stack;
            text->setAccessibleName(f.label);
            break;
        }
        case FieldSpec::Choice: {
            auto* box = new QWidget(group);
            auto* line = new QHBoxLayout(box);
            line->setContentsMargins(0, 0, 0, 0);
            auto* buttons = new QButtonGroup(box);
            for (int i = 0; i < f.choices.size(); ++i) {
                auto* radio = new QRadioButton(f.choices.at(i), box);
                radio->setObjectName(name + QStringLiteral("_%1").arg(i));
                buttons->addButton(radio, i);
                line->addWidget(radio);
            }
            line->addStretch();
            if (QAbstractButton* first = buttons->button(f.defaultChoice))
                first->setChecked(true);
            m_choices.insert(f.key, buttons);
            input = buttons->button(f.defaultChoice);
            placed = box;
            break;
        }
        default: {
            auto* edit = new QLineEdit(group);
            if (f.maxLength > 0)
                edit->setMaxLength(f.maxLength);
            if (f.kind == FieldSpec::Amount)
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), edit));
            else if (f.kind == FieldSpec::Digits)
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
            input = placed = edit;
            break;
        }
        }
        if (input && f.kind != FieldSpec::Choice) {
            input->setObjectName(name);
            input->setAccessibleName(withoutAmpersand(f.label));
        }
        label->setBuddy(input);
        m_widgets.insert(f.key, input);
        m_limits.insert(f.key, f.maxLength);
        form->addWidget(label, row, 0);
        form->addWidget(placed, row, 1);
        if (!f.note.isEmpty()) {
            auto* note = new QLabel(f.note, group);
            note->setStyleSheet(QStringLiteral("color: #505050;"));
            form->addWidget(note, row, 2);
        }
        ++row;
    }
}

void ListWindow::start()
{
    Ref();
    setState(State::Browse);
}

void ListWindow::Ref()
{
    m_grid->showList(listQuery());
    if (m_state == State::Browse)
        showRow(m_grid->currentRow());
}

void ListWindow::setState(State state)
{
    m_state = state;
    const bool browse = state == State::Browse;
    m_group->setEnabled(!browse);
    m_new->setEnabled(browse);
    if (m_med)
        m_med->setEnabled(browse);
    // Two save buttons of one caption in one place: the edit's shows while
    // browsing and editing, the new entry's while adding. Without an edit
    // the new entry's stands alone.
    m_save->setEnabled(state == State::Adding);
    m_save->setVisible(!m_med || state == State::Adding);
    m_saveEdit->setEnabled(state == State::Editing);
    m_saveEdit->setVisible(m_med && state != State::Adding);
    m_cancel->setEnabled(!browse);
    m_delete->setEnabled(browse);
    m_grid->setEnabled(browse);
    m_navigator->setEnabled(browse);
    for (QStackedWidget* stack : std::as_const(m_dateStacks))
        stack->setCurrentIndex(browse ? 0 : 1);
    emit stateChanged(state);
}

void ListWindow::showRow(int row)
{
    for (const FieldSpec& f : m_spec.fields) {
        if (f.caption.isEmpty())
            continue;
        const QString value = m_grid->cell(row, f.caption).toString();
        if (f.kind == FieldSpec::Date) {
            m_dateTexts.value(f.key)->setText(value);
            continue;
        }
        setTyped(f.key, value);
    }
}

void ListWindow::clearFields()
{
    for (const FieldSpec& f : m_spec.fields) {
        if (f.kind == FieldSpec::Choice)
            continue;
        if (f.kind == FieldSpec::Date) {
            // The picker keeps the date it showed last.
            m_dateTexts.value(f.key)->clear();
            continue;
        }
        setTyped(f.key, QString());
    }
}

QString ListWindow::typed(Field key) const
{
    if (QButtonGroup* group = m_choices.value(key)) {
        QAbstractButton* checked = group->checkedButton();
        return checked ? checked->text() : QString();
    }
    QWidget* widget = m_widgets.value(key);
    if (auto* combo = qobject_cast<LookupCombo*>(widget))
        return combo->text();
    if (auto* picker = qobject_cast<QDateEdit*>(widget))
        return picker->date().toString(kDateFormat);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    return {};
}

void ListWindow::setTyped(Field key, const QString& text)
{
    if (QButtonGroup* group = m_choices.value(key)) {
        for (QAbstractButton* button : group->buttons())
            button->setChecked(button->text() == text);
        return;
    }
    QWidget* widget = m_widgets.value(key);
    if (auto* combo = qobject_cast<LookupCombo*>(widget))
        combo->setText(text);
    else if (auto* picker = qobject_cast<QDateEdit*>(widget)) {
        const QDate date = QDate::fromString(text, kDateFormat);
        if (date.isValid())
            picker->setDate(date);
        if (QLineEdit* shown = m_dateTexts.value(key))
            shown->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        setLimitedText(edit, text, m_limits.value(key));
}

ListWindow::Typed ListWindow::typedValues() const
{
    Typed values;
    for (const FieldSpec& f : m_spec.fields)
        values.insert(f.key, typed(f.key));
    return values;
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
    if (!m_spec.fields.isEmpty())
        if (QWidget* first = m_widgets.value(m_spec.fields.first().key))
            first->setFocus();
}

Checked ListWindow::saveEdit(const Typed&, qint64, const QString&)
{
    return std::nullopt;
}

void ListWindow::ButNewClick()
{
    setState(State::Adding);
    clearFields();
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
    for (const FieldSpec& f : m_spec.fields)
        if (f.kind == FieldSpec::Date)
            setTyped(f.key, m_grid->cell(f.caption).toString());
    if (!m_spec.fields.isEmpty())
        if (QWidget* first = m_widgets.value(m_spec.fields.first().key))
            first->setFocus();
}

void ListWindow::ButSaveClick()
{
    const Typed values = typedValues();
    if (runAction(m_context, [&] { return saveNew(values); }, m_widgets) != Outcome::Done)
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
    const Typed values = typedValues();
    if (runAction(m_context, [&] { return saveEdit(values, m_editId, m_oldName); }, m_widgets) != Outcome::Done)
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
    if (!m_context.seams.messages->question(kDeleteQuestion, QStringLiteral("删除")))
        return;
    const qint64 id = m_grid->currentId();
    const int row = m_grid->currentRow();
    if (runAction(m_context, [&] { removeRow(id); }) != Outcome::Done)
        return;
    refillLookup();
    m_grid->showList(listQuery(), row);
    showRow(m_grid->currentRow());
}

void ListWindow::ButExitClick()
{
    closeChildWindow(this);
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
        if (m_state == State::Browse && itemAllowed(m_items.at(index).second))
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
