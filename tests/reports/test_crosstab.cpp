// The monthly cross-tab read back from the written workbook with orcus (not
// our reader): heads, months and groups as text, cells and totals as numbers
// that add up, the title merge and the borders up to the last column.
#include "SheetCells.h"
#include "TestDb.h"
#include "reports/CrossTab.h"
#include "store/Database.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace zqb;
using namespace zqb::test;

namespace {

const QString kBook = QStringLiteral("我家账簿");

using Sheet = SheetCells;

// Account and member are fixed because these tests look only at month, category and book.
void income(const QString& date, const QString& type, double amount, const QString& book = kBook)
{
    Database::run(QStringLiteral("INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName, Remark) "
                                 "VALUES (?, ?, ?, ?, '现金', '张伟', '')"),
                  { book, date, type, amount });
}

// Members are destroyed in reverse order, so the temporary directory and the workbooks in it go
// before the database does.
class CrossTabs : public ::testing::Test {
protected:
    void SetUp() override { db.openBook(kBook); }

    // Computes the table anew on each call, so records must be inserted before it. The result is
    // what the sheet reader opens, and the file lasts only as long as the fixture's directory.
    QString written(const CrossTabSpec& spec)
    {
        const CrossTab table = crossTab(spec, kBook);
        return writeExcelReport(crossTabReport(spec, table, kBook, QStringLiteral("https://zqb.example")), out.path());
    }

    TestDb db;
    QTemporaryDir out;
};

TEST_F(CrossTabs, bookWithoutRecordsGivesHeadsAndZeroTotals)
{
    // The single record lies in another book, so this book has no months and no groups. The totals
    // column then follows the two lead columns directly, as column 3, and the totals row follows
    // the heads, as row 3.
    income(QStringLiteral("2024-01-05"), QStringLiteral("工资"), 100, QStringLiteral("别家"));
    const Sheet sheet(written(crossInType()));
    EXPECT_EQ(sheet.text(1, 1), QStringLiteral("我家账簿-收入月报表-按收入类别"));
    EXPECT_EQ(sheet.merges(), QStringList { "A1:H1" });
    EXPECT_EQ(sheet.row(2, 4), (QStringList { "序号", "月份", "合计", "" }));
    EXPECT_EQ(sheet.row(3, 3), (QStringList { "", "合计", "0" }));
    // The frame runs to column 8 (H) although the heads end at column 3, and column 9 is the first
    // one without borders.
    EXPECT_TRUE(sheet.boxed(3, 8));
    EXPECT_TRUE(sheet.borderless(3, 9));
}

TEST_F(CrossTabs, cellsAreSumsOfTheirMonthAndGroupAndTotalsAddUp)
{
    db.dm->myESql(QStringLiteral("INSERT INTO InD (BName, IName) VALUES (?, '工资')"), { kBook });
    income(QStringLiteral("2024-01-05"), QStringLiteral("工资"), 100.10);
    income(QStringLiteral("2024-01-20"), QStringLiteral("工资"), 0.2);
    income(QStringLiteral("2024-01-31"), QStringLiteral("001"), 5);
    income(QStringLiteral("2024-03-01"), QStringLiteral("已删类别"), 30); // no longer in the list
    income(QStringLiteral("2024-03-09"), QStringLiteral("001"), -1.5);
    // Falls in a month and a category that both exist in this book. If it leaked in, the March
    // cell for that category would show 1 instead of 0.
    income(QStringLiteral("2024-03-10"), QStringLiteral("工资"), 1, QStringLiteral("别家"));

    const CrossTab table = crossTab(crossInType(), kBook);
    EXPECT_EQ(table.months, (QStringList { "2024-01", "2024-03" })); // a month without records has no row
    EXPECT_EQ(table.groups, (QStringList { "001", "工资", "已删类别" }));

    const Sheet sheet(written(crossInType()));
    EXPECT_EQ(sheet.merges(), QStringList { "A1:H1" });
    EXPECT_EQ(sheet.row(2, 7), (QStringList { "序号", "月份", "001", "工资", "已删类别", "合计", "" }));
    // The first cell is a running number, then come the month, the groups in the order of
    // table.groups, and the row total: 5 + 100.3 + 0 = 105.3. A month without records in a group
    // shows 0, not an empty cell.
    EXPECT_EQ(sheet.row(3, 6), (QStringList { "1", "2024-01", "5", "100.3", "0", "105.3" }));
    EXPECT_EQ(sheet.row(4, 6), (QStringList { "2", "2024-03", "-1.5", "0", "30", "28.5" }));
    // Column totals are 5 - 1.5 = 3.5, 100.3 + 0 and 0 + 30. The corner, 133.8, has to come out
    // the same from the row totals, 105.3 + 28.5, as from the column totals.
    EXPECT_EQ(sheet.row(5, 6), (QStringList { "", "合计", "3.5", "100.3", "30", "133.8" }));
    EXPECT_FALSE(sheet.isNumber(2, 3)); // the group "001" stays text
    EXPECT_FALSE(sheet.isNumber(3, 2)); // and so does the month
    for (int col = 1; col <= 8; ++col)
        EXPECT_TRUE(sheet.boxed(5, col)) << col;
}

// Column count, title merge and borders for the group counts around the
// last letters: up to 5 the sheet is A:H wide, from 6 it ends at the totals.
struct GroupCase {
    int groups;
    QString totalsColumn;
    QString merge;
};

// Adds the parameter through WithParamInterface, so the plain CrossTabs tests keep their fixture
// without one and the helpers are shared.
class CrossTabWidths : public CrossTabs, public ::testing::WithParamInterface<GroupCase> { };

TEST_P(CrossTabWidths, totalsColumnAndMergeRange)
{
    const GroupCase& c = GetParam();
    // Writes one record per group. The month wraps after twelve, so g = 0 and g = 12 both fall in
    // January, and the amount g + 1 differs for each group so that swapped columns would show. The
    // two-digit padding keeps the names in numeric order when sorted as text.
    for (int g = 0; g < c.groups; ++g)
        income(QStringLiteral("2024-%1-01").arg(g % 12 + 1, 2, 10, QLatin1Char('0')),
               QStringLiteral("类别%1").arg(g, 2, 10, QLatin1Char('0')), g + 1);
    const Sheet sheet(written(crossInType()));
    // Number and month take columns 1 and 2 and the groups start at 3, so the totals stand at
    // groups + 3: 3 groups give 6 (F), 24 give 27 (AA).
    const int totals = c.groups + 3;
    EXPECT_EQ(columnLetter(totals), c.totalsColumn);
    EXPECT_EQ(sheet.merges(), QStringList { c.merge });
    EXPECT_EQ(sheet.text(2, totals), QStringLiteral("合计"));
    // Only months with records get a row. Three groups fill 3 months and put the totals in row 6;
    // 23 or 24 groups fill all 12 and put them in row 15.
    const int months = std::min(c.groups, 12);
    const int totalsRow = 3 + months;
    EXPECT_EQ(sheet.text(totalsRow, 2), QStringLiteral("合计"));
    // Every total equals the sum of its cells.
    double grand = 0;
    // Rows are read from 3 on, below the title and the heads. The column sums are gathered into
    // grand, which is checked against the corner cell after the rows have been checked too.
    for (int g = 0; g < c.groups; ++g) {
        double column = 0;
        for (int m = 0; m < months; ++m)
            column += sheet.number(3 + m, 3 + g);
        EXPECT_DOUBLE_EQ(sheet.number(totalsRow, 3 + g), column);
        grand += column;
    }
    for (int m = 0; m < months; ++m) {
        double row = 0;
        for (int g = 0; g < c.groups; ++g)
            row += sheet.number(3 + m, 3 + g);
        EXPECT_DOUBLE_EQ(sheet.number(3 + m, totals), row);
    }
    EXPECT_DOUBLE_EQ(sheet.number(totalsRow, totals), grand);
    // The frame is at least 8 columns wide. With 3 groups the totals stand in column 6 but the
    // borders still reach 8; with 6 groups both end at 9.
    const int last = std::max(8, totals);
    EXPECT_TRUE(sheet.boxed(totalsRow, last));
    EXPECT_TRUE(sheet.boxed(2, last));
    EXPECT_TRUE(sheet.borderless(totalsRow, last + 1));
}

// Six groups is the first count to pass H, since 6 + 3 = 9 is I. The counts 23 and 24 sit on
// either side of the step from one letter to two.
INSTANTIATE_TEST_SUITE_P(Groups, CrossTabWidths,
                         ::testing::Values(GroupCase { 3, "F", "A1:H1" }, GroupCase { 6, "I", "A1:I1" },
                                           GroupCase { 23, "Z", "A1:Z1" }, GroupCase { 24, "AA", "A1:AA1" }),
                         [](const ::testing::TestParamInfo<GroupCase>& p) {
                             return "groups" + std::to_string(p.param.groups);
                         });

TEST(CrossTabNames, columnLetters)
{
    EXPECT_EQ(columnLetter(1), QStringLiteral("A"));
    EXPECT_EQ(columnLetter(26), QStringLiteral("Z"));
    // Letters count from 1 with no zero digit, so 26 is still Z and 27 starts AA. 53 is 2 * 26 +
    // 1, which gives BA.
    EXPECT_EQ(columnLetter(27), QStringLiteral("AA"));
    EXPECT_EQ(columnLetter(53), QStringLiteral("BA"));
}

} // namespace
