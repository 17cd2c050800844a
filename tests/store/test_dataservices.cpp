#include "HeldRead.h"
#include "TestDb.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>

using namespace zqb;
using zqb::test::TestDb;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Two books that both hold an account "现金", a category "工资" and members.
class Services : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* book : {"甲", "乙"}) {
            db.openBook(s(book));
            Database::exec(s("INSERT INTO SAccount (AName, BName, theState, AMoney, theType) VALUES ('现金', ?, '启用', 100, '现金')"),
                           {s(book)});
            Database::exec(s("INSERT INTO InD (IName, thePY, BName, theState) VALUES ('工资', 'GZ', ?, '启用')"), {s(book)});
        }
        db.state.bookName = s("甲");
    }
    TestDb db;
    DataModule& dm() { return *db.dm; }
};

} // namespace

TEST(Schema, HasEveryTableAndTheInstallationRows)
{
    TestDb db;
    EXPECT_EQ(db.rows(s("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")),
              QStringList{s("30")});
    EXPECT_EQ(db.rows(s("SELECT ID, theBT, theB FROM SBase")), QStringList{s("1|电脑版|否")});
    EXPECT_EQ(db.rows(s("SELECT theName FROM SAType ORDER BY rowid")),
              (QStringList{s("现金"), s("银行卡"), s("电子账户"), s("其它"), s("信用卡")}));
    // Rows inserted without amounts or counts read 0, texts ''.
    Database::exec(s("INSERT INTO Borrow (BName, BPro) VALUES ('甲', '张三')"));
    EXPECT_EQ(db.rows(s("SELECT BMoney, RMoney, Remark FROM Borrow")), QStringList{s("0|0|")});
}

// A book made before an index was added, or with an index of the same name
// over fewer columns, has the schema's indexes once it is opened again;
// its rows stay as they were.
TEST(Schema, OpeningAnOlderBookGivesItTheSchemasIndexes)
{
    TestDb db;
    Database::exec(s("INSERT INTO OutTable (BName, OName, OMoney) VALUES ('甲', '食品', 12.5)"));
    Database::run(s("DROP INDEX ixOutTableName"));
    Database::run(s("CREATE INDEX ixOutTableName ON OutTable (BName, OName)"));
    Database::run(s("DROP INDEX ixInTableName"));
    const QString indexes = s("SELECT name, sql FROM sqlite_master WHERE name IN ('ixOutTableName', 'ixInTableName') ORDER BY name");
    const QString file = Database::fileName();
    Database::open(file);
    EXPECT_EQ(db.rows(indexes), (QStringList { s("ixInTableName|CREATE INDEX ixInTableName ON InTable (BName, IName, IMoney)"),
                                                s("ixOutTableName|CREATE INDEX ixOutTableName ON OutTable (BName, OName, OMoney)") }));
    EXPECT_EQ(db.rows(s("SELECT BName, OName, OMoney FROM OutTable")), QStringList { s("甲|食品|12.5") });
    const QStringList all = db.rows(s("SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name"));
    Database::open(file);
    EXPECT_EQ(db.rows(s("SELECT name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name")), all);
}

TEST_F(Services, BalancesMoveInTheCurrentBookOnlyAndStayInCents)
{
    dm().AccountUp(0.1, s("现金"));
    dm().AccountUp(0.2, s("现金"));
    dm().AccountDown(50, s("现金"));
    dm().AccountUp(10, s("没有这个账户"));
    EXPECT_EQ(dm().RetAMoney(s("现金")), s("50.3"));
    EXPECT_EQ(dm().RetAMoney(s("没有这个账户")), s("0"));
    EXPECT_EQ(db.rows(s("SELECT BName, AMoney FROM SAccount ORDER BY ID")), (QStringList{s("甲|50.3"), s("乙|100")}));
}

TEST_F(Services, JournalLineCarriesTheBalanceAfterTheMove)
{
    dm().AccountUp(25.5, s("现金"));
    dm().List_Add(s("2026-12-01"), s("工资"), s("十二月"), 25.5, 0, s("现金"), s("爸爸"), s("InTable"), 7, s("新增"));
    Database::exec(s("DELETE FROM SAccount WHERE BName = '甲'"));
    dm().List_Add(s("2026-12-02"), s("工资"), QString(), 0, 3, s("现金"), s("爸爸"), s("InTable"), 7, s("删除"));
    EXPECT_EQ(db.rows(s("SELECT theDate, theType, Remark, theIn, theOut, AName, AMoney, FName, BName, theT, theID, theE "
                        "FROM UList ORDER BY ID")),
              (QStringList{s("2026-12-01|工资|十二月|25.5|0|现金|125.5|爸爸|甲|InTable|7|新增"),
                           s("2026-12-02|工资||0|3|现金|0|爸爸|甲|InTable|7|删除")}));
}

TEST_F(Services, CreateIfAbsentNeverDuplicates)
{
    for (int i = 0; i < 2; ++i) {
        dm().mySaveNew(s("OutD"), s("OName"), s("食品"));
        dm().mySaveNew(s("InD"), s("IName"), s("工资"));
        dm().NewFamily(s("妈妈"));
        dm().NewAccount(s("工行卡"), s("妈妈"));
    }
    EXPECT_EQ(db.rows(s("SELECT OName, BName, theState, theCount, theMC FROM OutD")), QStringList{s("食品|甲|启用|0|0")});
    EXPECT_EQ(db.rows(s("SELECT count(*) FROM InD WHERE BName = '甲'")), QStringList{s("1")});
    EXPECT_EQ(db.rows(s("SELECT FName, BName, theGX, BirDate, Remark FROM SFamily")), QStringList{s("妈妈|甲|||")});
    EXPECT_EQ(db.rows(s("SELECT AName, BName, theState, theCount, Remark, AMoney, theType, FName FROM SAccount "
                        "WHERE AName = '工行卡'")),
              QStringList{s("工行卡|甲|启用|0||0|现金|妈妈")});
}

TEST_F(Services, CountRaisedOnlyInTheCurrentBook)
{
    dm().myCountUp(s("InD"), s("IName"), s("工资"));
    dm().myCountUp(s("InD"), s("IName"), s("没有"));
    EXPECT_EQ(db.rows(s("SELECT BName, theCount FROM InD ORDER BY ID")), (QStringList{s("甲|1"), s("乙|0")}));
}

TEST_F(Services, MonthSumUsesTheClockAtTheCall)
{
    const char* rows[][3] = {{"2026-12-01", "爸爸", "10"}, {"2026-12-31", "爸爸", "5.5"}, {"2026-11-30", "爸爸", "100"},
                             {"2026-12-15", "妈妈", "7"}};
    for (const auto& r : rows)
        Database::exec(s("INSERT INTO OutTable (BName, ODate, FName, OMoney) VALUES ('甲', ?, ?, ?)"),
                       {s(r[0]), s(r[1]), s(r[2]).toDouble()});
    EXPECT_DOUBLE_EQ(dm().myRetMMoney(s("OutTable"), s("爸爸"), s("ODate"), s("OMoney")), 15.5);
    db.clock.at = QDateTime(QDate(2026, 11, 2), QTime(8, 0));
    EXPECT_DOUBLE_EQ(dm().myRetMMoney(s("OutTable"), s("爸爸"), s("ODate"), s("OMoney")), 100);
    EXPECT_DOUBLE_EQ(dm().myRetMMoney(s("OutTable"), s("奶奶"), s("ODate"), s("OMoney")), 0);
}

TEST_F(Services, RetIDIsTheHighestIdOfTheWholeTable)
{
    EXPECT_EQ(dm().myRetID(s("BList")), QString());
    EXPECT_EQ(dm().myRetID(s("InD")), s("2"));
}

TEST_F(Services, StatementNamesMustBeProgramIdentifiers)
{
    EXPECT_THROW(dm().myCountUp(s("InD; DROP TABLE InD"), s("IName"), s("工资")), DbError);
    EXPECT_THROW(dm().mySaveNew(s("InD"), s("IName) VALUES ('x')--"), s("工资")), DbError);
    EXPECT_EQ(db.rows(s("SELECT count(*) FROM InD")), QStringList{s("2")});
}

TEST_F(Services, FailingStatementInsideAnActionLeavesNothingWritten)
{
    try {
        Transaction action;
        dm().AccountUp(30, s("现金"));
        dm().List_Add(s("2026-12-20"), s("工资"), QString(), 30, 0, s("现金"), s("爸爸"), s("InTable"), 1, s("新增"));
        dm().myESql(s("INSERT INTO NoSuchTable (x) VALUES (?)"), {1});
        action.commit();
        FAIL() << "the bad statement was accepted";
    } catch (const DbError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_EQ(dm().RetAMoney(s("现金")), s("100"));
    EXPECT_EQ(db.rows(s("SELECT count(*) FROM UList")), QStringList{s("0")});
    // The connection is usable again and the next action commits.
    Transaction next;
    dm().AccountUp(1, s("现金"));
    next.commit();
    EXPECT_EQ(dm().RetAMoney(s("现金")), s("101"));
}

namespace {

struct OrderCase {
    const char* code;
    QStringList categories; // OutD names in list order
    QStringList members;    // SFamily names in list order
};

} // namespace

class PickOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(PickOrder, FollowsTheBookSortCode)
{
    TestDb db;
    db.openBook(s("甲"));
    // Added in this order; counts 2, 0, 1; 停用 entries never appear.
    const char* entries[][2] = {{"食品", "2"}, {"电费", "0"}, {"房租", "1"}};
    for (const auto& e : entries)
        Database::exec(s("INSERT INTO OutD (OName, BName, theState, theCount) VALUES (?, '甲', '启用', ?)"),
                       {s(e[0]), s(e[1]).toInt()});
    Database::exec(s("INSERT INTO OutD (OName, BName, theState) VALUES ('停用的', '甲', '停用')"));
    Database::exec(s("INSERT INTO OutD (OName, BName, theState) VALUES ('别的账簿', '乙', '启用')"));
    for (const char* m : {"王五", "李四", "张三"})
        Database::exec(s("INSERT INTO SFamily (FName, BName) VALUES (?, '甲')"), {s(m)});
    db.state.thePX = s(GetParam().code);
    EXPECT_EQ(db.dm->pickList(PickKind::OutType), GetParam().categories);
    EXPECT_EQ(db.dm->pickList(PickKind::Family), GetParam().members);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, PickOrder,
    ::testing::Values(OrderCase{"1", {s("电费"), s("房租"), s("食品")}, {s("王五"), s("李四"), s("张三")}},
                      OrderCase{"2", {s("电费"), s("房租"), s("食品")}, {s("李四"), s("王五"), s("张三")}},
                      OrderCase{"3", {s("食品"), s("房租"), s("电费")}, {s("王五"), s("李四"), s("张三")}},
                      OrderCase{"4", {s("食品"), s("房租"), s("电费")}, {s("张三"), s("王五"), s("李四")}},
                      OrderCase{"5", {s("食品"), s("电费"), s("房租")}, {s("王五"), s("李四"), s("张三")}},
                      OrderCase{"", {s("食品"), s("电费"), s("房租")}, {s("王五"), s("李四"), s("张三")}}));

TEST_F(Services, SearchCompletesOnlyAnUnambiguousEnabledEntry)
{
    Database::exec(s("INSERT INTO InD (IName, thePY, BName, theState) VALUES ('奖金', 'JJ', '甲', '启用')"));
    Database::exec(s("INSERT INTO InD (IName, thePY, BName, theState) VALUES ('奖学金', 'JXJ', '甲', '停用')"));
    Database::exec(s("INSERT INTO InD (IName, thePY, BName, theState) VALUES ('工资补贴', 'GZBT', '乙', '启用')"));
    struct Case {
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"gz", "工资"},   // lower-case initials find an upper-case code
        {"资", "工资"},   // any part of the name
        {"jx", "jx"},     // only a disabled entry matches
        {"j", "奖金"},    // the disabled 奖学金 does not make it ambiguous
        {"", ""},         // two enabled entries: empty matches both
        {"%", "%"},       // a typed wildcard is text
        {"q", "q"},       // nothing matches
    };
    for (const Case& c : cases)
        EXPECT_EQ(dm().mySelectCom(s(c.typed), PickKind::InType), s(c.shown)) << c.typed;
    // One enabled account: an empty box gets its name back.
    EXPECT_EQ(dm().mySelectCom(QString(), PickKind::Account), s("现金"));
}

TEST_F(Services, RefillingALookupShowsTheNewContents)
{
    QStringListModel* model = dm().lookup(PickKind::InType);
    dm().refill(PickKind::InType);
    EXPECT_EQ(model->stringList(), QStringList{s("工资")});
    dm().mySaveNew(s("InD"), s("IName"), s("奖金"));
    dm().refill(PickKind::InType);
    EXPECT_EQ(dm().lookup(PickKind::InType), model);
    EXPECT_EQ(model->stringList(), (QStringList{s("工资"), s("奖金")}));
    dm().refill(PickKind::SAType);
    EXPECT_EQ(dm().lookup(PickKind::SAType)->rowCount(), 5);
}

// An action whose statements all went through but whose COMMIT the engine
// refuses: the error keeps the engine's code, nothing is written, and what
// the action meant to change in memory (a pick list, a default) stays.
TEST_F(Services, AFailedCommitKeepsTheEngineCodeAndChangesNoMemory)
{
    QStringListModel* model = dm().lookup(PickKind::InType);
    dm().refill(PickKind::InType);
    bool applied = false;
    const auto action = [&] {
        Transaction transaction;
        dm().mySaveNew(s("InD"), s("IName"), s("奖金"));
        dm().AccountUp(30, s("现金"));
        dm().refill(PickKind::InType);
        Transaction::afterCommit([&] { applied = true; });
        EXPECT_FALSE(applied);
        EXPECT_EQ(model->stringList(), QStringList{s("工资")}); // not before the commit either
        transaction.commit();
    };
    {
        test::HeldRead reader(db.file);
        try {
            action();
            FAIL() << "the commit went through under a read lock";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), SQLITE_BUSY);
            EXPECT_EQ(userMessage(e), s("数据文件正被其他程序使用，本次操作没有保存！请稍后再试。"));
        }
        EXPECT_FALSE(applied);
        EXPECT_EQ(model->stringList(), QStringList{s("工资")});
        EXPECT_EQ(dm().RetAMoney(s("现金")), s("100"));
        EXPECT_EQ(db.rows(s("SELECT IName FROM InD WHERE BName = '甲'")), QStringList{s("工资")});
    }
    // The lock gone, the same action commits and its effects follow.
    action();
    EXPECT_TRUE(applied);
    EXPECT_EQ(model->stringList(), (QStringList{s("工资"), s("奖金")}));
    EXPECT_EQ(dm().RetAMoney(s("现金")), s("130"));
    // Outside an action an effect runs at once.
    applied = false;
    Transaction::afterCommit([&] { applied = true; });
    EXPECT_TRUE(applied);
}

// The user reads what happened, from the engine's code and, for a failed
// open or write, the system's errno.
TEST(EngineErrors, EachConditionHasItsOwnMessage)
{
    const QString full = s("磁盘空间已满，本次操作没有保存！请清理磁盘后再试。");
    const QString noFiles = s("磁盘已满，不能再建立新文件，本次操作没有保存！请删除不用的文件后再试。");
    const QString notWritable = s("数据文件或它所在的文件夹不能写入，本次操作没有保存！");
    const struct {
        int code, systemErrno;
        QString message;
    } cases[] = {
        {SQLITE_FULL, 0, full},
        {SQLITE_FULL, ENOSPC, full},
        // Inodes used up: the journal file cannot be made although space is left.
        {SQLITE_CANTOPEN, ENOSPC, noFiles},
        {SQLITE_IOERR, ENOSPC, noFiles},
        {SQLITE_CANTOPEN, EACCES, notWritable},
        {SQLITE_CANTOPEN, 0, notWritable},
        {SQLITE_READONLY, 0, notWritable},
        {SQLITE_IOERR, EIO, s("读写数据文件出错，本次操作没有保存！")},
        {SQLITE_BUSY, 0, s("数据文件正被其他程序使用，本次操作没有保存！请稍后再试。")},
        {SQLITE_CORRUPT, 0, s("数据文件已损坏，本次操作没有保存！请用 数据恢复 恢复备份。")},
        {SQLITE_CONSTRAINT, 0, s("数据库操作失败，本次操作没有保存！")},
        {0, ENOSPC, s("我们自己的话")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " errno " << c.systemErrno);
        EXPECT_EQ(userMessage(DbError(s("我们自己的话"), c.code, c.systemErrno)), c.message);
    }
}

// A name shown in the book's list exists and is not written again; a list
// of another book, or of the file before a restore swapped it, says nothing
// of this one, and the name is made where it is missing.
TEST_F(Services, CreateIfAbsentTrustsOnlyTheListOfThisBookAndFile)
{
    const auto count = [this](const char* book, const char* name) {
        return db.rows(s("SELECT count(*) FROM InD WHERE BName = ? AND IName = ?"), {s(book), s(name)}).value(0);
    };
    dm().refill(PickKind::InType);
    ASSERT_TRUE(dm().lookup(PickKind::InType)->stringList().contains(s("工资")));
    dm().mySaveNew(s("InD"), s("IName"), s("工资"));
    EXPECT_EQ(count("甲", "工资"), s("1"));

    // The list still shows 甲's names while the book is 乙.
    Database::exec(s("DELETE FROM InD WHERE BName = '乙'"));
    db.state.bookName = s("乙");
    dm().mySaveNew(s("InD"), s("IName"), s("工资"));
    EXPECT_EQ(count("乙", "工资"), s("1"));

    // The same book in a file opened again (a restore) that lacks the name.
    db.state.bookName = s("甲");
    dm().refill(PickKind::InType);
    Database::exec(s("DELETE FROM InD WHERE BName = '甲'"));
    Database::open(Database::fileName());
    dm().mySaveNew(s("InD"), s("IName"), s("工资"));
    EXPECT_EQ(count("甲", "工资"), s("1"));
}
