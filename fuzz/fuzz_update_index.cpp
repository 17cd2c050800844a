// Any bytes as the update index and as the installation record: the INI
// reader, the index's sections, its issue date and the choice of newer
// archives must hold up, and an index that is not signed never verifies.
#include "updater/IniFile.h"
#include "updater/UpdateIndex.h"
#include "updater/UpdaterSettings.h"
#include "updater/Verify.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace zqb::updater;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const IniFile ini = IniFile::parse(bytes);

    const QList<IndexEntry> index = readIndex(ini);
    for (const IndexEntry& entry : index)
        if (!entry.date.isValid() || !isPlainFileName(entry.name) || !isSha256Text(entry.sha256))
            std::abort(); // readIndex lets through only what it promises
    const QDate issued = acceptedIssue(ini, ini, kReleaseDate);
    if (issued.isValid() && (issued < kReleaseDate || (recordedIssue(ini).isValid() && issued < recordedIssue(ini))))
        std::abort();
    for (const IndexEntry& entry : newerEntries(index, ini, kReleaseDate))
        if (entry.date < kReleaseDate || entry.date <= recordedDate(ini, entry.name))
            std::abort();

    // What the record writer makes of it reads back to the same values.
    IniFile record = ini;
    record.setValue(kIssueRecord, kIssueKey, writeDate(kReleaseDate));
    if (IniFile::parse(record.text()).value(kIssueRecord, kIssueKey) != writeDate(kReleaseDate))
        std::abort();

    // The bytes as a signature of themselves, under the maker's key.
    if (verifyIndex(bytes, bytes.left(64), decodePublicKey(kMakerPublicKey)))
        std::abort();
    return 0;
}
