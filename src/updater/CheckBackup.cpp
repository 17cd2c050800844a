/*
 * Takes a snapshot of the database under the program folder into one backup file per day. The
 * source is opened read-only and copied into a uniquely named temporary beside the target, which
 * is renamed over the target only once the copy has succeeded. A second run on the same day thus
 * replaces that day's file.
 */
#include "updater/CheckBackup.h"

#include "common/DatabaseCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace zqb::updater {
namespace {

class Handle {
public:
    explicit Handle(const QString& file, int flags)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK) {
            // sqlite3_open_v2 usually hands back a connection even when it fails, so it is closed
            // here; the null left behind is how get() reports the failure.
            sqlite3_close(m_db);
            m_db = nullptr;
        } else {
            sqlite3_busy_timeout(m_db, 2000);
        }
    }
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    sqlite3* get() const { return m_db; }
    bool close()
    {
        const bool ok = !m_db || sqlite3_close(m_db) == SQLITE_OK;
        m_db = nullptr;
        return ok;
    }

private:
    sqlite3* m_db = nullptr;
};

} // namespace

QString checkBackupFile(const QString& programFolder, const QDate& today)
{
    return QDir(programFolder).filePath(QStringLiteral("Backup/") + today.toString(QStringLiteral("yyyyMMdd"))
        + QStringLiteral("db.zqk"));
}

bool backupBeforeCheck(const QString& programFolder, const QDate& today)
{
    const QString source = QDir(programFolder).filePath(QStringLiteral("Data/db.zqk"));
    const QString target = checkBackupFile(programFolder, today);
    if (!QFileInfo(source).isFile() || QFileInfo(target).isDir())
        return false;
    Handle reader(source, SQLITE_OPEN_READONLY);
    if (!reader.get())
        return false;
    // Named as Account names its temporaries, so its start-up tidies one
    // left by a crash.
    QString part;
    {
        // This scope only reserves a unique name: the file is closed at its end, before
        // copyDatabase is given the path, and with auto-remove off it stays on disk.
        QTemporaryFile file(target + QStringLiteral(".XXXXXX.part"));
        file.setAutoRemove(false);
        if (!file.open())
            return false;
        part = file.fileName();
    }
    std::error_code error;
    const bool ok = copyDatabase(reader.get(), part);
    if (ok)
        std::filesystem::rename(std::filesystem::path(part.toStdU16String()),
            std::filesystem::path(target.toStdU16String()), error);
    if (!ok || error) {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
        return false;
    }
    return true;
}

} // namespace zqb::updater
