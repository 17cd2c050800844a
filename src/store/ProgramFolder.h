#pragma once
// Where things live in the program folder (a portable installation).
#include <QString>

namespace zqb {

// The database file.
inline const QString kDataFile = QStringLiteral("Data/db.zqk");
// The reminder sound.
inline const QString kSoundFile = QStringLiteral("Music/1.mp3");
// The automatic backups and the files restores replaced.
inline const QString kBackupFolder = QStringLiteral("Backup");

} // namespace zqb
