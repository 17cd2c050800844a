// Feeds arbitrary bytes to the bill reader as a CSV bill: decoded, split,
// recognised or guessed as a statement, and read into entries. Every input
// ends in a table or a message, within the reader's limits.
#include "import/BillFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const zqb::BillTableResult read = zqb::parseBillCsv(bytes);
    if (!read.table) {
        if (read.error.isEmpty())
            std::abort();
        return 0;
    }
    if (read.table->rows.size() > zqb::kBillMaxRows || read.table->rows.size() != read.table->lines.size())
        std::abort();
    for (const QStringList& row : read.table->rows)
        if (row.size() > zqb::kBillMaxColumns)
            std::abort();
    const zqb::BillLayout layout = zqb::recogniseBill(*read.table).value_or(zqb::guessStatement(*read.table));
    const zqb::BillEntries entries = zqb::readBillEntries(*read.table, layout);
    if (entries.error.isEmpty() == entries.entries.isEmpty())
        std::abort();
    // A remembered column map reads back as itself.
    const zqb::BillColumns again = zqb::BillColumns::fromText(layout.columns.toText());
    if (again.toText() != layout.columns.toText())
        std::abort();
    return 0;
}
