#pragma once
// The longest texts the program writes or lets the user type, counted like a
// line edit's maxLength (UTF-16 units). Entry fields and the restore check
// both read them here.

namespace zqb {

// Book, member, account, category and counterparty names, and a member's
// relation.
inline constexpr int kMaxNameLength = 20;
// A remark typed in a window.
inline constexpr int kMaxRemarkLength = 50;
// A remark of a record or journal line: the spreadsheet import writes up to 60.
inline constexpr int kMaxRecordRemarkLength = 60;
// A date "yyyy-mm-dd".
inline constexpr int kMaxDateLength = 10;
// A note's title and its list summary (240 bytes of GBK, never more units).
inline constexpr int kMaxNoteTitleLength = 50;
inline constexpr int kMaxNoteSummaryLength = 240;
// Pinyin initials as generated from a name (symbols may spell out words).
inline constexpr int kMaxPinyinLength = 255;
// A bill row's transaction number (or date, time, amount and counterparty)
// and its source; a bill rule's text and value (a bank layout's headings and
// its column map are the longest).
inline constexpr int kMaxBillKeyLength = 200;
inline constexpr int kMaxBillSourceLength = 20;
inline constexpr int kMaxBillRuleLength = 2000;

} // namespace zqb
