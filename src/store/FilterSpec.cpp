#include "store/FilterSpec.h"

namespace zqb {

Condition filterCondition(const FilterSpec& filter, const QString& text, const QString& to)
{
    switch (filter.kind) {
    case FilterSpec::DateRange: return rangeCondition(filter.expression, text, to);
    case FilterSpec::Contains: return containsCondition(filter.expression, text);
    default: return equalCondition(filter.expression, text);
    }
}

} // namespace zqb
