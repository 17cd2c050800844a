/*
 * Gives each test its own program folder and a database built from the schema text. The
 * constructor creates the file, opens the static Database on it and only then makes the
 * DataModule, which works with the same state and clock the test can change. openBook and rows
 * name no connection: they go through Database and rely on that opening. fileRows bypasses it with
 * a Qt connection of its own.
 */
#include "TestDb.h"

#include "schema_text.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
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
    // The text belongs to SQLite, so it is copied before being freed, and the handle is closed
    // before a failure is thrown.
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("schema failed: " + message);
}

QList<QStringList> fileRows(const QString& file, const QString& sql, const QVariantList& values)
{
    static const QString kConnection = QStringLiteral("zqb-test-file-rows");
    QList<QStringList> rows;
    {
        QSqlDatabase peek = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        peek.setDatabaseName(file);
        peek.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (peek.open()) {
            QSqlQuery query(peek);
            query.prepare(sql);
            for (const QVariant& value : values)
                query.addBindValue(value);
            query.exec();
            while (query.next()) {
                QStringList row;
                for (int i = 0; i < query.record().count(); ++i)
                    row << query.value(i).toString();
                rows << row;
            }
        }
        peek.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed; the block
    // above has destroyed both.
    QSqlDatabase::removeDatabase(kConnection);
    return rows;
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
    // The name is bound twice, as value and for the check, so reopening a book adds no second row.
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
