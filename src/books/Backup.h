#pragma once
// Backups are consistent snapshots taken by SQLite itself, never a raw copy of
// the file the program has open; a restore checks the chosen file first and
// swaps it in atomically.
#include "store/BookState.h"

#include <QString>
#include <QStringList>

namespace zqb {

// The tables a file must hold to be a database of this system.
QStringList requiredTables();

// Writes a snapshot of the committed state of the open database to target,
// replacing an existing file only once the snapshot is complete. Refuses the
// database file itself as target.
bool snapshotDatabase(const QString& target);

// The backup at exit: Backup/<startDate>.zqk under the program folder,
// replacing a backup of the same day. False on failure; nothing is shown.
bool autoBackupAtExit(const QString& programFolder, const QString& startDate);

// The backup dialog's switch: "是" or "否" into the open-book state and into
// theB of the SBase row with ID 1. Throws DbError.
void saveAutoBackup(BookState& state, bool on);

// Refused: the chosen file is no database of this system (missing, not
// SQLite, damaged, tables missing); nothing was touched.
// Failed: the swap or the reopen failed; the previous file is back in place.
enum class RestoreOutcome { Restored, Refused, Failed };

// Whether file is an intact database of this system, opened read-only.
bool isSystemDatabase(const QString& file);

// Replaces databaseFile (the file of the shared connection) with a copy of
// backupFile and reopens the shared connection on it. The previous file is
// kept beside it as <databaseFile>.before-restore.
RestoreOutcome restoreDatabase(const QString& backupFile, const QString& databaseFile);

QString keptAsideFile(const QString& databaseFile);

} // namespace zqb
