#pragma once
// The "查询条件" group of the query, statistics, report and journal windows:
// one row per filter, a check box beside its input. Changing an input ticks
// its box (a picker, typing, choosing an entry); the ticked rows give the
// conditions, joined with AND, every value bound.
#include "store/ListQuery.h"
#include "store/TfrmDM.h"
#include "store/ui/WindowContext.h"

#include <QDate>
#include <QGroupBox>
#include <QList>

class QCheckBox;
class QDateEdit;

namespace zqb {

struct FilterSpec {
    enum Kind {
        DateRange, // two pickers "至：" between; from a month back, to today
        Pick,      // editable lookup box that narrows while the user types
        Lookup,    // lookup box, choose only
        Contains,  // text box; the text anywhere in the column
        Choice,    // fixed choices (editable, as typed)
    };
    QString caption;       // the check box: "收入日期", "备        注"
    Kind kind = Contains;
    QString expression;    // a program constant: "IDate", "BorrowR.AName"
    PickKind pick = PickKind::Family; // Pick and Lookup
    QStringList choices = {}; // Choice; the first is the default text
    int maxLength = 0;     // typing limit of the input; 0 none
    bool ticked = false;   // the box's first state
    QString name = {};     // object names "Check<name>" and the input's
};

class FilterGroup : public QGroupBox {
    Q_OBJECT
public:
    FilterGroup(const WindowContext& context, const QList<FilterSpec>& specs, QWidget* parent = nullptr,
                const QString& title = QStringLiteral("查询条件"));

    // The ticked rows' conditions, in row order.
    QList<Condition> conditions() const;

    int rowOf(const QString& caption) const; // -1 when absent
    QCheckBox* check(const QString& caption) const;
    QWidget* input(const QString& caption) const;
    bool isTicked(const QString& caption) const;
    void setTicked(const QString& caption, bool ticked);
    // The text of a Pick, Lookup, Contains or Choice row.
    QString text(const QString& caption) const;
    // Sets the text (a name not in a lookup list picks nothing) and ticks.
    void setText(const QString& caption, const QString& text);

    // The pickers of the first date row, whether ticked or not (export titles
    // carry them either way); today a month back and today without one.
    QDate from() const;
    QDate to() const;
    void setRange(const QDate& from, const QDate& to);

signals:
    void edited(); // any input changed by the user

private:
    QWidget* makeInput(const FilterSpec& spec, QCheckBox* check);

    WindowContext m_context;
    QList<FilterSpec> m_specs;
    QList<QCheckBox*> m_checks;
    QList<QWidget*> m_inputs;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
};

} // namespace zqb
