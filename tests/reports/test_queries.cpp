// The ten record queries against a small fixture of two books: what each
// filter lists, in which order, with which totals; the detail list and the
// printed report's rows.
#include "TestDb.h"
#include "reports/Queries.h"
#include "store/Database.h"


#include <gtest/gtest.h>

using namespace zqb;
using namespace zqb::reports;
using namespace zqb::test;

namespace {

const QString kBook = QStringLiteral("我家账簿");
const QString kOther = QStringLiteral("别家账簿");

class QueriesTest : public ::testing::Test {
protected:
    // Insert order sets the record IDs that the repayment, collection and return rows refer to, so
    // a new parent record must go after the existing ones of both books. This book's two debts
    // take IDs 1 and 2, and the other book's debt takes 3, which is the BID its repayment names.
    void SetUp() override
    {
        db.openBook(kOther);
        db.openBook(kBook);
        // Binds the book as the one value, so each statement must hold exactly one question mark,
        // wherever it stands in the list.
        const auto add = [](const char* sql, const QString& book) { Database::exec(QString::fromUtf8(sql), { book }); };
        // The parents' RMoney matches their steps: debt 1 has 300 for 200 + 100, the credit has
        // 100, and investment 1 has 120.5 for 60.25 twice. The database is not asked to work these
        // out, so a change to a step needs the same change in its parent. The last account is
        // disabled, and the account query is expected to leave it out.
        for (const char* sql : {
                 "INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName, Remark) VALUES (?, '2026-11-20', '工资', 5000, '现金', '小红', '十一月%工资')",
                 "INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName, Remark) VALUES (?, '2026-12-01', '奖金', 1000.1, '银行卡', '小明', '年终_奖')",
                 "INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName, Remark) VALUES (?, '2026-12-20', '工资', 5000.05, '银行卡', '小红', '十二月')",
                 "INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName, Remark) VALUES (?, '2026-10-01', '利息', 0.3, '银行卡', '小明', '')",
                 "INSERT INTO OutTable (BName, ODate, OName, OMoney, AName, FName, Remark) VALUES (?, '2026-12-02', '餐饮', 35.5, '现金', '小红', '午饭')",
                 "INSERT INTO OutTable (BName, ODate, OName, OMoney, AName, FName, Remark) VALUES (?, '2026-12-10', '交通', 12, '银行卡', '小明', '地铁')",
                 "INSERT INTO ChangeT (BName, CDate, OldN, NewN, CMoney, FName, Remark) VALUES (?, '2026-12-01', '现金', '银行卡', 200, '小红', '存钱')",
                 "INSERT INTO ChangeT (BName, CDate, OldN, NewN, CMoney, FName, Remark) VALUES (?, '2026-12-15', '银行卡', '现金', 50, '小明', '取钱')",
                 "INSERT INTO Borrow (BName, BDate, BPro, BMoney, AName, FName, Remark, RMoney) VALUES (?, '2026-11-01', '张三', 1000, '现金', '小红', '房租', 300)",
                 "INSERT INTO Borrow (BName, BDate, BPro, BMoney, AName, FName, Remark, RMoney) VALUES (?, '2026-12-01', '李四', 500, '银行卡', '小明', '借款', 0)",
                 "INSERT INTO BorrowR (BID, RDate, RMoney, AName, FName, Remark, BName) VALUES (1, '2026-11-15', 200, '现金', '小红', '第一次', ?)",
                 "INSERT INTO BorrowR (BID, RDate, RMoney, AName, FName, Remark, BName) VALUES (1, '2026-12-15', 100, '银行卡', '小明', '第二次', ?)",
                 "INSERT INTO Debt (BName, DDate, DPro, DMoney, AName, FName, Remark, RMoney) VALUES (?, '2026-12-05', '王五', 800, '现金', '小红', '借出', 100)",
                 "INSERT INTO DebtR (DID, RDate, RMoney, AName, FName, Remark, BName) VALUES (1, '2026-12-10', 100, '现金', '小红', '收回', ?)",
                 "INSERT INTO TTable (BName, TDate, TName, TMoney, AName, FName, Remark, RMoney) VALUES (?, '2026-06-01', '基金', 10000, '银行卡', '小明', '定投', 120.5)",
                 "INSERT INTO TTable (BName, TDate, TName, TMoney, AName, FName, Remark, RMoney) VALUES (?, '2026-12-10', '股票', 5000, '银行卡', '小红', '买入', 0)",
                 "INSERT INTO TTableR (TID, RDate, RMoney, SMoney, AName, FName, Remark, BName) VALUES (1, '2026-09-01', 0, 60.25, '银行卡', '小明', '分红', ?)",
                 "INSERT INTO TTableR (TID, RDate, RMoney, SMoney, AName, FName, Remark, BName) VALUES (1, '2026-12-01', 1000, 60.25, '银行卡', '小明', '赎回', ?)",
                 "INSERT INTO SAccount (AName, BName, theState, AMoney, theType, FName, Remark) VALUES ('银行卡', ?, '启用', 1200.5, '银行卡', '小明', '工资卡')",
                 "INSERT INTO SAccount (AName, BName, theState, AMoney, theType, FName, Remark) VALUES ('现金', ?, '启用', 500, '现金', '小红', '')",
                 "INSERT INTO SAccount (AName, BName, theState, AMoney, theType, FName, Remark) VALUES ('信用卡', ?, '启用', -300, '信用卡', '小红', '')",
                 "INSERT INTO SAccount (AName, BName, theState, AMoney, theType, FName, Remark) VALUES ('旧卡', ?, '停用', 50, '银行卡', '小明', '')",
             })
            add(sql, kBook);
        // The other book: a record of every kind that no query of ours may list.
        for (const char* sql : {
                 "INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName, Remark) VALUES (?, '2026-12-05', '工资', 9999, '现金', '小红', '别家')",
                 "INSERT INTO OutTable (BName, ODate, OName, OMoney, AName, FName, Remark) VALUES (?, '2026-12-03', '餐饮', 99, '现金', '小红', '别家')",
                 "INSERT INTO ChangeT (BName, CDate, OldN, NewN, CMoney, FName, Remark) VALUES (?, '2026-12-05', '现金', '银行卡', 99, '小红', '别家')",
                 "INSERT INTO Borrow (BName, BDate, BPro, BMoney, AName, FName, Remark, RMoney) VALUES (?, '2026-12-05', '张三', 99, '现金', '小红', '别家', 0)",
                 "INSERT INTO BorrowR (BID, RDate, RMoney, AName, FName, Remark, BName) VALUES (3, '2026-12-06', 9, '现金', '小红', '别家', ?)",
                 "INSERT INTO Debt (BName, DDate, DPro, DMoney, AName, FName, Remark, RMoney) VALUES (?, '2026-12-05', '王五', 99, '现金', '小红', '别家', 0)",
                 "INSERT INTO DebtR (DID, RDate, RMoney, AName, FName, Remark, BName) VALUES (2, '2026-12-06', 9, '现金', '小红', '别家', ?)",
                 "INSERT INTO TTable (BName, TDate, TName, TMoney, AName, FName, Remark, RMoney) VALUES (?, '2026-12-05', '基金', 99, '现金', '小红', '别家', 0)",
                 "INSERT INTO TTableR (TID, RDate, RMoney, SMoney, AName, FName, Remark, BName) VALUES (3, '2026-12-06', 0, 9, '现金', '小红', '别家', ?)",
                 "INSERT INTO SAccount (AName, BName, theState, AMoney, theType, FName, Remark) VALUES ('现金', ?, '启用', 99, '现金', '小红', '别家')",
             })
            add(sql, kOther);
    }

    TestDb db;
};

// Looks the filter up by its exact caption, including the padding spaces inside some of them. A
// caption that matches nothing throws, so a typo in a case fails the test instead of quietly
// dropping the condition. The reference points into the spec, which must outlive it.
const FilterSpec& filterOf(const QuerySpec& spec, const QString& caption)
{
    for (const FilterSpec& f : spec.filters)
        if (f.caption == caption)
            return f;
    throw std::runtime_error("no filter " + caption.toStdString());
}

// A ticked row of the window: its caption and the text (or from, to).
struct Tick {
    const char* caption;
    const char* text;
    // Left empty for filters that take a single text; only a range filter needs it.
    const char* to = "";
};

// Builds the conditions in the same way for each case: the filter's own description decides
// whether they become a range, an equality or a search in the text.
QList<Condition> conditions(const QuerySpec& spec, const std::vector<Tick>& ticks)
{
    QList<Condition> out;
    for (const Tick& t : ticks)
        out << filterCondition(filterOf(spec, QString::fromUtf8(t.caption)), QString::fromUtf8(t.text),
                               QString::fromUtf8(t.to));
    return out;
}

// The shown columns of every listed row, "a|b|c".
QStringList listed(const ListQuery& list, const QString& book = kBook)
{
    // Values are read by position, so this relies on the SELECT giving its columns in the order of
    // list.columns. Hidden ones are skipped in the output but still counted in the index.
    Rows result = Database::exec(list.selectSql(), list.values(book));
    QStringList rows;
    while (result.next()) {
        QStringList cells;
        for (int i = 0; i < list.columns.size(); ++i)
            if (!list.columns.at(i).hidden)
                cells << result.value(i).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The query is held as a function pointer, so the spec is not fetched until the test runs. An
// empty sort asks for the query's own order.
struct QueryCase {
    const char* name;
    const QuerySpec& (*query)();
    std::vector<Tick> ticks;
    const char* sort;
    bool descending;
    QStringList rows;
};

// GoogleTest finds this by argument-dependent lookup. Without it, failure messages would show the
// parameter as raw bytes.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }

// Combines the two-book fixture with a parameter and leaves QueriesTest itself plain, so the
// TEST_F cases below can use it too.
class QueryCases : public QueriesTest, public ::testing::WithParamInterface<QueryCase> { };

TEST_P(QueryCases, ListsTheMatchingRecordsOfTheBookInOrder)
{
    const QueryCase& c = GetParam();
    const QuerySpec& spec = c.query();
    // Each row is compared as one joined text and the whole list at once, so a wrong cell, a wrong
    // order, and a missing or extra row all fail here.
    EXPECT_EQ(listed(queryList(spec, conditions(spec, c.ticks), QString::fromUtf8(c.sort), c.descending)), c.rows);
}

const QString kIn1 = QStringLiteral("2026-11-20|工资|5000|现金|小红|十一月%工资");
const QString kIn2 = QStringLiteral("2026-12-01|奖金|1000.1|银行卡|小明|年终_奖");
const QString kIn3 = QStringLiteral("2026-12-20|工资|5000.05|银行卡|小红|十二月");
// The remark is empty, so the text ends in a separator. The case with an empty remark search has
// to list this record too.
const QString kIn4 = QStringLiteral("2026-10-01|利息|0.3|银行卡|小明|");

// Some orders worth tracing: by amount down, 5000.05 comes before 5000. By category name, gongzi
// comes before jiangjin, and the two records that tie stay in entry order. Accounts are ordered by
// type in pinyin, xianjin, xinyongka, yinhangka, without the disabled card. Repayments,
// collections and returns show a name that is stored in the parent record, so those cases also
// check the link to it. Returns list the gain of 60.25 and not the 1000 paid back.
INSTANTIATE_TEST_SUITE_P(
    Queries, QueryCases,
    ::testing::Values(
        QueryCase { "income_month_both_ends", incomeQuery, { { "收入日期", "2026-11-20", "2026-12-20" } }, "日期", false,
                    { kIn1, kIn2, kIn3 } },
        QueryCase { "income_no_box_every_record", incomeQuery, {}, "日期", false, { kIn4, kIn1, kIn2, kIn3 } },
        QueryCase { "income_category_amount_down", incomeQuery, { { "收入类别", "工资" } }, "金额", true, { kIn3, kIn1 } },
        QueryCase { "income_account_and_member", incomeQuery, { { "账户名称", "银行卡" }, { "家庭成员", "小明" } }, "日期",
                    true, { kIn2, kIn4 } },
        QueryCase { "income_percent_is_text", incomeQuery, { { "备        注", "%" } }, "日期", false, { kIn1 } },
        QueryCase { "income_underscore_is_text", incomeQuery, { { "备        注", "_" } }, "日期", false, { kIn2 } },
        QueryCase { "income_empty_remark_all", incomeQuery, { { "备        注", "" } }, "日期", false,
                    { kIn4, kIn1, kIn2, kIn3 } },
        QueryCase { "income_from_after_to", incomeQuery, { { "收入日期", "2026-12-20", "2026-11-20" } }, "日期", false, {} },
        QueryCase { "income_sort_by_name_pinyin", incomeQuery, { { "收入日期", "2026-11-01", "2026-12-31" } }, "收入类别",
                    false, { kIn1, kIn3, kIn2 } },
        QueryCase { "expense_category", expenseQuery, { { "支出类别", "餐饮" } }, "日期", false,
                    { QStringLiteral("2026-12-02|餐饮|35.5|现金|小红|午饭") } },
        QueryCase { "expense_amount_down", expenseQuery, {}, "金额", true,
                    { QStringLiteral("2026-12-02|餐饮|35.5|现金|小红|午饭"), QStringLiteral("2026-12-10|交通|12|银行卡|小明|地铁") } },
        QueryCase { "transfer_newest_first", transferQuery, {}, "", false,
                    { QStringLiteral("2026-12-15|银行卡|现金|50|小明|取钱"), QStringLiteral("2026-12-01|现金|银行卡|200|小红|存钱") } },
        QueryCase { "transfer_member", transferQuery, { { "家庭成员", "小红" } }, "", false,
                    { QStringLiteral("2026-12-01|现金|银行卡|200|小红|存钱") } },
        QueryCase { "debt_creditor", debtQuery, { { "债  权  人", "张三" } }, "日期", false,
                    { QStringLiteral("2026-11-01|张三|1000|现金|小红|300|房租") } },
        QueryCase { "debt_amount_down", debtQuery, { { "日        期", "2026-11-01", "2026-12-31" } }, "金额", true,
                    { QStringLiteral("2026-11-01|张三|1000|现金|小红|300|房租"),
                      QStringLiteral("2026-12-01|李四|500|银行卡|小明|0|借款") } },
        QueryCase { "credit_debtor", creditQuery, { { "债  务  人", "王五" }, { "账户名称", "现金" } }, "日期", false,
                    { QStringLiteral("2026-12-05|王五|800|现金|小红|100|借出") } },
        QueryCase { "investment_type", investmentQuery, { { "投资类别", "基金" } }, "日期", false,
                    { QStringLiteral("2026-06-01|基金|10000|120.5|银行卡|小明|定投") } },
        QueryCase { "investment_return_down", investmentQuery, {}, "收益金额", true,
                    { QStringLiteral("2026-06-01|基金|10000|120.5|银行卡|小明|定投"),
                      QStringLiteral("2026-12-10|股票|5000|0|银行卡|小红|买入") } },
        QueryCase { "repayments_of_creditor", repaymentQuery, { { "债  权  人", "张三" } }, "日期", false,
                    { QStringLiteral("2026-11-15|张三|200|现金|小红|第一次"),
                      QStringLiteral("2026-12-15|张三|100|银行卡|小明|第二次") } },
        QueryCase { "repayments_account_remark", repaymentQuery, { { "账户名称", "银行卡" }, { "备        注", "二" } },
                    "日期", false, { QStringLiteral("2026-12-15|张三|100|银行卡|小明|第二次") } },
        QueryCase { "repayments_date_range", repaymentQuery, { { "日        期", "2026-12-01", "2026-12-31" } }, "还债金额",
                    true, { QStringLiteral("2026-12-15|张三|100|银行卡|小明|第二次") } },
        QueryCase { "collections_of_debtor", collectionQuery, { { "债  务  人", "王五" } }, "帐户名称", false,
                    { QStringLiteral("2026-12-10|王五|100|现金|小红|收回") } },
        QueryCase { "returns_of_type", returnQuery, { { "投资类别", "基金" }, { "帐户名称", "银行卡" } }, "日期", true,
                    { QStringLiteral("2026-12-01|基金|60.25|银行卡|小明|赎回"),
                      QStringLiteral("2026-09-01|基金|60.25|银行卡|小明|分红") } },
        QueryCase { "accounts_enabled_by_type", accountQuery, {}, "", false,
                    { QStringLiteral("现金|小红|现金|500|"), QStringLiteral("信用卡|小红|信用卡|-300|"),
                      QStringLiteral("银行卡|小明|银行卡|1200.5|工资卡") } },
        QueryCase { "accounts_of_one_type", accountQuery, { { "账户分类", "银行卡" } }, "", false,
                    { QStringLiteral("银行卡|小明|银行卡|1200.5|工资卡") } },
        QueryCase { "accounts_remark", accountQuery, { { "备        注", "工资" }, { "家庭成员", "小明" } }, "", false,
                    { QStringLiteral("银行卡|小明|银行卡|1200.5|工资卡") } }),
    [](const ::testing::TestParamInfo<QueryCase>& param) { return std::string(param.param.name); });

TEST_F(QueriesTest, EveryFilterAndSortOfEveryQueryRuns)
{
    // A wrong or ambiguous column in any description fails here, as would
    // an export column missing from the list (an empty spreadsheet column).
    for (const QuerySpec* spec : allQueries()) {
        // Adds the query's name to any failure inside the loop, since the checks themselves look
        // the same for every query.
        SCOPED_TRACE(spec->objectName.toStdString());
        // The same two dates go to every filter, even those on names or remarks. That is enough
        // here, because only whether the SQL runs matters and not what it lists.
        for (const FilterSpec& f : spec->filters)
            EXPECT_NO_THROW(listed(queryList(*spec, { filterCondition(f, QStringLiteral("2026-01-01"), QStringLiteral("2026-12-31")) },
                                             QString(), false)))
                << f.caption.toStdString();
        for (const SortChoice& s : spec->sorts) {
            EXPECT_NO_THROW(listed(queryList(*spec, {}, s.caption, true))) << s.caption.toStdString();
            // Not every query has a printed report, and building one makes sense only where a
            // print description is set.
            if (spec->print) {
                EXPECT_NO_THROW(queryPrintDocument(*spec, {}, s.caption, true, kBook, {}, {}));
            }
        }
        EXPECT_NO_THROW(queryTotals(*spec, {}, kBook));
        // An export column is tied to the list by its caption, so a caption changed in one place
        // and not the other fails here.
        for (const ExcelColumn& column : spec->excel.columns)
            EXPECT_GE(spec->base.columnOf(column.caption), 0) << column.caption.toStdString();
        // Detail lists exist only for records with steps. ID 1 need not have any for the statement
        // to be run.
        if (spec->detail) {
            EXPECT_NO_THROW(listed(queryDetail(*spec, 1)));
        }
    }
}

TEST_F(QueriesTest, SortTextNamingNoColumnGivesNoOrder)
{
    // The text has a space inside, so it is not the caption of the amount column. Such a text
    // gives an empty order and does not reach the SQL; the list then still holds all four records.
    EXPECT_EQ(queryOrder(incomeQuery(), QStringLiteral("金 额"), true), QString());
    EXPECT_EQ(listed(queryList(incomeQuery(), {}, QStringLiteral("随便"), true)).size(), 4);
}

TEST_F(QueriesTest, TotalsAreInCentsOverTheSameConditions)
{
    // One entry in cents is expected for each summed column, so investments have two: the amount
    // and the return. An empty optional stands for a sum over no records, which is not the same as
    // 0.
    struct Expect {
        const QuerySpec& spec;
        QList<Condition> conditions;
        qint64 count;
        QList<std::optional<qint64>> cents;
    };
    // The sums by hand: 5000 + 1000.1 + 5000.05 = 11000.15, investments 10000 + 5000 and 120.5 +
    // 0, repayments 200 + 100, returns 60.25 twice, and enabled accounts 1200.5 + 500 - 300 =
    // 1400.50. The disabled account's 50 would make the last one 145050.
    const QList<Expect> cases {
        { incomeQuery(), conditions(incomeQuery(), { { "收入日期", "2026-11-20", "2026-12-20" } }), 3, { 1100015 } },
        { incomeQuery(), conditions(incomeQuery(), { { "收入日期", "2026-12-20", "2026-11-20" } }), 0, { std::nullopt } },
        { investmentQuery(), {}, 2, { 1500000, 12050 } },
        { repaymentQuery(), conditions(repaymentQuery(), { { "债  权  人", "张三" } }), 2, { 30000 } },
        { returnQuery(), {}, 2, { 12050 } },
        { accountQuery(), {}, 3, { 140050 } },
        // An account query over nothing sums to 0, every other to nothing.
        { accountQuery(), conditions(accountQuery(), { { "账户分类", "其它" } }), 0, { 0 } },
    };
    for (const Expect& e : cases) {
        SCOPED_TRACE(e.spec.objectName.toStdString());
        const QueryTotals totals = queryTotals(e.spec, e.conditions, kBook);
        EXPECT_EQ(totals.count, e.count);
        EXPECT_EQ(totals.cents, e.cents);
    }
}

TEST_F(QueriesTest, SumsAgreeToTheCentWithTheListedAmounts)
{
    // Ten thousand amounts of 0.10: a float sum drifts off 1000.00.
    Database::exec(QStringLiteral("DELETE FROM OutTable"));
    // The recursive query counts from 1 to 10000 and inserts one row for each step in a single
    // statement, much faster than ten thousand inserts. Fields that are not named take the table's
    // defaults.
    Database::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
                                  "INSERT INTO OutTable (BName, ODate, OName, OMoney) SELECT ?, '2026-12-01', '餐饮', 0.1 FROM n"),
                   { kBook });
    const QueryTotals totals = queryTotals(expenseQuery(), {}, kBook);
    // 10000 times 10 cents is exactly 100000. The list has one entry because expenses have a
    // single summed column.
    EXPECT_EQ(totals.cents, (QList<std::optional<qint64>> { 100000 }));
    EXPECT_EQ(centsText(*totals.cents.at(0)), QStringLiteral("1000.00"));
    // The second argument turns on thousands separators, and the sign stays in front of the first
    // group. Amounts under one unit are padded, so 5 cents give 0.05 and not 0.5.
    EXPECT_EQ(centsText(-123456789, true), QStringLiteral("-1,234,567.89"));
    EXPECT_EQ(centsText(5), QStringLiteral("0.05"));
}

TEST_F(QueriesTest, DetailListsTheStepsOfOneRecordNewestFirst)
{
    // Steps come newest first, the opposite of the order they were inserted in. The creditor's
    // name is left out, as all the rows belong to one debt.
    EXPECT_EQ(listed(queryDetail(debtQuery(), 1)),
              (QStringList { QStringLiteral("2026-12-15|100|银行卡|小明|第二次"), QStringLiteral("2026-11-15|200|现金|小红|第一次") }));
    // Debt 2 exists but has no repayments, so the list is empty and nothing is thrown.
    EXPECT_EQ(listed(queryDetail(debtQuery(), 2)), QStringList());
    EXPECT_EQ(listed(queryDetail(creditQuery(), 1)), QStringList { QStringLiteral("2026-12-10|100|现金|小红|收回") });
    // For an investment each step shows two amounts, first the capital paid back and then the
    // gain: 1000 and 60.25 for the later one, 0 and 60.25 for the earlier.
    EXPECT_EQ(listed(queryDetail(investmentQuery(), 1)),
              (QStringList { QStringLiteral("2026-12-01|1000|60.25|银行卡|小明|赎回"),
                             QStringLiteral("2026-09-01|0|60.25|银行卡|小明|分红") }));
}

TEST_F(QueriesTest, PrintedReportRepeatsTheConditionsInTheChosenOrder)
{
    // A fixed time is passed in so that the printed date can be compared exactly and does not
    // depend on the clock.
    const QDateTime at(QDate(2026, 12, 20), QTime(9, 30));
    const PrintDocument income = queryPrintDocument(
        incomeQuery(), conditions(incomeQuery(), { { "收入日期", "2026-11-20", "2026-12-20" } }), QStringLiteral("金额"),
        true, kBook, QStringLiteral("https://zqb.example/zqb/"), at);
    EXPECT_EQ(income.title(), QStringLiteral("我家账簿收入报表"));
    EXPECT_EQ(income.printedAt, at);
    QStringList rows;
    for (const QStringList& row : income.rows)
        rows << row.join(QLatin1Char('|'));
    // By amount down this gives 5000.05, 5000.00, 1000.10. The first cell is the record's ID, so
    // it reads 3, 1, 2 and is not a running number. Amounts are padded to two decimals here, while
    // the list on screen shows 5000 and 1000.1.
    EXPECT_EQ(rows, (QStringList { QStringLiteral("3|2026-12-20|工资|5000.05|银行卡|小红|十二月"),
                                   QStringLiteral("1|2026-11-20|工资|5000.00|现金|小红|十一月%工资"),
                                   QStringLiteral("2|2026-12-01|奖金|1000.10|银行卡|小明|年终_奖") }));

    // The transfer report keeps the table's order whatever is asked.
    const PrintDocument transfers = queryPrintDocument(transferQuery(), {}, QStringLiteral("日期"), true, kBook, {}, at);
    // ASSERT stops the test on a wrong size, because the next line reads the first row and would
    // go out of range on an empty list.
    ASSERT_EQ(transfers.rows.size(), 2);
    EXPECT_EQ(transfers.rows.at(0).at(0), QStringLiteral("1"));

    // Nothing matched: a report with no rows.
    const PrintDocument none = queryPrintDocument(
        debtQuery(), conditions(debtQuery(), { { "债  权  人", "没有这人" } }), QStringLiteral("日期"), false, kBook, {}, at);
    EXPECT_TRUE(none.rows.isEmpty());
    // The layout does not depend on the rows, so an empty report still has all its heads: the
    // number and the seven columns of the debt list.
    EXPECT_EQ(none.layout.columns.size(), 8);
}

} // namespace
