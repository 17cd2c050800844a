#pragma once
// Name ordering the way a Chinese reader expects (pinyin, numbers by value).
#include <QString>

#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace zqb {

// Defines that ordering on a connection as the collation "PINYIN"; the
// program's connection has it, and so can a bare one that must order names
// the same way. Throws DbError.
void registerPinyinOrder(sqlite3* db);
// The same ordering on two texts: < 0, 0 or > 0.
int comparePinyin(const QString& a, const QString& b);
// A key per text, UTF-8 as the engine holds it: keys compared as bytes order
// their texts as the collation does (the empty text's key is empty, before
// every other). None when the ordering engine could not be opened.
std::optional<std::string> pinyinSortKey(std::string_view utf8);

} // namespace zqb
