#pragma once
// The four lists of one layout: income, expense and investment categories
// and counterparties (IncomeCategoriesWindow, ExpenseCategoriesWindow, InvestmentCategoriesWindow, PeopleWindow).
#include "masterdata/MasterLists.h"
#include "store/ListQuery.h"

namespace zqb {

struct EntryInput {
    QString name;
    QString remark;
    QString cap; // theMC as typed, expense categories only; "" = no cap
};

// Name, code, hidden book, remark, state, hidden ID, count (and the cap), in
// the book's pick-list order.
ListQuery entryListQuery(const NamedList& list, const BookState& state);

// Checks in order (name empty, name taken in the book, cap not a number),
// then inserts the entry enabled with its pinyin code.
Checked addEntry(const NamedList& list, const EntryInput& input, DataModule& dm);

// Renames across the list's targets when the name changed, then stores the
// row with its pinyin code recomputed.
Checked saveEntry(const NamedList& list, qint64 id, const EntryInput& input, const QString& oldName, DataModule& dm);

// Removes the row only; records and plans that name it stay as they are.
void deleteEntry(const NamedList& list, qint64 id);
// The same, and the shared lookup of the list refilled.
void deleteEntry(const NamedList& list, qint64 id, DataModule& dm);

} // namespace zqb
