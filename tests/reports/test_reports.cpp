// The monthly and yearly report rows against a plain walk that sums each
// period with its own prefix statement, over one fixture with records in and
// around the ranges, another book and odd amounts.
#include "TestDb.h"
#include "reports/Reports.h"
#include "store/Database.h"
#include "store/DbError.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zqb;
using namespace zqb::test;

namespace {

// The book that the report calls in these tests ask for; rows stored under any other name must
// stay out of the results.
const QString kBook = QStringLiteral("我家账簿");

// Writes the row by plain SQL, so the tests depend on no save routine. The name and the empty
// remark are literals in the statement, so the five bound values must keep the order book, date,
// amount, account, member.
void income(const QString& book, const QString& date, double amount, const QString& account = QStringLiteral("现金"),
            const QString& member = QStringLiteral("张伟"))
{
    Database::run(QStringLiteral("INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName, Remark) "
                                 "VALUES (?, ?, '工资', ?, ?, ?, '')"),
                  { book, date, amount, account, member });
}

// The counterpart of income() for OutTable, with the same order of bound values.
void expense(const QString& book, const QString& date, double amount, const QString& account = QStringLiteral("现金"),
             const QString& member = QStringLiteral("张伟"))
{
    Database::run(QStringLiteral("INSERT INTO OutTable (BName, ODate, OName, OMoney, AName, FName, Remark) "
                                 "VALUES (?, ?, '餐饮', ?, ?, ?, '')"),
                  { book, date, amount, account, member });
}

// Its dates lie on the edges of months and years, so a period taken one day too short or too long
// changes a sum or a count.
class Reports : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.openBook(kBook);
        db.openBook(QStringLiteral("别家"));
        // Opening a book makes it the current one, so the state is set back to kBook after 别家 was
        // opened last.
        db.state.bookName = kBook;
        income(kBook, QStringLiteral("2023-12-31"), 10);
        income(kBook, QStringLiteral("2024-01-01"), 400);
        expense(kBook, QStringLiteral("2024-01-15"), 300);
        // With the 400 above, 0.1 and 0.2 bring January to 400.30 over three records; binary
        // fractions don't add up exactly, so this shows whether sums are rounded to whole cents.
        income(kBook, QStringLiteral("2024-01-31"), 0.1, QStringLiteral("银行卡"));
        income(kBook, QStringLiteral("2024-01-31"), 0.2, QStringLiteral("银行卡"), QStringLiteral("李娜"));
        // The leap day: a February that ended on the 28th would lose this 50.
        expense(kBook, QStringLiteral("2024-02-29"), 50);
        expense(kBook, QStringLiteral("2024-03-01"), 12.34, QStringLiteral("银行卡"));
        income(kBook, QStringLiteral("2024-07-01"), 1000);
        income(kBook, QStringLiteral("2024-08-31"), 2000, QStringLiteral("银行卡"));
        expense(kBook, QStringLiteral("2024-09-01"), 99);
        income(kBook, QStringLiteral("2025-06-30"), -20); // imports bring negative amounts
        // Entered before the January record of the same year, so the order of insertion differs
        // from the order of dates.
        expense(kBook, QStringLiteral("2026-12-20"), 7.5, QStringLiteral("现金"), QStringLiteral("李娜"));
        income(kBook, QStringLiteral("2026-01-01"), 5000);
        // Both rows of the other book fall in periods that are tested, so a missing book condition
        // would add 777 to January 2024 or 888 to December 2026.
        income(QStringLiteral("别家"), QStringLiteral("2024-01-10"), 777);
        expense(QStringLiteral("别家"), QStringLiteral("2026-12-01"), 888);
    }

    TestDb db;
};

// The straightforward walk: each period its own sum over the date prefix.
QList<SZRow> referenceWalk(PeriodKind kind, const QDate& from, const QDate& to, const QString& account)
{
    QList<SZRow> rows;
    // The length cuts both the period text and the stored date, so the two compare equal:
    // 2024-01-15 gives "2024-01" for months and "2024" for years.
    const int length = kind == PeriodKind::Month ? 7 : 4;
    QDate date = from;
    // The number of steps comes from periodCount itself, so this walk can't prove that number
    // right; the test therefore also compares the periods with a written list. A count of zero or
    // less gives no rows.
    for (int i = 0; i < periodCount(kind, from, to); ++i) {
        SZRow row;
        row.theDate = date.toString(QStringLiteral("yyyy-MM-dd")).left(length);
        // The extra condition and its bound value depend on the same test, which keeps the
        // placeholders and the values equal in number.
        const QString filter = account.isEmpty() ? QString() : QStringLiteral(" AND AName = ?");
        QVariantList values { kBook, row.theDate };
        if (!account.isEmpty())
            values << account;
        // Fills the cents and the count through its reference parameters. Table and column names
        // can't be bound in SQL, so they are put into the text, while the book, period and account
        // stay bound values.
        const auto sum = [&](const char* table, const char* dateColumn, const char* amount, qint64& cents,
                             qint64& count) {
            // An aggregate without GROUP BY gives one row even when nothing matches, which first()
            // needs; COALESCE turns the NULL sum of an empty period into 0.
            const QStringList r = Database::rows(QStringLiteral("SELECT COALESCE(SUM(%3), 0), COUNT(*) FROM %1 "
                                                                "WHERE BName = ? AND substr(%2, 1, %4) = ?%5")
                                                     .arg(QLatin1String(table), QLatin1String(dateColumn),
                                                          QLatin1String(amount), QString::number(length), filter),
                                                 values)
                                      .first();
            // Rounds rather than truncates, since a product can fall just below the whole cent:
            // 0.29 * 100 is slightly less than 29 in a double and would become 28.
            cents = std::llround(r[0].toDouble() * 100);
            count = r[1].toLongLong();
        };
        sum("InTable", "IDate", "IMoney", row.smCents, row.sc);
        sum("OutTable", "ODate", "OMoney", row.zmCents, row.zc);
        rows << row;
        // Counts from the first date, not from the previous step, so a day shortened by a short
        // month comes back: from 2024-01-31 the steps are 02-29 and then 03-31.
        date = kind == PeriodKind::Month ? from.addMonths(i + 1) : from.addYears(i + 1);
    }
    return rows;
}

// Puts a row into one line, so a failed comparison shows the whole row. Each single arg() fills
// the lowest placeholder left, so the calls must follow the order of the numbers. The balance and
// ratio come from SZRow's own methods on both sides of the comparison with the walk; their values
// are pinned in rowValuesBalanceAndPlainRatio.
QStringList texts(const QList<SZRow>& rows)
{
    QStringList out;
    for (const SZRow& r : rows)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                   .arg(r.theDate, centsText(r.smCents))
                   .arg(r.sc)
                   .arg(centsText(r.zmCents))
                   .arg(r.zc)
                   .arg(centsText(r.jyCents()), ratioText(r.bc()));
    return out;
}

struct RangeCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold just
    // letters, digits or underscores.
    const char* name;
    PeriodKind kind;
    QDate from, to;
    // Empty means no account condition, both in the walk and in the conditions given to szRows.
    QString account;
    QStringList periods; // the texts the rows carry
};

// Runs the fixture's SetUp anew for each case, so the cases share no rows.
class ReportRanges : public Reports, public ::testing::WithParamInterface<RangeCase> { };

TEST_P(ReportRanges, rowsMatchTheWalkOfThePeriods)
{
    const RangeCase& c = GetParam();
    const QList<Condition> conditions
        = c.account.isEmpty() ? QList<Condition> {} : QList<Condition> { equalCondition(QStringLiteral("AName"), c.account) };
    const QList<SZRow> rows = szRows(c.kind, c.from, c.to, conditions, kBook);
    // Compares the figures with the walk; the check of the periods below catches a wrong number of
    // rows that both sides might share.
    EXPECT_EQ(texts(rows), texts(referenceWalk(c.kind, c.from, c.to, c.account)));
    QStringList periods;
    for (const SZRow& r : rows)
        periods << r.theDate;
    EXPECT_EQ(periods, c.periods);
}

const QDate d(int y, int m, int day) { return QDate(y, m, day); }

// The expected lists hold one period more than the full months or years that have passed. From
// 01-15 to 02-10 no full month has passed, so there is one row; to 03-20 two have passed, so there
// are three. From 12-31 to 02-29 counts one full month, since day 29 is before day 31, and gives
// two rows. The year cases follow the same rule: 2023-12-31 to 2026-06-01 is two full years and
// three rows.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ReportRanges,
    ::testing::Values(
        RangeCase { "wholeMonthsStopAtTheToMonth", PeriodKind::Month, d(2024, 7, 1), d(2024, 8, 31), {},
                    { "2024-07", "2024-08" } },
        RangeCase { "lessThanAMonthLaterStaysInTheFirst", PeriodKind::Month, d(2024, 1, 15), d(2024, 2, 10), {},
                    { "2024-01" } },
        RangeCase { "firstMonthCountsWhole", PeriodKind::Month, d(2024, 1, 15), d(2024, 3, 20), {},
                    { "2024-01", "2024-02", "2024-03" } },
        RangeCase { "defaultTwelveMonths", PeriodKind::Month, d(2026, 1, 1), d(2026, 12, 31), {},
                    { "2026-01", "2026-02", "2026-03", "2026-04", "2026-05", "2026-06", "2026-07", "2026-08",
                      "2026-09", "2026-10", "2026-11", "2026-12" } },
        RangeCase { "oneDay", PeriodKind::Month, d(2024, 1, 31), d(2024, 1, 31), {}, { "2024-01" } },
        RangeCase { "yearEndAcross", PeriodKind::Month, d(2023, 12, 31), d(2024, 2, 29), {},
                    { "2023-12", "2024-01" } },
        RangeCase { "accountFilter", PeriodKind::Month, d(2024, 1, 1), d(2024, 9, 30), QStringLiteral("银行卡"),
                    { "2024-01", "2024-02", "2024-03", "2024-04", "2024-05", "2024-06", "2024-07", "2024-08",
                      "2024-09" } },
        RangeCase { "fromAfterTo", PeriodKind::Month, d(2024, 3, 1), d(2024, 2, 1), {}, {} },
        RangeCase { "defaultYears", PeriodKind::Year, d(2025, 1, 1), d(2026, 12, 31), {}, { "2025", "2026" } },
        RangeCase { "yearsStopAtTheToYear", PeriodKind::Year, d(2023, 1, 1), d(2024, 12, 31), {},
                    { "2023", "2024" } },
        RangeCase { "yearsWholeFromMidYear", PeriodKind::Year, d(2023, 12, 31), d(2026, 6, 1), {},
                    { "2023", "2024", "2025" } },
        RangeCase { "yearsWithAccount", PeriodKind::Year, d(2023, 6, 1), d(2026, 12, 31), QStringLiteral("现金"),
                    { "2023", "2024", "2025", "2026" } }),
    [](const ::testing::TestParamInfo<RangeCase>& p) { return std::string(p.param.name); });

// Every range from the start of one month to the end of another covers just
// those months (the plain day count reaches one month too far for some).
TEST(PeriodCount, wholeMonthRangesGiveTheirCalendarMonths)
{
    // The 24 months are 2024 and 2025, so the 300 pairs of start and end meet a February of 29
    // days and one of 28.
    for (int start = 0; start < 24; ++start) {
        for (int end = start; end < 24; ++end) {
            const QDate from = QDate(2024, 1, 1).addMonths(start);
            // The last day of the end month is the day before the next month begins: for end = 1
            // that is 2024-03-01 less one day, 2024-02-29.
            const QDate to = QDate(2024, 1, 1).addMonths(end + 1).addDays(-1);
            ASSERT_EQ(periodCount(PeriodKind::Month, from, to), end - start + 1) << from.toString().toStdString();
        }
    }
    EXPECT_EQ(periodCount(PeriodKind::Year, QDate(2024, 1, 1), QDate(2027, 12, 31)), 4);
    // The range touches two calendar years but ends before a full year has passed, so it counts as
    // one.
    EXPECT_EQ(periodCount(PeriodKind::Year, QDate(2024, 3, 1), QDate(2025, 2, 28)), 1);
}

TEST_F(Reports, rowValuesBalanceAndPlainRatio)
{
    const QList<SZRow> rows = szRows(PeriodKind::Month, d(2024, 1, 1), d(2024, 4, 30), {}, kBook);
    // January's ratio is 300 / 400.30. February and March have no income and show a ratio of 0
    // instead of a division by zero, and April has a row although it has no records.
    EXPECT_EQ(texts(rows), (QStringList { "2024-01|400.30|3|300.00|1|100.30|0.749437921558831",
                                          "2024-02|0.00|0|50.00|1|-50.00|0", "2024-03|0.00|0|12.34|1|-12.34|0",
                                          "2024-04|0.00|0|0.00|0|0.00|0" }));
    // A row filled by hand, without the database, pins the two derived values: 40000 - 30000
    // cents, and 30000 / 40000 as a plain fraction, not a percentage.
    SZRow row;
    row.smCents = 40000;
    row.zmCents = 30000;
    EXPECT_EQ(row.jyCents(), 10000);
    EXPECT_DOUBLE_EQ(row.bc(), 0.75);
}

TEST_F(Reports, fillReplacesTheTableAndNumbersFromOne)
{
    // Leaves three yearly rows behind, more than the next run writes, so rows that weren't cleared
    // or an ID that ran on would show. An empty result means success.
    ASSERT_FALSE(fillSZTable(PeriodKind::Year, d(2024, 1, 1), d(2026, 12, 31), {}, kBook));
    int steps = 0;
    ASSERT_FALSE(fillSZTable(PeriodKind::Month, d(2024, 1, 1), d(2024, 2, 29), {}, kBook, [&](int done) {
        steps = done;
    }));
    // The callback gets the number of rows done so far, so its last value equals the number of
    // rows written.
    EXPECT_EQ(steps, 2);
    // The table holds amounts in whole currency units, not cents, and the ratio with more digits
    // than ratioText gives.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT ID, theDate, theSM, theSC, theZM, theZC, theJY, theBC FROM SZTable")),
              (QStringList { "1|2024-01|400.3|3|300|1|100.3|0.7494379215588308", "2|2024-02|0|0|50|1|-50|0" }));
    const SZTotals totals = szTotals(readSZTable());
    EXPECT_EQ(totals.rows, 2);
    EXPECT_EQ(totals.smCents, 40030);
    EXPECT_EQ(totals.zc, 2);
    // The balance over both months: 40030 cents of income less 30000 and 5000 of expense.
    EXPECT_EQ(totals.jyCents, 5030);
}

// Twenty years of months: the last step tells every row, and the steps
// before it are few, not one repaint per month.
TEST_F(Reports, fillStepsAreFewAndEndAtTheLastRow)
{
    int calls = 0;
    int last = 0;
    ASSERT_FALSE(fillSZTable(PeriodKind::Month, d(2007, 1, 1), d(2026, 12, 31), {}, kBook, [&](int done) {
        ++calls;
        last = done;
    }));
    EXPECT_EQ(last, 240);
    // For 240 rows this allows less than one call per ten rows.
    EXPECT_LT(calls, 24);
    EXPECT_EQ(szTotals(readSZTable()).rows, 240);
}

TEST_F(Reports, wrongOrderAndFailedRunKeepThePreviousRows)
{
    // These three rows are the state that both failures below must leave as it was.
    ASSERT_FALSE(fillSZTable(PeriodKind::Month, d(2024, 1, 1), d(2024, 3, 31), {}, kBook));
    const QStringList before = db.rows(QStringLiteral("SELECT * FROM SZTable"));

    // The dates are in one month and just a day apart, so the order must be judged by the day, not
    // by the month.
    const Checked refused = fillSZTable(PeriodKind::Month, d(2024, 3, 2), d(2024, 3, 1), {}, kBook);
    // A value in the result means refusal; it must be asserted before the message is read through
    // it.
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, QStringLiteral("日期选择错误，请重新选择！"));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT * FROM SZTable")), before);

    // The engine fails on the second row of the new run.
    Database::run(QStringLiteral("CREATE TRIGGER failing BEFORE INSERT ON SZTable WHEN NEW.theDate = '2024-08' "
                                 "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    // July is inserted before the trigger stops August. The exception leaves the block before
    // commit(), so the transaction ends uncommitted, and both the clearing of the old rows and the
    // July row must be undone.
    EXPECT_THROW(
        {
            Transaction transaction;
            fillSZTable(PeriodKind::Month, d(2024, 7, 1), d(2024, 9, 30), {}, kBook);
            transaction.commit();
        },
        DbError);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT * FROM SZTable")), before);
}

} // namespace
