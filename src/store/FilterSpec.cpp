/*
 * Fills filter rows from their common fields and later picks, by the row's kind, which condition
 * builder receives its expression and text.
 */
#include "store/FilterSpec.h"

namespace zqb {

FilterSpec filterRow(const QString& caption, FilterSpec::Kind kind, const QString& expression, const QString& name,
                     PickKind pick)
{
    FilterSpec spec;
    spec.caption = caption;
    spec.kind = kind;
    spec.expression = expression;
    spec.pick = pick;
    spec.name = name;
    return spec;
}

Condition filterCondition(const FilterSpec& filter, const QString& text, const QString& to)
{
    switch (filter.kind) {
    case FilterSpec::DateRange: return rangeCondition(filter.expression, text, to);
    case FilterSpec::Contains: return containsCondition(filter.expression, text);
    // Pick, Lookup and Choice end here; as with Contains, the to argument is ignored.
    default: return equalCondition(filter.expression, text);
    }
}

} // namespace zqb
