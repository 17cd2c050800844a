#pragma once
// The "查询条件" group of the query, statistics, report and journal windows:
// one row per filter, a check box beside its input. Changing an input ticks
// its box (a picker, typing, choosing an entry); the ticked rows give the
// conditions, joined with AND, every value bound. The group fills its lookup
// lists when it is built.
#include "store/FilterSpec.h"
#include "store/ListQuery.h"
#include "store/ui/WindowContext.h"

#include <QDate>
#include <QGroupBox>
#include <QList>

class QCheckBox;
class QDateEdit;

namespace zqb {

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
