#pragma once
// Where things live in the program folder. A portable installation's program
// folder is the folder of the program file; a packaged one's is the user's
// data folder, laid out the same way.
#include <QString>

namespace zqb {

// The database file.
inline const QString kDataFile = QStringLiteral("Data/db.zqk");
// The reminder sound.
inline const QString kSoundFile = QStringLiteral("Music/1.mp3");
// The automatic backups and the files restores replaced.
inline const QString kBackupFolder = QStringLiteral("Backup");
// The updater's downloads.
inline const QString kUpdateFolder = QStringLiteral("Update");

// Beside the program file of a packaged installation: its files belong to
// the system's package manager.
inline const QString kPackagedMarker = QStringLiteral("packaged");
// A packaged installation's program folder, under the desktop's data folder
// (~/.local/share).
inline const QString kUserFolderName = QStringLiteral("zhuqiaobao");
// The installer step that makes an empty Data/db.zqk, beside the program file.
inline const QString kInstallerStep = QStringLiteral("zqb-initdb");

} // namespace zqb
