// Plans on the large book, each beside the bare statements of the same work
// (prepared once on a raw connection) in one transaction:
//   plans/save_daily_10_years/{ours,raw}   3,653 plans of one series
//   plans/execute_10000_due/{ours,raw}     10,000 due income plans into
//                                          records, balances and lines
// Both sides run inside a transaction that is rolled back after the timing
// stops, so the file stays as it was and the figure is our own overhead
// (the one commit of each action costs both sides the same).
#include "BenchSupport.h"
#include "LargeBook.h"
#include "RawSqlite.h"

#include "plans/Plans.h"
#include "store/Database.h"
#include "store/DataModule.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zqb;
using namespace zqb::bench;

// Sets how many plans are laid in, and is also the count each execute run is checked against.
constexpr int kDuePlans = 10000;
const char* const kRemark = "计划测速";

std::string workFile()
{
    return (benchFolder() / "work.zqk").string();
}

// Shared by all four benchmarks, so both sides work with the same account, category, member and
// dates. The module is built from state and clock and declared after them, so it is destroyed
// before they are.
struct Setup {
    BookState state;
    FixedClock clock;
    std::unique_ptr<DataModule> dm;
    RawDb raw;
    std::string book, account, member, category;
    PlanInput series;
    std::vector<std::string> seriesDates;
};

// Builds the fixture on the first call and returns the same one afterwards. The file check and
// useShared come before the cached return, so they run on every call.
Setup& setup()
{
    static std::unique_ptr<Setup> s;
    requireGeneratedFile("work.zqk");
    useShared(workFile());
    if (s)
        return *s;
    auto fresh = std::make_unique<Setup>();
    fresh->book = kLargeBookName;
    fresh->state.bookName = QString::fromUtf8(kLargeBookName);
    // The cutoff that executePlans is given. It must stay later than every date from dueDates(),
    // or the executed count falls short.
    fresh->state.startDate = QStringLiteral("2026-12-20");
    fresh->dm = std::make_unique<DataModule>(fresh->state, fresh->clock);
    const QVariantList book { fresh->state.bookName };
    const QString account
        = Database::scalar(QStringLiteral("SELECT AName FROM SAccount WHERE BName = ? ORDER BY ID"), book).toString();
    const QString category
        = Database::scalar(QStringLiteral("SELECT IName FROM InD WHERE BName = ? ORDER BY ID"), book).toString();
    // Without an account and a category there is nothing to hang a plan on, so the run stops here
    // rather than time plans with blank names.
    if (account.isEmpty() || category.isEmpty())
        throw std::runtime_error("the large book lacks accounts or categories");
    fresh->account = account.toStdString();
    fresh->category = category.toStdString();
    fresh->member = kMembers[1];

    // These values must match what bindPlan writes, or the two save benchmarks no longer do the
    // same work.
    PlanInput& in = fresh->series;
    in.kind = QStringLiteral("收入");
    in.name = category;
    in.amount = QStringLiteral("88.8");
    in.account = account;
    in.member = QString::fromUtf8(kMembers[1]);
    in.remark = QString::fromUtf8(kRemark);
    in.rule.option = Repeat::Daily;
    in.start = QDate(2027, 1, 1);
    in.end = QDate(2036, 12, 31);
    for (const QString& date : planDates(in.rule, in.start, in.end))
        fresh->seriesDates.push_back(date.toStdString());
    // Both end days count: ten years of 365 days plus 29 February in 2028, 2032 and 2036 gives
    // 3,653. The items figures use the same number, so a changed range must change it there too.
    if (fresh->seriesDates.size() != 3653)
        throw std::runtime_error("the daily series of ten years is not 3,653 plans");

    // A second connection to the same file. SQLite allows one writer at a time, so each side has
    // to end its transaction before the other begins.
    fresh->raw = RawDb(workFile());
    // Run before any BEGIN, because SQLite ignores a foreign_keys change inside a transaction and
    // cannot switch the journal mode there.
    fresh->raw.exec("PRAGMA foreign_keys = OFF; PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; "
                    "PRAGMA secure_delete = ON");
    // Stored only once everything above has succeeded. If a step throws, s stays null and the next
    // benchmark builds the fixture afresh.
    s = std::move(fresh);
    return *s;
}

// The placeholder order is relied on twice, by bindPlan and by the value list in executeOurs. A
// changed column has to be changed in both.
const char* const kInsertPlan = "INSERT INTO UPlan (BName, PType, PDate, PName, PMoney, AName, FName, PState, Remark) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";

// Only the date differs between plans. The state 否 and the remark are what the select in
// executeRaw later finds them by.
void bindPlan(Stmt& insert, const Setup& x, const std::string& date)
{
    insert.bindText(1, x.book)
        .bindText(2, "收入")
        .bindText(3, date)
        .bindText(4, x.category)
        .bindDouble(5, 88.8)
        .bindText(6, x.account)
        .bindText(7, x.member)
        .bindText(8, "否")
        .bindText(9, kRemark);
}

void saveOurs(benchmark::State& st)
{
    Setup& x = setup();
    for (auto _ : st) {
        auto outer = std::make_unique<Transaction>();
        int saved = 0;
        // A filled result means savePlans refused the input. Throwing unwinds outer as well, and
        // guarded reports the message.
        if (Checked refused = savePlans(x.series, *x.dm, &saved))
            throw std::runtime_error(refused->message.toStdString());
        st.PauseTiming();
        outer.reset();
        st.ResumeTiming();
        benchmark::DoNotOptimize(saved);
    }
    st.SetItemsProcessed(st.iterations() * 3653);
}

void saveRaw(benchmark::State& st)
{
    Setup& x = setup();
    // Prepared once, outside the loop, so the timing covers binding and running but not parsing
    // the SQL.
    Stmt begin(x.raw, "BEGIN"), rollback(x.raw, "ROLLBACK"), insert(x.raw, kInsertPlan);
    for (auto _ : st) {
        begin.run();
        for (const std::string& date : x.seriesDates) {
            bindPlan(insert, x, date);
            insert.run();
        }
        st.PauseTiming();
        rollback.run();
        st.ResumeTiming();
    }
    st.SetItemsProcessed(st.iterations() * 3653);
}

// 10,000 due plans, one a day from 1990 on, all before the start-up date.
std::vector<std::string> dueDates()
{
    // Day 0 is 1990-01-01 and day 9,999 is 2017-05-18, well before the 2026-12-20 cutoff.
    std::vector<std::string> dates;
    const QDate first(1990, 1, 1);
    for (int i = 0; i < kDuePlans; ++i)
        dates.push_back(first.addDays(i).toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    return dates;
}

void executeOurs(benchmark::State& st)
{
    Setup& x = setup();
    const std::vector<std::string> dates = dueDates();
    // The remark condition narrows the list to the plans laid in below, so income plans with other
    // remarks stay out of the count.
    const ListQuery listed = planListQuery(QStringLiteral("收入"), QStringLiteral("收入类别"),
        { containsCondition(QStringLiteral("Remark"), QString::fromUtf8(kRemark)) });
    for (auto _ : st) {
        // Laying in the plans is preparation and stays untimed. It happens inside outer, so the
        // rollback removes them along with everything executed from them.
        st.PauseTiming();
        auto outer = std::make_unique<Transaction>();
        for (const std::string& date : dates)
            Database::run(QString::fromUtf8(kInsertPlan),
                { x.state.bookName, QStringLiteral("收入"), QString::fromStdString(date),
                    QString::fromStdString(x.category), 88.8, QString::fromStdString(x.account),
                    QString::fromStdString(x.member), QStringLiteral("否"), QString::fromUtf8(kRemark) });
        int steps = 0;
        st.ResumeTiming();
        // The callback keeps the latest progress value, so the check below also proves that
        // progress reached the last plan.
        const PlanRun run = executePlans(listed, x.state.startDate, *x.dm, [&](int done, int) { steps = done; });
        st.PauseTiming();
        if (run.executed != kDuePlans || steps != kDuePlans)
            throw std::runtime_error("not every due plan was executed: " + run.message().toStdString());
        outer.reset();
        st.ResumeTiming();
    }
    st.SetItemsProcessed(st.iterations() * kDuePlans);
}

void executeRaw(benchmark::State& st)
{
    Setup& x = setup();
    const std::vector<std::string> dates = dueDates();
    Stmt begin(x.raw, "BEGIN"), rollback(x.raw, "ROLLBACK"), insert(x.raw, kInsertPlan);
    // No date condition is needed, since every plan laid in is due. A pending income plan already
    // in the book with this remark would break the count check.
    Stmt select(x.raw,
        "SELECT ID, PType, PDate, PName, PMoney, AName, FName, Remark FROM UPlan WHERE BName = ? AND "
        "(PState = ? AND PType = ? AND instr(Remark, ?) > 0)");
    Stmt mark(x.raw, "UPDATE UPlan SET PState = ? WHERE ID = ?");
    Stmt record(x.raw, "INSERT INTO InTable (IDate, IName, IMoney, AName, FName, Remark, BName) VALUES (?, ?, ?, ?, ?, ?, ?)");
    Stmt up(x.raw, "UPDATE SAccount SET AMoney = ROUND(AMoney + ?, 2) WHERE BName = ? AND AName = ?");
    Stmt balance(x.raw, "SELECT AMoney FROM SAccount WHERE BName = ? AND AName = ? ORDER BY ID LIMIT 1");
    Stmt line(x.raw,
        "INSERT INTO UList (theDate, theType, Remark, theIn, theOut, AName, AMoney, FName, BName, theT, theID, theE) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    struct Plan {
        sqlite3_int64 id;
        std::string date, name, account, member, remark;
        double amount;
    };
    for (auto _ : st) {
        st.PauseTiming();
        begin.run();
        for (const std::string& date : dates) {
            bindPlan(insert, x, date);
            insert.run();
        }
        st.ResumeTiming();
        // The plans are read out in full first, because the loop below updates PState, the column
        // this select filters on. The text is copied since SQLite's column memory does not outlast
        // the next step.
        std::vector<Plan> plans;
        select.bindText(1, x.book).bindText(2, "否").bindText(3, "收入").bindText(4, kRemark);
        while (select.step())
            plans.push_back({ select.columnInt(0), std::string(select.columnText(2)), std::string(select.columnText(3)),
                std::string(select.columnText(5)), std::string(select.columnText(6)),
                std::string(select.columnText(7)), select.columnDouble(4) });
        select.reset();
        for (const Plan& p : plans) {
            mark.bindText(1, "是").bindInt(2, p.id);
            mark.run();
            // The balance is raised before it is read back, so each line carries the running
            // figure: from 1000.00, the first plan gives 1088.80 and the second 1177.60. ROUND
            // stops binary fractions of 88.8 from piling up.
            up.bindDouble(1, p.amount).bindText(2, x.book).bindText(3, p.account);
            up.run();
            record.bindText(1, p.date)
                .bindText(2, p.name)
                .bindDouble(3, p.amount)
                .bindText(4, p.account)
                .bindText(5, p.member)
                .bindText(6, p.remark)
                .bindText(7, x.book);
            record.run();
            // Must be read before the line is inserted, as that insert replaces the connection's
            // last row ID. The line stores it in theID, beside the table name, to point back at
            // its record.
            const sqlite3_int64 id = sqlite3_last_insert_rowid(x.raw.handle());
            balance.bindText(1, x.book).bindText(2, p.account);
            const double after = balance.step() ? balance.columnDouble(0) : 0;
            // The single step leaves the statement standing on its row, so it is reset before the
            // next plan binds it again.
            balance.reset();
            line.bindText(1, p.date)
                .bindText(2, p.name)
                .bindText(3, p.remark)
                .bindDouble(4, p.amount)
                .bindDouble(5, 0)
                .bindText(6, p.account)
                .bindDouble(7, after)
                .bindText(8, p.member)
                .bindText(9, x.book)
                .bindText(10, "InTable")
                .bindInt(11, id)
                .bindText(12, "新增");
            line.run();
        }
        st.PauseTiming();
        if (plans.size() != size_t(kDuePlans))
            throw std::runtime_error("the raw side did not find every due plan");
        rollback.run();
        st.ResumeTiming();
    }
    st.SetItemsProcessed(st.iterations() * kDuePlans);
}

// Turns an exception from setup or a body into an error on that one benchmark, so the remaining
// ones still run.
void guarded(benchmark::State& st, void (*body)(benchmark::State&))
{
    try {
        body(st);
    } catch (const std::exception& e) {
        st.SkipWithError(e.what());
    }
}

int registerAll()
{
    const std::pair<const char*, void (*)(benchmark::State&)> all[] { { "plans/save_daily_10_years/ours", saveOurs },
        { "plans/save_daily_10_years/raw", saveRaw }, { "plans/execute_10000_due/ours", executeOurs },
        { "plans/execute_10000_due/raw", executeRaw } };
    // The body is copied into the lambda because the loop variable is gone by the time the
    // benchmark runs. Five fixed iterations replace the library's own choice of count.
    for (const auto& [name, body] : all)
        benchmark::RegisterBenchmark(name, [body = body](benchmark::State& st) { guarded(st, body); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    return 0;
}

// Initialising this constant is what registers the benchmarks; nothing else here calls
// registerAll.
const int registered = registerAll();

} // namespace
