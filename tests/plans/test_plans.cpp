// Plans against a real database: the dates of a series, the checks of a new
// series and its one transaction, the lists and their deletes, the export
// read back with orcus, and execution into records, balances and journal
// lines, with failures that stop a run.
#include "LedgerBook.h"
#include "SheetModel.h"

#include "plans/Plans.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zqb;
using namespace zqb::test;

namespace {

QDate day(const char* text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd")); }

// --- The dates of a series. ---

struct DatesCase {
    // Becomes the suffix of the gtest name, so it must be unique within the series and hold only
    // letters, digits and underscores.
    const char* name;
    RepeatRule rule;
    const char* start;
    const char* end;
    qsizetype count;
    // The first planned date, which only the daily rule places on the start itself; the other
    // rules begin at least one step later.
    const char* first;
    const char* last;
    std::vector<const char*> all = {}; // when given, every date
};

// Each option reads only its own numbers: n is the step in days, d the day of the month, m the
// month of a yearly plan and k the step in months. A case therefore spells out the arguments up to
// the one it needs and leaves the rest at their defaults.
RepeatRule every(Repeat option, int n = 7, int d = 20, int m = 1, int k = 3) { return { option, n, d, m, k }; }

class PlanDates : public ::testing::TestWithParam<DatesCase> { };

TEST_P(PlanDates, AsTheAlgorithmSays)
{
    const DatesCase& c = GetParam();
    const QStringList dates = planDates(c.rule, day(c.start), day(c.end));
    // A fatal check, because first() and last() below must not be called on an empty list.
    ASSERT_EQ(dates.size(), c.count) << dates.join(u' ').toStdString();
    EXPECT_EQ(dates.first(), u(c.first));
    EXPECT_EQ(dates.last(), u(c.last));
    if (!c.all.empty()) {
        QStringList all;
        for (const char* d : c.all)
            all << u(d);
        EXPECT_EQ(dates, all);
    }
}

// Stepping by days goes on while the running date is not past the end, and each step is planned:
// from 2024-01-01 to 01-31 by 7, 01-29 is still inside, so 02-05 is planned as well. For months
// and years the length in days decides the count: 365 days give 12 monthly plans and 366 give 13,
// while 1826 days give 5 yearly plans and 1827 give 6. Values out of range are adjusted: day 31
// becomes 28 even in March, and a step of 0 days becomes 1.
INSTANTIATE_TEST_SUITE_P(Series, PlanDates,
    ::testing::Values(
        DatesCase { "daily_covers_both_ends", every(Repeat::Daily), "2024-03-01", "2024-03-31", 31, "2024-03-01",
            "2024-03-31" },
        DatesCase { "every_7_days_last_after_end", every(Repeat::EveryNDays, 7), "2024-01-01", "2024-01-31", 5,
            "2024-01-08", "2024-02-05", { "2024-01-08", "2024-01-15", "2024-01-22", "2024-01-29", "2024-02-05" } },
        DatesCase { "monthly_365_days", every(Repeat::Monthly, 7, 20), "2025-01-10", "2026-01-10", 12, "2025-02-20",
            "2026-01-20" },
        DatesCase { "monthly_366_days", every(Repeat::Monthly, 7, 20), "2024-01-10", "2025-01-10", 13, "2024-02-20",
            "2025-02-20" },
        // Day 20 of the start's month lies in the range and is still not planned.
        DatesCase { "monthly_starts_next_month", every(Repeat::Monthly, 7, 20), "2025-03-01", "2025-05-01", 3,
            "2025-04-20", "2025-06-20" },
        DatesCase { "every_3_months_day_5", every(Repeat::EveryKMonths, 7, 5, 1, 3), "2024-01-10", "2025-01-10", 4,
            "2024-04-05", "2025-01-05", { "2024-04-05", "2024-07-05", "2024-10-05", "2025-01-05" } },
        DatesCase { "yearly_1826_days", every(Repeat::Yearly, 7, 20, 1), "2024-06-01", "2029-06-01", 5, "2025-01-20",
            "2029-01-20" },
        DatesCase { "yearly_1827_days", every(Repeat::Yearly, 7, 20, 1), "2024-01-10", "2029-01-10", 6, "2025-01-20",
            "2030-01-20" },
        // Month ends: the running date is moved back, never into the month after.
        DatesCase { "monthly_from_31_january", every(Repeat::Monthly, 7, 3), "2024-01-31", "2024-04-30", 3,
            "2024-02-03", "2024-04-03", { "2024-02-03", "2024-03-03", "2024-04-03" } },
        DatesCase { "every_2_months_from_31_december", every(Repeat::EveryKMonths, 7, 28, 1, 2), "2023-12-31",
            "2024-04-30", 2, "2024-02-28", "2024-04-28" },
        DatesCase { "yearly_from_29_february", every(Repeat::Yearly, 7, 9, 2), "2024-02-29", "2027-03-01", 4,
            "2025-02-09", "2028-02-09" },
        DatesCase { "every_7_days_across_a_year_end", every(Repeat::EveryNDays, 7), "2024-12-20", "2025-01-20", 5,
            "2024-12-27", "2025-01-24", { "2024-12-27", "2025-01-03", "2025-01-10", "2025-01-17", "2025-01-24" } },
        DatesCase { "values_brought_into_range", every(Repeat::Monthly, 0, 31), "2025-01-10", "2025-02-10", 2,
            "2025-02-28", "2025-03-28" },
        DatesCase { "every_0_days_is_every_day", every(Repeat::EveryNDays, 0), "2025-01-10", "2025-01-12", 3,
            "2025-01-11", "2025-01-13" }),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PlanDatesPresets, EveryKMonthsGivesTwelveDivKPlansAndTheOthersTheirCounts)
{
    const QDate start = day("2025-03-15");
    // The expected count is an integer division: K = 5 gives 2 plans, and each K from 7 to 12
    // gives a single one.
    for (int k = 2; k <= 12; ++k) {
        const QStringList dates
            = planDates(every(Repeat::EveryKMonths, 7, 20, 1, k), start, presetEnd(Repeat::EveryKMonths, start));
        EXPECT_EQ(dates.size(), 12 / k) << "K = " << k;
    }
    // With the presets: 12 monthly plans or 13 over a 29 February, 5 yearly or
    // 6 over two of them.
    EXPECT_EQ(planDates(every(Repeat::Monthly), start, presetEnd(Repeat::Monthly, start)).size(), 12);
    // This start is chosen so that the preset range runs over 29 February 2024, which makes it one
    // day longer than the range above and adds a plan.
    EXPECT_EQ(planDates(every(Repeat::Monthly), day("2023-06-01"), presetEnd(Repeat::Monthly, day("2023-06-01"))).size(),
        13);
    // From March 2025 five years hold only the leap day of 2028, while from January 2024 they hold
    // those of 2024 and 2028.
    EXPECT_EQ(planDates(every(Repeat::Yearly), start, presetEnd(Repeat::Yearly, start)).size(), 5);
    EXPECT_EQ(planDates(every(Repeat::Yearly), day("2024-01-10"), presetEnd(Repeat::Yearly, day("2024-01-10"))).size(),
        6);
    // The preset for daily plans ends one month after the start, the one for every N days three
    // months after it.
    EXPECT_EQ(presetEnd(Repeat::Daily, start), day("2025-04-15"));
    EXPECT_EQ(presetEnd(Repeat::EveryNDays, start), day("2025-06-15"));
}

// --- A new series. ---

struct PlanBook : LedgerBook {
    // A complete input that passes every check, so a test changes only what it is about. The
    // amount is text, as the user types it, and the daily rule over 1 to 3 December gives three
    // plans.
    PlanInput input(const char* kind = "收入", const char* name = "工资", const char* amount = "500")
    {
        PlanInput in;
        in.kind = u(kind);
        in.name = u(name);
        in.amount = u(amount);
        in.account = u("现金");
        in.member = u("张伟");
        in.remark = u("月初");
        in.rule = every(Repeat::Daily);
        in.start = day("2026-12-01");
        in.end = day("2026-12-03");
        return in;
    }
    // Returns the number of plans that savePlans reports through its last argument; -1 means it
    // reported none. A refusal is recorded as a test failure here, so this helper is only for
    // input that must be accepted.
    int save(const PlanInput& in)
    {
        int saved = -1;
        EXPECT_EQ(savePlans(in, dm(), &saved), std::nullopt);
        return saved;
    }
    // Sorted by ID, so the rows come in the order they were written, and limited to the book 甲.
    QStringList plans() const
    {
        return db.rows(u("SELECT PType, PDate, PName, PMoney, AName, FName, PState, Remark FROM UPlan "
                         "WHERE BName = '甲' ORDER BY ID"));
    }
    // Inserts the row directly and so goes round the checks of savePlans. That lets the execution
    // tests plant plans that savePlans was never asked about, such as one on an account that does
    // not exist. PState 否 marks a plan as not yet executed.
    qint64 plan(const char* kind, const char* date, const char* name, const char* amount, const char* account = "现金")
    {
        Database::exec(u("INSERT INTO UPlan (BName, PType, PDate, PName, PMoney, AName, FName, PState, Remark) "
                         "VALUES ('甲', ?, ?, ?, ?, ?, '张伟', '否', '计划')"),
            { u(kind), u(date), u(name), u(amount).toDouble(), u(account) });
        return Database::lastInsertId();
    }
};

TEST(SavePlans, ASeriesIsWrittenAsPlansNotExecutedAndNothingElse)
{
    PlanBook b;
    const QStringList before = b.dump();
    // The third decimal is rounded on saving: 500.456 is stored as 500.46 in each of the three
    // plans.
    EXPECT_EQ(b.save(b.input("收入", "工资", "500.456")), 3);
    EXPECT_EQ(b.plans(),
        (QStringList { u("收入|2026-12-01|工资|500.46|现金|张伟|否|月初"), u("收入|2026-12-02|工资|500.46|现金|张伟|否|月初"),
            u("收入|2026-12-03|工资|500.46|现金|张伟|否|月初") }));
    // No balance, journal line or use count.
    QStringList after = b.dump();
    after.removeIf([](const QString& line) { return line.contains(u("月初")); });
    after.removeIf([](const QString& line) { return line.startsWith(u("UPlan|")); });
    // The UPlan lines are taken out of both dumps, because the new plans are the one difference
    // that is expected there.
    QStringList expected = before;
    expected.removeIf([](const QString& line) { return line.startsWith(u("UPlan|")); });
    EXPECT_EQ(after, expected);

    PlanInput debt = b.input("债务", "老王", "1000");
    // 1 December to 1 January is 31 days, which gives two monthly plans on day 5. They start in
    // the month after the start, so the second, 2027-02-05, lies past the end date.
    debt.rule = every(Repeat::Monthly, 7, 5);
    debt.end = day("2027-01-01");
    EXPECT_EQ(b.save(debt), 2);
    EXPECT_EQ(b.plans().mid(3), (QStringList { u("债务|2027-01-05|老王|1000|现金|张伟|否|月初"),
                                     u("债务|2027-02-05|老王|1000|现金|张伟|否|月初") }));
}

TEST(SavePlans, ChecksInOrderAndWritesNothing)
{
    struct Case {
        const char* why;
        // Applied to a fresh valid input. Several cases also break a field that is checked later,
        // and the message for the earlier field shows the order: category, amount, account,
        // member, dates.
        std::function<void(PlanInput&)> change;
        const char* message;
        Field field;
    };
    // A name of one space counts as missing. The amounts "0", "0.", ".0" and the empty text are
    // all refused as empty, while "1.2.3" has a message of its own. The last case goes one day
    // past the longest range allowed.
    const std::vector<Case> cases {
        { "income without category", [](PlanInput& in) { in.name.clear(); in.amount.clear(); }, "请选择 收入类别！",
            Field::Category },
        { "expense without category", [](PlanInput& in) { in.kind = u("支出"); in.name = u(" "); }, "请选择 支出类别！",
            Field::Category },
        { "investment without category", [](PlanInput& in) { in.kind = u("投资"); in.name.clear(); },
            "请选择 投资类别！", Field::Category },
        { "debt without creditor", [](PlanInput& in) { in.kind = u("债务"); in.name.clear(); }, "请选择 债权人！",
            Field::Counterparty },
        { "credit without debtor", [](PlanInput& in) { in.kind = u("债权"); in.name.clear(); }, "请选择 债务人！",
            Field::Counterparty },
        { "amount 0", [](PlanInput& in) { in.amount = u("0"); in.account.clear(); }, "金额不能为空！请重新录入！",
            Field::Amount },
        { "amount 0.", [](PlanInput& in) { in.amount = u("0."); }, "金额不能为空！请重新录入！", Field::Amount },
        { "amount .0", [](PlanInput& in) { in.amount = u(".0"); }, "金额不能为空！请重新录入！", Field::Amount },
        { "amount empty", [](PlanInput& in) { in.amount.clear(); }, "金额不能为空！请重新录入！", Field::Amount },
        { "amount not a number", [](PlanInput& in) { in.amount = u("1.2.3"); in.account.clear(); },
            "金额 必须是数字！", Field::Amount },
        { "no account", [](PlanInput& in) { in.account.clear(); in.member.clear(); }, "请选择 账户名称！",
            Field::Account },
        { "no member", [](PlanInput& in) { in.member.clear(); in.end = in.start; }, "请选择 家庭成员！",
            Field::Member },
        { "end equals start", [](PlanInput& in) { in.end = in.start; }, "结束日期 不能小于或等于 开始日期，请重新选择日期！",
            Field::Date },
        { "end before start", [](PlanInput& in) { in.end = in.start.addDays(-1); },
            "结束日期 不能小于或等于 开始日期，请重新选择日期！", Field::Date },
        { "end over 100 years", [](PlanInput& in) { in.end = in.start.addYears(100).addDays(1); },
            "结束日期 不能超过 开始日期 100 年！", Field::Date },
    };
    PlanBook b;
    for (const Case& c : cases) {
        // Built anew for each case, so that the change of one case does not carry over into the
        // next.
        PlanInput in = b.input();
        c.change(in);
        const Checked refused = savePlans(in, b.dm());
        ASSERT_TRUE(refused) << c.why;
        EXPECT_EQ(refused->message, u(c.message)) << c.why;
        EXPECT_EQ(refused->field, c.field) << c.why;
    }
    // One look after the loop covers all the cases, since a row written by any of them would still
    // be there.
    EXPECT_EQ(b.plans(), QStringList());
    // Zero with more digits is an amount; 100 years exactly is allowed.
    PlanInput zero = b.input("支出", "餐饮", "0.00");
    // The yearly rule keeps the longest allowed range down to 100 rows; daily plans over the same
    // range would be 36525.
    zero.rule = every(Repeat::Yearly);
    zero.end = zero.start.addYears(100);
    EXPECT_EQ(b.save(zero), 100);
}

TEST(SavePlans, AFailureSavesNoPlanOfTheSeries)
{
    PlanBook b;
    // The trigger refuses the second of three plans, when the first is already inserted.
    // RAISE(ABORT) undoes only the failing statement and leaves the transaction open, so the first
    // plan goes away only because savePlans rolls the whole series back. A TEMP trigger belongs to
    // the connection that created it.
    Database::exec(u("CREATE TEMP TRIGGER refuse BEFORE INSERT ON UPlan WHEN NEW.PDate = '2026-12-02' "
                     "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    // An engine failure leaves savePlans as an exception, unlike a failed check, which comes back
    // as its return value.
    EXPECT_THROW(savePlans(b.input(), b.dm()), DbError);
    EXPECT_EQ(b.plans(), QStringList());
}

// --- The lists. ---

TEST(PlanLists, KindAndFilterSelectTotalsAndDeletes)
{
    PlanBook b;
    b.plan("支出", "2026-12-01", "餐饮", "10.5");
    b.plan("支出", "2026-12-25", "餐饮", "20");
    b.plan("支出", "2027-02-01", "房租", "1000");
    b.plan("收入", "2026-12-05", "工资", "800");
    // This executed plan and the one of the book 乙 below match the kind and date of listed plans,
    // so they show that state and book are always part of the selection.
    const qint64 done = b.plan("支出", "2026-12-02", "餐饮", "99");
    Database::exec(u("UPDATE UPlan SET PState = '是' WHERE ID = ?"), { done });
    Database::exec(u("INSERT INTO UPlan (BName, PType, PDate, PName, PMoney, PState) "
                     "VALUES ('乙', '支出', '2026-12-01', '餐饮', 5, '否')"));

    // Runs the query's own SQL with its bound values for the book 甲 and keeps kind, date, name and
    // amount, leaving out the column before them.
    const auto listed = [&](const ListQuery& q) {
        QStringList out;
        for (const QStringList& row : Database::rows(q.selectSql(), q.values(u("甲"))))
            out << row.mid(1, 4).join(u'|');
        return out;
    };
    const ListQuery expenses = planListQuery(u("支出"), u("支出类别"));
    EXPECT_EQ(listed(expenses),
        (QStringList { u("支出|2026-12-01|餐饮|10.5"), u("支出|2026-12-25|餐饮|20"), u("支出|2027-02-01|房租|1000") }));
    // The second argument of planListQuery is only the caption of the name column, which changes
    // with the kind shown.
    EXPECT_EQ(expenses.columns.at(3).caption, u("支出类别"));
    // The totals use the same query as the list: 10.5 + 20 + 1000 = 1030.5, without the 99 of the
    // executed plan.
    const PlanTotals totals = planTotals(expenses, u("甲"));
    EXPECT_EQ(totals.count, 3);
    EXPECT_EQ(plainAmount(totals.sum), u("1030.5"));

    // Both conditions must hold, and the range includes both of its ends: the plans of 1 and 25
    // December are each on a boundary and are listed.
    const ListQuery filtered = planListQuery(u("支出"), u("支出类别"),
        { rangeCondition(u("PDate"), u("2026-12-01"), u("2026-12-25")), equalCondition(u("PName"), u("餐饮")) });
    EXPECT_EQ(listed(filtered), (QStringList { u("支出|2026-12-01|餐饮|10.5"), u("支出|2026-12-25|餐饮|20") }));

    // The due list takes all kinds up to and including the given day, newest first. That is why
    // the income of 5 December comes before the expense of 1 December, although it was inserted
    // later.
    EXPECT_EQ(listed(duePlanQuery(u("2026-12-20"))),
        (QStringList { u("收入|2026-12-05|工资|800"), u("支出|2026-12-01|餐饮|10.5") }));

    // "全部删除" with the kind 支出 and no other filter: every unexecuted
    // expense plan of the book, nothing else.
    EXPECT_EQ(deleteListed(expenses, u("甲")), 3);
    // The executed expense and the other book's plan survive, because the delete reaches only what
    // the query selects.
    EXPECT_EQ(b.db.rows(u("SELECT BName, PType, PState FROM UPlan ORDER BY ID")),
        (QStringList { u("甲|收入|否"), u("甲|支出|是"), u("乙|支出|否") }));
    // deletePlan goes by ID alone. Only one income plan exists at this point, so the lookup cannot
    // pick a wrong row.
    deletePlan(Database::scalar(u("SELECT ID FROM UPlan WHERE PType = '收入'")).toLongLong());
    EXPECT_EQ(b.db.rows(u("SELECT PType FROM UPlan WHERE BName = '甲'")), QStringList { u("支出") });
}

// The workbook as orcus reads it: one "sheet/row/column:type:value" line
// per cell, as its own check dump writes them.
QStringList sheetCells(const QString& path) { return SheetModel(path).dumpLines(); }

TEST(PlanExport, TheListReadsBackAsThePlanSheet)
{
    // The amounts go in as displayed text, with a thousands separator, and must arrive in the
    // sheet as numbers: "1,000.50" reads back as 1000.5. The second row has an empty remark, for
    // which the dump shows no cell at 3/7.
    const ExcelReport report = planReport(u("我家账簿"), u("债权人"),
        { { u("债务"), u("2026-12-01"), u("老王"), u("1,000.50"), u("现金"), u("张伟"), u("借") },
            { u("债务"), u("2026-12-08"), u("老王"), u("20.00"), u("银行卡"), u("张伟"), QString() } });
    EXPECT_EQ(report.title(), u("我家账簿-计划表"));
    QTemporaryDir dir;
    const QString path = writeExcelReport(report, dir.path());
    // Rows and columns count from 0 here. The last row holds the number of plans and the sum
    // 1000.5 + 20 = 1020.5, and the title is merged over 8 columns: the running number and the
    // seven columns of the report.
    EXPECT_EQ(sheetCells(path).join(u'\n'),
        u(R"(计划表/0/0:string:"我家账簿-计划表"
计划表/1/0:string:"序号"
计划表/1/1:string:"类别"
计划表/1/2:string:"日期"
计划表/1/3:string:"债权人"
计划表/1/4:string:"金额"
计划表/1/5:string:"账户名称"
计划表/1/6:string:"家庭成员"
计划表/1/7:string:"备注"
计划表/2/0:numeric:1
计划表/2/1:string:"债务"
计划表/2/2:string:"2026-12-01"
计划表/2/3:string:"老王"
计划表/2/4:numeric:1000.5
计划表/2/5:string:"现金"
计划表/2/6:string:"张伟"
计划表/2/7:string:"借"
计划表/3/0:numeric:2
计划表/3/1:string:"债务"
计划表/3/2:string:"2026-12-08"
计划表/3/3:string:"老王"
计划表/3/4:numeric:20
计划表/3/5:string:"银行卡"
计划表/3/6:string:"张伟"
计划表/4/0:string:"合计"
计划表/4/1:numeric:2
计划表/4/4:numeric:1020.5
计划表/0/0:merge-width:8
计划表/0/0:merge-height:1)"));
    // Covers only the seven columns the report lists; the running number is not among them and has
    // its width in numberWidth.
    QList<double> widths;
    for (const ExcelColumn& column : report.columns)
        widths << column.width;
    EXPECT_EQ(widths, (QList<double> { 4, 10, 12, 10, 10, 10, 14 }));
    EXPECT_EQ(report.numberWidth, 4);
    EXPECT_EQ(report.page.bottom, ExcelPageSetup::kBottomMargin);
    // The left margin is unset, so the report leaves it to the default instead of giving a value
    // as it does for the bottom.
    EXPECT_FALSE(report.page.left);
}

// --- Execution. ---

struct KindCase {
    const char* test;
    const char* kind;
    const char* name;
    // The test takes the text after the first "FROM " as the table to look up the new record's ID,
    // so the statement must name a single table and have no earlier "FROM ".
    const char* recordSql; // the record written
    const char* record;
    const char* cash;      // 现金 after (500 before)
    // Holds %1 where the record's ID belongs, since the ID is known only after the run.
    const char* line;      // date, kind, remark, in, out, account, member, table, balance after
};

class ExecuteKind : public ::testing::TestWithParam<KindCase> { };

TEST_P(ExecuteKind, WritesTheRecordTheBalanceAndTheLine)
{
    const KindCase& c = GetParam();
    PlanBook b;
    const qint64 planId = b.plan(c.kind, "2026-12-20", c.name, "120.5");
    // Taken before the run and compared after it: executing a plan must not raise the use counts,
    // which sit in three tables.
    const QStringList counts = b.db.rows(u("SELECT 'InD', IName, theCount FROM InD UNION ALL SELECT 'TD', TName, "
                                           "theCount FROM TD UNION ALL SELECT 'SAccount', AName, theCount FROM SAccount"));
    const QStringList names = b.db.rows(u("SELECT PName FROM PD UNION ALL SELECT OName FROM OutD"));
    // Remembers where the journal ends, so that linesAfter returns only what this run has added.
    const qint64 line = b.lastLine();

    // The caption has no effect on the selection, so any text will do.
    const PlanRun run = executePlans(planListQuery(u(c.kind), u("x")), u("2026-12-20"), b.dm());
    EXPECT_FALSE(run.stopped()) << run.message().toStdString();
    EXPECT_EQ(run.executed, 1);
    EXPECT_EQ(run.message(), u("计划执行成功！"));

    const QStringList record = b.db.rows(u(c.recordSql));
    ASSERT_EQ(record.size(), 1);
    EXPECT_EQ(record.first(), u(c.record));
    EXPECT_EQ(b.balances().first(), u("现金|") + u(c.cash));
    // Rebuilds a query for the highest ID from the table named in recordSql. The table holds just
    // the one record checked above, so this is the ID the journal line must refer to.
    const qint64 recordId
        = Database::scalar(u("SELECT MAX(ID) FROM ") + u(c.recordSql).section(u("FROM "), 1)).toLongLong();
    EXPECT_EQ(b.linesAfter(line), QStringList { u(c.line).arg(recordId) });
    EXPECT_EQ(b.db.rows(u("SELECT PState FROM UPlan WHERE ID = ?"), { planId }), QStringList { u("是") });
    // No use count raised, no name added.
    EXPECT_EQ(b.db.rows(u("SELECT 'InD', IName, theCount FROM InD UNION ALL SELECT 'TD', TName, theCount FROM TD "
                          "UNION ALL SELECT 'SAccount', AName, theCount FROM SAccount")),
        counts);
    EXPECT_EQ(b.db.rows(u("SELECT PName FROM PD UNION ALL SELECT OName FROM OutD")), names);
}

// Income and debt bring money in, 500 + 120.5 = 620.5; expense, investment and credit take it out,
// 500 - 120.5 = 379.5. The journal's type column holds the category for the first three kinds, but
// the plan kind itself, 债务 or 债权, for the last two, whose name is a person. Note the tables: 债务 is
// written to Borrow and 债权 to Debt.
INSTANTIATE_TEST_SUITE_P(Kinds, ExecuteKind,
    ::testing::Values(
        KindCase { "income", "收入", "工资", "SELECT BName, IDate, IName, IMoney, AName, FName, Remark FROM InTable",
            "甲|2026-12-20|工资|120.5|现金|张伟|计划", "620.5",
            "2026-12-20|工资|计划|120.5|0|现金|张伟|InTable|%1|新增|620.5" },
        KindCase { "expense", "支出", "餐饮", "SELECT BName, ODate, OName, OMoney, AName, FName, Remark FROM OutTable",
            "甲|2026-12-20|餐饮|120.5|现金|张伟|计划", "379.5",
            "2026-12-20|餐饮|计划|0|120.5|现金|张伟|OutTable|%1|新增|379.5" },
        KindCase { "investment", "投资", "股票", "SELECT BName, TDate, TName, TMoney, AName, FName, Remark FROM TTable",
            "甲|2026-12-20|股票|120.5|现金|张伟|计划", "379.5",
            "2026-12-20|股票|计划|0|120.5|现金|张伟|TTable|%1|新增|379.5" },
        KindCase { "debt", "债务", "老王", "SELECT BName, BDate, BPro, BMoney, AName, FName, Remark FROM Borrow",
            "甲|2026-12-20|老王|120.5|现金|张伟|计划", "620.5",
            "2026-12-20|债务|计划|120.5|0|现金|张伟|Borrow|%1|新增|620.5" },
        KindCase { "credit", "债权", "老王", "SELECT BName, DDate, DPro, DMoney, AName, FName, Remark FROM Debt",
            "甲|2026-12-20|老王|120.5|现金|张伟|计划", "379.5",
            "2026-12-20|债权|计划|0|120.5|现金|张伟|Debt|%1|新增|379.5" }),
    [](const auto& p) { return std::string(p.param.test); });

TEST(ExecutePlans, ADueRunCoversAllFiveKindsAndSkipsFuturePlans)
{
    PlanBook b;
    b.plan("收入", "2026-12-20", "工资", "100");
    b.plan("支出", "2026-12-01", "餐饮", "30");
    b.plan("投资", "2026-11-15", "股票", "200");
    b.plan("债务", "2025-06-01", "老王", "1000");
    b.plan("债权", "2026-12-19", "老王", "50", "银行卡");
    // One day after the day of the run, the closest date that must still be left alone.
    const qint64 future = b.plan("收入", "2026-12-21", "工资", "999");

    // The execution window's list of one kind holds a future plan: skipped.
    PlanRun run = executePlans(planListQuery(u("收入"), u("收入类别")), u("2026-12-20"), b.dm());
    // The plan list does not filter by date, so executePlans itself compares each plan with the
    // given day. A future plan is counted as skipped and does not make the run a failure.
    EXPECT_EQ(run.executed, 1);
    EXPECT_EQ(run.skipped, 1);
    EXPECT_EQ(b.db.rows(u("SELECT ID FROM UPlan WHERE PState = '否' AND PType = '收入'")),
        QStringList { QString::number(future) });

    // The callback reports after each plan how many are done and how many there are. The total is
    // 4 because the income plan was already executed by the first run.
    QList<std::pair<int, int>> steps;
    run = executePlans(duePlanQuery(u("2026-12-20")), u("2026-12-20"), b.dm(),
        [&](int done, int total) { steps << std::pair { done, total }; });
    EXPECT_EQ(run.executed, 4);
    EXPECT_EQ(steps, (QList<std::pair<int, int>> { { 1, 4 }, { 2, 4 }, { 3, 4 }, { 4, 4 } }));
    // Newest first, each by its own kind.
    EXPECT_EQ(b.db.rows(u("SELECT theDate, theType, theIn, theOut, AName, theT FROM UList WHERE BName = '甲' "
                          "ORDER BY ID")),
        (QStringList { u("2026-12-20|工资|100|0|现金|InTable"), u("2026-12-19|债权|0|50|银行卡|Debt"),
            u("2026-12-01|餐饮|0|30|现金|OutTable"), u("2026-11-15|股票|0|200|现金|TTable"),
            u("2025-06-01|债务|1000|0|现金|Borrow") }));
    // Cash: 500 + 100 - 30 - 200 + 1000 = 1370. The credit of 50 was paid from 银行卡 and must not
    // touch cash.
    EXPECT_EQ(b.balances(), (QStringList { u("现金|1370"), u("银行卡|50") }));
    // The balance of the other book must stay as it was.
    EXPECT_EQ(b.otherBook(), u("7"));
    EXPECT_EQ(b.db.rows(u("SELECT PDate FROM UPlan WHERE PState = '否'")), QStringList { u("2026-12-21") });

    // Nothing due: nothing written, still a success.
    const QStringList before = b.dump();
    // All due plans now have the state 是, so the query returns no rows. Running again is therefore
    // harmless: nothing is booked twice.
    run = executePlans(duePlanQuery(u("2026-12-20")), u("2026-12-20"), b.dm());
    EXPECT_EQ(run.message(), u("计划执行成功！"));
    EXPECT_EQ(b.dump(), before);
}

TEST(ExecutePlans, AFailureMidRunLeavesThatPlanWholeAndStops)
{
    // Every step of the second plan in turn refuses: nothing of it stays.
    const char* steps[] { "INSERT ON UList WHEN NEW.theIn = 13", "INSERT ON InTable WHEN NEW.IMoney = 13",
        "UPDATE OF AMoney ON SAccount WHEN NEW.AMoney = 613", "UPDATE OF PState ON UPlan WHEN OLD.PMoney = 13" };
    // Each condition fits the second plan alone: 13 is its amount, and 613 is the balance it would
    // leave, 500 + 100 + 13. A new book for each pass gives every step the same starting point.
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        PlanBook b;
        b.plan("收入", "2026-12-01", "工资", "100");
        const qint64 failing = b.plan("收入", "2026-12-02", "工资", "13");
        b.plan("收入", "2026-12-03", "工资", "300");
        Database::exec(u("CREATE TEMP TRIGGER refuse BEFORE %1 BEGIN SELECT RAISE(ABORT, 'disk says no'); END")
                           .arg(u(step)));
        int shown = 0;
        // The callback must not be called for the plan that failed, so the last number it showed
        // stays 1.
        const PlanRun run = executePlans(
            planListQuery(u("收入"), u("收入类别")), u("2026-12-20"), b.dm(), [&](int done, int) { shown = done; });
        EXPECT_TRUE(run.stopped());
        EXPECT_EQ(run.executed, 1);
        EXPECT_EQ(shown, 1);
        ASSERT_TRUE(run.error);
        // The engine's own text is kept in error, while message() gives the user a general
        // sentence together with the plan's date, kind, name and amount.
        EXPECT_EQ(run.error->message(), u("disk says no"));
        EXPECT_EQ(run.message(),
            u("已执行 1 个计划，计划 2026-12-02 收入 工资 13.00 未执行：数据库操作失败，本次操作没有保存！"));
        // The third plan could have run but is not tried: after an engine failure the run ends at
        // once, and what was finished before it stays saved.
        EXPECT_EQ(b.db.rows(u("SELECT PDate, PState FROM UPlan ORDER BY ID")),
            (QStringList { u("2026-12-01|是"), u("2026-12-02|否"), u("2026-12-03|否") }));
        EXPECT_EQ(b.db.rows(u("SELECT IDate, IMoney FROM InTable")), QStringList { u("2026-12-01|100") });
        EXPECT_EQ(b.balances().first(), u("现金|600"));
        EXPECT_EQ(b.db.rows(u("SELECT theDate, theIn, AMoney FROM UList WHERE BName = '甲'")),
            QStringList { u("2026-12-01|100|600") });

        // Once the engine takes it again, the rest of the run goes through.
        Database::exec(u("DROP TRIGGER refuse"));
        // The failed plan kept its state 否, so a new run picks it up with the third one: 600 + 13
        // + 300 = 913. The first plan is not booked again.
        EXPECT_EQ(executePlans(planListQuery(u("收入"), u("收入类别")), u("2026-12-20"), b.dm()).executed, 2);
        EXPECT_EQ(b.db.rows(u("SELECT PState FROM UPlan WHERE ID = ?"), { failing }), QStringList { u("是") });
        EXPECT_EQ(b.balances().first(), u("现金|913"));
    }
}

// A plan that cannot run is passed over: the others still go, each whole,
// and the closing message names every plan left behind.
TEST(ExecutePlans, PlansThatCannotRunStayAndTheOthersGo)
{
    PlanBook b;
    // The missing account comes first in the list, so the two plans after it prove that the run
    // goes on.
    b.plan("支出", "2026-12-01", "餐饮", "20", "已删账户");
    b.plan("支出", "2026-12-02", "餐饮", "10");
    b.plan("支出", "2026-12-03", "餐饮", "30");
    PlanRun run = executePlans(planListQuery(u("支出"), u("支出类别")), u("2026-12-20"), b.dm());
    EXPECT_EQ(run.executed, 2);
    // A plan passed over is not an engine error, so error stays empty, yet stopped() is true. A
    // caller must not take stopped() alone as a sign that the database failed.
    EXPECT_FALSE(run.error);
    EXPECT_TRUE(run.stopped());
    EXPECT_EQ(run.message(),
        u("已执行 2 个计划，计划 2026-12-01 支出 餐饮 20.00 未执行：账户 已删账户 已不存在，计划未执行。"));
    EXPECT_EQ(b.db.rows(u("SELECT PState FROM UPlan ORDER BY ID")), (QStringList { u("否"), u("是"), u("是") }));
    // 500 - 10 - 30 = 460; the 20 of the plan passed over is not taken from any account.
    EXPECT_EQ(b.balances().first(), u("现金|460"));
    // The run must not create the missing account in order to book the plan.
    EXPECT_EQ(b.db.rows(u("SELECT AName FROM SAccount WHERE BName = '甲' ORDER BY ID")),
        (QStringList { u("现金"), u("银行卡") }));

    // Several left behind, one of an unknown kind: each named on its own line.
    b.plan("收入", "2026-12-04", "工资", "40", "钱包");
    b.plan("收入", "2026-12-05", "工资", "50");
    Database::exec(u("INSERT INTO UPlan (BName, PType, PDate, PName, PMoney, AName, FName, PState) "
                     "VALUES ('甲', '借出', '2026-12-06', '老王', 60, '现金', '张伟', '否')"));
    // The due list runs newest first, and the message names the plans in that same order. The
    // expense left over from the run before is tried again and named again. Only the income of 50
    // goes through, so cash rises from 460 to 510.
    run = executePlans(duePlanQuery(u("2026-12-20")), u("2026-12-20"), b.dm());
    EXPECT_EQ(run.executed, 1);
    EXPECT_EQ(run.message(),
        u("已执行 1 个计划，3 个计划未执行：\n"
          "计划 2026-12-06 借出 老王 60.00 未执行：类别 借出 不是计划的类别。\n"
          "计划 2026-12-04 收入 工资 40.00 未执行：账户 钱包 已不存在，计划未执行。\n"
          "计划 2026-12-01 支出 餐饮 20.00 未执行：账户 已删账户 已不存在，计划未执行。"));
    EXPECT_EQ(b.balances().first(), u("现金|510"));

    // An engine failure still stops the run there, after the plans passed over.
    b.plan("收入", "2026-12-07", "工资", "13");
    b.plan("收入", "2026-12-08", "工资", "70");
    Database::exec(u("CREATE TEMP TRIGGER refuse BEFORE INSERT ON InTable WHEN NEW.IMoney = 13 "
                     "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    // This list starts with the oldest plan: 4 December is passed over for its account, 7 December
    // fails in the engine, and 8 December is never reached. The message therefore names two plans,
    // although three keep the state 否.
    run = executePlans(planListQuery(u("收入"), u("收入类别")), u("2026-12-20"), b.dm());
    ASSERT_TRUE(run.error);
    EXPECT_EQ(run.executed, 0);
    EXPECT_EQ(run.message(),
        u("已执行 0 个计划，2 个计划未执行：\n"
          "计划 2026-12-04 收入 工资 40.00 未执行：账户 钱包 已不存在，计划未执行。\n"
          "计划 2026-12-07 收入 工资 13.00 未执行：数据库操作失败，本次操作没有保存！"));
    EXPECT_EQ(b.db.rows(u("SELECT PDate FROM UPlan WHERE PState = '否' ORDER BY ID")),
        (QStringList { u("2026-12-01"), u("2026-12-04"), u("2026-12-06"), u("2026-12-07"), u("2026-12-08") }));

    // A long series on a gone account: the box lists ten and counts the rest.
    PlanRun many;
    // Filled by hand, since message() needs only the entries and no database. Twelve entries give
    // one heading, ten named plans and a closing line for the other two, which again makes 12
    // lines.
    for (int i = 0; i < 12; ++i)
        many.notRun << PlanNotRun { u("计划%1").arg(i), u("账户 钱包 已不存在，计划未执行。") };
    const QStringList lines = many.message().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.first(), u("已执行 0 个计划，12 个计划未执行："));
    EXPECT_EQ(lines.last(), u("另有 2 个计划未执行。"));
}

} // namespace
