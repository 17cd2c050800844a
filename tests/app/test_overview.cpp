// The overview of a book: account-type sums, credits, investments, debts,
// their totals and the income/expense status line.
#include "TestDb.h"
#include "app/Overview.h"

#include <gtest/gtest.h>

#include <functional>

namespace zqb {
namespace {

using test::TestDb;

// Adds one account, enabled unless the caller says otherwise. The type text decides which figure
// of the overview it belongs to.
void account(const QString& book, const QString& name, const QString& type, double money,
    const QString& state = QStringLiteral("启用"))
{
    Database::exec(
        QStringLiteral("INSERT INTO SAccount (AName, BName, theState, AMoney, theType) VALUES (?, ?, ?, ?, ?)"),
        { name, book, state, money, type });
}

// Table and column names are put into the statement as text because SQL placeholders can stand for
// values only; the book and the amount are bound.
void record(const QString& table, const QString& column, const QString& book, double money)
{
    Database::exec(QStringLiteral("INSERT INTO %1 (BName, %2) VALUES (?, ?)").arg(table, column), { book, money });
}

// The figures as their shown texts, in panel order, then the status line.
struct Shown {
    QString cash, bank, electronic, other, investment, credit, fundTotal, net, debt, creditCard, liabilityTotal;
    QString status;
};

// Comparing shown texts instead of doubles keeps tiny rounding differences out of the tests. The
// values are matched to the members of Shown by position, and all of them are strings, so two
// swapped entries would still compile.
Shown shown(const OverviewFigures& f)
{
    return { moneyText(f.cash), moneyText(f.bank), moneyText(f.electronic), moneyText(f.other), moneyText(f.investment),
        moneyText(f.credit), moneyText(f.fundTotal), moneyText(f.net), moneyText(f.debt), moneyText(f.creditCard),
        moneyText(f.liabilityTotal), statusLine(f) };
}

// GoogleTest finds this through the namespace of Shown and uses it when a comparison fails, so the
// message lists the readable texts in panel order.
void PrintTo(const Shown& s, std::ostream* os)
{
    *os << QStringList { s.cash, s.bank, s.electronic, s.other, s.investment, s.credit, s.fundTotal, s.net, s.debt,
        s.creditCard, s.liabilityTotal, s.status }
               .join(QStringLiteral(" / "))
               .toStdString();
}

// A member added to Shown must be added here as well, or a difference in it would go unnoticed.
bool operator==(const Shown& a, const Shown& b)
{
    return a.cash == b.cash && a.bank == b.bank && a.electronic == b.electronic && a.other == b.other
        && a.investment == b.investment && a.credit == b.credit && a.fundTotal == b.fundTotal && a.net == b.net
        && a.debt == b.debt && a.creditCard == b.creditCard && a.liabilityTotal == b.liabilityTotal
        && a.status == b.status;
}

const QString kBook = QStringLiteral("我家账簿");
const QString kZero = QStringLiteral("0.00");

// The fill function adds the rows once the book is open, and expected holds what the overview must
// show afterwards.
struct OverviewCase {
    const char* name;
    std::function<void()> fill;
    Shown expected;
};

class OverviewTest : public ::testing::TestWithParam<OverviewCase> { };

TEST_P(OverviewTest, ShowsTheBook)
{
    // Each case creates its own database object and opens the book before filling it, so no case
    // depends on the rows of another.
    TestDb db;
    db.openBook(kBook);
    GetParam().fill();
    EXPECT_EQ(shown(mySum(kBook)), GetParam().expected);
}

Shown zeros(const QString& status)
{
    return { kZero, kZero, kZero, kZero, kZero, kZero, kZero, kZero, kZero, kZero, kZero, status };
}

// Without debts, the cash is at the same time the fund total and the net worth, so one amount
// appears in three places.
Shown withCash(const QString& cash, const QString& status)
{
    Shown s = zeros(status);
    s.cash = s.fundTotal = s.net = cash;
    return s;
}

// No income and no expense count as equal sums, so the share reads 100.00% although there is
// nothing to divide by.
const QString kAllZeroLine = QStringLiteral("收入：0.00 支出：0.00 结余：0.00 支出占收入：100.00%");

INSTANTIATE_TEST_SUITE_P(Overview, OverviewTest,
    ::testing::Values(OverviewCase { "NewBook", [] {}, zeros(kAllZeroLine) },
        OverviewCase { "IncomeAboveExpense",
            [] {
                // Two rows are added up: 600 + 400 = 1,000 income. The balance is 1,000 - 250 =
                // 750 and the share 250 / 1,000 = 25%.
                record(QStringLiteral("InTable"), QStringLiteral("IMoney"), kBook, 600);
                record(QStringLiteral("InTable"), QStringLiteral("IMoney"), kBook, 400);
                record(QStringLiteral("OutTable"), QStringLiteral("OMoney"), kBook, 250);
            },
            zeros(QStringLiteral("收入：1,000.00 支出：250.00 结余：750.00 支出占收入：25.00%")) },
        OverviewCase { "ExpenseAboveIncome",
            [] {
                // The balance turns negative, 250 - 1,000 = -750, but the share reads 0.00% and
                // not 400% once the expense is above the income.
                record(QStringLiteral("InTable"), QStringLiteral("IMoney"), kBook, 250);
                record(QStringLiteral("OutTable"), QStringLiteral("OMoney"), kBook, 1000);
            },
            zeros(QStringLiteral("收入：250.00 支出：1,000.00 结余：-750.00 支出占收入：0.00%")) },
        OverviewCase { "OnlyIncome", [] { record(QStringLiteral("InTable"), QStringLiteral("IMoney"), kBook, 80); },
            zeros(QStringLiteral("收入：80.00 支出：0.00 结余：80.00 支出占收入：0.00%")) },
        OverviewCase { "OnlyExpense", [] { record(QStringLiteral("OutTable"), QStringLiteral("OMoney"), kBook, 80); },
            zeros(QStringLiteral("收入：0.00 支出：80.00 结余：-80.00 支出占收入：0.00%")) },
        OverviewCase { "EqualIncomeAndExpense",
            [] {
                // In doubles 0.1 + 0.2 comes out slightly above 0.3, yet the balance must read
                // 0.00 and the share 100.00%.
                record(QStringLiteral("InTable"), QStringLiteral("IMoney"), kBook, 0.1);
                record(QStringLiteral("InTable"), QStringLiteral("IMoney"), kBook, 0.2);
                record(QStringLiteral("OutTable"), QStringLiteral("OMoney"), kBook, 0.3);
            },
            zeros(QStringLiteral("收入：0.30 支出：0.30 结余：0.00 支出占收入：100.00%")) },
        OverviewCase { "DisabledCashAccountCounts",
            [] {
                // The account's state plays no part in the sum: 100 + 1,234,567.50 gives
                // 1,234,667.50 with the disabled wallet included.
                account(kBook, QStringLiteral("我的现金"), QStringLiteral("现金"), 100);
                account(kBook, QStringLiteral("旧钱包"), QStringLiteral("现金"), 1234567.5, QStringLiteral("停用"));
            },
            withCash(QStringLiteral("1,234,667.50"), kAllZeroLine) },
        OverviewCase { "UnknownTypeCountsNowhere",
            [] { account(kBook, QStringLiteral("储值卡"), QStringLiteral("购物卡"), 300); }, zeros(kAllZeroLine) },
        OverviewCase { "DebtLowersNet",
            [] {
                // Borrowed money is stored as a positive amount and shown as a negative one. It
                // lowers only the net worth, 2,000 - 500 = 1,500; cash and fund total stay at
                // 2,000.
                account(kBook, QStringLiteral("我的现金"), QStringLiteral("现金"), 2000);
                record(QStringLiteral("Borrow"), QStringLiteral("BMoney"), kBook, 500);
            },
            [] {
                Shown s = withCash(QStringLiteral("2,000.00"), kAllZeroLine);
                s.debt = s.liabilityTotal = QStringLiteral("-500.00");
                // Has to follow withCash, which set the net worth to the full 2,000.00.
                s.net = QStringLiteral("1,500.00");
                return s;
            }() },
        OverviewCase { "EveryFigure",
            [] {
                // The amounts differ from each other, so a figure taken from the wrong source
                // shows up. Funds are 10 + 20 + 30 + 40 + 50 + 60 = 210, liabilities -80 - 70 =
                // -150, and the net worth 210 - 150 = 60. The credit card balance is already
                // stored as negative and keeps its sign, unlike the Borrow amount.
                account(kBook, QStringLiteral("现金"), QStringLiteral("现金"), 10);
                account(kBook, QStringLiteral("农行卡"), QStringLiteral("银行卡"), 20);
                account(kBook, QStringLiteral("支付宝"), QStringLiteral("电子账户"), 30);
                account(kBook, QStringLiteral("饭卡"), QStringLiteral("其它"), 40);
                account(kBook, QStringLiteral("信用卡"), QStringLiteral("信用卡"), -70);
                record(QStringLiteral("TTable"), QStringLiteral("TMoney"), kBook, 50);
                record(QStringLiteral("Debt"), QStringLiteral("DMoney"), kBook, 60);
                record(QStringLiteral("Debt"), QStringLiteral("DMoney"), kBook, 0); // settled
                record(QStringLiteral("Borrow"), QStringLiteral("BMoney"), kBook, 80);
            },
            Shown { QStringLiteral("10.00"), QStringLiteral("20.00"), QStringLiteral("30.00"), QStringLiteral("40.00"),
                QStringLiteral("50.00"), QStringLiteral("60.00"), QStringLiteral("210.00"), QStringLiteral("60.00"),
                QStringLiteral("-80.00"), QStringLiteral("-70.00"), QStringLiteral("-150.00"), kAllZeroLine } },
        OverviewCase { "OnlyTheCurrentBookCounts",
            [] {
                // The other book's rows would show in three places if they were counted: cash
                // would be 1,000.00, the debt -5.00 and the income 5.00.
                account(kBook, QStringLiteral("现金"), QStringLiteral("现金"), 100);
                account(QStringLiteral("另一账簿"), QStringLiteral("现金"), QStringLiteral("现金"), 900);
                record(QStringLiteral("Borrow"), QStringLiteral("BMoney"), QStringLiteral("另一账簿"), 5);
                record(QStringLiteral("InTable"), QStringLiteral("IMoney"), QStringLiteral("另一账簿"), 5);
            },
            withCash(QStringLiteral("100.00"), kAllZeroLine) }),
    [](const ::testing::TestParamInfo<OverviewCase>& param) { return std::string(param.param.name); });

// The rows belong to a book that is never opened, and the sum is asked for with a null name; none
// of them may appear.
TEST(Overview, NoBookShowsZerosEverywhere)
{
    TestDb db;
    account(kBook, QStringLiteral("现金"), QStringLiteral("现金"), 100);
    record(QStringLiteral("InTable"), QStringLiteral("IMoney"), kBook, 5);
    EXPECT_EQ(shown(mySum(QString())), zeros(kAllZeroLine));
}

TEST(Overview, SumsReadAsTextWithZeroForNoRows)
{
    TestDb db;
    // SQL's SUM over no rows gives NULL, so the zero has to be supplied explicitly; callers get
    // the text 0 and not an empty one.
    EXPECT_EQ(myRetSum(kBook, QStringLiteral("现金")), QStringLiteral("0"));
    EXPECT_EQ(myRetQt(kBook, QStringLiteral("BMoney"), QStringLiteral("Borrow")), QStringLiteral("0"));
    // The column is given as text, and one that is more than a column name must end in DbError,
    // not in a sum.
    EXPECT_THROW(myRetQt(kBook, QStringLiteral("BMoney; DROP TABLE SBook"), QStringLiteral("Borrow")), DbError);
}

TEST(Overview, MoneyText)
{
    // The edges are a small negative amount, which must lose its minus sign when it rounds to
    // zero, and 999.995, which gains a thousands separator through rounding.
    const std::pair<double, const char*> cases[] = {
        { 0, "0.00" },
        { -0.001, "0.00" },
        { 999.995, "1,000.00" },
        { 1000, "1,000.00" },
        { -500, "-500.00" },
        { 1234567.891, "1,234,567.89" },
        { -1234.5, "-1,234.50" },
        { 0.1 + 0.2, "0.30" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(moneyText(value), QString::fromLatin1(text)) << value;
}

} // namespace
} // namespace zqb
