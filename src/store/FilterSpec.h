#pragma once
// One filter row as data: a check box and its input, and the condition a
// ticked row gives. Query descriptions (QtCore) hold them; FilterGroup
// (store/ui) shows them.
#include "store/ListQuery.h"
#include "store/DataModule.h"

#include <QString>
#include <QStringList>

namespace zqb {

struct FilterSpec {
    enum Kind {
        DateRange, // two pickers "至：" between; from a month back, to today
        Pick,      // editable lookup box that narrows while the user types
        Lookup,    // lookup box, choose only
        Contains,  // text box; the text anywhere in the column
        Choice,    // fixed choices (editable, as typed)
    };
    QString caption = {};    // the check box: "收入日期", "备        注"
    Kind kind = Contains;
    QString expression = {}; // a program constant: "IDate", "BorrowR.AName"
    PickKind pick = PickKind::Family; // Pick and Lookup
    QStringList choices = {}; // Choice; the first is the default text
    int maxLength = 0;       // typing limit of the input; 0 none
    bool ticked = false;     // the box's first state
    QString name = {};       // object names "Check<name>" and the input's
};

// A row with the fields most rows set; the others keep their defaults.
FilterSpec filterRow(const QString& caption, FilterSpec::Kind kind, const QString& expression, const QString& name,
                     PickKind pick = PickKind::Family);

// The condition a ticked row gives: a date range (text = from), equality,
// or the text anywhere in the column (% and _ as text).
Condition filterCondition(const FilterSpec& filter, const QString& text, const QString& to = {});

} // namespace zqb
