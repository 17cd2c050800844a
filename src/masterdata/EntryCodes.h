#pragma once
// The two hand corrections every list shares: an entry's pinyin code and its
// use count, by table and row ID.
#include "store/Refusal.h"

#include <QString>

namespace zqb {

// thePY stored exactly as typed (no upper-casing); lasts until the entry is
// next saved from its own window. Tables: SFamily, PD, SAccount, InD, OutD, TD.
Checked setPinyinCode(const QString& table, qint64 id, const QString& code);

// theCount from digits only, at most six. Tables: SAccount, InD, OutD, TD, PD.
Checked setUseCount(const QString& table, qint64 id, const QString& countText);

inline constexpr int kMaxPinyinCodeLength = 20;
inline constexpr int kMaxUseCountDigits = 6;

} // namespace zqb
