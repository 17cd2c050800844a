/*
 * Builds a titled group of labelled inputs from EntryField descriptions and moves their contents
 * in and out as text keyed by field. The EntryField builders all start from text(); the
 * constructor then turns each description into widgets and records them in maps that share the
 * field as key: inputs, browsing texts and button groups. Reading and writing look among the
 * button groups first and otherwise go by the input's class. showRow() writes only the browsing
 * text where a field has one, so the input behind it needs its own setValue() before the user
 * edits it.
 */
#include "store/ui/EntryForm.h"

#include "store/Formats.h"
#include "store/ui/BookGrid.h"
#include "store/ui/LookupCombo.h"
#include "store/ui/WindowContext.h"

#include <QButtonGroup>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace zqb {
namespace {

// A field's own pattern wins over the one of its kind; an empty result means the constructor sets
// no validator. The kind patterns limit the characters, not their order, and the star lets the
// field be emptied.
QString typingPattern(const EntryField& f)
{
    if (!f.pattern.isEmpty())
        return f.pattern;
    if (f.kind == EntryField::Amount)
        return QStringLiteral("[-0-9.]*");
    if (f.kind == EntryField::Digits)
        return QStringLiteral("[0-9]*");
    return {};
}

// The kinds that own a second, read-only widget. The constructor adds an entry to m_texts for
// exactly these, and setEntering() swaps the two widgets.
bool hasText(const EntryField& f)
{
    return f.kind == EntryField::Date || f.kind == EntryField::Name;
}

} // namespace

// The base of the other builders: it leaves kind at Text and the rest at the defaults, and each of
// them then changes only what sets its kind apart.
EntryField EntryField::text(Field key, QString label, QString caption, int maxLength, QString note)
{
    EntryField f;
    f.key = key;
    f.label = std::move(label);
    f.caption = std::move(caption);
    f.maxLength = maxLength;
    f.note = std::move(note);
    return f;
}

EntryField EntryField::amount(Field key, QString label, QString caption, int maxLength, QString note)
{
    EntryField f = text(key, std::move(label), std::move(caption), maxLength, std::move(note));
    f.kind = Amount;
    return f;
}

EntryField EntryField::digits(Field key, QString label, QString caption, int maxLength)
{
    EntryField f = text(key, std::move(label), std::move(caption), maxLength);
    f.kind = Digits;
    return f;
}

EntryField EntryField::date(Field key, QString label, QString caption)
{
    EntryField f = text(key, std::move(label), std::move(caption));
    f.kind = Date;
    return f;
}

// The limit is passed as 0 because the constructor reads none for a Pick.
EntryField EntryField::lookup(Field key, QString label, QString caption, PickKind pick, QString note)
{
    EntryField f = text(key, std::move(label), std::move(caption), 0, std::move(note));
    f.kind = Pick;
    f.pick = pick;
    return f;
}

EntryField EntryField::name(Field key, QString label, QString caption, PickKind pick, int maxLength)
{
    EntryField f = text(key, std::move(label), std::move(caption), maxLength);
    f.kind = Name;
    f.pick = pick;
    return f;
}

// The caption stays empty, so showRow() passes the field by and browsing never changes the pick.
EntryField EntryField::choice(Field key, QString label, QStringList choices, int defaultChoice)
{
    EntryField f = text(key, std::move(label), QString());
    f.kind = Choice;
    f.choices = std::move(choices);
    f.defaultChoice = defaultChoice;
    return f;
}

// Works on a copy, so it can be chained to a builder's result and leaves the original description
// as it was.
EntryField EntryField::named(QString input, QString browsingText) const
{
    EntryField f = *this;
    f.objectName = std::move(input);
    f.textName = std::move(browsingText);
    return f;
}

void setLimitedText(QLineEdit* edit, const QString& text, int limit)
{
    // The limit must be raised before the text is set, or QLineEdit would cut it. With a limit of
    // 10, a text of 12 characters gives 12, and a later one of 4 brings the limit back to 10.
    if (limit > 0)
        edit->setMaxLength(std::max<int>(limit, int(text.size())));
    edit->setText(text);
}

EntryForm::EntryForm(const WindowContext& context, const QString& title, QList<EntryField> fields, QWidget* parent,
                     int columns)
    : QGroupBox(title, parent), m_fields(std::move(fields))
{
    auto* form = new QGridLayout(this);
    form->setColumnStretch(1, 1);
    // The second stretch goes to the note column in a one-column form, and to the second pair's
    // input column otherwise.
    form->setColumnStretch(columns == 1 ? 2 : 3, 1);
    int cell = 0;
    for (const EntryField& f : std::as_const(m_fields)) {
        auto* label = new QLabel(f.label, this);
        QWidget* placed = nullptr;
        // Without a name of its own the field is called after its key's number: a key of value 5
        // gives "Field5", and its browsing text "Field5Text".
        const QString name = f.objectName.isEmpty() ? QStringLiteral("Field%1").arg(int(f.key)) : f.objectName;
        QWidget* input = nullptr;
        if (hasText(f)) {
            auto* shown = new QLineEdit(this);
            shown->setReadOnly(true);
            shown->setObjectName(f.textName.isEmpty() ? name + QStringLiteral("Text") : f.textName);
            shown->setAccessibleName(f.label);
            if (f.kind == EntryField::Date) {
                auto* picker = new QDateEdit(QDate(1980, 1, 1), this);
                picker->setDisplayFormat(kDateFormat);
                picker->setCalendarPopup(true);
                input = picker;
            } else {
                auto* box = new LookupCombo(*context.dm, f.pick, this, true);
                // Applied without a test for 0, unlike the plain text below, so a Name needs a
                // limit above 0 to leave room for typing.
                box->lineEdit()->setMaxLength(f.maxLength);
                // Narrowing follows the user's typing only, never the form
                // filling the box (a disabled account must not turn into
                // an enabled one of a longer name on 修改).
                box->narrowWhileTyping(context);
                input = box;
            }
            m_texts.insert(f.key, shown);
            placed = shown;
        } else if (f.kind == EntryField::Pick) {
            input = placed = new LookupCombo(*context.dm, f.pick, this);
        } else if (f.kind == EntryField::Choice) {
            auto* box = new QWidget(this);
            auto* line = new QHBoxLayout(box);
            line->setContentsMargins(0, 0, 0, 0);
            auto* buttons = new QButtonGroup(box);
            for (int i = 0; i < f.choices.size(); ++i) {
                auto* radio = new QRadioButton(f.choices.at(i), box);
                radio->setObjectName(name + QStringLiteral("_%1").arg(i));
                // The button's id is the index of its choice; that is how defaultChoice finds its
                // button below.
                buttons->addButton(radio, i);
                line->addWidget(radio);
            }
            line->addStretch();
            if (QAbstractButton* first = buttons->button(f.defaultChoice))
                first->setChecked(true);
            m_choices.insert(f.key, buttons);
            input = buttons->button(f.defaultChoice);
            placed = box;
        } else {
            auto* edit = new QLineEdit(this);
            if (f.maxLength > 0)
                edit->setMaxLength(f.maxLength);
            if (const QString pattern = typingPattern(f); !pattern.isEmpty())
                edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
            input = placed = edit;
        }
        // Radio buttons already have an object name with their index and are read out by their own
        // captions. For the others the "&" of the label only marks the shortcut key and is dropped
        // from the spoken name.
        if (input && f.kind != EntryField::Choice) {
            input->setObjectName(name);
            input->setAccessibleName(QString(f.label).remove(u'&'));
        }
        label->setBuddy(input);
        m_inputs.insert(f.key, input);

        // The browsing text and the input share the cell, one shown at a
        // time; both stay beside the label, which a screen reader takes as
        // the input's name.
        auto place = [&](int row, int column, int span) {
            form->addWidget(placed, row, column, 1, span);
            if (placed != input)
                form->addWidget(input, row, column, 1, span);
        };
        // One field a row: label, input, note. A wide field takes over the note's column only when
        // it has no note.
        if (columns == 1) {
            const int row = cell++;
            form->addWidget(label, row, 0);
            place(row, 1, f.wide && f.note.isEmpty() ? 2 : 1);
            if (!f.note.isEmpty()) {
                auto* note = new QLabel(f.note, this);
                note->setStyleSheet(QStringLiteral("color: #505050;"));
                form->addWidget(note, row, 2);
            }
            continue;
        }
        // A wide field starts a line of its own and fills it.
        if (f.wide && cell % columns)
            cell += columns - cell % columns;
        // Each cell covers two grid columns, label and input. With two columns, cell 3 lands in
        // row 1 at grid column 2. A wide field due at cell 3 is moved on to cell 4, so it starts
        // row 2 at column 0, its input spans 3 columns, and the next field gets cell 6.
        const int row = cell / columns, column = (cell % columns) * 2;
        form->addWidget(label, row, column);
        place(row, column + 1, f.wide ? columns * 2 - 1 : 1);
        cell += f.wide ? columns : 1;
    }
}

// The choices come first because their entry in m_inputs is a single radio button, which says
// nothing about the pick. A choice gives the caption of the checked button, not its index. A date
// field gives a date even after clearValue(), since the picker keeps one. An unknown key gives an
// empty string.
QString EntryForm::value(Field key) const
{
    if (QButtonGroup* group = m_choices.value(key)) {
        QAbstractButton* checked = group->checkedButton();
        return checked ? checked->text() : QString();
    }
    QWidget* widget = m_inputs.value(key);
    if (auto* combo = qobject_cast<LookupCombo*>(widget))
        return combo->text();
    if (auto* picker = qobject_cast<QDateEdit*>(widget))
        return picker->date().toString(kDateFormat);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    return {};
}

void EntryForm::setValue(Field key, const QString& text)
{
    if (QButtonGroup* group = m_choices.value(key)) {
        // An exclusive group refuses to uncheck its checked button, so a text that matches no
        // caption leaves the pick as it was. When one matches, checking it releases the former
        // pick, whichever of the two comes first in the loop.
        for (QAbstractButton* button : group->buttons())
            button->setChecked(button->text() == text);
        return;
    }
    QWidget* widget = m_inputs.value(key);
    if (auto* combo = qobject_cast<LookupCombo*>(widget)) {
        // A stored name longer than the typing limit shows whole.
        if (QLineEdit* line = combo->lineEdit(); line && line->maxLength() < text.size())
            line->setMaxLength(int(text.size()));
        combo->setText(text);
    } else if (auto* picker = qobject_cast<QDateEdit*>(widget)) {
        // A text that is not a date in kDateFormat, an empty one included, leaves the picker
        // alone, yet the browsing text still takes it as it stands.
        const QDate date = QDate::fromString(text, kDateFormat);
        if (date.isValid())
            picker->setDate(date);
        if (QLineEdit* shown = m_texts.value(key))
            shown->setText(text);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        // The limit is looked up again from the description, because the edit's own maxLength may
        // have been raised by an earlier long value.
        for (const EntryField& f : m_fields)
            if (f.key == key)
                setLimitedText(edit, text, f.maxLength);
    }
}

EntryValues EntryForm::values() const
{
    EntryValues values;
    for (const EntryField& f : m_fields)
        values.insert(f.key, value(f.key));
    return values;
}

// Keys the form has no field for are skipped, and fields missing from the map keep their contents.
void EntryForm::setValues(const EntryValues& values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (m_inputs.contains(it.key()))
            setValue(it.key(), it.value());
}

void EntryForm::clearValue(Field key)
{
    if (m_choices.contains(key))
        return;
    // Going through setValue() would not empty a picker, so only its browsing text is cleared. The
    // constructor makes that text for every date, hence no null test.
    if (qobject_cast<QDateEdit*>(m_inputs.value(key))) {
        m_texts.value(key)->clear();
        return;
    }
    // For a name this empties the input only; its browsing text is a separate widget and is
    // cleared after it.
    setValue(key, QString());
    if (QLineEdit* shown = m_texts.value(key))
        shown->clear();
}

void EntryForm::clear()
{
    for (const EntryField& f : std::as_const(m_fields))
        clearValue(f.key);
}

void EntryForm::showRow(const BookGrid& grid, int row)
{
    for (const EntryField& f : std::as_const(m_fields)) {
        if (f.caption.isEmpty())
            continue;
        const QVariant value = grid.cell(row, f.caption);
        // A date or name stops here: its input keeps what it held.
        if (QLineEdit* shown = m_texts.value(f.key)) {
            shown->setText(value.toString());
            continue;
        }
        // An empty cell must stay empty; converted, it would show as "0.00". A filled one such as
        // 12.5 becomes "12.50".
        const bool number = f.cents && row >= 0 && !value.isNull() && !value.toString().isEmpty();
        setValue(f.key, number ? QString::number(value.toDouble(), 'f', 2) : value.toString());
    }
}

// The constructor leaves both widgets of a date or name in one cell, so this must run before the
// form is first seen. Disabling the group box disables every input in it.
void EntryForm::setEntering(bool entering)
{
    setEnabled(entering);
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        it.value()->setVisible(!entering);
        m_inputs.value(it.key())->setVisible(entering);
    }
}

void EntryForm::focusFirst()
{
    if (!m_fields.isEmpty())
        if (QWidget* first = input(m_fields.first().key))
            first->setFocus();
}

} // namespace zqb
