#pragma once
// An older database file receives the tables and indexes added since it was
// made: the statements of the schema's "added after the first release"
// section whose table or index the file lacks, in one transaction.
namespace zqb {

// On the open connection. Throws DbError; nothing is added then.
void upgradeSchema();

} // namespace zqb
