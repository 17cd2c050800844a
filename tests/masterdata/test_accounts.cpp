// Accounts: opening balance and its journal line, the edit checks, delete
// only at zero to the cent, balance adjustment with its lines.
#include "TestDb.h"

#include "masterdata/Accounts.h"

#include <gtest/gtest.h>

using namespace zqb;
using zqb::test::TestDb;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// The rows span two books so that a statement missing its book filter shows up: 乙 is the bystander
// with one account at 5, and 甲 is the book left open for the tests.
class Accounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.openBook(s("乙"));
        Database::exec(s("INSERT INTO SAccount (AName, BName, theState, AMoney, theType, FName) "
                         "VALUES ('工行卡', '乙', '启用', 5, '银行卡', '李娜')"));
        db.openBook(s("甲"));
        Database::exec(s("INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName, Remark) "
                         "VALUES ('现金', '甲', 'XJ', '启用', 100, '现金', '张伟', '')"));
        // Filtering on the book alone finds the right row because 甲 has just one account at this
        // point.
        cash = Database::scalar(s("SELECT ID FROM SAccount WHERE BName = '甲'")).toLongLong();
    }
    // There is no book filter here, so a line written to the wrong book would also show up and
    // fail the comparison. Fields come back joined with '|', one string per row.
    QStringList journal() const
    {
        return db.rows(s("SELECT theDate, theType, Remark, theIn, theOut, AName, AMoney, FName, BName, theT, theID, theE "
                         "FROM UList ORDER BY ID"));
    }
    // value(0) yields an empty string when the row is gone, so a lost account fails the comparison
    // instead of indexing past the end.
    QString balance() const { return db.rows(s("SELECT AMoney FROM SAccount WHERE ID = ?"), {cash}).value(0); }
    TestDb db;
    qint64 cash = 0;
};

} // namespace

TEST_F(Accounts, AddChecksInOrderThenOpensWithItsJournalLine)
{
    struct Case {
        AccountInput input;
        const char* refusal;
        Field field;
    };
    // Inputs are type, member, name, balance, remark. The first rows fill in one more field each,
    // so each message also proves that the earlier check comes first. The duplicate row carries a
    // valid amount, so it does not fix the order between the duplicate check and the amount
    // checks.
    const Case refused[] = {
        {{{}, {}, {}, {}, {}}, "请选择 账户分类！", Field::Type},
        {{s("现金"), {}, {}, {}, {}}, "请选择 家庭成员！", Field::Member},
        {{s("现金"), s("张伟"), s(" "), {}, {}}, "账户名称不能为空！请重新录入！", Field::Name},
        {{s("现金"), s("张伟"), s("钱包"), s(" "), {}}, "账户余额不能为空！请重新录入！", Field::Amount},
        {{s("现金"), s("张伟"), s("钱包"), s("十元"), {}}, "账户余额 必须是数字！", Field::Amount},
        {{s("现金"), s("张伟"), s("钱包"), s("nan"), {}}, "账户余额 必须是数字！", Field::Amount},
        {{s("现金"), s("张伟"), s("现金"), s("1"), {}}, "账户名称添加重复！", Field::Name},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.refusal);
        const Checked result = addAccount(c.input, *db.dm);
        // A Checked that holds a value is a refusal and nullopt means success, so this must be
        // asserted before the result is dereferenced.
        ASSERT_TRUE(result);
        EXPECT_EQ(result->message, s(c.refusal));
        EXPECT_EQ(result->field, c.field);
    }
    // The count is still the two fixture rows, one per book: a refused add leaves neither an
    // account nor a journal line.
    EXPECT_EQ(db.rows(s("SELECT count(*) FROM SAccount")), QStringList{s("2")});
    EXPECT_EQ(journal(), QStringList());

    // 工行卡 already exists in 乙, so accepting it here shows that names need to be unique only within
    // a book. The balance 150.505 is stored to the cent as 150.51.
    ASSERT_EQ(addAccount({s("银行卡"), s("李娜"), s("工行卡"), s("150.505"), s("工资卡")}, *db.dm), std::nullopt);
    // A negative opening balance is accepted. It is booked as theIn = -20 with theOut = 0, not
    // turned into an outgoing 20.
    ASSERT_EQ(addAccount({s("信用卡"), s("张伟"), s("信用卡"), s("-20"), {}}, *db.dm), std::nullopt);
    // IDs above the fixture's account are the two new ones, in the order they were added; the
    // journal lines must carry these same IDs in theID.
    const QStringList ids = db.rows(s("SELECT ID FROM SAccount WHERE BName = '甲' AND ID > ? ORDER BY ID"), {cash});
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(db.rows(s("SELECT AName, thePY, theState, theCount, Remark, AMoney, theType, FName FROM SAccount "
                        "WHERE BName = '甲' AND ID > ? ORDER BY ID"), {cash}),
              (QStringList{s("工行卡|GHK|启用|0|工资卡|150.51|银行卡|李娜"), s("信用卡|XYK|启用|0||-20|信用卡|张伟")}));
    EXPECT_EQ(journal(), (QStringList{s("2026-12-20|开户|工资卡|150.51|0|工行卡|150.51|李娜|甲|SAccount|%1|新增").arg(ids[0]),
                                      s("2026-12-20|开户||-20|0|信用卡|-20|张伟|甲|SAccount|%1|新增").arg(ids[1])}));
    EXPECT_TRUE(db.dm->lookup(PickKind::Account)->stringList().contains(s("工行卡")));
}

TEST_F(Accounts, EditChecksThenRewritesTheRowOnly)
{
    // This record names the account's present owner. It is compared again after the edit to show
    // that existing records are not rewritten when the owner changes.
    Database::exec(s("INSERT INTO OutTable (BName, AName, FName) VALUES ('甲', '现金', '张伟')"));
    // A code that cannot come from the name makes the recomputation visible: the edit must turn xx
    // back into XJ.
    Database::exec(s("UPDATE SAccount SET thePY = 'xx' WHERE ID = ?"), {cash});
    const std::pair<AccountInput, const char*> refused[] = {
        {{{}, s("张伟"), s("现金"), {}, {}}, "请选择 账户分类！"},
        {{s("现金"), {}, s("现金"), {}, {}}, "请选择 家庭成员！"},
        {{s("现金"), s("张伟"), {}, {}, {}}, "账户名称不能为空！请重新录入！"},
    };
    for (const auto& [input, message] : refused) {
        const Checked result = saveAccountEdit(cash, input, s("现金"), *db.dm);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->message, s(message));
    }
    // The name equals the old name passed as the next argument, so it must not count as a
    // duplicate of itself. The 999 must be ignored, leaving the stored 100.
    ASSERT_EQ(saveAccountEdit(cash, {s("电子账户"), s("李娜"), s("现金"), s("999"), s("零钱")}, s("现金"), *db.dm),
              std::nullopt);
    // Type and owner change the account only; the balance is not the edit's.
    EXPECT_EQ(db.rows(s("SELECT theType, FName, AName, thePY, Remark, AMoney FROM SAccount WHERE ID = ?"), {cash}),
              QStringList{s("电子账户|李娜|现金|XJ|零钱|100")});
    EXPECT_EQ(db.rows(s("SELECT AName, FName FROM OutTable")), QStringList{s("现金|张伟")});
    EXPECT_EQ(journal(), QStringList());
}

TEST_F(Accounts, DeleteOnlyAtZeroToTheCent)
{
    // The limit is the amount rounded to cents: 0.005 becomes 0.01 and blocks the delete, while
    // 0.004 and a tiny negative remainder become zero and allow it.
    const std::pair<double, bool> cases[] = {
        {100, false}, {0.01, false}, {-0.01, false}, {0.005, false}, {0.0, true}, {-0.0000001, true}, {0.004, true}};
    for (const auto& [shown, deletable] : cases) {
        SCOPED_TRACE(shown);
        const Checked result = accountDeletable(shown);
        EXPECT_EQ(!result, deletable);
        if (result) {
            EXPECT_EQ(result->message, s("账户余额不为零，不能删除；若要删除，请将该账户余额转账到其它账户后删除！"));
        }
    }
    // A journal line for the account is put in first, so the last check can show that deleting the
    // account keeps its history.
    Database::exec(s("INSERT INTO UList (BName, AName, theType) VALUES ('甲', '现金', '开户')"));
    ASSERT_TRUE(deleteAccount(cash, 100));
    EXPECT_EQ(db.rows(s("SELECT count(*) FROM SAccount")), QStringList{s("2")});
    // The stored balance is still 100 here, yet the delete goes through: the decision rests on the
    // balance passed in, not on the row.
    ASSERT_EQ(deleteAccount(cash, -0.0000001), std::nullopt);
    EXPECT_EQ(db.rows(s("SELECT BName, AName FROM SAccount")), QStringList{s("乙|工行卡")});
    EXPECT_EQ(journal().size(), 1);
}

TEST_F(Accounts, AdjustmentMovesTheBalanceWithALine)
{
    struct Case {
        const char* shown;
        const char* actual;
        const char* refusal; // nullptr: adjusted
        const char* balance;
        const char* line;    // "in|out" of the new line
    };
    // The cases run in order on one account, so each shown value must be the balance the previous
    // case left: 100, then 70, 100, 100 and -0.5. Moving or inserting a case means adjusting those
    // after it. A decrease goes to the out side (100 to 70 gives 0|30) and an increase to the in
    // side (70 to 100.004 gives 30|0, rounded to cents).
    const Case cases[] = {
        {"100", "", "实际余额 不能为空！请重新录入！", "100", nullptr},
        {"100", "100", "实际余额 不能等于 账户余额！请重新录入！", "100", nullptr},
        {"100", "1-0", "实际余额 必须是数字！", "100", nullptr},
        {"100", "inf", "实际余额 必须是数字！", "100", nullptr},
        {"100", "70", nullptr, "70", "0|30"},
        {"70", "100.004", nullptr, "100", "30|0"},
        // Equal in value, not in text: passes and writes a line with out 0.
        {"100", "100.00", nullptr, "100", "0|0"},
        {"100", "-0.5", nullptr, "-0.5", "0|100.5"},
    };
    // Counts accepted adjustments only, so the size check below also proves that a refusal adds no
    // line.
    int lines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " -> " + c.actual);
        const Checked result = adjustBalance(cash, s(c.shown), s(c.actual), *db.dm);
        if (c.refusal) {
            ASSERT_TRUE(result);
            EXPECT_EQ(result->message, s(c.refusal));
            EXPECT_EQ(result->field, Field::Amount);
        } else {
            ASSERT_EQ(result, std::nullopt);
            ++lines;
            // The two-string arg fills %1 and %2 in one pass, and the second call then fills %3
            // with the account's ID.
            EXPECT_EQ(journal().last(), s("2026-12-20|调账|调整账户余额|%1|现金|%2|张伟|甲|SAccount|%3|新增")
                                            .arg(s(c.line), s(c.balance))
                                            .arg(cash));
        }
        EXPECT_EQ(balance(), s(c.balance));
        EXPECT_EQ(journal().size(), lines);
    }
    EXPECT_EQ(db.rows(s("SELECT AMoney FROM SAccount WHERE BName = '乙'")), QStringList{s("5")});
}

TEST_F(Accounts, LoadedRowForTheDialogs)
{
    const std::optional<AccountRow> row = loadAccount(cash);
    ASSERT_TRUE(row);
    // Joining the four fields checks them in one comparison; the balance is text without decimals,
    // 100.
    EXPECT_EQ(row->type + row->member + row->name + row->balance, s("现金张伟现金100"));
    // No account has this ID, and the result is an empty optional rather than a blank row.
    EXPECT_FALSE(loadAccount(cash + 100));
}
