// The pagination and the sums a printed list shows, without a printer: the
// page sums and the grand total must agree to the cent with the rows.
#include "store/PrintLayout.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace zqb;

namespace {

// 序号, 日期, 收入金额 (summed), 笔数 (summed count), 备注.
PrintDocument incomeDocument(const QList<QStringList>& rows)
{
    PrintDocument document;
    document.book = QStringLiteral("家庭账");
    document.layout.titleWord = QStringLiteral("收入报表");
    // The order fixes the indices used below: columnSumCents takes 2 for the money and 3 for the
    // count, while a page's sums hold the summed columns alone, so there they are 0 and 1.
    document.layout.columns = {
        { QStringLiteral("序号"), QStringLiteral("ID") },
        { QStringLiteral("收入日期"), QStringLiteral("IDate") },
        { QStringLiteral("收入金额"), QStringLiteral("IMoney"), true, true },
        { QStringLiteral("收入笔数"), QStringLiteral("theSC"), false, true, 1, PrintKind::Count },
        { QStringLiteral("备注"), QStringLiteral("Remark") },
    };
    document.rows = rows;
    return document;
}

// Gives `count` rows that differ only in their number, so an expected sum is simply the row count
// times one cell. The cells must follow the column order of incomeDocument.
PrintDocument repeated(int count, const QString& money, const QString& times = QStringLiteral("1"))
{
    QList<QStringList> rows;
    for (int i = 0; i < count; ++i)
        rows << QStringList { QString::number(i + 1), QStringLiteral("2026-12-01"), money, times, QString() };
    return incomeDocument(rows);
}

struct PageCase {
    int rows, perPage;
    // Its length is also the number of pages expected.
    QList<int> counts; // rows of each page
};

class Pagination : public testing::TestWithParam<PageCase> { };

TEST_P(Pagination, CutsRowsIntoPagesInOrder)
{
    const PageCase& c = GetParam();
    const QList<PrintPage> pages = paginate(repeated(c.rows, QStringLiteral("1.25")), c.perPage);
    // Must stop the test on a mismatch, since the loop indexes c.counts by page.
    ASSERT_EQ(pages.size(), c.counts.size());
    int first = 0;
    for (int p = 0; p < pages.size(); ++p) {
        EXPECT_EQ(pages[p].first, first) << "page " << p;
        EXPECT_EQ(pages[p].count, c.counts[p]) << "page " << p;
        ASSERT_EQ(pages[p].sumsCents.size(), 2);
        // Sums are whole hundredths: 1.25 a row is 125, so a page of 30 rows holds 3750. The count
        // column uses the same scale, and each 1 adds 100.
        EXPECT_EQ(pages[p].sumsCents[0], 125 * c.counts[p]);
        EXPECT_EQ(pages[p].sumsCents[1], 100 * c.counts[p]);
        // Each page must start where the last one ended, so no row is skipped or printed twice: 75
        // rows at 30 a page start at 0, 30 and 60.
        first += pages[p].count;
    }
}

// A page size of 0 is treated as one row a page, so three rows give three pages.
INSTANTIATE_TEST_SUITE_P(Rows, Pagination,
    testing::Values(PageCase { 0, 30, { 0 } }, // no rows: one empty page, sums 0
        PageCase { 1, 30, { 1 } }, PageCase { 30, 30, { 30 } }, PageCase { 31, 30, { 30, 1 } },
        PageCase { 75, 30, { 30, 30, 15 } }, PageCase { 3, 0, { 1, 1, 1 } }));

TEST(PrintSums, AgreeToTheCentWithTheRows)
{
    // A tenth is no binary fraction: 1000 of them summed as doubles drift.
    const PrintDocument tenths = repeated(1000, QStringLiteral("0.1"));
    EXPECT_EQ(columnSumCents(tenths, 2, 0, 1000), 10000);
    // 33 does not divide 1000: 30 full pages of 330 cents and a last one of 10 rows with 100 cents
    // must still give 10000.
    const QList<PrintPage> pages = paginate(tenths, 33);
    // The start value sets the type std::accumulate adds in, so it has to be qint64; a plain 0
    // would add in int.
    const qint64 pageTotal = std::accumulate(pages.begin(), pages.end(), qint64(0),
        [](qint64 sum, const PrintPage& page) { return sum + page.sumsCents[0]; });
    EXPECT_EQ(pageTotal, 10000);
    EXPECT_EQ(grandTotalsCents(tenths), (QList<qint64> { 10000, 100000 }));

    // Negative amounts, separators, blank and unreadable cells (which add 0),
    // and a large total that a float would show as 2499881608.68004.
    const PrintDocument mixed = incomeDocument({
        { "1", "", "2499881608.58", "2", "" },
        { "2", "", "0.1", "1", "" },
        { "3", "", "-1,000.05", "", "" },
        { "4", "", "", "x", "" },
        { "5", "", "abc", "3", "" },
    });
    // In cents, 249988160858 + 10 - 100005 = 249988060863, which needs 64 bits. The counts 2, 1
    // and 3 make 6, held as 600, with the blank and the "x" adding nothing.
    EXPECT_EQ(grandTotalsCents(mixed), (QList<qint64> { 249988060863, 600 }));
    // The last two arguments are the first row, counted from 0, and the number of rows, so this
    // covers the second and third rows.
    EXPECT_EQ(columnSumCents(mixed, 2, 1, 2), 10 - 100005);
    EXPECT_EQ(columnSumCents(mixed, 2, 3, 10), 0); // past the end: only the rows there are
    EXPECT_EQ(printSumText(mixed.layout.columns[2], 249988060863), QStringLiteral("2,499,880,608.63"));
    // A count drops the hundredths again, so 600 prints as 6 with no decimals.
    EXPECT_EQ(printSumText(mixed.layout.columns[3], 600), QStringLiteral("6"));
}

TEST(PrintCells, ShowEachKindAsPrinted)
{
    const PrintColumn text { QStringLiteral("备注"), QStringLiteral("Remark") };
    const PrintColumn amount { QStringLiteral("金额"), QStringLiteral("IMoney"), true, true };
    const PrintColumn count { QStringLiteral("笔数"), QStringLiteral("theSC"), false, true, 1, PrintKind::Count };
    const PrintColumn ratio { QString(), QStringLiteral("theBC"), false, false, 1, PrintKind::Ratio };
    // The column is held by reference, so the columns above must outlive the array of cases.
    struct Case {
        const PrintColumn& column;
        QString stored, shown;
    };
    // Amounts are rounded to two places with thousands separators, and one that rounds to zero
    // loses its minus sign. A ratio also gets two places but no separators. An empty or unreadable
    // amount is shown as stored, and a text column leaves even a number alone.
    const Case cases[] = {
        { amount, "1234.5", "1,234.50" },
        { amount, "-1234567.891", "-1,234,567.89" },
        { amount, "-0.001", "0.00" },
        { amount, "999", "999.00" },
        { amount, "", "" },
        { amount, "未知", "未知" },
        { count, "12", "12" },
        { ratio, "0.34567", "0.35" },
        { ratio, "1234.5", "1234.50" },
        { text, "1234.5", "1234.5" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(printCellText(c.column, c.stored), c.shown) << c.stored.toStdString();
    // The sign must survive although the whole part is 0.
    EXPECT_EQ(printSumText(amount, -5), QStringLiteral("-0.05"));
    EXPECT_EQ(printSumText(amount, 0), QStringLiteral("0.00"));
}

TEST(PrintTitle, IsBookAndWordUnlessTheLayoutLeavesTheBookOut)
{
    // The title needs no rows: it joins the book name and the title word with nothing between
    // them.
    PrintDocument document = repeated(0, {});
    EXPECT_EQ(document.title(), QStringLiteral("家庭账收入报表"));
    document.layout.titleWord = QStringLiteral("收支月统计表");
    // The book name stays set in the document, so this flag alone removes it from the title.
    document.layout.bookInTitle = false;
    EXPECT_EQ(document.title(), QStringLiteral("收支月统计表"));
}

} // namespace
