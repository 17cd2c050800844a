// The four lists' add and edit checks, the list statements, and the two
// hand corrections (pinyin code, use count).
#include "TestDb.h"

#include "masterdata/Accounts.h"
#include "masterdata/Entries.h"
#include "masterdata/EntryCodes.h"
#include "masterdata/Members.h"

#include <gtest/gtest.h>

using namespace zqb;
using zqb::test::TestDb;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Book 乙 holds the names that the add cases later enter into 甲, so a duplicate check that ignored
// the book would refuse them. Its 王五 has a use count of 9, which would show if a new row picked up
// figures from the other book.
class Lists : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.openBook(s("乙"));
        for (const char* sql : {"INSERT INTO InD (IName, BName, theState) VALUES ('奖金', '乙', '启用')",
                                "INSERT INTO OutD (OName, BName, theState) VALUES ('交通', '乙', '启用')",
                                "INSERT INTO TD (TName, BName, theState) VALUES ('基金', '乙', '启用')",
                                "INSERT INTO PD (PName, BName, theState, theCount) VALUES ('王五', '乙', '启用', 9)",
                                "INSERT INTO InD (IName, BName, theState) VALUES ('工资', '甲', '启用')",
                                "INSERT INTO OutD (OName, BName, theState) VALUES ('餐饮', '甲', '启用')",
                                "INSERT INTO TD (TName, BName, theState) VALUES ('股票', '甲', '启用')",
                                "INSERT INTO PD (PName, BName, theState) VALUES ('李四', '甲', '启用')"})
            Database::exec(s(sql));
        // The rows for both books are written by plain SQL with the book spelled out; 甲 is opened
        // last because the calls under test work on the open book.
        db.openBook(s("甲"));
    }
    // Reads one entry of 甲 as a '|' string. Lists with a cap column get theMC as a seventh field,
    // the others end after theCount, which is why expected rows differ in length. Table and column
    // names are put into the text, while the entry name is bound.
    QStringList stored(const NamedList& list, const QString& name)
    {
        return db.rows(QStringLiteral("SELECT %1, thePY, BName, Remark, theState, theCount%2 FROM %3 WHERE BName = '甲' AND %1 = ?")
                           .arg(s(list.nameColumn), list.capColumn ? QStringLiteral(", theMC") : QString(), s(list.table)),
                       {name});
    }
    TestDb db;
};

// One row of the add table. The list is a function pointer, called only when the case runs. The
// field defaults to Name because that is where most refusals point; it is compared only for
// refused cases.
struct AddCase {
    const NamedList& (*list)();
    EntryInput input;
    const char* refusal;   // nullptr: stored
    Field field = Field::Name;
    const char* row = "";  // the stored row when accepted
};

} // namespace

TEST_F(Lists, AddChecksInOrder)
{
    // The outList rows with abc as cap show the order of the checks: an empty or duplicate name is
    // reported before the bad number. A cap of 12.345 is stored as 12.35 and a missing one as 0.
    // New rows start enabled with a use count of 0 and a code made from the name, such as JT for
    // 交通.
    const std::vector<AddCase> cases = {
        {inList, {s("  "), {}, {}}, "收入类别不能为空！请重新录入！"},
        {inList, {s("工资"), {}, {}}, "收入类别添加重复！"},
        {inList, {s(" 奖金 "), s("年终"), {}}, nullptr, Field::None, "奖金|JJ|甲|年终|启用|0"},
        {outList, {{}, {}, s("abc")}, "支出类别不能为空！请重新录入！"},
        {outList, {s("餐饮"), {}, s("abc")}, "支出类别添加重复！"},
        {outList, {s("交通"), {}, s("abc")}, "月上限 必须是数字！", Field::Extra},
        {outList, {s("交通"), {}, s("nan")}, "月上限 必须是数字！", Field::Extra},
        {outList, {s("交通"), {}, s("12.345")}, nullptr, Field::None, "交通|JT|甲||启用|0|12.35"},
        {outList, {s("水电"), {}, {}}, nullptr, Field::None, "水电|SD|甲||启用|0|0"},
        {tzList, {{}, {}, {}}, "投资类别不能为空！请重新录入！"},
        {tzList, {s("股票"), {}, {}}, "投资类别添加重复！"},
        {tzList, {s("基金"), {}, {}}, nullptr, Field::None, "基金|JJ|甲||启用|0"},
        {peopleList, {{}, {}, {}}, "往来人员不能为空！请重新录入！"},
        {peopleList, {s("李四"), {}, {}}, "往来人员添加重复！"},
        {peopleList, {s("王五"), {}, {}}, nullptr, Field::None, "王五|WW|甲||启用|0"},
    };
    for (const AddCase& c : cases) {
        const NamedList& list = c.list();
        SCOPED_TRACE((s(list.table) + QLatin1Char(' ') + c.input.name).toStdString());
        // Rows are counted over both books, so a refused add that wrote to the wrong book would be
        // noticed too.
        const int before = db.rows(QStringLiteral("SELECT * FROM %1").arg(s(list.table))).size();
        const Checked result = addEntry(list, c.input, *db.dm);
        if (c.refusal) {
            ASSERT_TRUE(result);
            EXPECT_EQ(result->message, s(c.refusal));
            EXPECT_EQ(result->field, c.field);
            EXPECT_EQ(db.rows(QStringLiteral("SELECT * FROM %1").arg(s(list.table))).size(), before);
        } else {
            ASSERT_EQ(result, std::nullopt);
            // The lookup uses the trimmed name: ' 奖金 ' must have been stored as 奖金, otherwise no
            // row is found.
            EXPECT_EQ(stored(list, c.input.name.trimmed()), QStringList{s(c.row)});
            // The record windows' pick list sees it at once.
            EXPECT_TRUE(db.dm->lookup(list.pick)->stringList().contains(c.input.name.trimmed()));
        }
    }
}

TEST_F(Lists, EditKeepsTheCapAsANumberAndRecomputesTheCode)
{
    const qint64 id = Database::scalar(s("SELECT ID FROM OutD WHERE OName = '餐饮' AND BName = '甲'")).toLongLong();
    // The lower-case code marks the row as corrected by hand. It must survive the refused edit
    // below and be replaced by CY once an edit succeeds.
    ASSERT_EQ(setPinyinCode(s("OutD"), id, s("cy")), std::nullopt);
    EXPECT_EQ(stored(outList(), s("餐饮")), QStringList{s("餐饮|cy|甲||启用|0|0")});

    // Remark and cap both differ from the stored row, so the comparison after the refusal shows
    // that no part of the edit was written.
    const Checked bad = saveEntry(outList(), id, {s("餐饮"), s("x"), s("inf")}, s("餐饮"), *db.dm);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->message, s("月上限 必须是数字！"));
    EXPECT_EQ(stored(outList(), s("餐饮")), QStringList{s("餐饮|cy|甲||启用|0|0")});

    // Keeping the name is allowed because it matches the old name passed along. The code is
    // computed afresh even though the name did not change.
    ASSERT_EQ(saveEntry(outList(), id, {s("餐饮"), s("三餐"), s("800")}, s("餐饮"), *db.dm), std::nullopt);
    EXPECT_EQ(stored(outList(), s("餐饮")), QStringList{s("餐饮|CY|甲|三餐|启用|0|800")});
    const Checked empty = saveEntry(outList(), id, {s(" "), {}, {}}, s("餐饮"), *db.dm);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->message, s("支出类别不能为空！请重新录入！"));

    // Deleting removes the row and also takes the name out of the shared pick list, without a
    // separate refill here.
    deleteEntry(outList(), id, *db.dm);
    EXPECT_EQ(stored(outList(), s("餐饮")), QStringList());
    EXPECT_FALSE(db.dm->lookup(PickKind::OutType)->stringList().contains(s("餐饮")));
}

TEST_F(Lists, ListStatementsShowTheBookInItsPickOrder)
{
    // This entry is added after 餐饮 and is disabled. The list window must still show it, and with
    // the order chosen below it comes first.
    Database::exec(s("INSERT INTO OutD (OName, BName, theState, theCount, theMC) VALUES ('水电', '甲', '停用', 5, 200)"));
    db.state.thePX = s("3");
    const ListQuery query = entryListQuery(outList(), db.state);
    QStringList captions;
    // Hidden columns are marked with '*', so one string pins caption, order and visibility
    // together.
    for (const Column& column : query.columns)
        captions << column.caption + (column.hidden ? s("*") : QString());
    EXPECT_EQ(captions.join(QLatin1Char(',')), s("支出类别,拼音码,帐薄名称*,备注,状态,ID*,记账次数,月上限"));
    QStringList names;
    // Hidden columns still take up a place in the row, so the indexes follow the caption list
    // above: 0 is the name, 4 the state and 7 the monthly cap. Moving a column means changing
    // these as well.
    for (const QStringList& row : Database::rows(query.selectSql(), query.values(db.state.bookName)))
        names << row[0] + QLatin1Char('|') + row[4] + QLatin1Char('|') + row[7];
    EXPECT_EQ(names, (QStringList{s("水电|停用|200"), s("餐饮|启用|0")}));

    QStringList memberCaptions;
    for (const Column& column : memberListQuery().columns)
        memberCaptions << column.caption + (column.hidden ? s("*") : QString());
    EXPECT_EQ(memberCaptions.join(QLatin1Char(',')), s("姓名,拼音码,关系,生日,备注,帐薄名称*,ID*"));
    QStringList accountCaptions;
    for (const Column& column : accountListQuery(db.state).columns)
        accountCaptions << column.caption + (column.hidden ? s("*") : QString());
    EXPECT_EQ(accountCaptions.join(QLatin1Char(',')), s("账户分类,家庭成员,账户名称,拼音码,账薄名称*,账户余额,备注,状态,ID*,记账次数"));
}

TEST_F(Lists, MembersAddLikeTheWizardAndKeepTheBirthdayOnEdit)
{
    // Of the four member fields, only the name can cause a refusal here: the second call leaves
    // relation and birthday empty and is refused for the duplicate name alone.
    ASSERT_EQ(addMember({s("张三"), s("本人"), QDate(1980, 5, 6), s("")}, *db.dm), std::nullopt);
    const Checked twice = addMember({s("张三"), {}, {}, {}}, *db.dm);
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->message, s("姓名添加重复！"));
    const Checked empty = addMember({s(" "), {}, {}, {}}, *db.dm);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->message, s("姓名不能为空！请重新录入！"));
    // The same name is accepted in the other book, so member names are unique per book. 甲 must be
    // opened again before the edit below.
    db.openBook(s("乙"));
    EXPECT_EQ(addMember({s("张三"), {}, QDate(1990, 1, 1), {}}, *db.dm), std::nullopt);
    db.openBook(s("甲"));

    const qint64 id = Database::scalar(s("SELECT ID FROM SFamily WHERE BName = '甲'")).toLongLong();
    ASSERT_EQ(setPinyinCode(s("SFamily"), id, s("zs")), std::nullopt);
    // The edit passes the birthday again and it must come back as the same ISO date, while the
    // hand-set zs is recomputed to ZS. The row in 乙 must stay as it was.
    ASSERT_EQ(saveMember(id, {s("张三"), s("爸爸"), QDate(1980, 5, 6), s("户主")}, s("张三"), *db.dm), std::nullopt);
    EXPECT_EQ(db.rows(s("SELECT FName, thePY, theGX, BirDate, Remark, BName FROM SFamily ORDER BY ID")),
              (QStringList{s("张三|ZS|爸爸|1980-05-06|户主|甲"), s("张三|ZS||1990-01-01||乙")}));
    // A record that refers to the member by name must still hold that name after the member is
    // deleted.
    Database::exec(s("INSERT INTO OutTable (BName, FName) VALUES ('甲', '张三')"));
    deleteMember(id);
    EXPECT_EQ(db.rows(s("SELECT count(*) FROM SFamily WHERE BName = '甲'")), QStringList{s("0")});
    EXPECT_EQ(db.rows(s("SELECT FName FROM OutTable")), QStringList{s("张三")});
}

TEST_F(Lists, HandCorrections)
{
    const qint64 id = Database::scalar(s("SELECT ID FROM PD WHERE PName = '李四'")).toLongLong();
    struct Case {
        // Both corrections share this signature of table, row ID and new text, so one loop can
        // drive them.
        Checked (*set)(const QString&, qint64, const QString&);
        const char* text;
        const char* refusal;
        Field field;
        const char* stored;
    };
    // The cases build on each other: each stored value is code and count after that step, so it
    // also shows that setting one leaves the other alone. The code is kept as typed, ls-4, and not
    // upper-cased. Six digits is the limit, so 999999 passes and 1234567 does not; 007 is stored
    // as the number 7.
    const Case cases[] = {
        {setPinyinCode, "", "拼音码 不能为空！", Field::Code, "LS|0"},
        {setPinyinCode, "ls-4", nullptr, Field::None, "ls-4|0"},
        {setUseCount, "", "记账次数 不能为空！", Field::Count, "ls-4|0"},
        {setUseCount, "12a", "记账次数 必须是不超过6位的数字！", Field::Count, "ls-4|0"},
        {setUseCount, "1234567", "记账次数 必须是不超过6位的数字！", Field::Count, "ls-4|0"},
        {setUseCount, "999999", nullptr, Field::None, "ls-4|999999"},
        {setUseCount, "007", nullptr, Field::None, "ls-4|7"},
    };
    // The fixture inserts 李四 without a code. A known starting value lets the first case prove that
    // an empty entry does not clear it.
    Database::exec(s("UPDATE PD SET thePY = 'LS' WHERE ID = ?"), {id});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Checked result = c.set(s("PD"), id, s(c.text));
        if (c.refusal) {
            ASSERT_TRUE(result);
            EXPECT_EQ(result->message, s(c.refusal));
            EXPECT_EQ(result->field, c.field);
        } else {
            EXPECT_EQ(result, std::nullopt);
        }
        EXPECT_EQ(db.rows(s("SELECT thePY, theCount FROM PD WHERE ID = ?"), {id}), QStringList{s(c.stored)});
    }
    EXPECT_THROW(setUseCount(s("SFamily"), id, s("1")), DbError); // members have no use count
    // A table that does not take the correction is an error in the calling code, so it throws
    // instead of returning a message for the user.
    EXPECT_THROW(setPinyinCode(s("UList"), id, s("x")), DbError);
}
