#pragma once
// Another program reading the data file: a second connection that holds its
// read lock until released, so a COMMIT on the program's connection cannot
// finish and fails with SQLITE_BUSY, after every statement of the action went
// through.
#include "store/Database.h"

#include <QString>

#include <sqlite3.h>

namespace zqb::test {

class HeldRead {
public:
    explicit HeldRead(const QString& file)
    {
        // The program's connection would wait five seconds for the lock.
        Database::exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(m_db, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    }
    ~HeldRead()
    {
        release();
        sqlite3_close(m_db);
    }
    HeldRead(const HeldRead&) = delete;
    HeldRead& operator=(const HeldRead&) = delete;

    void release()
    {
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    sqlite3* m_db = nullptr;
};

} // namespace zqb::test
