// The journal operations on a small fixture of two books: what each filter
// lists, totals in cents, the two deletes, the edit's checks, the running
// balance over the listed lines in their order, the print set, and the
// export read back with orcus.
#include "reports/Journal.h"
#include "store/Database.h"

#include "SheetModel.h"
#include "TestDb.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zqb;
using namespace zqb::reports;

namespace {

const QString kBook = QStringLiteral("我家账簿");
const QString kOther = QStringLiteral("别家账簿");

// One journal line in the order the braces list it. The balance is stored as given and not worked
// out from in and out, so a test can put in a wrong one and see whether it gets rewritten.
struct Line {
    const char* date;
    const char* kind;
    const char* remark;
    double in, out;
    const char* account;
    double balance;
    const char* member;
};

class JournalTest : public ::testing::Test {
protected:
    // The order of these inserts matters: the other book's line takes ID 1 and this book's lines
    // take 2 to 7, and the tests name lines by those numbers. A new fixture line belongs at the
    // end, and even there it changes the expected lists and totals.
    JournalTest()
    {
        db.openBook(kOther);
        add(kOther, { "2026-12-01", "工资", "别家", 700, 0, "现金", 700, "小红" });
        db.openBook(kBook);
        // IDs 2..7 in this book.
        add(kBook, { "2026-11-01", "开户", "", 1000, 0, "现金", 1000, "小红" });
        // The percent sign here and the underscore in the next line are LIKE wildcards in SQL.
        // They are in the remarks so the filter cases can show that both are matched as plain
        // characters.
        add(kBook, { "2026-12-03", "餐饮", "午饭 100%", 0, 30.1, "现金", 969.9, "小红" });
        add(kBook, { "2026-12-05", "工资", "十二月_奖金", 5000, 0, "银行卡", 5000, "小明" });
        // Has an amount both in and out, the one case in the fixture that a balance recompute
        // passes over.
        add(kBook, { "2026-12-05", "转账", "现金->银行卡", 0.2, 0.1, "银行卡", 5000.1, "小明" });
        add(kBook, { "2026-12-10", "餐饮", "晚饭", 0, 20, "现金", 949.9, "小红" });
        add(kBook, { "2026-12-20", "调账", "", 0, 0, "现金", 949.9, "小红" });
    }
    static void add(const QString& book, const Line& l)
    {
        Database::exec(QStringLiteral("INSERT INTO UList (theDate, theType, Remark, theIn, theOut, AName, AMoney, "
                                      "FName, BName, theT, theID, theE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', 0, '新增')"),
                       { QString::fromUtf8(l.date), QString::fromUtf8(l.kind), QString::fromUtf8(l.remark), l.in,
                         l.out, QString::fromUtf8(l.account), l.balance, QString::fromUtf8(l.member), book });
    }
    // The IDs the query lists, in its order.
    QStringList ids(const ListQuery& q) const
    {
        // Finds the ID by its caption instead of a fixed position, so a change in the query's
        // column order does not break the helper.
        QStringList out;
        for (const QStringList& row : Database::rows(q.selectSql(), q.values(kBook)))
            out << row.at(q.columnOf(QStringLiteral("ID")));
        return out;
    }
    QStringList balances() const { return db.rows(QStringLiteral("SELECT ID, AMoney FROM UList ORDER BY ID")); }

    test::TestDb db;
};

struct FilterCase {
    const char* name;
    QList<Condition> conditions;
    QString sort;
    QStringList ids;
};

TEST_F(JournalTest, ListsTheBooksLinesUnderEachFilter)
{
    const std::vector<FilterCase> cases = {
        { "none: entry order", {}, {}, { "2", "3", "4", "5", "6", "7" } },
        { "date range, both ends", { rangeCondition("theDate", "2026-12-03", "2026-12-10") }, {}, { "3", "4", "5", "6" } },
        { "member", { equalCondition("FName", "小明") }, {}, { "4", "5" } },
        { "account and kind", { equalCondition("AName", "现金"), equalCondition("theType", "餐饮") }, {}, { "3", "6" } },
        { "% is text", { containsCondition("Remark", "100%") }, {}, { "3" } },
        { "_ is text", { containsCondition("Remark", "月_") }, {}, { "4" } },
        { "_ matches no other character", { containsCondition("Remark", "_") }, {}, { "4" } },
        { "sorted by balance", {}, QStringLiteral("本次余额"), { "6", "7", "3", "2", "4", "5" } },
        { "sorted by date, ties in entry order", {}, QStringLiteral("日期"), { "2", "3", "4", "5", "6", "7" } },
        { "unknown sort: entry order", { equalCondition("AName", "银行卡") }, QStringLiteral("摘要"), { "4", "5" } },
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(ids(journalQuery(c.conditions, c.sort)), c.ids) << c.name;
}

TEST_F(JournalTest, TotalsAreInCents)
{
    const JournalTotals all = journalTotals(journalQuery({}), kBook);
    EXPECT_EQ(all.count, 6);
    // 1000 + 5000 + 0.2 in and 30.1 + 0.1 + 20 out. The transfer line counts on both sides.
    EXPECT_EQ(all.inCents, 600020);
    EXPECT_EQ(all.outCents, 5020);

    // A float sum of these shows as 0.30000000000000004.
    add(kBook, { "2026-12-21", "x", "", 0.1, 0, "零钱", 0, "小红" });
    // Uses an account found nowhere else in the fixture, so the filter picks out just these two
    // lines.
    add(kBook, { "2026-12-21", "x", "", 0.2, 0, "零钱", 0, "小红" });
    const JournalTotals small = journalTotals(journalQuery({ equalCondition("AName", "零钱") }), kBook);
    EXPECT_EQ(small.count, 2);
    EXPECT_EQ(small.inCents, 30);

    // With nothing listed the sum is a plain 0 and not a missing value, so callers can use it
    // without a check.
    const JournalTotals none = journalTotals(journalQuery({ equalCondition("AName", "无此账户") }), kBook);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.inCents, 0);
}

TEST_F(JournalTest, DeletesTouchOnlyTheirLinesOfTheBook)
{
    // A delete by ID also takes the book. The next call names ID 1, which exists but belongs to
    // the other book, and has to do nothing.
    deleteJournalLine(3, kBook);
    deleteJournalLine(1, kBook); // the other book's line stays
    EXPECT_EQ(ids(journalQuery({})), (QStringList { "2", "4", "5", "6", "7" }));
    // The rest of 小红's lines (2, 6, 7); the other book has a 小红 too.

    EXPECT_EQ(deleteListedJournal(journalQuery({ equalCondition("FName", "小红") }), kBook), 3);
    // The return value is the number of lines removed, and a filter that matches nothing gives 0
    // without an error.
    EXPECT_EQ(deleteListedJournal(journalQuery({ equalCondition("FName", "无此人") }), kBook), 0);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT ID, BName FROM UList ORDER BY ID")),
              (QStringList { "1|别家账簿", "4|我家账簿", "5|我家账簿" }));
    // Balances are not touched.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT AMoney FROM SAccount")), QStringList());
}

struct BadAmount {
    const char* in;
    const char* out;
    const char* message;
    Field field;
};

// Tries amounts that are empty, have two points or are a lone point, first as the amount in and
// then as the amount out with a valid amount in. Each refusal has to name the field at fault so
// the window can point to it.
TEST_F(JournalTest, EditRefusesAnAmountThatIsNotANumber)
{
    const std::vector<BadAmount> cases = {
        { "", "0", "收入 必须是数字！", Field::Amount },
        { "1.2.3", "0", "收入 必须是数字！", Field::Amount },
        { "5", "", "支出 必须是数字！", Field::Extra },
        { "5", ".", "支出 必须是数字！", Field::Extra },
    };
    // Takes every column of both books, so the comparison at the end also catches a partial write.
    const QStringList before = db.rows(QStringLiteral("SELECT * FROM UList ORDER BY ID"));
    for (const BadAmount& c : cases) {
        // Loads the line afresh for each case, so a bad amount from the case before is not carried
        // over.
        JournalLine line = *loadJournalLine(3, kBook);
        line.in = QString::fromUtf8(c.in);
        line.out = QString::fromUtf8(c.out);
        const Checked refused = saveJournalLine(line, kBook);
        // A Checked that holds something is a refusal and an empty one means success. This has to
        // be ASSERT, because the next lines read through it.
        ASSERT_TRUE(refused) << c.in << "/" << c.out;
        EXPECT_EQ(refused->message, QString::fromUtf8(c.message));
        EXPECT_EQ(refused->field, c.field);
    }
    EXPECT_EQ(db.rows(QStringLiteral("SELECT * FROM UList ORDER BY ID")), before);
}

TEST_F(JournalTest, EditWritesTheLineAndKeepsItsBalanceAndALongRemark)
{
    JournalLine line = *loadJournalLine(3, kBook);
    EXPECT_EQ(line.remark, QStringLiteral("午饭 100%"));
    EXPECT_EQ(line.out, QStringLiteral("30.1"));
    line.date = QStringLiteral("2026-12-04");
    line.kind = QStringLiteral("交通");
    // Sixty characters, each of several bytes in UTF-8. SQLite's length() counts characters for
    // text, so the 60 read back below shows that nothing was cut off.
    line.remark = QString(60, QChar(u'长'));
    line.in = QStringLiteral("0");
    line.out = QStringLiteral("12.5");
    line.account = QStringLiteral("银行卡");
    line.member = QStringLiteral("小明");
    EXPECT_FALSE(saveJournalLine(line, kBook));
    // The balance is still 969.9 although the amount out went from 30.1 to 12.5 and the account
    // changed. Saving an edit does not recompute; that is a separate step.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT theDate, theType, length(Remark), theIn, theOut, AName, AMoney, FName "
                                     "FROM UList WHERE ID = 3")),
              QStringList { "2026-12-04|交通|60|0|12.5|银行卡|969.9|小明" });
    EXPECT_FALSE(loadJournalLine(1, kBook)); // another book's line
}

TEST_F(JournalTest, RecomputesFromZeroOverTheListedLinesInTheirOrder)
{
    // Starts at -1, a value no count can have, so the check below fails if the function leaves it
    // unset.
    int rewritten = -1;
    // Clears this book's balances first, so that any value other than 0 afterwards must have been
    // written by the recompute.
    Database::exec(QStringLiteral("UPDATE UList SET AMoney = 0 WHERE BName = ?"), { kBook });
    // 现金: +1000, -30.1, -20, both zero; 银行卡 left alone.
    EXPECT_FALSE(recomputeBalances(journalQuery({ equalCondition("AName", "现金") }), QStringLiteral("现金"), kBook,
                                   &rewritten));
    EXPECT_EQ(rewritten, 4);
    EXPECT_EQ(balances(), (QStringList { "1|700", "2|1000", "3|969.9", "4|0", "5|0", "6|949.9", "7|949.9" }));

    // The Part's example: an income of 100 then an expense of 30.
    Database::exec(QStringLiteral("DELETE FROM UList"));
    add(kBook, { "2026-12-01", "工资", "", 100, 0, "现金", 55, "小红" });
    add(kBook, { "2026-12-02", "餐饮", "", 0, 30, "现金", 55, "小红" });
    add(kBook, { "2026-12-03", "转账", "", 5, 5, "现金", 55, "小红" }); // both set: passed over
    // The count is optional and left out here. The running balance goes 100, then 70. The third
    // line has both amounts, so it is not written and keeps its starting 55.
    EXPECT_FALSE(recomputeBalances(journalQuery({}), QStringLiteral("现金"), kBook));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT AMoney FROM UList ORDER BY ID")), (QStringList { "100", "70", "55" }));

    // In the order shown by 收入 descending: the income first, then the
    // expense (in 0), the both-set line in between changes nothing.
    const ListQuery byIn = journalQuery({}).sortedBy(journalQuery({}).columnOf(QStringLiteral("收入")), false);
    // Back to 0, so the passed-over line now reads 0 instead of 55 and the other two have to be
    // written again.
    Database::exec(QStringLiteral("UPDATE UList SET AMoney = 0"));
    EXPECT_FALSE(recomputeBalances(byIn, QStringLiteral("现金"), kBook));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT AMoney FROM UList ORDER BY ID")), (QStringList { "100", "70", "0" }));

    // Ascending by 收入: the expense comes first and goes below zero.
    const ListQuery byInUp = journalQuery({}).sortedBy(journalQuery({}).columnOf(QStringLiteral("收入")), true);
    // The listed order is now amount in 0, 5, 100. The expense gives -30, the line with both
    // amounts is skipped, and the income brings it to -30 + 100 = 70. The results are read by ID,
    // so they appear as 70, -30, 0.
    EXPECT_FALSE(recomputeBalances(byInUp, QStringLiteral("现金"), kBook));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT AMoney FROM UList ORDER BY ID")), (QStringList { "70", "-30", "0" }));
}

TEST_F(JournalTest, RecomputeNeedsAShownAccountOnlyWhenLinesAreListed)
{
    const QStringList before = balances();
    // No account is given while lines are listed, so the call is refused and nothing is written.
    // With an empty list the same missing account is accepted, because there is nothing to
    // compute.
    const Checked refused = recomputeBalances(journalQuery({}), QString(), kBook);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, QStringLiteral("请选择 账户名称！"));
    EXPECT_EQ(refused->field, Field::Account);
    EXPECT_FALSE(recomputeBalances(journalQuery({ equalCondition("AName", "无此账户") }), QString(), kBook));
    EXPECT_EQ(balances(), before);
}

TEST_F(JournalTest, PrintSetFollowsTheConditionsAndOrder)
{
    const PrintLayout layout = journalPrintLayout();
    QStringList heads;
    // A star marks the columns that are summed. Only the two amounts carry one, since adding up
    // balances would mean nothing.
    for (const PrintColumn& c : layout.columns)
        heads << c.head + (c.summed ? QStringLiteral("*") : QString());
    EXPECT_EQ(heads, (QStringList { "序号", "日期", "收支类别", "摘要", "收入*", "支出*", "账户名称", "账户余额",
                                    "家庭成员" }));
    const QList<QStringList> rows
        = journalPrintRows(journalQuery({ equalCondition("FName", "小红") }, QStringLiteral("本次余额")), kBook);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(0).join(u'|'), QStringLiteral("6|2026-12-10|餐饮|晚饭|0|20|现金|949.9|小红"));
    EXPECT_EQ(rows.at(3).at(0), QStringLiteral("2"));

    PrintDocument document;
    document.layout = layout;
    document.rows = rows;
    // Column 5 is the amount out and the range covers rows 0 to 3: 20 + 0 + 30.1 + 0 = 50.10. The
    // cells are texts, yet the sum comes back in whole cents.
    EXPECT_EQ(columnSumCents(document, 5, 0, 4), 5010);
}

using Sheet = test::SheetModel;

TEST_F(JournalTest, ExportReadsBackWithNumbersAndTheTotalsRow)
{
    // 小明's lines by balance, highest first, as a title click lists them.
    const ListQuery mine = journalQuery({ equalCondition("FName", "小明") });
    const ListQuery listed = mine.sortedBy(mine.columnOf(QStringLiteral("本次余额")), false);
    // The two dates show up in the title. The query itself has no date condition, so they do not
    // decide which lines are exported.
    const ExcelReport report = journalExcel(listed, kBook, QDate(2026, 11, 20), QDate(2026, 12, 20));
    QTemporaryDir dir;
    const Sheet sheet(writeExcelReport(report, dir.path()));

    // This reader counts rows and columns from 0: the title is row 0, the heads row 1, and the
    // lines start at row 2.
    EXPECT_EQ(sheet.text(0, 0), QStringLiteral("我家账簿-资金流动日志（2026-11-20至2026-12-20）"));
    QStringList heads;
    for (int col = 0; col < 9; ++col)
        heads << sheet.text(1, col);
    EXPECT_EQ(heads, (QStringList { "序号", "日期", "收支类别", "摘要", "收入", "支出", "账户名称", "本次余额",
                                    "家庭成员" }));
    ASSERT_TRUE(sheet.isNumber(2, 0));
    // The second line gets 2 although its ID is 4. Unlike the printed list, the export numbers its
    // rows.
    EXPECT_EQ(sheet.number(3, 0), 2);
    EXPECT_EQ(sheet.text(2, 2), QStringLiteral("转账"));
    EXPECT_EQ(sheet.text(2, 3), QStringLiteral("现金->银行卡"));
    ASSERT_TRUE(sheet.isNumber(2, 4));
    EXPECT_DOUBLE_EQ(sheet.number(2, 4), 0.2);
    EXPECT_DOUBLE_EQ(sheet.number(2, 7), 5000.1);
    EXPECT_DOUBLE_EQ(sheet.number(3, 4), 5000);
    // Totals: "合计", no count, the sums of 收入 and 支出 to the cent.
    EXPECT_EQ(sheet.text(4, 0), QStringLiteral("合计"));
    EXPECT_FALSE(sheet.isNumber(4, 1));
    // The totals row leaves its second cell empty instead of giving the number of lines.
    EXPECT_EQ(sheet.text(4, 1), QString());
    ASSERT_TRUE(sheet.isNumber(4, 4));
    // 0.2 + 5000 in and 0.1 out. The balance column of this row holds no number, as balances are
    // not summed.
    EXPECT_DOUBLE_EQ(sheet.number(4, 4), 5000.2);
    EXPECT_DOUBLE_EQ(sheet.number(4, 5), 0.1);
    EXPECT_FALSE(sheet.isNumber(4, 7));
}

} // namespace
