// The analysis sums per grouping over a small fixture, both record tables,
// with and without conditions, against the texts a reader expects.
#include "TestDb.h"
#include "reports/Analysis.h"
#include "store/Database.h"

#include <gtest/gtest.h>

using namespace zqb;
using namespace zqb::test;

namespace {

const QString kBook = QStringLiteral("我家账簿");

// Table and column names go into the SQL as text taken from the kind, since names can't be bound,
// while the values are bound. That lets one helper fill both the income and the expense table.
void record(const AnalysisKind& kind, const QString& date, const QString& type, double amount,
            const QString& account, const QString& member, const QString& book = kBook)
{
    Database::run(QStringLiteral("INSERT INTO %1 (BName, %2, %3, %4, AName, FName, Remark) VALUES (?, ?, ?, ?, ?, ?, '')")
                      .arg(kind.table, kind.dateColumn, kind.typeColumn, kind.amountColumn),
                  { book, date, type, amount, account, member });
}

QStringList texts(const AnalysisResult& result)
{
    QStringList out;
    // Cents become text with two decimals here, so 10030 reads "100.30" and -500 reads "-5.00".
    // Row order is kept, so comparing the lists also checks the sorting.
    for (const AnalysisRow& row : result.rows)
        out << row.item + u'|' + QString::number(double(row.cents) / 100, 'f', 2);
    return out;
}

struct GroupingCase {
    const char* name;
    bool income;
    Grouping grouping;
    QStringList rows;
    qint64 totalCents;
};

class AnalysisGroupings : public ::testing::TestWithParam<GroupingCase> {
protected:
    // Both tables get the same dates, amounts, accounts and members and differ only in category
    // names. For this book either one sums to 100.1 + 0.2 + 50 - 5 = 145.30, which is why every
    // case expects 14530 cents.
    void SetUp() override
    {
        db.openBook(kBook);
        for (const AnalysisKind* kind : { &incomeAnalysis(), &expenseAnalysis() }) {
            // The kinds are told apart by address, so incomeAnalysis() has to hand back the same
            // object on each call.
            const bool in = kind == &incomeAnalysis();
            record(*kind, "2024-12-31", in ? "工资" : "餐饮", 100.1, "现金", "张伟");
            record(*kind, "2024-12-31", in ? "奖金" : "交通", 0.2, "银行卡", "李娜");
            record(*kind, "2025-01-01", in ? "工资" : "餐饮", 50, "银行卡", "张伟");
            record(*kind, "2025-01-15", in ? "利息" : "医疗", -5, "现金", "阿明");
            // Belongs to another book. If the book condition were lost, the total would be 14630
            // and a group for March 2025 would appear.
            record(*kind, "2025-03-01", in ? "工资" : "餐饮", 1, "现金", "张伟", QStringLiteral("别家"));
        }
    }
    TestDb db;
};

TEST_P(AnalysisGroupings, sumsPerGroupAscending)
{
    const GroupingCase& c = GetParam();
    const AnalysisResult result = analyse(c.income ? incomeAnalysis() : expenseAnalysis(), c.grouping, {}, kBook);
    EXPECT_EQ(texts(result), c.rows);
    EXPECT_EQ(result.totalCents, c.totalCents);
}

// Each expected row can be traced to the fixture: cash is 100.10 - 5 = 95.10, the bank card 0.20 +
// 50 = 50.20, and January 2025 is 50 - 5 = 45.00. Categories and accounts are also expected in
// pinyin order, for example gongzi, jiangjin, lixi.
INSTANTIATE_TEST_SUITE_P(
    Groupings, AnalysisGroupings,
    ::testing::Values(
        GroupingCase { "day", true, Grouping::Day, { "2024-12-31|100.30", "2025-01-01|50.00", "2025-01-15|-5.00" },
                       14530 },
        GroupingCase { "month", true, Grouping::Month, { "2024-12|100.30", "2025-01|45.00" }, 14530 },
        GroupingCase { "year", false, Grouping::Year, { "2024|100.30", "2025|45.00" }, 14530 },
        // Names in pinyin order: a ming, li na, zhang wei.
        GroupingCase { "member", false, Grouping::Member, { "阿明|-5.00", "李娜|0.20", "张伟|150.10" }, 14530 },
        GroupingCase { "incomeCategory", true, Grouping::Category, { "工资|150.10", "奖金|0.20", "利息|-5.00" },
                       14530 },
        GroupingCase { "expenseCategory", false, Grouping::Category, { "餐饮|150.10", "交通|0.20", "医疗|-5.00" },
                       14530 },
        GroupingCase { "account", true, Grouping::Account, { "现金|95.10", "银行卡|50.20" }, 14530 }),
    [](const ::testing::TestParamInfo<GroupingCase>& p) { return std::string(p.param.name); });

// Shares the parameterized fixture for its records but runs without a parameter, so GetParam()
// must not be called here.
TEST_F(AnalysisGroupings, conditionsNarrowAndAnEmptyResultIsEmpty)
{
    // The date range alone leaves 50 on the bank card and -5 in cash. The account condition then
    // removes the 50, which shows that conditions are joined with AND.
    const QList<Condition> conditions { rangeCondition(QStringLiteral("IDate"), "2025-01-01", "2025-01-31"),
                                        equalCondition(QStringLiteral("AName"), QStringLiteral("现金")) };
    EXPECT_EQ(texts(analyse(incomeAnalysis(), Grouping::Day, conditions, kBook)), QStringList { "2025-01-15|-5.00" });

    const AnalysisResult none = analyse(incomeAnalysis(), Grouping::Month,
                                        { equalCondition(QStringLiteral("FName"), QStringLiteral("无此人")) }, kBook);
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_EQ(none.totalCents, 0);
}

} // namespace
