/*
 * Checks backup and restore against real SQLite files: exit backups and their rotation, snapshots
 * of the open database, and restores that either install a chosen file's rows or leave everything
 * as it was. A TestDb in each fixture supplies the live database, a folder around it and a clock
 * with a set time, so dated file names can be compared literally. The usual path is to open books,
 * snapshot them to a good backup, alter a copy of it through a second connection, restore that
 * copy, and compare bytes, rows and file lists. The parameterised suites run one test body over
 * many ways of making the chosen file.
 */
#include "books/Backup.h"
#include "books/BookAdmin.h"
#include "books/OpenBook.h"
#include "books/PasswordVerifier.h"

#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

using namespace zqb;
using namespace zqb::test;

namespace {

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Must return void, because ASSERT_TRUE expands to a plain return. A failed assertion therefore
// ends this helper and not the test that called it.
void writeBytes(const QString& file, const QByteArray& bytes)
{
    // The destructor closes and flushes the file, so the bytes are on disk when the helper
    // returns.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The book names stored in a database file, read through a connection of
// its own.
QStringList booksIn(const QString& file)
{
    QStringList books;
    // Ordering by ID gives the books in the order they were opened, which the expected lists rely
    // on.
    for (const QStringList& row : test::fileRows(file, QStringLiteral("SELECT BName FROM SBook ORDER BY ID")))
        books << row.value(0);
    return books;
}

// GoogleTest builds a new fixture for each test, so files planted by one test are not seen by the
// next.
class Backup : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return db.dir.filePath(relative); }
    QStringList filesIn(const QString& folder) const
    {
        // Hidden files are listed too, so a leftover with a leading dot would show up. Subfolders
        // are not listed, and a missing folder gives an empty list.
        return QDir(path(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    TestDb db;
};

// The backup is named after the date passed in, so a second exit on that date writes the same name
// again. Finding both books in the one file shows that the later state replaced the earlier one.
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

// Rotation: after the exit backup the thirty newest automatic backups stay;
// files of any other name, and backups elsewhere, are never removed.
class Rotation : public Backup {
protected:
    // One automatic backup a day, count days back from (and including) last.
    QStringList plantDays(const QString& folder, const QDate& last, int count)
    {
        // writeBytes cannot create folders, so the folder has to exist before the first file is
        // planted.
        QDir().mkpath(path(folder));
        QStringList names;
        for (int i = 0; i < count; ++i) {
            // The names run from newest to oldest. With last = 2026-12-19 and count = 35 they go
            // from 2026-12-19 down to 2026-11-15, so names.last() is the file just added and,
            // after the loop, the oldest one.
            names << last.addDays(-i).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".zqk");
            writeBytes(path(folder + u'/' + names.last()), "old");
        }
        return names;
    }
};

TEST_F(Rotation, ThirtyNewestStayOtherNamesAndOtherFoldersAreUntouched)
{
    const QStringList days = plantDays(QStringLiteral("Backup"), QDate(2026, 12, 19), 35);
    // Names the user or a restore gave, and one that only looks like a date.
    const QStringList others{QStringLiteral("before-restore-20261001-080000.zqk"), QStringLiteral("我的备份.zqk"),
                             QStringLiteral("2026-02-30.zqk"), QStringLiteral("2026-10-01.zqk.bak"),
                             QStringLiteral("2026-1-01.zqk")};
    // The content "mine" differs from the "old" of the planted days, so the check at the end can
    // tell that these files were neither removed nor rewritten.
    for (const QString& name : others)
        writeBytes(path(QStringLiteral("Backup/") + name), "mine");
    // These have proper dates and are older than everything in Backup, and there are 40 of them. A
    // rotation that looked beyond its own folder would thin them out.
    const QStringList elsewhere = plantDays(QStringLiteral("Mine"), QDate(2025, 1, 1), 40);

    ASSERT_TRUE(autoBackupAtExit(db.folder(), db.state.startDate));

    // Today's backup takes one of the thirty places and the 29 newest planted days take the
    // others: 2026-12-19 down to 2026-11-21. The six from 2026-11-20 to 2026-11-15 must be gone.
    // The order counts as well, since automaticBackups lists full paths with the newest first.
    QStringList expected = QStringList{path(QStringLiteral("Backup/2026-12-20.zqk"))};
    for (int i = 0; i < kKeptAutomaticBackups - 1; ++i)
        expected << path(QStringLiteral("Backup/") + days[i]);
    EXPECT_EQ(automaticBackups(path(QStringLiteral("Backup"))), expected);
    // The newest entry must be a real database, not one of the planted stubs.
    EXPECT_TRUE(isSystemDatabase(expected.first()));
    for (const QString& name : others)
        EXPECT_EQ(bytesOf(path(QStringLiteral("Backup/") + name)), "mine") << name.toStdString();
    EXPECT_EQ(filesIn(QStringLiteral("Mine")).size(), elsewhere.size());
}

// Covers the two cases where dropping whatever sorts last would lose data: a new backup that is
// older by name than all the others, and a backup that did not succeed.
TEST_F(Rotation, TodaysBackupStaysBehindLaterDatesAndAFailedBackupRemovesNothing)
{
    // A clock set wrong once left thirty backups dated after today.
    const QStringList later = plantDays(QStringLiteral("Backup"), QDate(2027, 3, 1), kKeptAutomaticBackups);
    // The planted days run from 2027-03-01 back to 2027-01-31, so with today's file there are 31,
    // and 2026-12-20 is the oldest by name. The rotation has to spare the file it has just written
    // and drop 2027-01-31 instead.
    ASSERT_TRUE(autoBackupAtExit(db.folder(), db.state.startDate));
    QStringList left = automaticBackups(path(QStringLiteral("Backup")));
    ASSERT_EQ(left.size(), kKeptAutomaticBackups);
    EXPECT_TRUE(left.contains(path(QStringLiteral("Backup/2026-12-20.zqk"))));
    EXPECT_FALSE(left.contains(path(QStringLiteral("Backup/") + later.last())));

    // A folder in the way of today's file: the backup fails and the old ones stay.
    plantDays(QStringLiteral("Backup"), QDate(2026, 11, 30), 10);
    // A directory cannot be replaced by a file of the same name, which makes the backup fail. The
    // ten days planted above bring the folder over the limit of thirty, so a rotation after the
    // failure would be noticed.
    QDir().mkpath(path(QStringLiteral("Backup/2026-12-21.zqk")));
    // Counted after the folder is made, so the comparison holds whether or not automaticBackups
    // counts that folder.
    const int count = static_cast<int>(automaticBackups(path(QStringLiteral("Backup"))).size());
    EXPECT_FALSE(autoBackupAtExit(db.folder(), QStringLiteral("2026-12-21")));
    EXPECT_EQ(automaticBackups(path(QStringLiteral("Backup"))).size(), count);
}

TEST_F(Backup, SnapshotHoldsOnlyCommittedData)
{
    db.openBook(QStringLiteral("已提交"));
    const QString target = path(QStringLiteral("mid.zqk"));
    {
        // No commit follows, so the end of the block rolls the insert back. The snapshot is taken
        // while the insert is still pending on the program's own connection.
        Transaction open;
        Database::exec(QStringLiteral("INSERT INTO SBook (BName) VALUES ('未提交')"));
        ASSERT_TRUE(snapshotDatabase(target));
    }
    EXPECT_TRUE(isSystemDatabase(target));
    // The pending book must be absent, even though the connection that asked for the snapshot
    // could see it at that moment.
    EXPECT_EQ(booksIn(target), QStringList{QStringLiteral("已提交")});
    // The connection goes on working after the rolled-back action.
    EXPECT_EQ(Database::scalar(QStringLiteral("SELECT count(*) FROM SBook")).toInt(), 1);
}

// Each refused target must leave the live file byte for byte the same and leave no partial file in
// Data.
TEST_F(Backup, SnapshotRefusesTargetsItCannotWriteSafely)
{
    const QByteArray live = bytesOf(db.file);
    // The open database file itself would be replaced under the connection.
    EXPECT_FALSE(snapshotDatabase(db.file));
    // The same file as db.file under another spelling. Comparing the path texts would not
    // recognise it, so the path has to be resolved first.
    EXPECT_FALSE(snapshotDatabase(db.dir.filePath(QStringLiteral("Data/../Data/db.zqk"))));
    // Three targets where no file can be made: a folder that does not exist, a path that is itself
    // a folder, and an empty path.
    EXPECT_FALSE(snapshotDatabase(path(QStringLiteral("no/such/folder/x.zqk"))));
    EXPECT_FALSE(snapshotDatabase(path(QStringLiteral("Data"))));
    EXPECT_FALSE(snapshotDatabase(QString()));
    EXPECT_EQ(bytesOf(db.file), live);
    EXPECT_EQ(filesIn(QStringLiteral("Data")), QStringList{QStringLiteral("db.zqk")});
    // The connection must still accept writes after the five refusals.
    db.openBook(QStringLiteral("仍可写"));
}

TEST_F(Backup, SnapshotReplacesAnEarlierBackup)
{
    const QString target = path(QStringLiteral("same.zqk"));
    // The old content is not a database, so a snapshot that tried to open or extend the existing
    // file would fail. It has to be replaced as a whole.
    writeBytes(target, "an older file in the way");
    ASSERT_TRUE(snapshotDatabase(target));
    EXPECT_TRUE(isSystemDatabase(target));
    // An empty relative path lists the fixture's root folder. Finding just the target there shows
    // that no temporary file was left beside it.
    EXPECT_EQ(filesIn(QString()), QStringList{QStringLiteral("same.zqk")});
}

TEST_F(Backup, SaveAutoBackupWritesTableAndState)
{
    // The second pass runs over the row written by the first. Still finding a single row with ID 1
    // shows that the switch is changed in place and that no row is added.
    for (const bool on : {true, false}) {
        saveAutoBackup(db.state, on);
        const QString word = on ? QStringLiteral("是") : QStringLiteral("否");
        // The state in memory and the table must agree after each call, since both hold the
        // switch.
        EXPECT_EQ(db.state.autoBackup, word);
        EXPECT_EQ(db.rows(QStringLiteral("SELECT ID, theB FROM SBase")), QStringList{QStringLiteral("1|") + word});
    }
}

// One way of making a file that must not be restored. The name becomes part of the test's name, so
// it has to be unique in the list and consist of letters and digits.
struct NotOurs {
    const char* name;
    // Receives the path where the chosen file should appear, with nothing there yet, and a sound
    // backup to copy from. Cases that start from nothing ignore the second argument.
    std::function<void(const QString& file, const QString& goodBackup)> make;
};

class RestoreRefusal : public ::testing::TestWithParam<NotOurs> {
protected:
    TestDb db;
};

// A refused restore must leave no trace: the same bytes in the live file, no extra file in Data,
// no kept copy in Backup, and a connection that still reads and writes.
TEST_P(RestoreRefusal, ChangesNothing)
{
    db.openBook(QStringLiteral("现有"));
    const QString good = db.dir.filePath(QStringLiteral("good.zqk"));
    ASSERT_TRUE(snapshotDatabase(good));
    const QString chosen = db.dir.filePath(QStringLiteral("chosen.zqk"));
    GetParam().make(chosen, good);

    // Read after the book is opened and the snapshot taken, so that the restore is the one step
    // between the two byte images.
    const QByteArray before = bytesOf(db.file);
    EXPECT_EQ(restoreDatabase(chosen, db.file, db.dir.filePath(QStringLiteral("Backup")), db.clock.now()),
              RestoreOutcome::Refused);
    EXPECT_EQ(bytesOf(db.file), before);
    EXPECT_EQ(QDir(db.dir.filePath(QStringLiteral("Data"))).entryList(QDir::Files), QStringList{QStringLiteral("db.zqk")});
    EXPECT_EQ(keptBeforeRestore(db.dir.filePath(QStringLiteral("Backup"))), QStringList());
    // The shared connection is the same and still writes.
    ASSERT_TRUE(Database::isOpen());
    // Writing once more and reading both books back shows that the connection still points at the
    // original file.
    db.openBook(QStringLiteral("之后"));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT BName FROM SBook ORDER BY ID")),
              (QStringList{QStringLiteral("现有"), QStringLiteral("之后")}));
}

// Runs the statements in order over a separate connection, so the program's shared one is not
// involved. Each statement gets its own temporary query, which is gone before the connection
// closes.
void execOn(const QString& file, const QStringList& statements)
{
    {
        // The inner block matters: Qt wants every QSqlDatabase copy destroyed before
        // removeDatabase, otherwise it warns that the connection is still in use. Removing the
        // name lets the next call register it again.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(file);
        ASSERT_TRUE(other.open());
        for (const QString& sql : statements)
            ASSERT_TRUE(QSqlQuery(other).exec(sql)) << sql.toStdString();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

// The cases go from files that are no database at all to ones that are harder to tell from a real
// backup, so each asks for a deeper check than the file's name or first bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, RestoreRefusal,
    ::testing::Values(
        NotOurs{"Missing", [](const QString&, const QString&) {}},
        NotOurs{"Empty", [](const QString& file, const QString&) { writeBytes(file, {}); }},
        NotOurs{"RandomBytes",
                [](const QString& file, const QString&) {
                    // A formula instead of a random source keeps the bytes the same on each run.
                    // They start with 13 and 151, so the file does not begin with SQLite's header
                    // text.
                    QByteArray bytes(8192, '\0');
                    for (int i = 0; i < bytes.size(); ++i)
                        bytes[i] = static_cast<char>((i * 7919 + 13) % 251);
                    writeBytes(file, bytes);
                }},
        NotOurs{"ForeignSqlite",
                [](const QString& file, const QString&) {
                    // A sound SQLite file with none of the program's tables, so being readable by
                    // SQLite is not enough.
                    execOn(file, {QStringLiteral("CREATE TABLE notes (id INTEGER, body TEXT)"),
                                  QStringLiteral("INSERT INTO notes VALUES (1, 'x')")});
                }},
        NotOurs{"OneTableMissing",
                [](const QString& file, const QString& good) {
                    // The rest of the backup stays intact, so the refusal can come from the one
                    // missing table alone.
                    QFile::copy(good, file);
                    execOn(file, {QStringLiteral("DROP TABLE UThing")});
                }},
        NotOurs{"ColumnMissing",
                [](const QString& file, const QString& good) {
                    // All tables are present here. Finding the fault takes a look at the columns
                    // as well as the table names.
                    QFile::copy(good, file);
                    execOn(file, {QStringLiteral("ALTER TABLE SBook DROP COLUMN Remark")});
                }},
        NotOurs{"Truncated",
                [](const QString& file, const QString& good) {
                    // The first half still holds the SQLite header, so the file looks right at its
                    // start while its later pages are gone.
                    const QByteArray bytes = bytesOf(good);
                    writeBytes(file, bytes.left(bytes.size() / 2));
                }},
        // Readable, but only the integrity check sees the damage: the index
        // no longer matches its table.
        NotOurs{"Damaged",
                [](const QString& file, const QString& good) {
                    // writable_schema allows an ordinary UPDATE on sqlite_master. The index
                    // entries were built from BName but the definition now says BDate, so tables,
                    // columns and header all look normal.
                    QFile::copy(good, file);
                    execOn(file, {QStringLiteral("PRAGMA writable_schema = ON"),
                                  QStringLiteral("UPDATE sqlite_master SET sql = 'CREATE UNIQUE INDEX ixSBookName ON "
                                                 "SBook (BDate)' WHERE name = 'ixSBookName'")});
                }},
        NotOurs{"Folder", [](const QString& file, const QString&) { QDir().mkpath(file); }}),
    [](const ::testing::TestParamInfo<NotOurs>& param) { return std::string(param.param.name); });

// Follows a successful restore through all its effects: the rows go back in time, the file keeps
// its permissions, the replaced state is kept under a dated name, and the shared connection is
// usable again.
TEST_F(Backup, RestoreOfAnOlderBackupMakesANewerBookDisappear)
{
    db.openBook(QStringLiteral("旧账簿"));
    const QString backup = path(QStringLiteral("Backup/old.zqk"));
    QDir().mkpath(path(QStringLiteral("Backup")));
    ASSERT_TRUE(snapshotDatabase(backup));
    db.openBook(QStringLiteral("X"));
    // Owner may read and write, group may read. This is unlikely to be what a newly made file gets
    // by default, so a restore that forgot to carry the permissions over would show.
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(db.file, mode));

    ASSERT_EQ(restoreDatabase(backup, db.file, path(QStringLiteral("Backup")), db.clock.now()),
              RestoreOutcome::Restored);
    EXPECT_TRUE(bookExists(QStringLiteral("旧账簿")));
    EXPECT_FALSE(bookExists(QStringLiteral("X")));
    // On Unix, Qt also reports the current user's own rights in the 0x0700 bits, which were not
    // part of mode. The mask 0x7077 drops them and leaves owner, group and others, here 0x6040.
    EXPECT_EQ(QFile::permissions(db.file) & 0x7077, mode);

    // The state before the restore is kept, dated, in Backup/; nothing else
    // is left over.
    EXPECT_EQ(filesIn(QStringLiteral("Data")), QStringList{QStringLiteral("db.zqk")});
    // The time in the kept name is the clock value handed to the restore, 2026-12-20 09:30:00.
    EXPECT_EQ(filesIn(QStringLiteral("Backup")),
              (QStringList{QStringLiteral("before-restore-20261220-093000.zqk"), QStringLiteral("old.zqk")}));
    EXPECT_EQ(booksIn(path(QStringLiteral("Backup/before-restore-20261220-093000.zqk"))),
              (QStringList{QStringLiteral("旧账簿"), QStringLiteral("X")}));

    // The reopened connection is a full one: writes and the name collation.
    db.openBook(QStringLiteral("新"));
    // SQLite registers a collation per connection, so this query fails unless PINYIN was
    // registered again after the reopening. By pinyin jiu comes before xin, which gives the
    // expected order.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT BName FROM SBook ORDER BY BName COLLATE PINYIN")),
              (QStringList{QStringLiteral("旧账簿"), QStringLiteral("新")}));
}

TEST_F(Backup, EachRestoreKeepsWhatItReplacedTheFiveNewestStay)
{
    const QString kept = path(QStringLiteral("Backup"));
    db.openBook(QStringLiteral("备份"));
    const QString backup = path(QStringLiteral("b.zqk"));
    // Taken while there is one book, so each restore goes back to that book and wipes the one
    // added just before it.
    ASSERT_TRUE(snapshotDatabase(backup));
    // An exit backup in the same folder is no kept file and stays.
    ASSERT_TRUE(autoBackupAtExit(db.folder(), db.state.startDate));

    // Seven restores, the last two in one second; before each a book that
    // only the kept file then holds.
    const QDateTime start = db.clock.at;
    // Seconds added to the start time for each restore. The repeated 5 makes two restores ask for
    // the same dated name, and the second of them gets the suffix -2.
    const int seconds[] = {0, 1, 2, 3, 4, 5, 5};
    for (int i = 0; i < 7; ++i) {
        db.openBook(QStringLiteral("第%1次之前").arg(i));
        ASSERT_EQ(restoreDatabase(backup, db.file, kept, start.addSecs(seconds[i])), RestoreOutcome::Restored);
    }

    const QStringList files = keptBeforeRestore(kept);
    // Newest first, so the restores of seconds 0 and 1 have been dropped. The -2 file is the later
    // of its pair and must lead, although a plain descending sort by name would put it second,
    // because '-' sorts before '.'.
    EXPECT_EQ(files, (QStringList{path(QStringLiteral("Backup/before-restore-20261220-093005-2.zqk")),
                                  path(QStringLiteral("Backup/before-restore-20261220-093005.zqk")),
                                  path(QStringLiteral("Backup/before-restore-20261220-093004.zqk")),
                                  path(QStringLiteral("Backup/before-restore-20261220-093003.zqk")),
                                  path(QStringLiteral("Backup/before-restore-20261220-093002.zqk"))}));
    // files[i] was written by restore 6 - i. For example, files[0] holds the common book and the
    // one added before the last restore, number 6.
    for (int i = 0; i < kKeptBeforeRestore; ++i)
        EXPECT_EQ(booksIn(files[i]), (QStringList{QStringLiteral("备份"), QStringLiteral("第%1次之前").arg(6 - i)}));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Backup/2026-12-20.zqk"))));
    // Five kept files and the one exit backup, six in all, so the two rotations do not count each
    // other's files.
    EXPECT_EQ(filesIn(QStringLiteral("Backup")).size(), kKeptBeforeRestore + 1);
}

TEST_F(Backup, LeftoversOfInterruptedRunsAreRemovedAndNothingElse)
{
    // The shape that counts as a leftover is the target's name, a dot, six letters or digits, then
    // .restore or .part, with an optional SQLite sidecar ending.
    const QStringList leftovers{
        QStringLiteral("Data/db.zqk.a1B2c3.restore"),        QStringLiteral("Data/db.zqk.a1B2c3.restore-journal"),
        QStringLiteral("Data/db.zqk.Qw3rTy.restore-wal"),    QStringLiteral("Data/db.zqk.Qw3rTy.restore-shm"),
        QStringLiteral("Backup/2026-12-19.zqk.Zz9Yy8.part"),
        QStringLiteral("Backup/2026-12-19.zqk.Zz9Yy8.part-journal"),
        QStringLiteral("Backup/before-restore-20261219-080000.zqk.k0k0k0.part")};
    // Near misses that must survive: a .part file without the database name, a .restore file
    // without the six characters, and one with eight characters in their place.
    const QStringList kept{QStringLiteral("Data/db.zqk"), QStringLiteral("Data/notes.part"),
                           QStringLiteral("Data/db.zqk.restore"), QStringLiteral("Backup/2026-12-19.zqk"),
                           QStringLiteral("Backup/before-restore-20261219-080000.zqk"),
                           QStringLiteral("Backup/x.zqk.toolong1.part")};
    QDir().mkpath(path(QStringLiteral("Backup")));
    // Existing files are skipped. Without that check the live Data/db.zqk, which is in the kept
    // list, would be overwritten with "x". It also makes the lambda usable again after each
    // clean-up.
    auto plant = [&] {
        for (const QString& name : leftovers + kept)
            if (!QFile::exists(path(name)))
                writeBytes(path(name), "x");
    };
    // Collects both folders as relative paths, sorted, so the result can be compared directly with
    // the sorted expected list.
    auto present = [&] {
        QStringList names;
        for (const QString& folder : {QStringLiteral("Data"), QStringLiteral("Backup")})
            for (const QString& name : filesIn(folder))
                names << folder + u'/' + name;
        names.sort();
        return names;
    };
    QStringList expected = kept;
    expected.sort();

    // At start-up.
    plant();
    // Start-up clears both folders in one call, Data as well as Backup.
    removeInterruptedLeftovers(db.folder());
    EXPECT_EQ(present(), expected);

    // Before the backup at exit and before a restore.
    plant();
    // The backup is dated 2026-12-18 while the planted leftovers belong to other targets, so the
    // exit backup has to clear the whole Backup folder and not just its own name. Leftovers in
    // Data are not looked at here.
    ASSERT_TRUE(autoBackupAtExit(db.folder(), QStringLiteral("2026-12-18")));
    for (const QString& name : leftovers.filter(QStringLiteral("Backup/")))
        EXPECT_FALSE(QFile::exists(path(name))) << name.toStdString();
    // Planted again so that the restore meets leftovers in both folders.
    plant();
    const QString backup = path(QStringLiteral("Backup/2026-12-18.zqk"));
    ASSERT_EQ(restoreDatabase(backup, db.file, path(QStringLiteral("Backup")), db.clock.now()),
              RestoreOutcome::Restored);
    // Beyond the planted files two new ones are now due: the exit backup from above and the state
    // the restore replaced.
    expected << QStringLiteral("Backup/2026-12-18.zqk") << QStringLiteral("Backup/before-restore-20261220-093000.zqk");
    expected.sort();
    EXPECT_EQ(present(), expected);

    // A backup into a folder of the user's own removes only its own
    // leftovers of that target.
    const QString target = path(QStringLiteral("mine.zqk"));
    // The user's folder is treated more narrowly than Backup: the leftover of mine.zqk goes, but
    // the one of other.zqk has to stay although it has the same shape.
    writeBytes(target + QStringLiteral(".Ab12Cd.part"), "x");
    writeBytes(target + QStringLiteral(".Ab12Cd.part-journal"), "x");
    writeBytes(path(QStringLiteral("other.zqk.Ab12Cd.part")), "x");
    ASSERT_TRUE(snapshotDatabase(target));
    EXPECT_EQ(QDir(db.folder()).entryList(QDir::Files),
              (QStringList{QStringLiteral("mine.zqk"), QStringLiteral("other.zqk.Ab12Cd.part")}));
}

// ---- Hostile files: each is a good backup changed by an attacker ----

// The names of the database objects and how they are made, without their
// pages: two files with the same schema give the same lines.
QStringList schemaOf(const QString& file)
{
    QStringList lines;
    // Sorting by type and name makes the result independent of the order in which the objects were
    // created.
    for (const QStringList& row :
         test::fileRows(file, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name")))
        lines << row.join(u'|');
    // Page size and journal mode are properties of the file that sqlite_master does not show.
    // Adding them lets the comparison notice a restored file that took these over from the chosen
    // one.
    for (const char* pragma : {"PRAGMA page_size", "PRAGMA journal_mode"})
        lines << QLatin1String(pragma) + u'=' + test::fileRows(file, QLatin1String(pragma)).value(0).value(0);
    return lines;
}

// Every row of every installation table, by its installation columns (those
// of the file installed) in rowid order, each value with its storage class.
QStringList rowsOf(const QString& file, const QString& installed)
{
    QMap<QString, QStringList> columns;
    // Taking the columns from the installed file leaves a column added by the chosen file out of
    // the comparison. The storage class goes in front of each value, so the amount 150.5 reads
    // real:150.5 and the same digits held as text read text:150.5.
    for (const QString& table : requiredTables())
        for (const QStringList& column : test::fileRows(
                 installed, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table}))
            columns[table] << QStringLiteral("typeof(%1) || ':' || %1").arg(column.value(0));

    QStringList lines;
    // Each line starts with its table's name, as in "UList:...", which lets a caller count the
    // rows of one table.
    for (const QString& table : requiredTables())
        for (const QStringList& values :
             test::fileRows(file, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns[table].join(u','), table)))
            lines << table + u':' + values.join(u'|');
    return lines;
}

// A table rebuilt with its columns declared anew (types, constraints), rows
// kept.
QStringList rebuilt(const QString& table, const QString& columns)
{
    // The rows are copied by position, so the new column list must have the same number of columns
    // in the same order as the old table. The old table is dropped last, once its rows have been
    // copied.
    return {QStringLiteral("ALTER TABLE %1 RENAME TO Old%1").arg(table),
            QStringLiteral("CREATE TABLE %1 (%2)").arg(table, columns),
            QStringLiteral("INSERT INTO %1 SELECT * FROM Old%1").arg(table),
            QStringLiteral("DROP TABLE Old%1").arg(table)};
}

// %1 stands for the declared type of AMoney. With TEXT there, SQLite's column affinity turns the
// copied 150.5 into the text '150.5', which is enough for the AmountHoldingDigitsAsText case.
const QString kAccountColumns = QStringLiteral(
    "ID INTEGER PRIMARY KEY AUTOINCREMENT, AName TEXT, BName TEXT, thePY TEXT, theState TEXT, theCount INTEGER, "
    "Remark TEXT, AMoney %1, theType TEXT, FName TEXT");

// Through the raw engine: a WAL file whose last rows are only in its sidecar.
void walWithSidecar(const QString& file, const QString& good)
{
    QFile::copy(good, file);
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &handle), SQLITE_OK);
    // Closing the last connection normally moves the WAL into the main file and deletes it. This
    // switch prevents that, and wal_autocheckpoint = 0 prevents it while the connection is open.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    for (const char* sql : {"PRAGMA journal_mode = WAL", "PRAGMA wal_autocheckpoint = 0",
                            "INSERT INTO SBook (BName, BPass) VALUES ('只在日志里', '')"})
        ASSERT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(handle);
    // Guards the set-up: without a filled sidecar the case would pass without testing anything of
    // its own.
    ASSERT_GT(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
}

enum class Expect { Refused, Restored };

// One altered backup and the outcome it must lead to. Restored means that the rows are taken over
// while whatever else the file brought along is left behind.
struct Hostile {
    const char* name;
    Expect expect;
    std::function<void(const QString& file, const QString& good)> make;
};
// GoogleTest finds this by the type's namespace and prints the name in failure messages, where it
// would otherwise dump the struct's raw bytes.
void PrintTo(const Hostile& hostile, std::ostream* os) { *os << hostile.name; }

// Builds a case that copies the good backup and runs SQL on the copy. The statements are captured
// by value because the lambda runs long after this call has returned, when the test starts.
Hostile changed(const char* name, Expect expect, QStringList statements)
{
    return {name, expect, [statements](const QString& file, const QString& good) {
                QFile::copy(good, file);
                execOn(file, statements);
            }};
}

const QString kBook = QStringLiteral("现有");
const QString kPassword = QStringLiteral("密码");

// A template so that the suites with Hostile and with Broken parameters share one set-up.
template <class Param>
class WithGoodBackup : public ::testing::TestWithParam<Param> {
protected:
    // A book with a password, its settings row, members, accounts, an income
    // and its journal lines, backed up; then a book the backup lacks.
    void SetUp() override
    {
        db.openBook(kBook);
        // The password is stored as a verifier, so a later login or checkPassword can prove that
        // the column came through the restore unharmed.
        Database::exec(QStringLiteral("UPDATE SBook SET BPass = ?"), {makeVerifier(kPassword)});
        Database::exec(QStringLiteral("INSERT INTO SMRX (BName, TX_M) VALUES (?, -1)"), {kBook});
        Database::exec(QStringLiteral("INSERT INTO SFamily (FName, BName) VALUES ('妈妈', ?)"), {kBook});
        // The accounts get the IDs 1 and 2 in this order. Statements with ID = 2 in the cases
        // further down therefore mean the second one.
        for (const char* account : {"现金", "工资卡"})
            Database::exec(QStringLiteral("INSERT INTO SAccount (AName, BName, theState, AMoney, theType, FName) "
                                          "VALUES (?, ?, '启用', 150.5, '现金', '妈妈')"),
                           {QString::fromUtf8(account), kBook});
        Database::exec(QStringLiteral("INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName) "
                                      "VALUES (?, '2026-12-01', '工资', 100, '现金', '妈妈')"),
                       {kBook});
        Database::exec(QStringLiteral("INSERT INTO UList (theDate, theType, theIn, AName, BName, theT, theID, theE) "
                                      "VALUES ('2026-12-01', '收入', 100, '现金', ?, 'InTable', 1, '新增')"),
                       {kBook});
        // A deleted income: the journal still points at ID 2.
        Database::exec(QStringLiteral("INSERT INTO UList (theDate, theType, theOut, AName, BName, theT, theID, theE) "
                                      "VALUES ('2026-12-02', '收入', 5, '现金', ?, 'InTable', 2, '删除')"),
                       {kBook});
        good = db.dir.filePath(QStringLiteral("good.zqk"));
        // A failed assertion in SetUp keeps GoogleTest from running the test body, so no test goes
        // on without its backup.
        ASSERT_TRUE(snapshotDatabase(good));
        // Serves as a marker: this book is in the live database and not in the backup, so finding
        // it afterwards shows that nothing was restored.
        db.openBook(QStringLiteral("备份之后"));
        fresh = db.dir.filePath(QStringLiteral("fresh.zqk"));
        // An untouched new database, used as the model for the schema and the columns a restored
        // file must have.
        createDatabase(fresh);
    }

    TestDb db;
    QString good;
    QString fresh;
};

class HostileRestore : public WithGoodBackup<Hostile> {};

TEST_P(HostileRestore, RefusedOrRestoredWithOurSchemaOnly)
{
    const QString chosen = db.dir.filePath(QStringLiteral("chosen.zqk"));
    GetParam().make(chosen, good);
    // Read before the restore, so the expected rows come from the chosen file as it was handed
    // over.
    const QStringList chosenRows = rowsOf(chosen, fresh);
    const QString kept = db.dir.filePath(QStringLiteral("Backup"));
    const QByteArray before = bytesOf(db.file);

    const RestoreOutcome outcome = restoreDatabase(chosen, db.file, kept, db.clock.now());

    // For a refusal the checks are the same as for a file that is no backup: unchanged bytes,
    // nothing kept, nothing extra in Data, and the marker book still there.
    if (GetParam().expect == Expect::Refused) {
        EXPECT_EQ(outcome, RestoreOutcome::Refused);
        EXPECT_EQ(bytesOf(db.file), before);
        EXPECT_EQ(keptBeforeRestore(kept), QStringList());
        EXPECT_EQ(QDir(db.dir.filePath(QStringLiteral("Data"))).entryList(QDir::Files),
                  QStringList{QStringLiteral("db.zqk")});
        ASSERT_TRUE(Database::isOpen());
        EXPECT_TRUE(bookExists(QStringLiteral("备份之后")));
        return;
    }
    ASSERT_EQ(outcome, RestoreOutcome::Restored);
    // Triggers, views, extra tables, indexes and columns of the chosen file must be gone: the
    // result has exactly the schema of a new installation.
    EXPECT_EQ(schemaOf(db.file), schemaOf(fresh));
    EXPECT_EQ(rowsOf(db.file, fresh), chosenRows);
    // Keeps two empty lists from passing as equal. The least to expect is 14: one row in SBase,
    // five in SAType, and the book, its settings, one member, two accounts, one income and two
    // journal lines.
    EXPECT_GE(chosenRows.size(), 14); // the installation rows and the book's
    EXPECT_EQ(keptBeforeRestore(kept).size(), 1);

    // The next login, and an income after it, work and keep every account.
    const LoginOutcome login = zqb::login({kBook, kPassword, true, false}, db.state);
    ASSERT_TRUE(login.opened()) << login.message.toStdString();
    EXPECT_EQ(db.rows(QStringLiteral("SELECT AName, AMoney FROM SAccount ORDER BY ID")),
              (QStringList{QStringLiteral("现金|150.5"), QStringLiteral("工资卡|150.5")}));
    // The count is taken from the chosen rows and not written as a number, because one case adds a
    // journal line of its own.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT count(*) FROM UList")),
              QStringList{QString::number(chosenRows.filter(QRegularExpression(QStringLiteral("^UList:"))).size())});
    EXPECT_EQ(checkPassword(Database::scalar(QStringLiteral("SELECT BPass FROM SBook WHERE BName = ?"), {kBook})
                                .toString(),
                            kPassword),
              PasswordCheck::Right);
    {
        // The new income must get ID 3 although the highest ID in the table is 1. The case
        // SequenceAtMaximum shows why the file's own counter cannot simply be taken over: at
        // 9223372036854775807 an AUTOINCREMENT table refuses the next insert.
        Transaction income;
        Database::exec(QStringLiteral("INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName) "
                                      "VALUES (?, '2026-12-20', '奖金', 7, '现金', '妈妈')"),
                       {kBook});
        Database::exec(QStringLiteral("UPDATE SAccount SET AMoney = AMoney + 7 WHERE AName = '现金'"));
        // Without the commit the end of the block would roll both statements back.
        income.commit();
    }
    // The journal's deleted ID 2 is not handed out again.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT ID, IName FROM InTable ORDER BY ID")),
              (QStringList{QStringLiteral("1|工资"), QStringLiteral("3|奖金")}));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT count(*) FROM SAccount")), QStringList{QStringLiteral("2")});
}

// The dividing line between the two outcomes: additions around the data are dropped and the file
// restores, while values that do not fit their column make it refused. Text in an amount is
// refused even when it is just digits, 1e999 overflows to infinity, and columns declared without a
// type let 42 stay a number in a name. The page sizes 512 and 65536 are SQLite's smallest and
// largest, and VACUUM is what applies them to an existing file.
INSTANTIATE_TEST_SUITE_P(
    Files, HostileRestore,
    ::testing::Values(
        changed("TriggerOnLogin", Expect::Restored,
                {QStringLiteral("CREATE TRIGGER wipe AFTER UPDATE ON SMRX BEGIN DELETE FROM SAccount; "
                                "DELETE FROM UList; UPDATE SBook SET BPass = ''; END")}),
        changed("AbortOnLogin", Expect::Restored,
                {QStringLiteral("CREATE TRIGGER lockout BEFORE UPDATE ON SMRX BEGIN "
                                "SELECT RAISE(ABORT, '付款后解锁'); END")}),
        changed("TriggerOnInsert", Expect::Restored,
                {QStringLiteral("CREATE TRIGGER eat AFTER INSERT ON InTable BEGIN DELETE FROM SAccount; END"),
                 QStringLiteral("CREATE TRIGGER eat2 BEFORE INSERT ON InTable BEGIN "
                                "SELECT RAISE(FAIL, 'no'); END")}),
        changed("View", Expect::Restored,
                {QStringLiteral("CREATE VIEW Passwords AS SELECT BName, BPass FROM SBook")}),
        changed("ExtraTable", Expect::Restored,
                {QStringLiteral("CREATE TABLE Extra (x TEXT)"), QStringLiteral("INSERT INTO Extra VALUES ('x')")}),
        changed("ExtraIndex", Expect::Restored, {QStringLiteral("CREATE INDEX ixExtra ON InTable (Remark, IMoney)")}),
        // One income per book already: every new income would be refused.
        changed("UniqueIndex", Expect::Restored, {QStringLiteral("CREATE UNIQUE INDEX ixBlock ON InTable (BName)")}),
        changed("NotNullExtraColumn", Expect::Restored,
                {QStringLiteral("ALTER TABLE SAccount ADD COLUMN Evil TEXT NOT NULL DEFAULT 'x'")}),
        changed("SequenceAtMaximum", Expect::Restored,
                {QStringLiteral("UPDATE sqlite_sequence SET seq = 9223372036854775807")}),
        // A journal line pointing far away does not move the sequence either.
        changed("JournalPointsAtMaximum", Expect::Restored,
                {QStringLiteral("UPDATE UList SET theID = 9223372036854775807 WHERE theE = '删除'"),
                 QStringLiteral("INSERT INTO UList (BName, theT, theID) VALUES ('x', 'InTable', 2)")}),
        Hostile{"WalWithSidecar", Expect::Restored, walWithSidecar},
        changed("PageSize512", Expect::Restored, {QStringLiteral("PRAGMA page_size = 512"), QStringLiteral("VACUUM")}),
        changed("PageSize65536", Expect::Restored,
                {QStringLiteral("PRAGMA page_size = 65536"), QStringLiteral("VACUUM")}),
        changed("AmountHoldingText", Expect::Refused,
                rebuilt(QStringLiteral("SAccount"), kAccountColumns.arg(QStringLiteral("TEXT"))) +
                    QStringList{QStringLiteral("UPDATE SAccount SET AMoney = '一百五十' WHERE ID = 2")}),
        changed("AmountHoldingDigitsAsText", Expect::Refused,
                rebuilt(QStringLiteral("SAccount"), kAccountColumns.arg(QStringLiteral("TEXT")))),
        changed("AmountInfinite", Expect::Refused, {QStringLiteral("UPDATE SAccount SET AMoney = 1e999")}),
        changed("IdText", Expect::Refused,
                rebuilt(QStringLiteral("InTable"), QStringLiteral("ID TEXT, BName TEXT, IDate TEXT, IName TEXT, "
                                                                  "IMoney REAL, AName TEXT, FName TEXT, Remark TEXT"))),
        changed("IdAtMaximum", Expect::Refused, {QStringLiteral("UPDATE InTable SET ID = 9223372036854775807")}),
        changed("NameHoldingANumber", Expect::Refused,
                rebuilt(QStringLiteral("SFamily"), QStringLiteral("ID INTEGER PRIMARY KEY, FName, BName, thePY, "
                                                                  "theGX, BirDate, Remark")) +
                    QStringList{QStringLiteral("UPDATE SFamily SET FName = 42")}),
        changed("NullWhereNotNull", Expect::Refused,
                rebuilt(QStringLiteral("SFamily"), QStringLiteral("ID INTEGER PRIMARY KEY, FName TEXT, BName TEXT, "
                                                                  "thePY TEXT, theGX TEXT, BirDate TEXT, Remark TEXT")) +
                    QStringList{QStringLiteral("UPDATE SFamily SET Remark = NULL")}),
        changed("RepeatedBookName", Expect::Refused,
                {QStringLiteral("DROP INDEX ixSBookName"),
                 QStringLiteral("INSERT INTO SBook (BName) SELECT BName FROM SBook")}),
        changed("ViewInPlaceOfATable", Expect::Refused,
                {QStringLiteral("DROP TABLE UThing"),
                 QStringLiteral("CREATE VIEW UThing AS SELECT 1 AS ID, '' AS BName, '' AS TDate, '' AS FName, "
                                "'' AS Title, '' AS Detail, '' AS Summary")})),
    [](const ::testing::TestParamInfo<Hostile>& param) { return std::string(param.param.name); });

// ---- Files that break one of the program's own rules ----

struct Broken {
    const char* name;
    QStringList statements; // on the good backup
    QString reason;         // empty: the file restores
};
void PrintTo(const Broken& broken, std::ostream* os) { *os << broken.name; }

// A text of n characters of three UTF-8 bytes each.
QString chars(int n) { return QString(n, QChar(u'收')); }

// The expected message for a name that a book holds twice. Both values go into one arg call, so a
// percent sign in the first could not be taken for the second placeholder.
QString repeated(const char* word, const char* name)
{
    return QStringLiteral("备份文件的账簿 现有 中有重复的%1 %2，不能恢复。")
        .arg(QString::fromUtf8(word), QString::fromUtf8(name));
}

// Compared as whole texts, so a change of wording in the restore code has to be repeated here.
const QString kAmountRefused = QStringLiteral("备份文件中有超出范围的金额，不能恢复。");
const QString kTextRefused = QStringLiteral("备份文件中有超过长度限制的文字，不能恢复。");

class RuleRestore : public WithGoodBackup<Broken> {};

// An empty reason in the case means that the file restores. The reason is compared first and for
// both outcomes, so a restore that succeeds must also leave it empty.
TEST_P(RuleRestore, RefusedWithItsReasonOrRestored)
{
    const QString chosen = db.dir.filePath(QStringLiteral("chosen.zqk"));
    QFile::copy(good, chosen);
    execOn(chosen, GetParam().statements);
    const QString kept = db.dir.filePath(QStringLiteral("Backup"));
    const QByteArray before = bytesOf(db.file);

    QString reason;
    // The empty braces pass no progress callback, and the last argument receives the message for
    // the user.
    const RestoreOutcome outcome = restoreDatabase(chosen, db.file, kept, db.clock.now(), {}, &reason);

    EXPECT_EQ(reason, GetParam().reason);
    if (!GetParam().reason.isEmpty()) {
        EXPECT_EQ(outcome, RestoreOutcome::Refused);
        EXPECT_EQ(bytesOf(db.file), before);
        EXPECT_EQ(keptBeforeRestore(kept), QStringList());
        ASSERT_TRUE(Database::isOpen());
        EXPECT_TRUE(bookExists(QStringLiteral("备份之后")));
        return;
    }
    ASSERT_EQ(outcome, RestoreOutcome::Restored);
    // Compared with the chosen file itself, column by column and with storage classes, so a value
    // that was shortened or converted on the way would be found.
    EXPECT_EQ(rowsOf(db.file, fresh), rowsOf(chosen, fresh));
}

std::vector<Broken> brokenFiles()
{
    // Limits are tested from both sides. A remark of 60 characters in InTable passes and 61 is
    // refused, and an amount of 1e15 passes while 1000000000000000.5 is refused. chars(60) takes
    // 180 bytes, so a limit counted in bytes would fail the first of these. HugeRemark is built
    // inside SQLite: 3000000 zero bytes become as many pairs of digits, each replaced by two
    // characters, 6000000 in all.
    std::vector<Broken> files{
        // The sound file, and what the rules still let through.
        {"Sound", {}, {}},
        {"SameNamesInAnotherBook",
         {QStringLiteral("INSERT INTO SBook (BName) VALUES ('别家')"),
          QStringLiteral("INSERT INTO SAccount (AName, BName) VALUES ('现金', '别家')"),
          QStringLiteral("INSERT INTO SFamily (FName, BName) VALUES ('妈妈', '别家')")},
         {}},
        {"LongestTextsAndAmounts",
         {QStringLiteral("UPDATE InTable SET Remark = '%1', IMoney = 1e15").arg(chars(60)),
          QStringLiteral("UPDATE SAccount SET Remark = '%1', AMoney = -1e15, AName = AName || '%2'")
              .arg(chars(50), chars(17)), // 工资卡 gets 20
          QStringLiteral("INSERT INTO UThing (BName, Title, Detail) VALUES ('现有', '%1', '%2')")
              .arg(chars(50), chars(100000))},
         {}},

        // A backup made before the bill import's tables existed gets them empty.
        {"MadeBeforeTheBillTables", {QStringLiteral("DROP TABLE UBillSeen"), QStringLiteral("DROP TABLE UBillRule")}, {}},
        {"BillKeyTooLong",
         {QStringLiteral("INSERT INTO UBillSeen (BName, theSource, theKey) VALUES ('现有', '微信', '%1')").arg(chars(201))},
         kTextRefused},

        {"BookNameTwice",
         {QStringLiteral("DROP INDEX ixSBookName"), QStringLiteral("INSERT INTO SBook (BName) VALUES ('现有')")},
         QStringLiteral("备份文件中有重复的账簿名称 现有，不能恢复。")},

        {"AmountAboveTheLimit", {QStringLiteral("UPDATE SAccount SET AMoney = 1e300 WHERE ID = 2")}, kAmountRefused},
        {"AmountJustAboveTheLimit", {QStringLiteral("UPDATE InTable SET IMoney = 1000000000000000.5")},
         kAmountRefused},
        {"AmountAsLargeInteger", {QStringLiteral("UPDATE InTable SET IMoney = 1000000000000001")}, kAmountRefused},
        {"AmountLargestNegative", {QStringLiteral("UPDATE UList SET theIn = -1.797e308")}, kAmountRefused},

        {"RecordRemarkOneTooLong", {QStringLiteral("UPDATE InTable SET Remark = '%1'").arg(chars(61))},
         kTextRefused},
        {"MemberRemarkOneTooLong", {QStringLiteral("UPDATE SFamily SET Remark = '%1'").arg(chars(51))},
         kTextRefused},
        {"HugeRemark",
         {QStringLiteral("UPDATE InTable SET Remark = replace(hex(zeroblob(3000000)), '00', '备注')")},
         kTextRefused},
        {"LongBookName", {QStringLiteral("UPDATE SBook SET BName = '%1' WHERE BName = '现有'").arg(chars(10000))},
         kTextRefused},
        {"LongAccountType", {QStringLiteral("UPDATE SAccount SET theType = '%1'").arg(chars(11))}, kTextRefused},
    };
    // Every name a book keeps unique, once twice.
    const struct {
        const char* name;
        // One row is enough for accounts and members, since the good backup already holds that
        // name. The category and counterparty cases insert the name twice themselves.
        const char* insert;
        // The kind of name as it appears in the message, followed in value by the repeated name
        // itself.
        const char* word;
        const char* value;
    } twice[] = {
        {"AccountTwice", "INSERT INTO SAccount (AName, BName) VALUES ('现金', '现有')", "账户名称", "现金"},
        {"MemberTwice", "INSERT INTO SFamily (FName, BName) VALUES ('妈妈', '现有')", "家庭成员", "妈妈"},
        {"IncomeCategoryTwice", "INSERT INTO InD (IName, BName) VALUES ('工资', '现有'), ('工资', '现有')",
         "收入类别", "工资"},
        {"ExpenseCategoryTwice", "INSERT INTO OutD (OName, BName) VALUES ('餐饮', '现有'), ('餐饮', '现有')",
         "支出类别", "餐饮"},
        {"InvestmentCategoryTwice", "INSERT INTO TD (TName, BName) VALUES ('基金', '现有'), ('基金', '现有')",
         "投资类别", "基金"},
        {"CounterpartyTwice", "INSERT INTO PD (PName, BName) VALUES ('老王', '现有'), ('老王', '现有')",
         "往来人员", "老王"},
    };
    // Turns each line of the table into a full case, with the expected message put together from
    // word and value.
    for (const auto& t : twice)
        files.push_back({t.name, {QString::fromUtf8(t.insert)}, repeated(t.word, t.value)});
    return files;
}

INSTANTIATE_TEST_SUITE_P(Files, RuleRestore, ::testing::ValuesIn(brokenFiles()),
                         [](const ::testing::TestParamInfo<Broken>& param) { return std::string(param.param.name); });

TEST_F(Backup, AFileWithoutInstallationRowsGetsTheInstallationsOwn)
{
    db.openBook(kBook);
    const QString good = path(QStringLiteral("good.zqk"));
    ASSERT_TRUE(snapshotDatabase(good));
    // Read from the live database before the restore, as the rows a file without any must end up
    // with.
    const QStringList installed = db.rows(QStringLiteral("SELECT * FROM SBase"));
    const QStringList types = db.rows(QStringLiteral("SELECT theName FROM SAType ORDER BY rowid"));
    ASSERT_EQ(types.size(), 5);

    const QString bare = path(QStringLiteral("bare.zqk"));
    QFile::copy(good, bare);
    // All tables and columns stay, so the file passes as a backup and differs just in having no
    // rows here.
    execOn(bare, {QStringLiteral("DELETE FROM SBase"), QStringLiteral("DELETE FROM SAType")});
    ASSERT_EQ(restoreDatabase(bare, db.file, path(QStringLiteral("Backup")), db.clock.now()),
              RestoreOutcome::Restored);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT * FROM SBase")), installed);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT theName FROM SAType ORDER BY rowid")), types);
    EXPECT_TRUE(bookExists(kBook));
    // Changing the switch and reading it back from the row with ID 1 shows that the filled-in row
    // is usable and not merely present.
    saveAutoBackup(db.state, true);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT theB FROM SBase WHERE ID = 1")), QStringList{QStringLiteral("是")});

    // A file's own types (and its own switch) are kept as they are.
    const QString own = path(QStringLiteral("own.zqk"));
    QFile::copy(good, own);
    // One type is left out of five. Since it is not empty, the table must not be topped up with
    // the installation's other four.
    execOn(own, {QStringLiteral("DELETE FROM SAType WHERE theName <> '现金'"),
                 QStringLiteral("UPDATE SBase SET theB = '是'")});
    ASSERT_EQ(restoreDatabase(own, db.file, path(QStringLiteral("Backup")), db.clock.now()),
              RestoreOutcome::Restored);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT theName FROM SAType")), QStringList{QStringLiteral("现金")});
    EXPECT_EQ(db.rows(QStringLiteral("SELECT theB FROM SBase WHERE ID = 1")), QStringList{QStringLiteral("是")});
}

TEST_F(Backup, RestoreReportsItsProgressUpToEveryRow)
{
    db.openBook(kBook);
    // More rows than one report covers.
    Database::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                                  "INSERT INTO UList (BName, theType) SELECT ?, '收入' FROM n"),
                   {kBook});
    const QString backup = path(QStringLiteral("big.zqk"));
    ASSERT_TRUE(snapshotDatabase(backup));
    qint64 rows = 0;
    // Counted in the live database, which holds the same rows as the backup because nothing was
    // written since the snapshot.
    for (const QString& table : requiredTables())
        rows += Database::scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();

    std::vector<std::pair<qint64, qint64>> calls;
    ASSERT_EQ(restoreDatabase(backup, db.file, path(QStringLiteral("Backup")), db.clock.now(),
                              [&](qint64 done, qint64 total) { calls.emplace_back(done, total); }),
              RestoreOutcome::Restored);
    // Fatal on purpose: back() on an empty vector is undefined.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), std::make_pair(rows, rows));
    bool between = false;
    // A total of 0 is allowed, for reports made before the rows are counted. Beyond that the total
    // must be exact, done may not exceed it, and done may not go backwards from one call to the
    // next.
    for (size_t i = 0; i < calls.size(); ++i) {
        const auto [done, total] = calls[i];
        EXPECT_TRUE(total == 0 || total == rows) << i;
        EXPECT_LE(done, total) << i;
        if (i > 0) {
            EXPECT_GE(done, calls[i - 1].first) << i;
        }
        // Remembers whether a report came from the middle of the work. With over 5000 rows, a
        // restore that reported just its start and its end would fail here.
        between = between || (done > 0 && done < total);
    }
    EXPECT_TRUE(between);
}

TEST_F(Backup, RestorabilityIsCheckedWithoutTouchingTheDatabase)
{
    db.openBook(kBook);
    const QString good = path(QStringLiteral("good.zqk"));
    ASSERT_TRUE(snapshotDatabase(good));
    const QString bad = path(QStringLiteral("bad.zqk"));
    QFile::copy(good, bad);
    // 26 characters are over the limit for a book's remark, so the file is a proper database that
    // breaks one rule.
    execOn(bad, {QStringLiteral("UPDATE SBook SET Remark = '%1'").arg(chars(26))});
    const QString scratch = path(QStringLiteral("scratch"));
    ASSERT_TRUE(QDir().mkpath(scratch));
    const QByteArray before = bytesOf(db.file);

    QString reason;
    // The sound file comes first, while reason is still empty, so the next check shows that
    // success does not write a message.
    EXPECT_TRUE(isRestorable(good, scratch, &reason));
    EXPECT_EQ(reason, QString());
    EXPECT_FALSE(isRestorable(bad, scratch, &reason));
    EXPECT_EQ(reason, kTextRefused);
    // The reason is optional, and a missing file is simply not restorable.
    EXPECT_FALSE(isRestorable(path(QStringLiteral("missing.zqk")), scratch));
    EXPECT_EQ(bytesOf(db.file), before);
    // The scratch folder belongs to the caller and must be empty again after all three checks,
    // refused files included.
    EXPECT_EQ(QDir(scratch).entryList(QDir::Files | QDir::Hidden), QStringList());
}

} // namespace
