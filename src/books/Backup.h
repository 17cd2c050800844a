#pragma once
// Backups are consistent snapshots taken by SQLite itself, never a raw copy of
// the file the program has open. A restore trusts nothing in the chosen file
// but its rows, and those only as far as they keep the program's own rules:
// it builds a new database on the installation schema, copies the rows of
// the known tables into it and swaps that in atomically.
#include "store/BookState.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace zqb {

// The tables a file must hold to be a database of this system.
QStringList requiredTables();

// Writes a snapshot of the committed state of the open database to target,
// replacing an existing file only once the snapshot is complete. Refuses the
// database file itself as target.
bool snapshotDatabase(const QString& target);

// The backup at exit: Backup/<startDate>.zqk under the program folder,
// replacing a backup of the same day. Once it is written, only the
// kKeptAutomaticBackups newest automatic backups stay; nothing else in the
// folder is touched. False on failure (nothing is removed then); nothing is
// shown.
bool autoBackupAtExit(const QString& programFolder, const QString& startDate);

// How many automatic backups (one a day the program was left) stay.
inline constexpr int kKeptAutomaticBackups = 30;

// The automatic backups in backupFolder, newest first: the files named after
// a date of the calendar, <yyyy-mm-dd>.zqk.
QStringList automaticBackups(const QString& backupFolder);

// The backup dialog's switch: "是" or "否" into the open-book state and into
// theB of the SBase row with ID 1. Throws DbError.
void saveAutoBackup(BookState& state, bool on);

// Refused: the chosen file is no database of this system (missing, not
// SQLite, damaged, tables or columns missing, a row that does not fit the
// installation schema); nothing was touched.
// Failed: keeping the current file, the swap or the reopen failed; the
// previous file is back in place.
enum class RestoreOutcome { Restored, Refused, Failed };

// Whether file is an intact database of this system, opened read-only.
bool isSystemDatabase(const QString& file);

// A restore's progress: rows copied of all rows of the file (0 of 0 while
// the file is being checked). Called often, also while the engine works, so
// a window can keep painting; never after the restore returned.
using RestoreProgress = std::function<void(qint64 done, qint64 total)>;

// Replaces databaseFile (the file of the shared connection) with a database
// built on the installation schema from the rows of backupFile, and reopens
// the shared connection on it. The replaced state is kept in keptFolder as
// before-restore-<now as yyyyMMdd-HHmmss>.zqk; the five newest such files
// stay, older ones go. The new file gets the permissions of the old one.
// The rows are held to the program's rules: amounts within what a money
// field takes, texts no longer than the program writes, names unique within
// a book; a file without the installation rows (SBase, SAType) gets the
// installation's own. A file refused for one of these rules says why in
// reason; other refusals leave it empty.
RestoreOutcome restoreDatabase(const QString& backupFile, const QString& databaseFile, const QString& keptFolder,
                               const QDateTime& now, const RestoreProgress& progress = {},
                               QString* reason = nullptr);

// Whether restoreDatabase would take backupFile: its checks and its rebuild,
// into a temporary file in scratchFolder that is removed again. False also
// when the rebuild itself fails; reason as for restoreDatabase.
bool isRestorable(const QString& backupFile, const QString& scratchFolder, QString* reason = nullptr);

// How many replaced files a restore keeps.
inline constexpr int kKeptBeforeRestore = 5;

// The files kept by restores in keptFolder, newest first.
QStringList keptBeforeRestore(const QString& keptFolder);

// Removes the temporaries of interrupted backups and restores (*.part,
// *.restore and their journals) from Data/ and Backup/ under the program
// folder. Run at start-up; backups and restores also run it themselves.
void removeInterruptedLeftovers(const QString& programFolder);

} // namespace zqb
