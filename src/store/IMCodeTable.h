#pragma once
#include <cstdint>

// The Mandarin reading of every double-byte GBK code; the data lives in the
// generated IMCodeTable.cpp (scripts/gen_pinyin_table.py).
namespace zqb::imcode {

// Lead bytes 0x81-0xFE, trail bytes 0x40-0xFE (the unused 0x7F column too).
inline constexpr int kRowLength = 0xFE - 0x40 + 1;
inline constexpr int kReadingCount = (0xFE - 0x81 + 1) * kRowLength;

// Where a double-byte code sits in kReading, or -1 outside the table.
constexpr int readingIndex(unsigned lead, unsigned trail)
{
    if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE)
        return -1;
    return int(lead - 0x81) * kRowLength + int(trail - 0x40);
}

// Toneless lower-case syllables, ü written "v"; kSyllables[0] is the empty
// reading, so kSyllables[kReading[i]] is always valid.
extern const int kSyllableCount;
extern const char* const kSyllables[];
extern const std::uint16_t kReading[kReadingCount];

// FNV-1a over the code point each code with a reading was decoded to when the
// table was generated (0 for the others), to check the decoding at run time
// is the same.
extern const std::uint32_t kDecodedHash;

} // namespace zqb::imcode
