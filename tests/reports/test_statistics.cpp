// The statistics operations against a small book 甲 beside a book 乙 whose
// rows must never count; the exports are read back with orcus.
#include "SheetCells.h"
#include "TestDb.h"

#include "ledger/Ledger.h"
#include "masterdata/Accounts.h"
#include "reports/Statistics.h"
#include "store/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zqb;
using namespace zqb::test;

namespace {

// Needed because the helpers below take plain char pointers, which carry the Chinese texts as
// UTF-8.
QString u(const char* text) { return QString::fromUtf8(text); }

// "name|count|cents" per group, in list order.
QStringList lines(const StatSide& side)
{
    QStringList out;
    for (const StatGroup& g : side.groups)
        out << QStringLiteral("%1|%2|%3").arg(g.name).arg(g.count).arg(g.cents);
    return out;
}

using Sheet = SheetCells;

// The records lie in January 2026 and on both sides of it, and repeat names, accounts and members,
// so groupings and filters each give a different split of the same rows.
class Statistics : public ::testing::Test {
protected:
    TestDb db;
    QTemporaryDir out;

    void SetUp() override
    {
        // 乙 is filled first and 甲 opened last, because record() writes to the current book. The
        // rows of 乙 share their day, names, account and member with 甲, so a leak would swell
        // existing groups instead of adding a new one.
        db.openBook(u("乙"));
        record("InTable", "2026-01-05", "工资", 9999, "现金", "张伟");
        record("OutTable", "2026-01-05", "餐饮", 9999, "现金", "张伟");
        db.openBook(u("甲"));
        record("InTable", "2026-01-05", "工资", 1000.10, "现金", "张伟");
        record("InTable", "2026-01-20", "奖金", 200.20, "银行卡", "李娜");
        record("InTable", "2026-02-03", "工资", 1000.10, "银行卡", "张伟");
        // The smallest sum and the one record of 2025: it gives Month and Year groupings a second
        // year and falls just before the January filter.
        record("InTable", "2025-12-31", "利息", 0.30, "现金", "李娜");
        record("OutTable", "2026-01-06", "餐饮", 30.10, "现金", "张伟");
        record("OutTable", "2026-01-31", "餐饮", 0.20, "现金", "李娜");
        record("OutTable", "2026-02-10", "交通", 12.00, "银行卡", "张伟");
    }

    // Writes to whichever book is current, so openBook must come first.
    void record(const char* table, const char* date, const char* name, double amount, const char* account,
                const char* member)
    {
        // Compares the text, not the pointer. A table name other than InTable gets the expense
        // columns.
        const bool income = std::string_view(table) == "InTable";
        Database::exec(QStringLiteral("INSERT INTO %1 (BName, %2, %3, %4, AName, FName) VALUES (?, ?, ?, ?, ?, ?)")
                           .arg(QLatin1String(table), income ? u("IDate") : u("ODate"), income ? u("IName") : u("OName"),
                                income ? u("IMoney") : u("OMoney")),
                       { db.state.bookName, u(date), u(name), amount, u(account), u(member) });
    }

    // The two dates at the end don't narrow the records: runs without filter.dates still count the
    // incomes of 2025-12-31 and 2026-02-03. They are the dates shown in the export's title;
    // narrowing is done by the filter.
    IncomeExpenseRun run(StatGrouping grouping, StatOrder order = StatOrder::NameAsc, StatFilter filter = {})
    {
        return incomeExpenseStatistics(u("甲"), grouping, order, filter, QDate(2026, 1, 1), QDate(2026, 1, 31));
    }
};

struct GroupingCase {
    StatGrouping grouping;
    // The heading of the income list; it also labels the case in the failure trace.
    const char* incomeCaption;
    QStringList income;
    QStringList expense;
};

TEST_F(Statistics, EachGroupingGivesItsGroupsAndCaptions)
{
    // The names sort by pinyin: 工资 (gong), 奖金 (jiang), 利息 (li). By code point 利息 would come first.
    // Days, months and years sort by their text, which is also their order in time.
    const std::vector<GroupingCase> cases {
        { StatGrouping::Category, "收入名称", { u("工资|2|200020"), u("奖金|1|20020"), u("利息|1|30") },
          { u("餐饮|2|3030"), u("交通|1|1200") } },
        { StatGrouping::Account, "账户名称", { u("现金|2|100040"), u("银行卡|2|120030") },
          { u("现金|2|3030"), u("银行卡|1|1200") } },
        { StatGrouping::Member, "家庭成员", { u("李娜|2|20050"), u("张伟|2|200020") },
          { u("李娜|1|20"), u("张伟|2|4210") } },
        { StatGrouping::Day, "日期",
          { u("2025-12-31|1|30"), u("2026-01-05|1|100010"), u("2026-01-20|1|20020"), u("2026-02-03|1|100010") },
          { u("2026-01-06|1|3010"), u("2026-01-31|1|20"), u("2026-02-10|1|1200") } },
        { StatGrouping::Month, "月份", { u("2025-12|1|30"), u("2026-01|2|120030"), u("2026-02|1|100010") },
          { u("2026-01|2|3030"), u("2026-02|1|1200") } },
        { StatGrouping::Year, "年份", { u("2025|1|30"), u("2026|3|220040") }, { u("2026|3|4230") } },
    };
    for (const GroupingCase& c : cases) {
        SCOPED_TRACE(u(c.incomeCaption).toStdString());
        const IncomeExpenseRun r = run(c.grouping);
        EXPECT_EQ(lines(r.income), c.income);
        EXPECT_EQ(lines(r.expense), c.expense);
        EXPECT_EQ(groupCaption(c.grouping, true), u(c.incomeCaption));
        // Totals over the same records, to the cent: 30.10 + 0.20 + 12 is 42.30.
        EXPECT_EQ(r.income.count, 4);
        // 200020 + 20020 + 30 cents. The totals must be alike for all groupings, since grouping
        // splits the records and drops none.
        EXPECT_EQ(r.income.cents, 220070);
        EXPECT_EQ(r.expense.count, 3);
        EXPECT_EQ(r.expense.cents, 4230);
    }
    // The category heading depends on the side flag: 收入名称 for true, 支出名称 for false.
    EXPECT_EQ(groupCaption(StatGrouping::Category, false), u("支出名称"));
}

TEST_F(Statistics, OrderChoicesSortBothLists)
{
    // The sums are 200020, 20020 and 30 cents and the counts 2, 1 and 1. The tie between 奖金 and 利息
    // is broken by ascending name in both count orders, so CountAsc isn't simply CountDesc
    // reversed.
    const std::vector<std::pair<StatOrder, QStringList>> cases {
        { StatOrder::SumDesc, { u("工资"), u("奖金"), u("利息") } },
        { StatOrder::SumAsc, { u("利息"), u("奖金"), u("工资") } },
        // Equal counts fall back on the name, so each run lists them alike.
        { StatOrder::CountDesc, { u("工资"), u("奖金"), u("利息") } },
        { StatOrder::CountAsc, { u("奖金"), u("利息"), u("工资") } },
        { StatOrder::NameDesc, { u("利息"), u("奖金"), u("工资") } },
        { StatOrder::NameAsc, { u("工资"), u("奖金"), u("利息") } },
    };
    for (const auto& [order, names] : cases) {
        const IncomeExpenseRun r = run(StatGrouping::Category, order);
        QStringList got;
        for (const StatGroup& g : r.income.groups)
            got << g.name;
        // The number after the check tells which order failed.
        EXPECT_EQ(got, names) << int(order);
    }
    // Unsorted: the same groups in whatever order the engine groups them.
    QStringList unsorted = lines(run(StatGrouping::Category, StatOrder::None).income);
    // Both lists are sorted as text, so this compares the contents and leaves the order open.
    unsorted.sort();
    QStringList sorted = lines(run(StatGrouping::Category).income);
    sorted.sort();
    EXPECT_EQ(unsorted, sorted);
}

TEST_F(Statistics, ConditionsNarrowBothSides)
{
    StatFilter january;
    january.dates = std::pair { QDate(2026, 1, 1), QDate(2026, 1, 31) };
    IncomeExpenseRun r = run(StatGrouping::Month, StatOrder::NameAsc, january);
    // 1000.10 + 200.20 remain; the records of 2025-12-31 and 2026-02-03 drop out.
    EXPECT_EQ(lines(r.income), QStringList { u("2026-01|2|120030") });
    // The last day of the range is included.
    EXPECT_EQ(lines(r.expense), QStringList { u("2026-01|2|3030") });

    // Copies the January filter, so dates, member and account must hold together. Of January's two
    // incomes, the one of 李娜 on 银行卡 drops out; of its two expenses, the 0.20 of 李娜.
    StatFilter one = january;
    one.member = u("张伟");
    one.account = u("现金");
    r = run(StatGrouping::Category, StatOrder::NameAsc, one);
    EXPECT_EQ(lines(r.income), QStringList { u("工资|1|100010") });
    EXPECT_EQ(lines(r.expense), QStringList { u("餐饮|1|3010") });

    // From after to: nothing, a count of 0 and no sum.
    StatFilter backwards;
    backwards.dates = std::pair { QDate(2026, 2, 1), QDate(2026, 1, 1) };
    r = run(StatGrouping::Category, StatOrder::NameAsc, backwards);
    EXPECT_TRUE(r.income.groups.isEmpty());
    EXPECT_EQ(r.income.count, 0);
    // No value rather than 0, so that "no records" can be told from records that add up to 0; the
    // export shows the two differently.
    EXPECT_EQ(r.income.cents, std::nullopt);
}

TEST_F(Statistics, DebtsAndCreditsPerCounterpartyLargestFirst)
{
    // Works like record() for the two debt tables: a name other than Borrow gets the Debt columns,
    // and the row goes to the current book.
    const auto add = [&](const char* table, const char* date, const char* who, double amount, const char* member) {
        const bool debt = std::string_view(table) == "Borrow";
        Database::exec(QStringLiteral("INSERT INTO %1 (BName, %2, %3, %4, AName, FName) VALUES (?, ?, ?, ?, '现金', ?)")
                           .arg(QLatin1String(table), debt ? u("BDate") : u("DDate"), debt ? u("BPro") : u("DPro"),
                                debt ? u("BMoney") : u("DMoney")),
                       { db.state.bookName, u(date), u(who), amount, u(member) });
    };
    // The two loans of 老王 come to 300.30, just above the single 300 of 老李, so the list must be
    // ordered by the sum of a group and not by its largest record.
    add("Borrow", "2026-01-02", "老王", 100.10, "张伟");
    add("Borrow", "2026-01-03", "老李", 300, "张伟");
    add("Borrow", "2026-01-04", "老王", 200.20, "李娜");
    // Lies before the filter's range; if it were counted, 老赵 would head the list.
    add("Borrow", "2025-06-01", "老赵", 5000, "张伟");
    add("Debt", "2026-01-05", "小张", 0.10, "张伟");
    add("Debt", "2026-01-06", "小张", 0.20, "张伟");

    StatFilter january;
    january.dates = std::pair { QDate(2026, 1, 1), QDate(2026, 1, 31) };
    DebtCreditRun r = debtCreditStatistics(u("甲"), january, QDate(2026, 1, 1), QDate(2026, 1, 31));
    EXPECT_EQ(lines(r.debts), (QStringList { u("老王|2|30030"), u("老李|1|30000") }));
    EXPECT_EQ(lines(r.credits), QStringList { u("小张|2|30") });
    EXPECT_EQ(r.debts.count, 3);
    EXPECT_EQ(r.debts.cents, 60030);

    // Without dates, so the member alone narrows: of the two loans of 老王 just the 200.20 remains,
    // and neither credit belongs to 李娜.
    StatFilter lina;
    lina.member = u("李娜");
    r = debtCreditStatistics(u("甲"), lina, QDate(2026, 1, 1), QDate(2026, 1, 31));
    EXPECT_EQ(lines(r.debts), QStringList { u("老王|1|20020") });
    EXPECT_TRUE(r.credits.groups.isEmpty());
    EXPECT_EQ(r.credits.cents, std::nullopt);
}

// Balances at a to-date, through the real account and record saves.
class BalanceAtDate : public ::testing::Test {
protected:
    TestDb db;

    void SetUp() override
    {
        db.openBook(u("甲"));
        // The accounts and records of these tests name 张伟 as member, so he is entered in the book
        // first.
        Database::exec(u("INSERT INTO SFamily (FName, BName) VALUES ('张伟', '甲')"));
    }

    // The opening date isn't among the values given to addAccount; it comes from state.startDate,
    // which must be set before the call.
    void open(const char* name, const char* balance, const char* date)
    {
        db.state.startDate = u(date);
        // A failed ASSERT in a helper leaves just the helper, not the test, so the test goes on
        // after it and may report more failures.
        ASSERT_EQ(addAccount({ u("现金"), u("张伟"), u(name), u(balance), QString() }, *db.dm), std::nullopt);
    }

    // Takes amounts and dates as text, as RecordValues holds them; the kind decides whether the
    // amount raises or lowers the balance.
    void enter(const RecordKind& kind, const char* date, const char* category, const char* amount,
               const char* account)
    {
        RecordValues v;
        v.date = u(date);
        v.category = u(category);
        v.amount = u(amount);
        v.account = u(account);
        v.member = u("张伟");
        ASSERT_EQ(saveNew(kind, v, *db.dm), std::nullopt);
    }

    // Gives "type|name|cents" per account, in the order accountBalancesAt returns them.
    QStringList at(const QDate& to)
    {
        QStringList out;
        for (const AccountAtDate& a : accountBalancesAt(u("甲"), to))
            out << QStringLiteral("%1|%2|%3").arg(a.type, a.name).arg(a.cents);
        return out;
    }
};

TEST_F(BalanceAtDate, BackDatedRecordCountsOnItsOwnDate)
{
    // Opening 1000; later an income of 500 dated 05-10 and then an expense
    // of 200 back-dated to 03-15. At 04-30 the account held 800 (the line
    // with the highest ID on or before that day says 1300).
    open("现金", "1000", "2026-01-01");
    // Saved before the earlier-dated expense, so the order of entry and the order of dates
    // disagree.
    enter(incomeKind(), "2026-05-10", "工资", "500", "现金");
    enter(expenseKind(), "2026-03-15", "餐饮", "200", "现金");
    EXPECT_EQ(at(QDate(2026, 4, 30)), QStringList { u("现金|现金|80000") });
    // The day before the expense: just the opening 1000 counts.
    EXPECT_EQ(at(QDate(2026, 3, 14)), QStringList { u("现金|现金|100000") });
    // The day itself is included: 1000 - 200 + 500 is 1300.
    EXPECT_EQ(at(QDate(2026, 5, 10)), QStringList { u("现金|现金|130000") });

    // An account whose first line lies after the day held nothing then.
    open("银行卡", "5000.50", "2026-06-01");
    // The account that starts in June is still listed, with 0, rather than left out.
    EXPECT_EQ(at(QDate(2026, 4, 30)), (QStringList { u("现金|银行卡|0"), u("现金|现金|80000") }));
    // On the day of its first line the opening balance counts in full.
    EXPECT_EQ(at(QDate(2026, 6, 1)), (QStringList { u("现金|银行卡|500050"), u("现金|现金|130000") }));
}

TEST(StatisticsTexts, SharesAndPlainSums)
{
    EXPECT_EQ(shareText(1, 3), u("33.33%"));
    // The share is 1250 times the total; values above 100% aren't capped, and the text has
    // thousands separators.
    EXPECT_EQ(shareText(2500000, 2000), u("125,000.00%"));
    EXPECT_EQ(shareText(-50, 100), u("-50.00%"));
    // A total of 0 gives 0.00% instead of a division by zero.
    EXPECT_EQ(shareText(100, 0), u("0.00%"));
    // Cents to a text with two decimals and, unlike shareText, no thousands separators.
    EXPECT_EQ(plainAmount(123450), u("1234.50"));
    // The sign must survive although the whole part is 0.
    EXPECT_EQ(plainAmount(-20), u("-0.20"));
    EXPECT_EQ(plainAmount(0), u("0.00"));
}

TEST_F(Statistics, IncomeExpenseExportHasFourSections)
{
    const IncomeExpenseRun r = run(StatGrouping::Category, StatOrder::SumDesc);
    // Balances are given by hand, so the shares are easy to check: the total is 40000 cents. The
    // empty account must still get its row.
    const QList<AccountAtDate> accounts { { u("银行卡"), u("工资卡"), u("张伟"), 30000 },
                                          { u("现金"), u("钱包"), u("李娜"), 10000 },
                                          { u("现金"), u("旧钱包"), u("李娜"), 0 } };
    // Writes the workbook into the temporary folder and reads it back from the returned path; rows
    // and columns count from 1 in the checks below.
    const Sheet sheet(writeExcelReport(incomeExpenseReport(u("甲"), r, accounts, u("https://x.example")), out.path()));

    EXPECT_EQ(sheet.text(1, 1), u("甲-收支统计表（2026-01-01至2026-01-31）"));
    EXPECT_EQ(sheet.span(1, 1), 5);
    // 收入: label, heads, three groups, totals with count in C and sum in D.
    EXPECT_EQ(sheet.text(2, 1), u("收入"));
    EXPECT_EQ(sheet.span(2, 1), 5);
    EXPECT_EQ(sheet.row(3, 5), (QStringList { u("序号"), u("收入名称"), u("笔数"), u("金额"), u("所占比例") }));
    // The share is 200020 / 220070. The sum reads 2000.2 without a trailing zero because the cell
    // holds a number, while the share is a text with fixed decimals.
    EXPECT_EQ(sheet.row(4, 5), (QStringList { u("1"), u("工资"), u("2"), u("2000.2"), u("90.89%") }));
    EXPECT_EQ(sheet.row(6, 5), (QStringList { u("3"), u("利息"), u("1"), u("0.3"), u("0.01%") }));
    EXPECT_EQ(sheet.row(7, 5), (QStringList { u("合计"), QString(), u("4"), u("2200.7"), QString() }));
    EXPECT_TRUE(sheet.isNumber(7, 4));
    // 支出 two rows below.
    EXPECT_EQ(sheet.text(8, 1), QString());
    // Positions follow from the number of groups: income ends with its totals in row 7, row 8 is
    // blank, and expense starts in row 9. Another group in the fixture would shift the rows
    // checked from here on.
    EXPECT_EQ(sheet.text(9, 1), u("支出"));
    EXPECT_EQ(sheet.text(10, 2), u("支出名称"));
    EXPECT_EQ(sheet.row(13, 5), (QStringList { u("合计"), QString(), u("3"), u("42.3"), QString() }));
    // 结余: A-C merged on both rows, income less expense as a number.
    EXPECT_EQ(sheet.text(15, 1), u("结余"));
    EXPECT_EQ(sheet.span(16, 1), 3);
    EXPECT_EQ(sheet.row(16, 5), (QStringList { QString(), QString(), QString(), u("支出减收入"), u("支出占收入") }));
    EXPECT_EQ(sheet.span(17, 1), 3);
    EXPECT_TRUE(sheet.isNumber(17, 4));
    // 2200.70 - 42.30 is 2158.40, and 4230 / 220070 rounds to 1.92%.
    EXPECT_EQ(sheet.row(17, 5).mid(3), (QStringList { u("2158.4"), u("1.92%") }));
    // 账户: type, two blanks, name; the share of each balance at the to-date.
    EXPECT_EQ(sheet.text(19, 1), u("账户"));
    EXPECT_EQ(sheet.row(20, 5), (QStringList { u("序号"), u("账户名称"), u("家庭成员"), u("账户余额"), u("所占比例") }));
    // The name cell joins type and name with two blanks, and the share is 30000 of 40000 cents.
    EXPECT_EQ(sheet.row(21, 5), (QStringList { u("1"), u("银行卡  工资卡"), u("张伟"), u("300"), u("75.00%") }));
    EXPECT_EQ(sheet.row(23, 5), (QStringList { u("3"), u("现金  旧钱包"), u("李娜"), u("0"), u("0.00%") }));
    EXPECT_EQ(sheet.row(24, 5), (QStringList { u("合计"), QString(), QString(), u("400"), QString() }));
    // The accounts' totals row is the last one; nothing is written below it.
    EXPECT_EQ(sheet.lastRow(), 24);
}

TEST_F(Statistics, ExportOfSectionsWithoutTotal)
{
    // Incomes that cancel out have a total of 0: every share reads 0.00%,
    // and with no income the balance row's ratio is "0".
    db.openBook(u("丙"));
    // The two amounts cancel out, which gives a total of 0 over two records, unlike a side without
    // records.
    record("InTable", "2026-01-05", "工资", 100, "现金", "张伟");
    record("InTable", "2026-01-06", "退款", -100, "现金", "张伟");
    const IncomeExpenseRun r
        = incomeExpenseStatistics(u("丙"), StatGrouping::Category, StatOrder::SumDesc, {}, QDate(2026, 1, 1),
                                  QDate(2026, 1, 31));
    const Sheet sheet(writeExcelReport(incomeExpenseReport(u("丙"), r, {}, QString()), out.path()));
    EXPECT_EQ(sheet.row(4, 5), (QStringList { u("1"), u("工资"), u("1"), u("100"), u("0.00%") }));
    EXPECT_EQ(sheet.row(5, 5), (QStringList { u("2"), u("退款"), u("1"), u("-100"), u("0.00%") }));
    // The sum here is a written 0, because there are records behind it.
    EXPECT_EQ(sheet.row(6, 5), (QStringList { u("合计"), QString(), u("2"), u("0"), QString() }));
    // 支出: heads and a totals row with a count of 0 and no sum.
    EXPECT_EQ(sheet.text(8, 1), u("支出"));
    // Without records the sum is missing, so its cell stays empty while the count still reads 0.
    EXPECT_EQ(sheet.row(10, 5), (QStringList { u("合计"), QString(), u("0"), QString(), QString() }));
    EXPECT_EQ(sheet.text(12, 1), u("结余"));
    // The ratio is a bare "0" here, not the "0.00%" of the share columns.
    EXPECT_EQ(sheet.row(14, 5).mid(3), (QStringList { u("0"), u("0") }));
    // No accounts: heads and a totals row of 0.
    EXPECT_EQ(sheet.text(16, 1), u("账户"));
    // The accounts' total is 0 even with no accounts, where the expense totals above leave the
    // cell empty.
    EXPECT_EQ(sheet.row(18, 5), (QStringList { u("合计"), QString(), QString(), u("0"), QString() }));
}

TEST_F(Statistics, DebtCreditExportTotalsUnderTheLongerBlock)
{
    // Built by hand, so the counts and sums of both sides must be set to match their groups: three
    // debts of 2 records and 10050 cents make 6 and 30150.
    DebtCreditRun r;
    r.from = QDate(2026, 1, 1);
    r.to = QDate(2026, 1, 31);
    for (const char* who : { "甲一", "甲二", "甲三" })
        r.debts.groups << StatGroup { u(who), 2, 10050 };
    r.debts.count = 6;
    r.debts.cents = 30150;
    // Five credits against three debts, so the two blocks end in different rows.
    for (const char* who : { "乙一", "乙二", "乙三", "乙四", "乙五" })
        r.credits.groups << StatGroup { u(who), 1, 100 };
    r.credits.count = 5;
    r.credits.cents = 500;
    const Sheet sheet(writeExcelReport(debtCreditReport(u("甲"), r, QString()), out.path()));

    EXPECT_EQ(sheet.text(1, 1), u("甲-债务债权统计表（2026-01-01至2026-01-31）"));
    // The title spans both blocks, which stand side by side with four columns each.
    EXPECT_EQ(sheet.span(1, 1), 8);
    EXPECT_EQ(sheet.row(2, 8), (QStringList { u("序号"), u("债权人"), u("笔数"), u("未还金额"), u("序号"),
                                              u("债务人"), u("笔数"), u("未收金额") }));
    EXPECT_EQ(sheet.row(3, 8), (QStringList { u("1"), u("甲一"), u("2"), u("100.5"), u("1"), u("乙一"), u("1"),
                                              u("1") }));
    // The shorter block leaves its cells empty below its last group.
    EXPECT_EQ(sheet.row(6, 8), (QStringList { QString(), QString(), QString(), QString(), u("4"), u("乙四"),
                                              u("1"), u("1") }));
    // Five credits fill rows 3 to 7, so the shared totals row is row 8, for the shorter block too.
    // The name columns hold the number of counterparties, 3 and 5, beside the record counts 6 and
    // 5.
    EXPECT_EQ(sheet.row(8, 8), (QStringList { u("合计"), u("3"), u("6"), u("301.5"), QString(), u("5"), u("5"),
                                              u("5") }));
    EXPECT_TRUE(sheet.isNumber(8, 4));
    EXPECT_EQ(sheet.lastRow(), 8);
}

} // namespace
