#include "common/DatabaseCopy.h"

#include <sqlite3.h>

namespace zqb {

bool copyDatabase(sqlite3* source, const QString& target, const std::function<void()>& tick)
{
    sqlite3* destination = nullptr;
    if (sqlite3_open_v2(target.toUtf8().constData(), &destination, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        sqlite3_close(destination);
        return false;
    }
    // Only a writer in the middle of its commit holds us off, and that never
    // lasts long.
    sqlite3_busy_timeout(destination, 2000);
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", source, "main");
    if (!backup) {
        sqlite3_close(destination);
        return false;
    }
    int step = SQLITE_OK;
    if (tick) {
        while ((step = sqlite3_backup_step(backup, 1024)) == SQLITE_OK)
            tick();
    } else {
        step = sqlite3_backup_step(backup, -1);
    }
    const int finish = sqlite3_backup_finish(backup);
    return sqlite3_close(destination) == SQLITE_OK && step == SQLITE_DONE && finish == SQLITE_OK;
}

} // namespace zqb
