#pragma once
// A sheet column's letters, as a spreadsheet names it: 0 → "A", 25 → "Z",
// 26 → "AA". The export writes cell references with it, the import names a
// cell in its messages.
#include <string>

namespace zqb {

inline std::string sheetColumnLetters(long long column)
{
    std::string name;
    for (long long n = column + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), char('A' + (n - 1) % 26));
    return name;
}

} // namespace zqb
