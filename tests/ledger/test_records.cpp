// The checks of each kind in their order, the names a save adds, the monthly
// cap, and the edges of repayments, changes, returns and deletes.
#include "LedgerBook.h"


using namespace zqb;
using namespace zqb::test;

namespace {

// GoogleTest builds this fixture anew for each test, so each starts with the opening book: 现金 500
// and 银行卡 100, as the balance checks below assume.
class Records : public ::testing::Test {
protected:
    LedgerBook book;
    DataModule& dm() { return book.dm(); }
    // The SQL runs as written and adds no filter for the current book. A name that exists in
    // several books needs its own BName condition.
    QStringList rows(const char* sql) const { return book.db.rows(u(sql)); }
    // Compares the exact message and the field the refusal points to.
    void expectRefused(const Checked& result, const char* message, Field field)
    {
        // Without this an accepted input would lead to reading an empty result below.
        ASSERT_TRUE(result);
        EXPECT_EQ(result->message, u(message));
        EXPECT_EQ(result->field, field);
    }
};

// The expected result of a query that finds a single row.
QStringList one(const char* text) { return {u(text)}; }

// One input that must be refused. With edit set it is saved over record 1 of the kind, otherwise
// as a new record.
struct CheckCase {
    const RecordKind* kind;
    bool edit;
    RecordValues values;
    const char* message;
    Field field;
};

} // namespace

TEST_F(Records, ChecksRefuseInOrderAndWriteNothing)
{
    const RecordKind* in = &incomeKind();
    const RecordKind* out = &expenseKind();
    const RecordKind* tr = &transferKind();
    const RecordKind* debt = &debtKind();
    const RecordKind* credit = &creditKind();
    const RecordKind* inv = &investmentKind();
    // Several rows hold more than one mistake, and the message shows which check comes first. An
    // expense with nothing filled in reports the category, and 十元 with no account reports the
    // amount. A transfer checks both accounts, and that they differ once trimmed, before it looks
    // at the amount. Messages are compared to the letter: the empty amount of an expense has a
    // space after 金额 when edited and none when new.
    const CheckCase cases[] = {
        {in, false, rec("2026-12-01", "", "1", "现金"), "请选择 收入类别！", Field::Category},
        {in, false, rec("2026-12-01", "  ", "1", "现金"), "请选择 收入类别！", Field::Category},
        {in, false, rec("2026-12-01", "工资", " ", "现金"), "金额不能为空！请重新录入！", Field::Amount},
        {in, true, rec("2026-12-01", "工资", "", "现金"), "金额不能为空！请重新录入！", Field::Amount},
        {in, false, rec("2026-12-01", "工资", "十元", ""), "金额 必须是数字！", Field::Amount},
        {in, false, rec("2026-12-01", "工资", "nan", "现金"), "金额 必须是数字！", Field::Amount},
        {in, false, rec("2026-12-01", "工资", "1", " "), "请选择 账户名称！", Field::Account},
        {in, false, rec("2026-12-01", "工资", "1", "现金", "", "", " "), "请选择 家庭成员！", Field::Member},
        {out, false, rec("2026-12-01", "", "", ""), "请选择 支出类别！", Field::Category},
        {out, false, rec("2026-12-01", "餐饮", "", "现金"), "金额不能为空！请重新录入！", Field::Amount},
        {out, true, rec("2026-12-01", "餐饮", "", "现金"), "金额 不能为空！请重新录入！", Field::Amount},
        {tr, false, rec("2026-12-01", "", "", "", "", ""), "请选择 原账户！", Field::Account},
        {tr, false, rec("2026-12-01", "", "", "现金", "", ""), "请选择 到账账户！", Field::ToAccount},
        {tr, false, rec("2026-12-01", "", "", "现金", "", " 现金 "), "到账账户 不能与 原账户 一样！请重新选择！",
         Field::ToAccount},
        {tr, true, rec("2026-12-01", "", "", "现金", "", "现金"), "到账账户 不能与 原账户 一样！请重新选择！",
         Field::ToAccount},
        {tr, false, rec("2026-12-01", "", "", "现金", "", "银行卡"), "金额 不能为空！请重新录入！", Field::Amount},
        {tr, true, rec("2026-12-01", "", "1e", "现金", "", "银行卡"), "金额 必须是数字！", Field::Amount},
        {tr, false, rec("2026-12-01", "", "1", "现金", "", "银行卡", ""), "请选择 家庭成员！", Field::Member},
        {debt, false, rec("2026-12-01", "", "", ""), "债权人 不能为空！请重新录入！", Field::Counterparty},
        {debt, false, rec("2026-12-01", "老王", "", ""), "金额 不能为空！请重新录入！", Field::Amount},
        {debt, true, rec("2026-12-01", "老王", "", ""), "债务金额 不能为空！请重新录入！", Field::Amount},
        {debt, false, rec("2026-12-01", "老王", "x", ""), "债务金额 必须是数字！", Field::Amount},
        {debt, false, rec("2026-12-01", "老王", "1", ""), "请选择 账户名称！", Field::Account},
        {credit, false, rec("2026-12-01", "", "", ""), "债务人 不能为空！请重新录入！", Field::Counterparty},
        {credit, false, rec("2026-12-01", "老李", "", ""), "债权金额 不能为空！请重新录入！", Field::Amount},
        {credit, true, rec("2026-12-01", "老李", "", ""), "债权金额 不能为空！请重新录入！", Field::Amount},
        {credit, false, rec("2026-12-01", "老李", "1", "现金", "", "", ""), "请选择 家庭成员！", Field::Member},
        {inv, false, rec("2026-12-01", "", "", ""), "请选择 投资类别！", Field::Category},
        {inv, true, rec("2026-12-01", "股票", "", ""), "投资金额 不能为空！请重新录入！", Field::Amount},
        {inv, false, rec("2026-12-01", "股票", "inf", ""), "投资金额 必须是数字！", Field::Amount},
        {inv, false, rec("2026-12-01", "股票", "1", ""), "请选择 账户名称！", Field::Account},
    };
    // Gives each kind a record with ID 1, which the edit cases load. It must come before the dump
    // so that these rows belong to the state compared.
    for (const RecordKind* kind : recordKinds())
        book.save(*kind, rec("2026-12-01", kind->categoryColumn ? "甲" : "", "10", "现金", "", "银行卡"));
    const QStringList before = book.dump();
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(std::string(c.kind->table) + (c.edit ? " edit: " : " new: ") + c.message);
        // A copy, because the table is const and a save may write back into the values it is
        // given.
        RecordValues values = c.values;
        const Checked result = c.edit ? saveEdit(*c.kind, values, *loadRecord(*c.kind, 1), dm())
                                      : saveNew(*c.kind, values, dm());
        expectRefused(result, c.message, c.field);
    }
    // A single comparison after all cases. It would also show a new category or account that was
    // added before a later check refused the record.
    EXPECT_EQ(book.dump(), before);
}

// Follows a few saves through the name tables. The steps build on each other: later counts and
// balances include the earlier saves.
TEST_F(Records, TypedNamesAreAddedInOrderAndCountedWhereTheKindCounts)
{
    // The blanks around the names must be gone both from the tables and from the record.
    RecordValues income = rec("2026-12-01", " 奖金 ", "100", " 钱包 ", "", "", " 李娜 ");
    ASSERT_EQ(saveNew(incomeKind(), income, dm()), std::nullopt);
    // The save also writes the trimmed name back into the caller's values.
    EXPECT_EQ(income.category, u("奖金"));
    // An unknown category is added as enabled, with the letters JJ in thePY and already counted
    // once for this save.
    EXPECT_EQ(rows("SELECT IName, thePY, theState, theCount FROM InD WHERE IName = '奖金'"), one("奖金|JJ|启用|1"));
    EXPECT_EQ(rows("SELECT FName, BName FROM SFamily ORDER BY ID"), (QStringList {u("张伟|甲"), u("李娜|甲")}));
    // The new account starts from zero, receives the 100 and belongs to the member typed with the
    // record.
    EXPECT_EQ(rows("SELECT AName, theState, theCount, AMoney, theType, FName FROM SAccount WHERE AName = '钱包'"),
              one("钱包|启用|1|100|现金|李娜"));
    EXPECT_EQ(rows("SELECT IName, AName, FName FROM InTable"), one("奖金|钱包|李娜"));

    // A transfer counts nothing; its new destination is made for the member.
    RecordValues move = rec("2026-12-01", "", "50", "现金", "", "新卡");
    ASSERT_EQ(saveNew(transferKind(), move, dm()), std::nullopt);
    // The route is added after a blank even when no remark was typed, hence the leading space.
    EXPECT_EQ(move.remark, u(" 现金->新卡"));
    // 现金 falls by 50 to 450 but its count stays 0. 钱包 keeps the 1 it got from the income.
    EXPECT_EQ(rows("SELECT AName, theCount, AMoney, FName FROM SAccount WHERE BName = '甲' ORDER BY ID"),
              (QStringList {u("现金|0|450|张伟"), u("银行卡|0|100|张伟"), u("钱包|1|100|李娜"), u("新卡|0|50|张伟")}));
    // A debt adds its counterparty uncounted; an investment counts its category.
    book.save(debtKind(), rec("2026-12-01", "老张", "10", "现金"));
    book.save(investmentKind(), rec("2026-12-01", "基金", "10", "现金"));
    // 老王 was there from the start; 老张 is added with a count of 0.
    EXPECT_EQ(rows("SELECT PName, theCount FROM PD ORDER BY ID"), (QStringList {u("老王|0"), u("老张|0")}));
    EXPECT_EQ(rows("SELECT TName, theCount FROM TD ORDER BY ID"), (QStringList {u("股票|0"), u("基金|1")}));
    // The transfer left this count at 0, so the debt and the investment together raise it by only
    // 1.
    EXPECT_EQ(rows("SELECT theCount FROM SAccount WHERE AName = '现金' AND BName = '甲'"), one("1"));

    // Plans and import book through the same save under their own event word.
    RecordValues planned = rec("2026-12-01", "工资", "1", "现金");
    ASSERT_EQ(saveNew(incomeKind(), planned, dm(), u("导入")), std::nullopt);
    // Going back one ID leaves only the newest line. Field 9, counted from zero, is the action
    // word. value(0) gives an empty string if there is no line, so the check fails without reading
    // past the list.
    EXPECT_EQ(book.linesAfter(book.lastLine() - 1).value(0).section('|', 9, 9), u("导入"));
}

// Each case sets the cap, books its expenses and asks about December 2026.
TEST_F(Records, MonthlyCapWarnsOnlyAboveTheCapToTheCent)
{
    struct Case {
        const char* name;
        const char* cap;
        std::vector<std::pair<const char*, const char*>> spent; // date, amount of 餐饮
        bool warned;
    };
    // 60 + 40.01 is one cent above 100 and warns, while 60 + 40 does not. As doubles 0.1 + 0.2 is
    // slightly more than 0.3, so the comparison has to be made in cents, 30 against 30. A cap of 0
    // means no cap. The last case puts 90 on the days just outside the range, 30 November and 1
    // January.
    const Case cases[] = {
        {"exceeded", "100", {{"2026-12-01", "60"}, {"2026-12-20", "40.01"}}, true},
        {"equal", "100", {{"2026-12-01", "60"}, {"2026-12-20", "40"}}, false},
        {"equal in cents", "0.3", {{"2026-12-01", "0.1"}, {"2026-12-02", "0.2"}}, false},
        {"no cap", "0", {{"2026-12-01", "1000"}}, false},
        {"other months do not count", "100", {{"2026-11-30", "90"}, {"2027-01-01", "90"}, {"2026-12-01", "20"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A book of its own, so the expenses of one case do not add to the next.
        LedgerBook b;
        Database::exec(u("UPDATE OutD SET theMC = ? WHERE OName = '餐饮'"), {u(c.cap).toDouble()});
        for (const auto& [date, amount] : c.spent)
            b.save(expenseKind(), rec(date, "餐饮", amount, "现金"));
        // Another category of the month does not count towards 餐饮.
        b.save(expenseKind(), rec("2026-12-05", "交通", "500", "现金"));
        const std::optional<QString> warning = overMonthCap(u("2026-12"), u("餐饮"), b.dm());
        EXPECT_EQ(warning, c.warned ? std::optional<QString>(u("2026-12 餐饮 已超月上限！")) : std::nullopt);
    }
    // Two entries of the same name: no single cap, no warning.
    LedgerBook b;
    Database::exec(u("UPDATE OutD SET theMC = 1 WHERE OName = '餐饮'"));
    b.save(expenseKind(), rec("2026-12-01", "餐饮", "50", "现金"));
    // Shows that the cap of 1 does warn while the name is unique, so the empty result after the
    // next insert can only come from the second entry.
    EXPECT_TRUE(overMonthCap(u("2026-12"), u("餐饮"), b.dm()));
    Database::exec(u("INSERT INTO OutD (OName, BName, theState, theMC) VALUES ('餐饮', '甲', '启用', 1)"));
    EXPECT_EQ(overMonthCap(u("2026-12"), u("餐饮"), b.dm()), std::nullopt);
}

// Record 1 is a debt of 1000 in one table and a credit of 100 in the other, so the same ID serves
// both kinds.
TEST_F(Records, RepaymentChecksInOrderAndSettlesTheWholeAmount)
{
    book.save(debtKind(), rec("2026-12-01", "老王", "1000", "现金"));
    book.save(creditKind(), rec("2026-12-01", "老李", "100", "现金"));
    struct Case {
        const RecordKind* kind;
        StepInput input;
        const char* message;
        Field field;
    };
    // The order is empty, not a number, too much, not above zero, account, member. 1000.01 without
    // an account therefore still reports the amount. 0.001 is refused as zero because it is
    // rounded to the cent first. The two kinds write the word for account differently, 帐户 and 账户,
    // and the texts must match exactly.
    const Case cases[] = {
        {&debtKind(), step("2026-12-05", " ", "现金"), "还债金额 不能为空！", Field::Amount},
        {&debtKind(), step("2026-12-05", "三百", "现金"), "还债金额 必须是数字！", Field::Amount},
        {&debtKind(), step("2026-12-05", "1000.01", ""), "还债金额 不能大于债务金额！", Field::Amount},
        {&debtKind(), step("2026-12-05", "0", ""), "还债金额 不能小于或等于零！", Field::Amount},
        {&debtKind(), step("2026-12-05", "0.001", ""), "还债金额 不能小于或等于零！", Field::Amount},
        {&debtKind(), step("2026-12-05", "-5", ""), "还债金额 不能小于或等于零！", Field::Amount},
        {&debtKind(), step("2026-12-05", "5", " "), "请选择 帐户名称！", Field::Account},
        {&debtKind(), step("2026-12-05", "5", "现金", "", ""), "请选择 家庭成员！", Field::Member},
        {&creditKind(), step("2026-12-05", "", "现金"), "收债金额 不能为空！", Field::Amount},
        {&creditKind(), step("2026-12-05", "100.5", "现金"), "收债金额 不能大于债权金额！", Field::Amount},
        {&creditKind(), step("2026-12-05", "0", "现金"), "收债金额 不能小于或等于零！", Field::Amount},
        {&creditKind(), step("2026-12-05", "1", ""), "请选择 账户名称！", Field::Account},
    };
    const QStringList before = book.dump();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        expectRefused(repay(*c.kind, 1, c.input, dm()), c.message, c.field);
    }
    EXPECT_EQ(book.dump(), before);

    // Exactly the outstanding amount is allowed; only more than that is refused.
    ASSERT_EQ(repay(debtKind(), 1, step("2026-12-05", "1000", "银行卡"), dm()), std::nullopt);
    // Runs the debt list under a filter, with the book's name among the bound values.
    const auto listed = [&](const RecordFilter& filter) {
        return book.db.rows(recordListQuery(debtKind(), book.db.state, filter).selectSql(), 
                            recordListQuery(debtKind(), book.db.state, filter).values(u("甲")));
    };
    EXPECT_EQ(listed(outstandingFilter(debtKind())), QStringList());
    // The settled debt shows 0 outstanding and 1000 repaid. The empty field after that is the
    // remark, and the last one is the ID.
    EXPECT_EQ(listed(settledFilter(debtKind())), one("甲|2026-12-01|老王|0|现金|张伟|1000||1"));
    // Decided in cents: 0.004 rounds to nothing and 0.01 is the smallest amount that counts. An
    // amount below zero also gives true, so this is a test for not zero rather than for more than
    // zero.
    EXPECT_FALSE(repayable(0));
    EXPECT_FALSE(repayable(0.004));
    EXPECT_TRUE(repayable(0.01));
    EXPECT_TRUE(repayable(-5));
}

// Each kind gets one amount change and two repayments or returns, and a delete is tried after each
// undo. It must be refused until the second undo.
TEST_F(Records, ARecordWithRepaymentsOrReturnsIsKeptUntilTheyAreUndone)
{
    const struct {
        const RecordKind* kind;
        const char* category;
        const char* message;
    } kinds[] = {
        {&debtKind(), "老王", "该债务有 已还金额，不能删除；如要删除，请先删除 还债记录。"},
        {&creditKind(), "老李", "该债权有 已收金额，不能删除；如要删除，请先删除 收债记录。"},
        {&investmentKind(), "股票", "该 投资 已有收益记录，不能删除！"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.message);
        LedgerBook b;
        b.save(*k.kind, rec("2026-12-01", k.category, "1000", "现金"));
        // A change does not stand in the way of the delete; only repayments and returns do.
        b.must(changeAmount(*k.kind, 1, true, step("2026-12-02", "10", "现金"), b.dm()));
        if (k.kind == &investmentKind()) {
            // Moves no money but is still stored as return 1. Undoing it must leave return 2 to
            // block the delete.
            b.must(bookReturn(1, {u("2026-12-03"), u("0"), u("0"), u("现金"), u("张伟"), {}}, b.dm()));
            b.must(bookReturn(1, {u("2026-12-04"), u("5"), u("1"), u("现金"), u("张伟"), {}}, b.dm()));
        } else {
            b.must(repay(*k.kind, 1, step("2026-12-03", "300", "现金"), b.dm()));
            b.must(repay(*k.kind, 1, step("2026-12-04", "200", "现金"), b.dm()));
        }
        const QStringList before = b.dump();
        // The field is None because no typed input is at fault.
        expectRefused(removeRecord(*k.kind, 1, b.dm()), k.message, Field::None);
        EXPECT_EQ(b.dump(), before);
        if (k.kind == &investmentKind()) {
            undoReturn(1, b.dm());
            expectRefused(removeRecord(*k.kind, 1, b.dm()), k.message, Field::None);
            undoReturn(2, b.dm());
        } else {
            deleteRepayment(*k.kind, 1, b.dm());
            // One repayment is still left, so undoing the first is not enough.
            expectRefused(removeRecord(*k.kind, 1, b.dm()), k.message, Field::None);
            deleteRepayment(*k.kind, 2, b.dm());
        }
        // For the debt 现金 went 500 + 1000 + 10 - 300 - 200 = 1010. The two undone repayments bring
        // it to 1510, and this delete takes back 1010, the amount with its change, which leaves
        // 500.
        b.must(removeRecord(*k.kind, 1, b.dm()));
        // Every account back where it started; the change rows stay.
        EXPECT_EQ(b.balances(), (QStringList {u("现金|500"), u("银行卡|100")}));
        // The delete leaves the change row behind, although its record is gone.
        EXPECT_EQ(b.db.rows(u("SELECT count(*) FROM %1").arg(u(k.kind->steps.changes))), one("1"));
    }
}

// The changes are spread over two accounts on purpose, so that a delete which put everything back
// on the record's own account would fail.
TEST_F(Records, DeletingPutsEachChangeBackOnItsOwnAccount)
{
    book.save(debtKind(), rec("2026-12-01", "老王", "1000", "现金", "借款"));
    book.must(changeAmount(debtKind(), 1, true, step("2026-12-02", "500", "银行卡", "加"), dm()));
    book.must(changeAmount(debtKind(), 1, false, step("2026-12-03", "200", "现金", "减"), dm()));
    book.save(investmentKind(), rec("2026-12-01", "股票", "400", "现金", "买入"));
    book.must(changeAmount(investmentKind(), 1, false, step("2026-12-02", "100", "银行卡", "卖"), dm()));
    // 现金: 500 + 1000 - 200 - 400 = 900. 银行卡: 100 + 500 + 100 = 700.
    EXPECT_EQ(book.balances(), (QStringList {u("现金|900"), u("银行卡|700")}));
    const qint64 mark = book.lastLine();
    book.must(removeRecord(debtKind(), 1, dm()));
    book.must(removeRecord(investmentKind(), 1, dm()));
    EXPECT_EQ(book.balances(), (QStringList {u("现金|500"), u("银行卡|100")}));
    // A change made on the record's own account is folded into the main line: 1000 - 200 = 800
    // leaves 现金 in one sum. A change on another account gets its own line with its own date and
    // remark, here the 500 and the 100 on 银行卡.
    EXPECT_EQ(book.linesAfter(mark), (QStringList {
                                         u("2026-12-01|债务|借款|0|800|现金|张伟|Borrow|1|删除|100"),
                                         u("2026-12-02|增加债务|加|0|500|银行卡|张伟|BList|1|删除|200"),
                                         u("2026-12-01|股票|买入|400|0|现金|张伟|TTable|1|删除|500"),
                                         u("2026-12-02|减少投资|卖|0|100|银行卡|张伟|TList|1|删除|100"),
                                     }));
}

TEST_F(Records, StepChecksAndWhatTheyLeaveUnchecked)
{
    book.save(debtKind(), rec("2026-12-01", "老王", "100", "现金"));
    book.save(investmentKind(), rec("2026-12-01", "股票", "100", "现金"));
    const QStringList before = book.dump();
    // Here the account is checked before the amount, the other way round from a repayment: the
    // first row lacks both and reports the account.
    const struct {
        StepInput input;
        const char* message;
        Field field;
    } changes[] = {
        {step("2026-12-02", "", " "), "账户名称 不能为空！请选择 账户名称！", Field::Account},
        {step("2026-12-02", " ", "现金"), "金额 不能为空！请录入 金额！", Field::Amount},
        {step("2026-12-02", "1..2", "现金"), "金额 必须是数字！", Field::Amount},
        {step("2026-12-02", "1", "现金", "", " "), "家庭成员 不能为空！请选择 家庭成员！", Field::Member},
    };
    // Increase and decrease must refuse the same input with the same text.
    for (const auto& c : changes)
        for (bool increase : {true, false})
            expectRefused(changeAmount(debtKind(), 1, increase, c.input, dm()), c.message, c.field);
    // The principal comes first, then account and member, and the profit last. A principal of 0
    // passes and -0.01 does not. The profit may be negative but must be a number, so an empty text
    // and a lone minus sign are refused, both pointing to Field::Extra.
    const struct {
        ReturnInput input;
        const char* message;
        Field field;
    } returns[] = {
        {{u("2026-12-02"), u(""), u("0"), u("现金"), u("张伟"), {}}, "收回本金 不能为空！", Field::Amount},
        {{u("2026-12-02"), u("一百"), u("0"), u("现金"), u("张伟"), {}}, "收回本金 必须是数字！", Field::Amount},
        {{u("2026-12-02"), u("-0.01"), u("0"), u("现金"), u("张伟"), {}}, "收回本金 不能小于零！", Field::Amount},
        {{u("2026-12-02"), u("1"), u("0"), u(" "), u("张伟"), {}}, "请选择 账户名称！", Field::Account},
        {{u("2026-12-02"), u("1"), u("0"), u("现金"), u(""), {}}, "请选择 家庭成员！", Field::Member},
        {{u("2026-12-02"), u("1"), u(""), u("现金"), u("张伟"), {}}, "收益金额 必须是数字！", Field::Extra},
        {{u("2026-12-02"), u("1"), u("-"), u("现金"), u("张伟"), {}}, "收益金额 必须是数字！", Field::Extra},
    };
    for (const auto& c : returns)
        expectRefused(bookReturn(1, c.input, dm()), c.message, c.field);
    // Taken over both tables of refusals, so neither may have left a row behind.
    EXPECT_EQ(book.dump(), before);

    // Neither a decrease nor a principal paid back is held to what is left.
    book.must(changeAmount(debtKind(), 1, false, step("2026-12-02", "150", "现金"), dm()));
    book.must(bookReturn(1, {u("2026-12-02"), u("120"), u("0"), u("现金"), u("张伟"), {}}, dm()));
    // 100 - 150 = -50: a decrease may take the amount below zero.
    EXPECT_EQ(rows("SELECT BMoney FROM Borrow"), one("-50"));
    // 100 - 120 = -20, and RMoney stays 0 because the return had no profit.
    EXPECT_EQ(rows("SELECT TMoney, RMoney FROM TTable"), one("-20|0"));

    // A return of nothing is stored and changes nothing else.
    const qint64 mark = book.lastLine();
    const QStringList balances = book.balances();
    // The profit of 0.001 is zero once rounded to the cent, so this return moves nothing.
    book.must(bookReturn(1, {u("2026-12-03"), u("0"), u("0.001"), u("现金"), u("张伟"), u("空")}, dm()));
    EXPECT_EQ(book.linesAfter(mark), QStringList());
    EXPECT_EQ(book.balances(), balances);
    // The newest return is stored as 0 and 0 with its remark, although no journal line was
    // written.
    EXPECT_EQ(rows("SELECT RMoney, SMoney, Remark FROM TTableR ORDER BY ID DESC LIMIT 1"), one("0|0|空"));
    EXPECT_EQ(rows("SELECT count(*) FROM InTable"), one("0"));
    EXPECT_EQ(rows("SELECT count(*) FROM OutTable"), one("0"));
}

// Three incomes in 甲 differ in date, account, category and remark, so each filter picks out its
// own set of IDs. A fourth in 乙 must not appear in the lists of 甲.
TEST_F(Records, ListsFollowTheSortCodeTheFilterAndTheBook)
{
    book.save(incomeKind(), rec("2026-12-20", "工资", "10", "现金", "50%"));
    book.save(incomeKind(), rec("2026-11-30", "工资", "20", "银行卡", "备注"));
    book.save(incomeKind(), rec("2026-12-01", "奖金", "30.5", "现金"));
    // The save goes to whichever book is open, so the switch has to come before it and be undone
    // after it.
    book.db.openBook(u("乙"));
    book.save(incomeKind(), rec("2026-12-02", "工资", "99", "现金"));
    book.db.openBook(u("甲"));
    BookState& state = book.db.state;
    // Runs the income list with the current sort code and joins the IDs, which stand in the first
    // column.
    const auto ids = [&](const RecordFilter& filter) {
        QStringList found;
        const ListQuery query = recordListQuery(incomeKind(), state, filter);
        for (const QString& row : book.db.rows(query.selectSql(), query.values(u("甲"))))
            found << row.section('|', 0, 0);
        return found.join(QLatin1Char(','));
    };
    const QDate today = book.db.clock.today();
    const struct {
        const char* code;
        const char* ids;
    } orders[] = {{"1", "1,2,3"}, {"2", "2,3,1"}, {"3", "3,2,1"}, {"4", "1,3,2"}};
    for (const auto& o : orders) {
        state.theJZPX = u(o.code);
        EXPECT_EQ(ids({}), u(o.ids)) << o.code;
    }
    state.theJZPX = u("5");
    // An unknown code gives no sort order at all.
    EXPECT_EQ(recordListQuery(incomeKind(), state).order, QString());
    // Back to sorting by ID, which the expected lists below rely on.
    state.theJZPX = u("1");
    EXPECT_EQ(ids(thisMonthFilter(incomeKind(), today)), u("1,3"));
    // The month of today is left out, so only the November income remains.
    EXPECT_EQ(ids(historyFilter(incomeKind(), today)), u("2"));
    // The dialog's rows: dates, category, account, member, remark.
    const QList<FilterSpec> dialogRows = dialogFilterRows(incomeKind(), u("收入日期"), u("收入类别"), true);
    // Turns row i of the dialog into a condition; the second text is used for the end of a date
    // range.
    const auto row = [&](int i, const QString& text, const QString& to = {}) {
        return filterCondition(dialogRows.at(i), text, to);
    };
    const Condition dates = row(0, u("2026-11-30"), u("2026-12-01"));
    // Both ends belong to the range: the incomes of 30 November and 1 December are found.
    EXPECT_EQ(ids(dialogFilter({dates})), u("2,3"));
    EXPECT_EQ(ids(dialogFilter({dates, row(1, u("工资"))})), u("2"));
    // The percent sign is looked for as a character, so only the remark 50% matches. As a wildcard
    // it would match the other remarks too.
    EXPECT_EQ(ids(dialogFilter({row(4, u("%"))})), u("1"));
    // All conditions must hold together, and part of the remark is enough: 注 finds 备注.
    EXPECT_EQ(ids(dialogFilter({row(2, u("银行卡")), row(3, u("张伟")), row(4, u("注"))})), u("2"));

    const ListQuery month = recordListQuery(incomeKind(), state, thisMonthFilter(incomeKind(), today));
    const RecordTotals totals = recordTotals(incomeKind(), month, u("甲"));
    EXPECT_EQ(totals.count, 2);
    // 10 + 30.5; the November income and the one of 乙 are not in it.
    EXPECT_DOUBLE_EQ(totals.sum, 40.5);
    // Nothing is older than 2000, and a sum over no rows must come out as 0.
    EXPECT_DOUBLE_EQ(recordTotals(incomeKind(), recordListQuery(incomeKind(), state, historyFilter(incomeKind(),
                                                                                                   QDate(2000, 1, 1))),
                                  u("甲"))
                         .sum,
                     0.0);

    // "全部删除" under "本月记账" takes exactly the listed rows.
    EXPECT_EQ(removeListed(incomeKind(), month, dm()), 2);
    // 2 belongs to November and 4 to the other book, so neither was on the list.
    EXPECT_EQ(rows("SELECT ID FROM InTable ORDER BY ID"), (QStringList {u("2"), u("4")}));
    // 现金 is back at its opening 500, and 银行卡 keeps the 20 of the November income.
    EXPECT_EQ(book.balances(), (QStringList {u("现金|500"), u("银行卡|120")}));
}

TEST_F(Records, WindowsOpenWithTheirSwitchAndFillTheirDefaults)
{
    BookState& state = book.db.state;
    state.IName = u("工资");
    state.OName = u("餐饮");
    state.TName = u("股票");
    state.PName = u("老王");
    state.AName = u("银行卡");
    state.FName = u("张伟");
    const QDate today(2026, 12, 20);
    // With none of the switches set, each window opens on the full list.
    for (const RecordKind* kind : recordKinds())
        EXPECT_EQ(initialFilter(*kind, state, today).where, QString()) << kind->table;
    // Sets the switches for income, debt and investment only. The expense window is checked below
    // to show that they do not affect other kinds.
    state.D_I = state.D_B = state.D_T = true;
    EXPECT_EQ(initialFilter(incomeKind(), state, today).values, thisMonthFilter(incomeKind(), today).values);
    EXPECT_EQ(initialFilter(debtKind(), state, today).where, outstandingFilter(debtKind()).where);
    EXPECT_EQ(initialFilter(investmentKind(), state, today).where, u("TMoney > 0"));
    EXPECT_EQ(initialFilter(expenseKind(), state, today).where, QString());

    // Joins the three defaults into one text, so a field that should stay empty is compared too.
    const auto defaults = [&](const RecordKind& kind) {
        const RecordValues v = defaultValues(kind, state);
        return QStringList {v.category, v.account, v.member}.join(QLatin1Char('|'));
    };
    EXPECT_EQ(defaults(incomeKind()), u("工资|银行卡|张伟"));
    EXPECT_EQ(defaults(expenseKind()), u("餐饮|银行卡|张伟"));
    // A transfer takes only the member; both the category and the account stay empty.
    EXPECT_EQ(defaults(transferKind()), u("||张伟"));
    // The category of a credit is its counterparty, which is why it comes from PName.
    EXPECT_EQ(defaults(creditKind()), u("老王|银行卡|张伟"));
    EXPECT_EQ(defaults(investmentKind()), u("股票|银行卡|张伟"));

    // Every list, step list included, runs and names its columns by alias.
    for (const RecordKind* kind : recordKinds()) {
        std::vector<ListQuery> lists {recordListQuery(*kind, state)};
        // Kinds without steps have no repayment or change list to ask for.
        if (kind->hasSteps()) {
            lists.push_back(repaymentListQuery(*kind, 1));
            lists.push_back(changeListQuery(*kind, 1));
        }
        for (const ListQuery& list : lists) {
            // No record has been saved in this test, so the lists are empty, but an empty result
            // still has its columns and their names.
            Rows query = Database::exec(list.selectSql(), list.values(u("甲")));
            // The loop below counts by list.columns, so the two sizes must agree before it reads
            // the names.
            ASSERT_EQ(query.columnCount(), list.columns.size()) << list.from.toStdString();
            for (int i = 0; i < list.columns.size(); ++i)
                EXPECT_EQ(query.columnName(i), list.columns[i].caption);
        }
    }
}
