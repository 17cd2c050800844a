// The monthly report over the large book's 240 months, the monthly cross-tab
// of its expense categories and the analysis by month, each beside the
// single best bare statement for the same answer; and the monthly balance of
// the same records written as an hledger journal (`hledger balance -M`).
//   reports/month_240/{ours,raw}   whole run: SZTable refilled, rolled back;
//                                  raw: the month sums in one statement per
//                                  table, made of the day sums in index order
//   reports/month_240/raw_days     the day sums bare, added up per month here
//   reports/crosstab_out_type/{ours,raw}
//   reports/analysis_out_month/{ours,raw}
//   reports/hledger_balance_M      the journal of the same income and expenses
#include "BenchSupport.h"
#include "LargeBook.h"
#include "RawSqlite.h"

#include "reports/Analysis.h"
#include "reports/CrossTab.h"
#include "reports/Reports.h"
#include "store/Database.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

using namespace zqb;
using namespace zqb::bench;

std::string benchDir()
{
    return benchFolder().string();
}

struct Setup {
    std::string file;
    QString book;
    RawDb raw;
};

Setup& setup()
{
    static std::unique_ptr<Setup> s;
    if (!s) {
        auto fresh = std::make_unique<Setup>();
        fresh->file = requireGeneratedFile("work.zqk").string();
        fresh->book = QString::fromUtf8(kLargeBookName);
        fresh->raw = RawDb(fresh->file, SQLITE_OPEN_READONLY);
        s = std::move(fresh);
    }
    const QString name = QString::fromStdString(s->file);
    useShared(name.toStdString());
    return *s;
}

const QDate kFrom(2007, 1, 1);
const QDate kTo(2026, 12, 31); // 240 months

void monthOurs(benchmark::State& st)
{
    Setup& s = setup();
    for (auto _ : st) {
        Transaction transaction; // rolled back: the cached book stays as it is
        fillSZTable(PeriodKind::Month, kFrom, kTo, {}, s.book);
        benchmark::DoNotOptimize(readSZTable().size());
    }
}

// The two tables' sums of the whole range, every row stepped through.
void stepBoth(benchmark::State& st, Stmt& in, Stmt& out)
{
    for (auto _ : st) {
        int rows = 0;
        for (Stmt* stmt : { &in, &out }) {
            stmt->bindText(1, kLargeBookName).bindText(2, "2007-01").bindText(3, "2027-01");
            while (stmt->step())
                ++rows;
            stmt->reset();
        }
        benchmark::DoNotOptimize(rows);
    }
}

// The best single statement per table: the month sums of the range, made of
// the day sums read in the order of the (book, date) index, so a few
// thousand days are sorted instead of every record.
void monthRaw(benchmark::State& st)
{
    Setup& s = setup();
    Stmt in(s.raw, "SELECT substr(d, 1, 7), SUM(s), SUM(n) FROM (SELECT IDate AS d, SUM(IMoney) AS s, COUNT(*) AS n "
                   "FROM InTable WHERE BName = ? AND IDate >= ? AND IDate < ? GROUP BY IDate) GROUP BY 1");
    Stmt out(s.raw, "SELECT substr(d, 1, 7), SUM(s), SUM(n) FROM (SELECT ODate AS d, SUM(OMoney) AS s, COUNT(*) AS n "
                    "FROM OutTable WHERE BName = ? AND ODate >= ? AND ODate < ? GROUP BY ODate) GROUP BY 1");
    stepBoth(st, in, out);
}

// Our statements bare: the day sums of the range, added up per month here.
void monthRawDays(benchmark::State& st)
{
    Setup& s = setup();
    Stmt in(s.raw, "SELECT IDate, SUM(IMoney), COUNT(*) FROM InTable WHERE BName = ? AND IDate >= ? AND IDate < ? "
                   "GROUP BY IDate");
    Stmt out(s.raw, "SELECT ODate, SUM(OMoney), COUNT(*) FROM OutTable WHERE BName = ? AND ODate >= ? "
                    "AND ODate < ? GROUP BY ODate");
    for (auto _ : st) {
        std::map<std::string, std::pair<double, sqlite3_int64>> months;
        for (Stmt* stmt : { &in, &out }) {
            stmt->bindText(1, kLargeBookName).bindText(2, "2007-01").bindText(3, "2027-01");
            std::pair<double, sqlite3_int64>* into = nullptr;
            std::string current;
            while (stmt->step()) {
                const std::string_view day = stmt->columnText(0);
                if (!into || day.substr(0, 7) != current) {
                    current = std::string(day.substr(0, 7));
                    into = &months[current];
                }
                into->first += stmt->columnDouble(1);
                into->second += stmt->columnInt(2);
            }
            stmt->reset();
        }
        benchmark::DoNotOptimize(months.size());
    }
}

void crossOurs(benchmark::State& st)
{
    Setup& s = setup();
    std::size_t groups = 0, months = 0;
    for (auto _ : st) {
        const CrossTab table = crossTab(crossOutType(), s.book);
        const ExcelReport report = crossTabReport(crossOutType(), table, s.book, {});
        groups = table.groups.size();
        months = table.months.size();
        benchmark::DoNotOptimize(report.rows.size());
    }
    st.counters["months"] = double(months);
    st.counters["groups"] = double(groups);
}

void crossRaw(benchmark::State& st)
{
    Setup& s = setup();
    Stmt cells(s.raw, "SELECT substr(ODate, 1, 7), OName, SUM(OMoney) FROM OutTable WHERE BName = ? GROUP BY 1, 2");
    for (auto _ : st) {
        cells.bindText(1, kLargeBookName);
        int rows = 0;
        while (cells.step())
            ++rows;
        cells.reset();
        benchmark::DoNotOptimize(rows);
    }
}

void analysisOurs(benchmark::State& st)
{
    Setup& s = setup();
    for (auto _ : st)
        benchmark::DoNotOptimize(analyse(expenseAnalysis(), Grouping::Month, {}, s.book).rows.size());
}

void analysisRaw(benchmark::State& st)
{
    Setup& s = setup();
    // The month sums made of the day sums in index order, as ours reads them.
    Stmt sums(s.raw, "SELECT substr(d, 1, 7), SUM(s) FROM (SELECT ODate AS d, SUM(OMoney) AS s FROM OutTable "
                     "WHERE BName = ? GROUP BY ODate) GROUP BY 1 ORDER BY 1");
    for (auto _ : st) {
        sums.bindText(1, kLargeBookName);
        int rows = 0;
        while (sums.step())
            ++rows;
        sums.reset();
        benchmark::DoNotOptimize(rows);
    }
}

// The book's income and expenses as journal entries: each against the
// account it was booked to.
std::string journalFile(Setup& s)
{
    const std::string path = (std::filesystem::path(benchDir()) / "large.journal").string();
    if (std::filesystem::exists(path))
        return path;
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial);
        Stmt records(s.raw, "SELECT IDate AS d, '收入:' || IName, -IMoney, AName FROM InTable WHERE BName = ? "
                            "UNION ALL SELECT ODate, '支出:' || OName, OMoney, AName FROM OutTable WHERE BName = ? "
                            "ORDER BY 1");
        records.bindText(1, kLargeBookName).bindText(2, kLargeBookName);
        char amount[32];
        while (records.step()) {
            std::snprintf(amount, sizeof amount, "%.2f", records.columnDouble(2));
            out << records.columnText(0) << " *\n    " << records.columnText(1) << "  " << amount << "\n    资产:"
                << records.columnText(3) << "\n\n";
        }
    }
    std::filesystem::rename(partial, path);
    return path;
}

void hledgerBalance(benchmark::State& st)
{
    Setup& s = setup();
    const std::string journal = journalFile(s);
    const std::string command = "hledger -f '" + journal + "' balance -M > /dev/null 2>&1";
    for (auto _ : st) {
        if (std::system(command.c_str()) != 0) {
            st.SkipWithError("hledger failed (is it installed?)");
            break;
        }
    }
}

int registerAll()
{
    using Body = void (*)(benchmark::State&);
    const std::pair<const char*, Body> cases[] = {
        { "reports/month_240/ours", monthOurs },           { "reports/month_240/raw", monthRaw },
        { "reports/month_240/raw_days", monthRawDays },
        { "reports/crosstab_out_type/ours", crossOurs },   { "reports/crosstab_out_type/raw", crossRaw },
        { "reports/analysis_out_month/ours", analysisOurs }, { "reports/analysis_out_month/raw", analysisRaw },
    };
    for (const auto& [name, body] : cases)
        benchmark::RegisterBenchmark(name,
                                     guarded(body))
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    // Many seconds a run: once is enough.
    benchmark::RegisterBenchmark("reports/hledger_balance_M",
                                 [](benchmark::State& st) {
                                     try {
                                         hledgerBalance(st);
                                     } catch (const std::exception& e) {
                                         st.SkipWithError(e.what());
                                     }
                                 })
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(1)
        ->Unit(benchmark::kMillisecond);
    return 0;
}

[[maybe_unused]] const int registered = registerAll();

} // namespace
