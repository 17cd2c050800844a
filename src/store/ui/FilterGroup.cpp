/*
 * Builds one row of check box and input per FilterSpec and turns the ticked rows into query
 * conditions. Specs, boxes and inputs sit in three lists with the same row index, and callers
 * reach a row by its caption through rowOf(). makeInput() connects each input to a shared slot
 * that ticks the row's box and emits edited(). The first date row is also kept in m_from and m_to,
 * which serve from(), to() and setRange().
 */
#include "store/ui/FilterGroup.h"

#include "store/Formats.h"
#include "store/ui/LookupCombo.h"
#include "store/ui/RunAction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace zqb {

namespace {

// Puts the two pickers in one widget, so that a date row has a single input like the others. The
// pickers come without a parent; adding them to this layout makes them children of this widget,
// where conditions() finds them.
struct DateRangeInput : QWidget {
    DateRangeInput(QWidget* parent, QDateEdit* from, QDateEdit* to) : QWidget(parent)
    {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(from);
        line->addWidget(new QLabel(QStringLiteral("至："), this));
        line->addWidget(to);
        line->addStretch();
    }
};

} // namespace

FilterGroup::FilterGroup(const WindowContext& context, const QList<FilterSpec>& specs, QWidget* parent,
                         const QString& title)
    : QGroupBox(title, parent), m_context(context), m_specs(specs)
{
    setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(this);
    grid->setColumnStretch(1, 1);
    // Every spec adds exactly one box and one input, which keeps the three lists in step; the
    // lookups by row depend on it.
    for (int row = 0; row < m_specs.size(); ++row) {
        const FilterSpec& spec = m_specs.at(row);
        auto* check = new QCheckBox(spec.caption, this);
        check->setObjectName(QStringLiteral("Check") + spec.name);
        check->setChecked(spec.ticked);
        QWidget* input = makeInput(spec, check);
        grid->addWidget(check, row, 0);
        grid->addWidget(input, row, 1);
        m_checks << check;
        m_inputs << input;
    }
    // The lists are read whenever a window opens, so the first window after a
    // login (or after another book's) offers this book's entries.
    QList<PickKind> picks;
    // Rows that share a pick kind cause one refill of it, not one each.
    for (const FilterSpec& spec : m_specs)
        if ((spec.kind == FilterSpec::Pick || spec.kind == FilterSpec::Lookup) && !picks.contains(spec.pick))
            picks << spec.pick;
    runRead(m_context, [&] {
        for (PickKind pick : picks)
            m_context.dm->refill(pick);
    });
}

QWidget* FilterGroup::makeInput(const FilterSpec& spec, QCheckBox* check)
{
    // For user changes. QLineEdit::textEdited and QComboBox::activated stay silent when code sets
    // a value, but QDateEdit::dateChanged does not, which is why setRange() has to block it.
    const auto tick = [this, check] {
        check->setChecked(true);
        emit edited();
    };
    switch (spec.kind) {
    case FilterSpec::DateRange: {
        const QDate today = m_context.seams.clock->today();
        // addMonths() falls back to the last day of a shorter month: on 31 March the range starts
        // on 28 or 29 February.
        auto* from = new QDateEdit(today.addMonths(-1));
        auto* to = new QDateEdit(today);
        // m_from is still null only for the first date row. That row gets the fixed names and
        // becomes the one from() and to() read; further ones are named after their spec.
        const bool first = !m_from;
        from->setObjectName(first ? QStringLiteral("DateFrom") : spec.name + QStringLiteral("From"));
        to->setObjectName(first ? QStringLiteral("DateTo") : spec.name + QStringLiteral("To"));
        for (QDateEdit* picker : { from, to }) {
            picker->setDisplayFormat(kDateFormat);
            picker->setCalendarPopup(true);
            // Connected once the start date is in place, so opening the window does not tick the
            // box.
            connect(picker, &QDateEdit::dateChanged, this, tick);
        }
        from->setAccessibleName(spec.caption);
        to->setAccessibleName(spec.caption + QStringLiteral(" 至："));
        if (first) {
            m_from = from;
            m_to = to;
        }
        auto* input = new DateRangeInput(this, from, to);
        input->setObjectName(QStringLiteral("Range") + spec.name);
        return input;
    }
    case FilterSpec::Pick:
    case FilterSpec::Lookup: {
        // A Pick can be typed into and narrows its list; a Lookup is only chosen from, so it gets
        // no typing limit and no textEdited connection.
        const bool typed = spec.kind == FilterSpec::Pick;
        auto* box = new LookupCombo(*m_context.dm, spec.pick, this, typed);
        box->setObjectName(QStringLiteral("Com") + spec.name);
        box->setAccessibleName(spec.caption);
        connect(box, &QComboBox::activated, this, tick);
        if (typed) {
            if (spec.maxLength > 0)
                box->lineEdit()->setMaxLength(spec.maxLength);
            connect(box->lineEdit(), &QLineEdit::textEdited, this, tick);
            box->narrowWhileTyping(m_context);
        }
        return box;
    }
    case FilterSpec::Choice: {
        auto* box = new QComboBox(this);
        box->setObjectName(QStringLiteral("Com") + spec.name);
        box->setAccessibleName(spec.caption);
        box->setEditable(true);
        box->addItems(spec.choices);
        if (spec.maxLength > 0)
            box->lineEdit()->setMaxLength(spec.maxLength);
        connect(box, &QComboBox::activated, this, tick);
        connect(box->lineEdit(), &QLineEdit::textEdited, this, tick);
        return box;
    }
    case FilterSpec::Contains:
        break;
    }
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("Edit") + spec.name);
    edit->setAccessibleName(spec.caption);
    if (spec.maxLength > 0)
        edit->setMaxLength(spec.maxLength);
    connect(edit, &QLineEdit::textEdited, this, tick);
    return edit;
}

// Only ticked rows count; no ticked row gives an empty list. The text is fetched by caption and
// rowOf() stops at the first match, so captions must be unique within a group.
QList<Condition> FilterGroup::conditions() const
{
    QList<Condition> out;
    for (int row = 0; row < m_specs.size(); ++row) {
        if (!m_checks.at(row)->isChecked())
            continue;
        const FilterSpec& spec = m_specs.at(row);
        if (spec.kind == FilterSpec::DateRange) {
            // The pickers come back in the order the layout took them: start date first, end date
            // second.
            const auto pickers = m_inputs.at(row)->findChildren<QDateEdit*>();
            out << filterCondition(spec, pickers.at(0)->date().toString(kDateFormat),
                                   pickers.at(1)->date().toString(kDateFormat));
        } else {
            out << filterCondition(spec, text(spec.caption));
        }
    }
    return out;
}

int FilterGroup::rowOf(const QString& caption) const
{
    for (int row = 0; row < m_specs.size(); ++row)
        if (m_specs.at(row).caption == caption)
            return row;
    return -1;
}

QCheckBox* FilterGroup::check(const QString& caption) const
{
    const int row = rowOf(caption);
    return row < 0 ? nullptr : m_checks.at(row);
}

QWidget* FilterGroup::input(const QString& caption) const
{
    const int row = rowOf(caption);
    return row < 0 ? nullptr : m_inputs.at(row);
}

bool FilterGroup::isTicked(const QString& caption) const
{
    QCheckBox* box = check(caption);
    return box && box->isChecked();
}

void FilterGroup::setTicked(const QString& caption, bool ticked)
{
    if (QCheckBox* box = check(caption))
        box->setChecked(ticked);
}

QString FilterGroup::text(const QString& caption) const
{
    QWidget* widget = input(caption);
    // LookupCombo is itself a QComboBox, so it must be tried first or its own text() would be
    // passed over. A date row matches none of the casts and gives an empty string.
    if (auto* lookup = qobject_cast<LookupCombo*>(widget))
        return lookup->text();
    if (auto* box = qobject_cast<QComboBox*>(widget))
        return box->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    return {};
}

void FilterGroup::setText(const QString& caption, const QString& value)
{
    QWidget* widget = input(caption);
    if (auto* lookup = qobject_cast<LookupCombo*>(widget))
        lookup->setText(value);
    else if (auto* box = qobject_cast<QComboBox*>(widget))
        box->setEditText(value);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(value);
    // Ticked explicitly, because setting an edit or a plain combo box from code does not fire the
    // signals that tick the box. An unknown caption changes nothing.
    setTicked(caption, true);
}

// The fallback is the same span a new date row starts with, so callers get a usable range from a
// group without dates.
QDate FilterGroup::from() const
{
    return m_from ? m_from->date() : m_context.seams.clock->today().addMonths(-1);
}

QDate FilterGroup::to() const
{
    return m_to ? m_to->date() : m_context.seams.clock->today();
}

void FilterGroup::setRange(const QDate& from, const QDate& to)
{
    // Both pickers are set together in makeInput(), so testing one covers the other.
    if (!m_from)
        return;
    // Set by the window, not the user: the box keeps its state.
    const QSignalBlocker blockFrom(m_from);
    const QSignalBlocker blockTo(m_to);
    m_from->setDate(from);
    m_to->setDate(to);
}

} // namespace zqb
