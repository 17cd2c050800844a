#pragma once
// A database file made by an earlier version receives what the schema has
// gained since: the tables of its "added after the first release" section
// that the file lacks, and every index of the schema it lacks or holds over
// other columns. Run by Database::open, once per file: later opens find
// nothing to do and only read.
#include <QString>

namespace zqb {

// On the open connection, in one transaction. A file that cannot take them
// (read-only, full disk) still opens as it is: what needs a missing table
// then fails with its own message.
void upgradeSchema();

// The tables added after the first release: a file made before may lack
// them (a restored backup gets them empty).
bool isLaterTable(const QString& name);

} // namespace zqb
