#pragma once
// The named lists of a book as data: where each keeps its names, how its
// messages read, and every table and column that carries one of its names,
// so a rename is one loop over a table of targets.
#include "store/Refusal.h"
#include "store/DataModule.h"

#include <QString>

#include <functional>
#include <vector>

namespace zqb {

struct RenameTarget {
    const char* table;
    const char* column;
    const char* kindWord = nullptr; // only rows whose kindColumn holds kindWord
    const char* kindColumn = "PType"; // UPlan's kind; the bill rules' theKind
};

struct NamedList {
    const char* table;        // "InD", "OutD", "TD", "PD", "SFamily", "SAccount"
    const char* nameColumn;   // "IName" ...
    PickKind pick;            // the shared lookup refilled after a change
    QString word;             // "收入类别", "姓名", "账户名称" ...
    QString emptyMessage;     // "收入类别不能为空！请重新录入！"
    QString duplicateMessage; // "收入类别添加重复！"
    std::vector<RenameTarget> renames; // in the order a rename visits them
    const char* defaultColumn;         // the SMRX default item column this list feeds
    bool zeroCountOnAdd = false;       // counterparties
    const char* capColumn = nullptr;   // "theMC" for OutD
};

const NamedList& familyList();
const NamedList& accountList();
const NamedList& inList();
const NamedList& outList();
const NamedList& tzList();
const NamedList& peopleList();

// Rewrites oldName to newName in every target of the list for the current
// book, in the book's default items (SMRX) and, once committed, in the
// open-book state.
// Refused with the list's duplicate message when another entry of the book
// already has newName. Joins the caller's transaction.
Checked renameEntry(const NamedList& list, const QString& oldName, const QString& newName, DataModule& dm);

// The save of an edited entry: the rename across the list's targets, then
// storeRow() for the entry's own row, in one transaction; the list's lookup
// and the open-book defaults follow once the commit has succeeded.
Checked saveRenamedEntry(const NamedList& list, const QString& oldName, const QString& newName, DataModule& dm,
                         const std::function<void()>& storeRow);

} // namespace zqb
