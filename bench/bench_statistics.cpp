// The income and expense statistics grouped by month over the whole large
// book (110,000 incomes and 300,000 expenses): our run beside the bare
// GROUP BY of the same two tables through the sqlite3 C API, and beside
// hledger computing the same monthly income and expense totals from the same
// records written out as an hledger journal.
//   statistics/month/{ours,raw,hledger}
// The runs use their own copy of the book with the planner's statistics
// (ANALYZE), as a book has them after a bulk load; the ratios are printed at
// the end of the run.
#include "LargeBook.h"
#include "RawSqlite.h"

#include "reports/Statistics.h"
#include "store/Amount.h"
#include "store/Database.h"

#include <benchmark/benchmark.h>

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace zqb;
using namespace zqb::bench;
namespace fs = std::filesystem;

const char* const kRawIncome
    = "SELECT substr(IDate, 1, 7), COUNT(ID), SUM(IMoney) FROM InTable WHERE BName = ? GROUP BY 1";
const char* const kRawExpense
    = "SELECT substr(ODate, 1, 7), COUNT(ID), SUM(OMoney) FROM OutTable WHERE BName = ? GROUP BY 1";

fs::path folder()
{
    const char* dir = std::getenv("ZQB_BENCH_DIR");
    return dir && *dir ? fs::path(dir) : fs::path("/tmp/zqb-bench");
}

// Seconds per iteration of each side (the best repetition), for the closing
// line; defined before the summary that prints it at exit.
std::map<std::string, double> g_seconds;

void record(const std::string& side, double perIteration)
{
    double& best = g_seconds[side];
    best = best == 0 ? perIteration : std::min(best, perIteration);
}

struct Setup {
    std::string file;    // the analysed copy
    std::string journal; // the hledger journal of the same records
    RawDb raw;
    // The monthly totals in cents of our side, to check hledger against.
    std::map<std::string, std::pair<qint64, qint64>> months;
};

void writeJournal(const RawDb& db, const std::string& path)
{
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::binary);
        // Whole cents as text: no float formatting between the two sides.
        const std::pair<const char*, const char*> sides[] = {
            { "SELECT IDate, IName, CAST(ROUND(IMoney * 100) AS INTEGER), AName FROM InTable WHERE BName = ? "
              "ORDER BY IDate, ID",
              "income" },
            { "SELECT ODate, OName, CAST(ROUND(OMoney * 100) AS INTEGER), AName FROM OutTable WHERE BName = ? "
              "ORDER BY ODate, ID",
              "expenses" },
        };
        for (const auto& [sql, root] : sides) {
            Stmt rows(db, sql);
            rows.bindText(1, kLargeBookName);
            const bool income = std::string(root) == "income";
            while (rows.step()) {
                const long long cents = rows.columnInt(2) * (income ? -1 : 1);
                const long long whole = cents < 0 ? -cents : cents;
                char amount[32];
                std::snprintf(amount, sizeof amount, "%s%lld.%02lld", cents < 0 ? "-" : "", whole / 100, whole % 100);
                out << rows.columnText(0) << ' ' << rows.columnText(1) << '\n'
                    << "    " << root << ':' << rows.columnText(1) << "  " << amount << '\n'
                    << "    assets:" << rows.columnText(3) << "\n\n";
            }
        }
        if (!out)
            throw std::runtime_error("cannot write " + partial);
    }
    fs::rename(partial, path);
}

Setup& setup()
{
    static std::unique_ptr<Setup> s;
    if (!s) {
        auto fresh = std::make_unique<Setup>();
        const fs::path large = folder() / "large.zqk";
        if (!fs::exists(large))
            throw std::runtime_error("no " + large.string() + ": run through zqb_bench's main");
        const fs::path copy = folder() / "statistics.zqk";
        const fs::path journal = folder() / "statistics.journal";
        if (!fs::exists(copy) || fs::last_write_time(copy) < fs::last_write_time(large)) {
            fs::copy_file(large, copy, fs::copy_options::overwrite_existing);
            RawDb(copy.string()).exec("ANALYZE");
            fs::remove(journal);
        }
        fresh->file = copy.string();
        fresh->journal = journal.string();
        fresh->raw = RawDb(fresh->file, SQLITE_OPEN_READONLY);
        if (!fs::exists(journal))
            writeJournal(fresh->raw, fresh->journal);
        s = std::move(fresh);
    }
    const QString name = QString::fromStdString(s->file);
    if (!Database::isOpen() || Database::fileName() != name)
        Database::open(name);
    return *s;
}

IncomeExpenseRun ours()
{
    return incomeExpenseStatistics(QString::fromUtf8(kLargeBookName), StatGrouping::Month, StatOrder::SumDesc, {},
                                   QDate(2026, 11, 20), QDate(2026, 12, 20));
}

// The two sides must do the same work: the same months, counts and sums.
void crossCheck(Setup& s)
{
    const IncomeExpenseRun run = ours();
    for (const StatGroup& g : run.income.groups)
        s.months[g.name.toStdString()].first = g.cents;
    for (const StatGroup& g : run.expense.groups)
        s.months[g.name.toStdString()].second = g.cents;
    std::map<std::string, std::pair<qint64, qint64>> raw;
    for (const auto& [sql, income] : { std::pair { kRawIncome, true }, std::pair { kRawExpense, false } }) {
        Stmt st(s.raw, sql);
        st.bindText(1, kLargeBookName);
        while (st.step())
            (income ? raw[std::string(st.columnText(0))].first : raw[std::string(st.columnText(0))].second)
                = toCents(st.columnDouble(2));
    }
    if (raw != s.months || s.months.size() < 200)
        throw std::runtime_error("our monthly statistics differ from the bare GROUP BY");
}

void oursSide(benchmark::State& st)
{
    Setup& s = setup();
    if (s.months.empty())
        crossCheck(s);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : st)
        benchmark::DoNotOptimize(ours());
    record("ours", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
                       / double(st.iterations()));
}

void rawSide(benchmark::State& st)
{
    Setup& s = setup();
    Stmt income(s.raw, kRawIncome);
    Stmt expense(s.raw, kRawExpense);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : st) {
        int groups = 0;
        for (Stmt* one : { &income, &expense }) {
            one->bindText(1, kLargeBookName);
            while (one->step())
                ++groups;
            one->reset();
        }
        benchmark::DoNotOptimize(groups);
    }
    record("raw", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
                      / double(st.iterations()));
}

// hledger's monthly balance of the income and expense roots, read back and
// compared month by month with ours.
void hledgerSide(benchmark::State& st)
{
    Setup& s = setup();
    if (s.months.empty())
        crossCheck(s);
    const QString program = QStandardPaths::findExecutable(QStringLiteral("hledger"));
    if (program.isEmpty())
        throw std::runtime_error("hledger is not installed (scripts/bench installs it)");
    const QStringList args { QStringLiteral("-f"), QString::fromStdString(s.journal), QStringLiteral("balance"),
                             QStringLiteral("-M"), QStringLiteral("--depth"), QStringLiteral("1"),
                             QStringLiteral("-O"), QStringLiteral("csv"), QStringLiteral("income"),
                             QStringLiteral("expenses") };
    QByteArray output;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : st) {
        QProcess process;
        process.start(program, args);
        if (!process.waitForFinished(600000) || process.exitCode() != 0)
            throw std::runtime_error("hledger failed: " + process.readAllStandardError().toStdString());
        output = process.readAllStandardOutput();
    }
    record("hledger", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
                          / double(st.iterations()));

    // "account","2007-01",...: income negative, expenses positive, in yuan.
    const QList<QByteArray> lines = output.split('\n');
    if (lines.size() < 3)
        throw std::runtime_error("hledger printed no table");
    const auto cells = [](const QByteArray& line) {
        QStringList out;
        for (const QByteArray& cell : line.split(','))
            out << QString::fromUtf8(cell).remove(QLatin1Char('"')).trimmed();
        return out;
    };
    const QStringList months = cells(lines.at(0));
    int checked = 0;
    for (const QByteArray& line : lines.mid(1)) {
        const QStringList row = cells(line);
        if (row.isEmpty() || (row.first() != QStringLiteral("income") && row.first() != QStringLiteral("expenses")))
            continue;
        const bool income = row.first() == QStringLiteral("income");
        for (int i = 1; i < row.size() && i < months.size(); ++i) {
            const auto found = s.months.find(months.at(i).toStdString());
            if (found == s.months.end())
                continue;
            const qint64 theirs = std::llabs(toCents(row.at(i).toDouble()));
            if (theirs != (income ? found->second.first : found->second.second))
                throw std::runtime_error("hledger's " + months.at(i).toStdString() + " differs from ours");
            ++checked;
        }
    }
    if (checked < 400)
        throw std::runtime_error("hledger's table holds too few months");
}

struct Summary {
    ~Summary()
    {
        const auto& s = g_seconds;
        const auto at = [&](const char* side) {
            const auto it = s.find(side);
            return it == s.end() ? 0.0 : it->second;
        };
        const double o = at("ours"), r = at("raw"), h = at("hledger");
        if (o <= 0)
            return;
        std::printf("\nstatistics by month over the large book: ours %.2f ms", o * 1e3);
        if (r > 0)
            std::printf(", bare GROUP BY %.2f ms (ours / bare %.2f)", r * 1e3, o / r);
        if (h > 0)
            std::printf(", hledger %.2f s (hledger / ours %.0f)", h, h / o);
        std::printf("\n");
    }
};
Summary g_summary;

int registerAll()
{
    const auto guarded = [](void (*body)(benchmark::State&)) {
        return [body](benchmark::State& st) {
            try {
                body(st);
            } catch (const std::exception& e) {
                st.SkipWithError(e.what());
            }
        };
    };
    benchmark::RegisterBenchmark("statistics/month/ours", guarded(oursSide))->UseRealTime()->Unit(
        benchmark::kMillisecond);
    benchmark::RegisterBenchmark("statistics/month/raw", guarded(rawSide))->UseRealTime()->Unit(
        benchmark::kMillisecond);
    // A run takes seconds: one each.
    benchmark::RegisterBenchmark("statistics/month/hledger", guarded(hledgerSide))
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(1);
    return 0;
}

[[maybe_unused]] const int registered = registerAll();

} // namespace
