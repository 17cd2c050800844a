#pragma once
// A large book for the benchmarks: twenty years of a household's money in one
// database file made from the real schema, plus a small second book in the
// same file so that every timed statement also has to skip rows of another
// book. Generation is deterministic (fixed seed); the file is cached.
//
// The large book holds exactly 1,000,000 rows of records and journal:
//   records 489,995: OutTable 300,000, InTable 110,000, ChangeT 20,000,
//                    Borrow 8,000, BorrowR 12,000, Debt 8,000, DebtR 12,000,
//                    TTable 8,000, TTableR 11,995 (principal only, no gain)
//   journal 510,005: 10 account openings, one line per record, and a second
//                    line per transfer (money leaves one account, reaches another)
// The small book "我家账簿1" holds 2,500 records (2025-2026) and 2,602 lines.
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zqb::bench {

// Raised whenever the generated book changes shape, so that a cached file made
// by an older generator is made again.
inline constexpr int kLargeBookVersion = 7; // 7: category indexes carry the amount

inline constexpr const char* kLargeBookName = "我家账簿";
inline constexpr const char* kSmallBookName = "我家账簿1";

inline constexpr std::array<const char*, 4> kMembers = {"张伟", "李娜", "张子涵", "张雨轩"};

// The default lists of a new book (the book operations' own), as C strings
// for the generator's prepared statements.
const std::vector<const char*>& incomeCategories();
const std::vector<const char*>& expenseCategories();
const std::vector<const char*>& investmentCategories();

struct BookCounts {
    std::int64_t inRecords = 0;
    std::int64_t outRecords = 0;
    std::int64_t transfers = 0;
    std::int64_t borrows = 0;
    std::int64_t borrowReturns = 0;
    std::int64_t debts = 0;
    std::int64_t debtReturns = 0;
    std::int64_t investments = 0;
    std::int64_t investmentReturns = 0;
    std::int64_t journalLines = 0;
    // Totals in cents, for checking that statements of one book see only it.
    std::int64_t inCents = 0;
    std::int64_t outCents = 0;

    std::int64_t records() const
    {
        return inRecords + outRecords + transfers + borrows + borrowReturns + debts + debtReturns + investments +
               investmentReturns;
    }
};

struct LargeBook {
    std::string file;
    bool reused = false;          // taken from the cache instead of generated
    double generationSeconds = 0; // of the run that made the file
    BookCounts large;
    BookCounts small;
};

// The cached book in folder (large.zqk), generated when missing, when the
// generator version changed, or when RetPY's answers changed (thePY codes).
LargeBook ensureLargeBook(const std::string& folder);

// Writes a fresh book into file (through a partial file renamed at the end).
LargeBook generateLargeBook(const std::string& file);

// Re-counts both books from the file; throws std::runtime_error when a count or
// a total differs from what the generator wrote.
void verifyBooks(const LargeBook& book);

// Points the program's one shared connection at file, opening it when it is
// closed (a benchmark before may have closed it) or on another file. Every
// benchmark calls this before it runs ours, so none depends on another's state.
void useShared(const std::string& file);

// Chinese names of 2-6 characters made from common characters.
std::vector<QString> sampleNames(int count, std::uint64_t seed);

} // namespace zqb::bench
