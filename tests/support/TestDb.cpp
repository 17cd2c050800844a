#include "TestDb.h"

#include "schema_text.h"

#include <QDir>
#include <sqlite3.h>

#include <stdexcept>

namespace zqb::test {

void createDatabase(const QString& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot create test database");
    char* error = nullptr;
    const int rc = sqlite3_exec(db, kSchemaText, nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("schema failed: " + message);
}

TestDb::TestDb()
{
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    QDir(dir.path()).mkpath(QStringLiteral("Data"));
    file = dir.filePath(QStringLiteral("Data/db.zqk"));
    createDatabase(file);
    Database::open(file);
    state.programFolder = dir.path();
    state.startDate = clock.today().toString(QStringLiteral("yyyy-MM-dd"));
    dm = std::make_unique<DataModule>(state, clock);
}

TestDb::~TestDb()
{
    dm.reset();
    Database::close();
}

void TestDb::openBook(const QString& name)
{
    Database::exec(QStringLiteral("INSERT INTO SBook (BName, BPass, BDate, thePX, theJZPX) SELECT ?, '', ?, 5, 3 "
                                  "WHERE NOT EXISTS (SELECT 1 FROM SBook WHERE BName = ?)"),
                   {name, state.startDate, name});
    state.bookName = name;
}

QStringList TestDb::rows(const QString& sql, const QVariantList& values) const
{
    QStringList lines;
    for (const QStringList& row : Database::rows(sql, values))
        lines << row.join(QLatin1Char('|'));
    return lines;
}

} // namespace zqb::test
