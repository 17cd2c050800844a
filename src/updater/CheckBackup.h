#pragma once
// The copy of the family's database taken before every check.
#include <QDate>
#include <QString>

namespace zqb::updater {

// Backup/<yyyyMMdd>db.zqk under the program folder for today.
QString checkBackupFile(const QString& programFolder, const QDate& today);

// A consistent snapshot of Data/db.zqk (SQLite's backup API, never a raw
// copy of a file another program may be writing) into checkBackupFile,
// written beside and renamed over it. False when it failed; an earlier file
// of the day then stays as it was.
bool backupBeforeCheck(const QString& programFolder, const QDate& today);

} // namespace zqb::updater
