#pragma once
// Reading one page of a list. A list in the order of a name column (a
// category, an account, a member) has few names and many rows: its names
// are learnt once per listing, and each page then reads only the rows of the
// names it covers instead of sorting every row of the book for the first
// five hundred.
#include "store/ListQuery.h"
#include "store/ListRows.h"

#include <optional>

namespace zqb {

struct NameCounts {
    QStringList names;                    // in the list's order
    QList<std::optional<qint64>> counts;  // rows of each name, counted when first needed
};

// Rows [offset, offset + limit) of the list (limit -1: to the end), every
// value as the engine gives it. `names` keeps what one page learnt for the
// pages after it; reset it when the list or the data changes. Throws DbError.
//
// With `after`, a list whose order is plain columns ending in the row ID
// seeks: a non-empty `after` (the sort key of the row before the page, as
// the previous call left it) starts the page right after that row instead
// of skipping `offset` rows, and every call leaves the key of its last row
// there (empty when the order cannot be sought). Name-ordered pages of a
// set length keep their own way; the rest of such a list (limit -1) seeks.
ListRows readListPage(const ListQuery& query, const QString& book, qsizetype offset, qsizetype limit,
                                 std::optional<NameCounts>& names, QVariantList* after = nullptr);

// Puts rows read with the query's columns (all of them, in any order) into
// the query's order, as readListPage would read them. False, changing
// nothing, unless that order is plain columns of the rows ending in the row
// ID, in the pinyin order or the columns' own.
bool sortListRows(ListRows& rows, const ListQuery& query);

} // namespace zqb
