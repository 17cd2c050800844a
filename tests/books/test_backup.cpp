#include "books/Backup.h"
#include "books/BookAdmin.h"

#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace zqb;
using namespace zqb::test;

namespace {

QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The book names stored in a database file, read through a connection of
// its own.
QStringList booksIn(const QString& file)
{
    QStringList books;
    {
        QSqlDatabase peek = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("peek"));
        peek.setDatabaseName(file);
        peek.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (peek.open()) {
            QSqlQuery query(QStringLiteral("SELECT BName FROM SBook ORDER BY ID"), peek);
            while (query.next())
                books << query.value(0).toString();
        }
        peek.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("peek"));
    return books;
}

class Backup : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return db.dir.filePath(relative); }
    QStringList filesIn(const QString& folder) const
    {
        return QDir(path(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    TestDb db;
};

TEST_F(Backup, TwoExitBackupsOnOneDayLeaveOneFileWithTheLaterState)
{
    db.openBook(QStringLiteral("早"));
    ASSERT_TRUE(autoBackupAtExit(db.folder(), db.state.startDate));
    db.openBook(QStringLiteral("晚"));
    ASSERT_TRUE(autoBackupAtExit(db.folder(), db.state.startDate));

    EXPECT_EQ(filesIn(QStringLiteral("Backup")), QStringList{QStringLiteral("2026-12-20.zqk")});
    const QString backup = path(QStringLiteral("Backup/2026-12-20.zqk"));
    EXPECT_TRUE(isSystemDatabase(backup));
    EXPECT_EQ(booksIn(backup), (QStringList{QStringLiteral("早"), QStringLiteral("晚")}));
}

TEST_F(Backup, ExitBackupMakesAMissingBackupFolder)
{
    ASSERT_FALSE(QDir(path(QStringLiteral("Backup"))).exists());
    EXPECT_TRUE(autoBackupAtExit(db.folder(), QStringLiteral("2027-01-02")));
    EXPECT_EQ(filesIn(QStringLiteral("Backup")), QStringList{QStringLiteral("2027-01-02.zqk")});
}

TEST_F(Backup, SnapshotHoldsOnlyCommittedData)
{
    db.openBook(QStringLiteral("已提交"));
    const QString target = path(QStringLiteral("mid.zqk"));
    {
        Transaction open;
        Database::exec(QStringLiteral("INSERT INTO SBook (BName) VALUES ('未提交')"));
        ASSERT_TRUE(snapshotDatabase(target));
    }
    EXPECT_TRUE(isSystemDatabase(target));
    EXPECT_EQ(booksIn(target), QStringList{QStringLiteral("已提交")});
    // The connection goes on working after the rolled-back action.
    EXPECT_EQ(Database::scalar(QStringLiteral("SELECT count(*) FROM SBook")).toInt(), 1);
}

TEST_F(Backup, SnapshotRefusesTargetsItCannotWriteSafely)
{
    const QByteArray live = bytesOf(db.file);
    // The open database file itself would be replaced under the connection.
    EXPECT_FALSE(snapshotDatabase(db.file));
    EXPECT_FALSE(snapshotDatabase(db.dir.filePath(QStringLiteral("Data/../Data/db.zqk"))));
    EXPECT_FALSE(snapshotDatabase(path(QStringLiteral("no/such/folder/x.zqk"))));
    EXPECT_FALSE(snapshotDatabase(path(QStringLiteral("Data"))));
    EXPECT_FALSE(snapshotDatabase(QString()));
    EXPECT_EQ(bytesOf(db.file), live);
    EXPECT_EQ(filesIn(QStringLiteral("Data")), QStringList{QStringLiteral("db.zqk")});
    db.openBook(QStringLiteral("仍可写"));
}

TEST_F(Backup, SnapshotReplacesAnEarlierBackup)
{
    const QString target = path(QStringLiteral("same.zqk"));
    writeBytes(target, "an older file in the way");
    ASSERT_TRUE(snapshotDatabase(target));
    EXPECT_TRUE(isSystemDatabase(target));
    EXPECT_EQ(filesIn(QString()), QStringList{QStringLiteral("same.zqk")});
}

TEST_F(Backup, SaveAutoBackupWritesTableAndState)
{
    for (const bool on : {true, false}) {
        saveAutoBackup(db.state, on);
        const QString word = on ? QStringLiteral("是") : QStringLiteral("否");
        EXPECT_EQ(db.state.autoBackup, word);
        EXPECT_EQ(db.rows(QStringLiteral("SELECT ID, theB FROM SBase")), QStringList{QStringLiteral("1|") + word});
    }
}

struct NotOurs {
    const char* name;
    std::function<void(const QString& file, const QString& goodBackup)> make;
};

class RestoreRefusal : public ::testing::TestWithParam<NotOurs> {
protected:
    TestDb db;
};

TEST_P(RestoreRefusal, ChangesNothing)
{
    db.openBook(QStringLiteral("现有"));
    const QString good = db.dir.filePath(QStringLiteral("good.zqk"));
    ASSERT_TRUE(snapshotDatabase(good));
    const QString chosen = db.dir.filePath(QStringLiteral("chosen.zqk"));
    GetParam().make(chosen, good);

    const QByteArray before = bytesOf(db.file);
    EXPECT_EQ(restoreDatabase(chosen, db.file), RestoreOutcome::Refused);
    EXPECT_EQ(bytesOf(db.file), before);
    EXPECT_EQ(QDir(db.dir.filePath(QStringLiteral("Data"))).entryList(QDir::Files), QStringList{QStringLiteral("db.zqk")});
    // The shared connection is the same and still writes.
    ASSERT_TRUE(Database::isOpen());
    db.openBook(QStringLiteral("之后"));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT BName FROM SBook ORDER BY ID")),
              (QStringList{QStringLiteral("现有"), QStringLiteral("之后")}));
}

void execOn(const QString& file, const QStringList& statements)
{
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(file);
        ASSERT_TRUE(other.open());
        for (const QString& sql : statements)
            ASSERT_TRUE(QSqlQuery(other).exec(sql)) << sql.toStdString();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, RestoreRefusal,
    ::testing::Values(
        NotOurs{"Missing", [](const QString&, const QString&) {}},
        NotOurs{"Empty", [](const QString& file, const QString&) { writeBytes(file, {}); }},
        NotOurs{"RandomBytes",
                [](const QString& file, const QString&) {
                    QByteArray bytes(8192, '\0');
                    for (int i = 0; i < bytes.size(); ++i)
                        bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
                    writeBytes(file, bytes);
                }},
        NotOurs{"ForeignSqlite",
                [](const QString& file, const QString&) {
                    execOn(file, {QStringLiteral("CREATE TABLE notes (id INTEGER, body TEXT)"),
                                  QStringLiteral("INSERT INTO notes VALUES (1, 'x')")});
                }},
        NotOurs{"OneTableMissing",
                [](const QString& file, const QString& good) {
                    QFile::copy(good, file);
                    execOn(file, {QStringLiteral("DROP TABLE UThing")});
                }},
        NotOurs{"ColumnMissing",
                [](const QString& file, const QString& good) {
                    QFile::copy(good, file);
                    execOn(file, {QStringLiteral("ALTER TABLE SBook DROP COLUMN Remark")});
                }},
        NotOurs{"Truncated",
                [](const QString& file, const QString& good) {
                    const QByteArray bytes = bytesOf(good);
                    writeBytes(file, bytes.left(bytes.size() / 2));
                }},
        // Readable, but only the integrity check sees the damage: the index
        // no longer matches its table.
        NotOurs{"Damaged",
                [](const QString& file, const QString& good) {
                    QFile::copy(good, file);
                    execOn(file, {QStringLiteral("PRAGMA writable_schema = ON"),
                                  QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE UNIQUE INDEX ixSBookName ON "
                                                 "SBook (BDate)' WHERE name = 'ixSBookName'")});
                }},
        NotOurs{"Folder", [](const QString& file, const QString&) { QDir().mkpath(file); }}),
    [](const ::testing::TestParamInfo<NotOurs>& param) { return std::string(param.param.name); });

TEST_F(Backup, RestoreOfAnOlderBackupMakesANewerBookDisappear)
{
    db.openBook(QStringLiteral("旧账簿"));
    const QString backup = path(QStringLiteral("Backup/old.zqk"));
    QDir().mkpath(path(QStringLiteral("Backup")));
    ASSERT_TRUE(snapshotDatabase(backup));
    db.openBook(QStringLiteral("X"));

    ASSERT_EQ(restoreDatabase(backup, db.file), RestoreOutcome::Restored);
    EXPECT_TRUE(bookExists(QStringLiteral("旧账簿")));
    EXPECT_FALSE(bookExists(QStringLiteral("X")));

    // The state before the restore is kept aside, nothing else is left over.
    const QString aside = keptAsideFile(db.file);
    EXPECT_EQ(filesIn(QStringLiteral("Data")), (QStringList{QStringLiteral("db.zqk"), QStringLiteral("db.zqk.before-restore")}));
    EXPECT_EQ(booksIn(aside), (QStringList{QStringLiteral("旧账簿"), QStringLiteral("X")}));

    // The reopened connection is a full one: writes and the name collation.
    db.openBook(QStringLiteral("新"));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT BName FROM SBook ORDER BY BName COLLATE PINYIN")),
              (QStringList{QStringLiteral("旧账簿"), QStringLiteral("新")}));

    // A second restore replaces the older kept file.
    ASSERT_EQ(restoreDatabase(backup, db.file), RestoreOutcome::Restored);
    EXPECT_EQ(booksIn(aside), (QStringList{QStringLiteral("旧账簿"), QStringLiteral("新")}));
    EXPECT_EQ(booksIn(db.file), QStringList{QStringLiteral("旧账簿")});
}

} // namespace
