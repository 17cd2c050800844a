#pragma once
// Unpacking an archive (myUnZip) so that nothing lands outside its place:
// every entry is checked before anything is written, the whole archive is
// unpacked into a staging folder, and only then are the files moved into the
// destination, one rename each, the old ones aside until all are in place.
#include <QString>
#include <QStringList>

#include <functional>

namespace zqb::updater {

enum class UnzipResult {
    Done,
    Damaged, // not a zip archive, or an entry that does not read back intact
    Refused, // an entry that would write outside its place
    Failed, // the staging folder or a move into place failed; the old files are back
    Mixed, // a move failed and not every old file could be put back
};

// Asked for each file that already exists at its target, with the entry's
// name; true replaces it, false keeps the old file.
using ReplaceQuestion = std::function<bool(const QString& name)>;

struct UnzipTarget {
    QString destination; // the folder the entries are unpacked into
    QString programFolder; // Data/ and Backup/ below it are never written
    QString stagingParent; // where the staging folder is made (same file system)
    QStringList replaceWithoutAsking; // entry names replaced without the question
};

// Why an entry name is refused, or empty when it is fine: an absolute path,
// a drive letter, "..", a backslash, an empty or blank part. Names that land
// on Data/, Backup/ or a lock file of the program folder are refused later.
QString refusalOfEntryName(const QString& name);

UnzipResult myUnZip(const QString& archive, const UnzipTarget& target, const ReplaceQuestion& ask);

// The question's text as the archive reader asks it.
QString replaceQuestionText(const QString& name);
inline const QString kReplaceCaption = QStringLiteral("File Exists Alert");

} // namespace zqb::updater
