#pragma once
// Name ordering the way a Chinese reader expects (pinyin, numbers by value).
#include <QString>

struct sqlite3;

namespace zqb {

// Defines that ordering on a connection as the collation "PINYIN"; the
// program's connection has it, and so can a bare one that must order names
// the same way. Throws DbError.
void registerPinyinOrder(sqlite3* db);
// The same ordering on two texts: < 0, 0 or > 0.
int comparePinyin(const QString& a, const QString& b);

} // namespace zqb
