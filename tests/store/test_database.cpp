/*
 * Runs the database layer against real SQLite files and checks what cursors return and bind, how
 * long they hold a read lock, how failures surface, and what opening and closing do. Each test
 * builds a TestDb first and then works through the static Database functions, so its cursors share
 * one current connection. A Rows cursor steps with next() and hands out values of the current row.
 * Locks are observed from outside, through a second raw SQLite handle on the same file.
 */
#include "TestDb.h"

#include "store/Database.h"

#include <gtest/gtest.h>

#include <QFile>

#include <sqlite3.h>

using namespace zqb;
using zqb::test::TestDb;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Another program on the same file, trying to write without waiting.
class Writer {
public:
    explicit Writer(const QString& file)
    {
        // No busy timeout is set, so a lock held elsewhere comes back as SQLITE_BUSY at once.
        // Without SQLITE_OPEN_CREATE the file must already exist.
        sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~Writer() { sqlite3_close(m_db); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The engine's code of one committed insert.
    int insert()
    {
        // A reader's shared lock does not stop the INSERT itself, only the COMMIT, which needs the
        // file exclusively.
        const int rc = sqlite3_exec(m_db, "BEGIN; INSERT INTO SFamily (FName, BName) VALUES ('别人', '乙'); COMMIT;",
                                    nullptr, nullptr, nullptr);
        // A COMMIT that was refused leaves the transaction open, and the next BEGIN would then
        // fail. The rollback also drops the pending row.
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return rc;
    }

private:
    sqlite3* m_db = nullptr;
};

const char* kNumbers = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) SELECT i FROM n";

} // namespace

TEST(Cursor, GivesValuesAsTheEngineHoldsThemAndBindsByOneRule)
{
    TestDb db;
    Rows row = Database::exec(s("SELECT 7 AS w, 2.5 AS r, '文字' AS t, NULL AS n, x'0102' AS b"));
    ASSERT_TRUE(row.next());
    ASSERT_EQ(row.columnCount(), 5);
    EXPECT_EQ(row.columnName(2), s("t"));
    EXPECT_EQ(row.value(0).typeId(), QMetaType::LongLong);
    EXPECT_EQ(row.value(0).toLongLong(), 7);
    EXPECT_EQ(row.value(1).typeId(), QMetaType::Double);
    EXPECT_EQ(row.value(1).toDouble(), 2.5);
    EXPECT_EQ(row.value(2), QVariant(s("文字")));
    EXPECT_TRUE(row.value(3).isNull());
    // A NULL is a null string, not an invalid QVariant; invalid is kept for a column or row that
    // does not exist, as checked below.
    EXPECT_EQ(row.value(3).typeId(), QMetaType::QString);
    EXPECT_EQ(row.value(4), QVariant(QByteArray("\x01\x02", 2)));
    EXPECT_FALSE(row.value(5).isValid());
    EXPECT_FALSE(row.next());
    EXPECT_FALSE(row.value(0).isValid());

    const struct {
        QVariant bound;
        const char* type;
        QString text;
    } cases[] = {
        { QVariant(QString()), "text", QString() }, // the schema's text columns hold ''
        { QVariant(s("名")), "text", s("名") },
        { QVariant(true), "integer", s("1") },
        { QVariant(qint64(1) << 40), "integer", s("1099511627776") },
        { QVariant(12.34), "real", s("12.34") },
        { QVariant(), "null", QString() },
        { QVariant(QMetaType::fromType<int>()), "null", QString() },
        { QVariant(QByteArray("ab")), "blob", s("ab") },
    };
    for (const auto& c : cases) {
        // Both uses of ?1 read the same bound value, so the reported type and the text belong to
        // one binding.
        const QList<QVariantList> got = Database::table(s("SELECT typeof(?1), ?1"), { c.bound });
        ASSERT_EQ(got.size(), 1);
        EXPECT_EQ(got[0][0].toString(), s(c.type)) << c.bound.typeName();
        EXPECT_EQ(got[0][1].toString(), c.text) << c.bound.typeName();
    }
}

// A statement is kept for the next run of its text; reading it twice at
// once, or meeting so many other texts that the kept ones are dropped, must
// not move the rows under the first reader.
TEST(Cursor, ReadsItsOwnRowsWhateverRunsMeanwhile)
{
    TestDb db;
    const QString numbers = s(kNumbers);
    Rows outer = Database::exec(numbers);
    QList<qlonglong> read;
    int other = 0;
    // The size limit ends the loop should the outer cursor be rewound and start again at 1 each
    // time.
    while (outer.next() && read.size() < 10) {
        read << outer.value(0).toLongLong();
        EXPECT_EQ(Database::scalar(numbers).toLongLong(), 1);
        // The counter runs on between rounds, so no text repeats: five rounds make 750 different
        // statements.
        for (int i = 0; i < 150; ++i)
            EXPECT_EQ(Database::scalar(s("SELECT %1").arg(++other)).toInt(), other);
    }
    EXPECT_EQ(read, (QList<qlonglong> { 1, 2, 3, 4, 5 }));
}

// A read left open would keep another program from committing.
TEST(Cursor, HoldsNoReadOnceItDiesOrIsFinished)
{
    TestDb db;
    Writer other(db.file);
    const QString kinds = s("SELECT theName FROM SAType ORDER BY rowid");
    {
        Rows rows = Database::exec(kinds);
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(other.insert(), SQLITE_BUSY);
        // finish() must release the lock while the cursor object still lives, and next()
        // afterwards reports the end instead of starting the read again.
        rows.finish();
        EXPECT_EQ(other.insert(), SQLITE_OK);
        EXPECT_FALSE(rows.next());
    }
    {
        Rows moved;
        {
            Rows rows = Database::exec(kinds);
            ASSERT_TRUE(rows.next());
            moved = std::move(rows);
        }
        // The moved-from cursor has been destroyed by now. The read still belongs to `moved`, so
        // the file stays locked and next() goes on to the second row.
        EXPECT_EQ(other.insert(), SQLITE_BUSY);
        ASSERT_TRUE(moved.next());
        EXPECT_EQ(moved.value(0), QVariant(s("银行卡")));
    }
    EXPECT_EQ(other.insert(), SQLITE_OK);
    // Four inserts were tried; the two refused ones were rolled back.
    EXPECT_EQ(db.rows(s("SELECT count(*) FROM SFamily WHERE FName = '别人'")), QStringList { s("2") });
}

// A PRAGMA does its work when prepared: run again from the kept statement it
// must still work.
TEST(Statements, APragmaTakesEffectEveryTimeItRuns)
{
    TestDb db;
    // The third round repeats the first text. If the kept statement did nothing, the size would
    // remain 200.
    for (const char* size : { "100", "200", "100" })
        Database::run(s("PRAGMA cache_size = %1").arg(s(size)));
    EXPECT_EQ(Database::scalar(s("PRAGMA cache_size")).toInt(), 100);
}

TEST(Statements, AFailureThrowsWithTheEnginesCodeEvenAfterSomeRows)
{
    TestDb db;
    try {
        Database::exec(s("SELECT * FROM NoSuchTable"));
        FAIL() << "no error";
    } catch (const DbError& error) {
        EXPECT_EQ(error.code(), SQLITE_ERROR);
        EXPECT_TRUE(error.message().contains(s("NoSuchTable"))) << error.message().toStdString();
    }
    try {
        // exec() already carries out the insert: the error arrives without a call to next().
        Database::exec(s("INSERT INTO SBase (ID) VALUES (1)"));
        FAIL() << "no error";
    } catch (const DbError& error) {
        EXPECT_EQ(error.code(), SQLITE_CONSTRAINT);
    }
    // One placeholder and no value is an error, not a silent NULL.
    EXPECT_THROW(Database::exec(s("SELECT ?"), {}), DbError);

    // The third row overflows: the rows end in an error, not quietly.
    Rows rows = Database::exec(s("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5) "
                                 "SELECT CASE WHEN i < 3 THEN i ELSE abs(i - 9223372036854775807 - 4) END FROM n"));
    // Rows 1 and 2 return i itself. For i = 3 the argument is 3 - 9223372036854775807 - 4 =
    // -9223372036854775808, whose absolute value does not fit 64 bits.
    ASSERT_TRUE(rows.next());
    ASSERT_TRUE(rows.next());
    try {
        rows.next();
        FAIL() << "the failed row passed for the end";
    } catch (const DbError& error) {
        EXPECT_EQ(error.code(), SQLITE_ERROR);
    }
    EXPECT_EQ(Database::scalar(s("SELECT 1")).toInt(), 1);
}

TEST(Connection, OpensOnlyAnExistingDatabaseAndOutlivesNoCursor)
{
    TestDb db;
    const QString missing = db.folder() + s("/Data/none.zqk");
    try {
        Database::open(missing);
        FAIL() << "opened a missing file";
    } catch (const DbError& error) {
        EXPECT_EQ(error.message(), s("数据库文件不存在：%1").arg(missing));
    }
    EXPECT_FALSE(QFile::exists(missing));
    // The failed open also leaves the connection made by TestDb closed, so no call can reach the
    // earlier file by mistake.
    EXPECT_FALSE(Database::isOpen());

    const QString text = db.folder() + s("/Data/text.zqk");
    {
        QFile file(text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    try {
        Database::open(text);
        FAIL() << "opened a file that is no database";
    } catch (const DbError& error) {
        EXPECT_EQ(error.code(), SQLITE_NOTADB);
    }

    Database::open(db.file);
    EXPECT_EQ(Database::fileName(), db.file);
    Rows open = Database::exec(s(kNumbers));
    ASSERT_TRUE(open.next());
    Database::close();
    // Closing under a live cursor takes its row away: values turn invalid and stepping throws.
    EXPECT_FALSE(open.value(0).isValid());
    EXPECT_THROW(open.next(), DbError);
    Database::open(db.file);
    // The same text as before the close must be prepared on the new connection.
    Rows again = Database::exec(s(kNumbers));
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.value(0).toInt(), 1);
}
