/*
 * Makes the inputs the step dialogs share and turns them back into a StepInput. A dialog keeps the
 * boxes in a StepFields, lays them out with addLines(), and calls input() and widgets() when
 * saving. input() dereferences the five pointers, so they must be set by then.
 */
#include "ledger/ui/StepParts.h"

#include "store/Formats.h"
#include "store/ui/LookupCombo.h"

#include <QDateEdit>
#include <QGridLayout>

namespace zqb::steps {

QDateEdit* dateEdit(QWidget* parent, const QDate& today)
{
    auto* edit = new QDateEdit(today, parent);
    edit->setObjectName(QStringLiteral("DateTimePicker1"));
    edit->setDisplayFormat(kDateFormat);
    edit->setCalendarPopup(true);
    return edit;
}

LookupCombo* nameBox(DataModule& dm, PickKind kind, QWidget* parent)
{
    auto* box = new LookupCombo(dm, kind, parent);
    box->setObjectName(kind == PickKind::Account ? QStringLiteral("ComAccount") : QStringLiteral("ComFamily"));
    return box;
}

void refillNames(DataModule& dm)
{
    dm.refill(PickKind::Account);
    dm.refill(PickKind::Family);
}

void addLines(QGridLayout* grid, QWidget* parent, std::initializer_list<std::pair<QString, QWidget*>> lines)
{
    int line = 0;
    for (const auto& [label, field] : lines) {
        field->setMinimumWidth(220);
        grid->addWidget(buddyLabel(label, field, parent), line, 0);
        grid->addWidget(field, line++, 1);
    }
}

StepInput StepFields::input() const
{
    // Positional, so the order must match the members of StepInput; the date leaves as text in
    // kDateFormat.
    return { date->date().toString(kDateFormat), amount->text(), account->text(), member->text(), remark->text() };
}

FieldWidgets StepFields::widgets() const
{
    // Date and remark have no entry, so a refusal has no box to focus for them.
    return { { Field::Amount, amount }, { Field::Account, account }, { Field::Member, member } };
}

} // namespace zqb::steps
