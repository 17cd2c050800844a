// The query windows' "查询" on the large book: what a run reads before its
// first screen (the first page of the list and the totals line) beside the
// bare statements of the same two reads through the sqlite3 C API.
//   queries/<window>/month/{ours,raw}    the window's defaults: the last month
//   queries/TfrmP_Out/all*/{ours,raw}    every expense of the book (300,000
//                                        rows match) in three sort orders
// The runs use their own copy of the book, not analysed; the ratios and the
// first-screen times are printed at the end of the run.
#include "BenchSupport.h"
#include "BareNamePage.h"
#include "LargeBook.h"
#include "RawSqlite.h"

#include "reports/Queries.h"
#include "store/Database.h"
#include "store/ui/BookGrid.h"

#include <schema_text.h>

#include <benchmark/benchmark.h>

#include <QLocale>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace zqb;
using namespace zqb::bench;
namespace fs = std::filesystem;

fs::path folder()
{
    return benchFolder();
}

// Every index of the schema, as "CREATE INDEX IF NOT EXISTS ...".
std::vector<std::string> schemaIndexes()
{
    std::vector<std::string> out;
    for (const QString& line : QString::fromUtf8(kSchemaText).split(QLatin1Char('\n'))) {
        QString sql = line.trimmed();
        if (!sql.startsWith(QLatin1String("CREATE INDEX")) && !sql.startsWith(QLatin1String("CREATE UNIQUE INDEX")))
            continue;
        sql.replace(QStringLiteral("INDEX "), QStringLiteral("INDEX IF NOT EXISTS "));
        out.push_back(sql.toStdString());
    }
    return out;
}

struct Setup {
    std::string file;
    RawDb raw;
};

Setup& setup()
{
    static std::unique_ptr<Setup> s;
    if (!s) {
        auto fresh = std::make_unique<Setup>();
        const fs::path large = requireGeneratedFile("large.zqk");
        const fs::path copy = folder() / "queries.zqk";
        const bool fresh_copy = !fs::exists(copy) || fs::last_write_time(copy) < fs::last_write_time(large);
        if (fresh_copy)
            fs::copy_file(large, copy, fs::copy_options::overwrite_existing);
        {
            // The cached book (or an older copy) may predate an index of the
            // schema. No planner statistics: a user's book never has them.
            RawDb db(copy.string());
            for (const std::string& sql : schemaIndexes())
                db.exec(sql.c_str());
            db.exec("DROP TABLE IF EXISTS sqlite_stat1; DROP TABLE IF EXISTS sqlite_stat4");
        }
        fresh->file = copy.string();
        fresh->raw = RawDb(fresh->file, SQLITE_OPEN_READONLY);
        // The program's name order on the raw connection too, so both sides
        // run the very same statements.
        registerPinyinOrder(fresh->raw.handle());
        s = std::move(fresh);
    }
    const QString name = QString::fromStdString(s->file);
    useShared(name.toStdString());
    return *s;
}

struct Case {
    std::string name;
    const QuerySpec* spec;
    bool month = true; // the window's date box over the last month; else no box
    QString sort;
    bool descending = false;
};

QList<Condition> conditionsOf(const Case& c)
{
    QList<Condition> out;
    if (!c.month)
        return out;
    for (const FilterSpec& f : c.spec->filters)
        if (f.kind == FilterSpec::DateRange && f.ticked)
            out << filterCondition(f, QStringLiteral("2026-11-20"), QStringLiteral("2026-12-20"));
    return out;
}

const QString& book()
{
    static const QString name = QString::fromUtf8(kLargeBookName);
    return name;
}

void record(const Case& c, const char* side, std::chrono::steady_clock::time_point start, benchmark::State& st);

void ours(benchmark::State& st, const Case& c)
{
    setup();
    const QList<Condition> conditions = conditionsOf(c);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : st) {
        ListModel model;
        model.load(queryList(*c.spec, conditions, c.sort, c.descending), book());
        benchmark::DoNotOptimize(queryTotals(*c.spec, conditions, book()));
        benchmark::DoNotOptimize(model.rowCount());
    }
    record(c, "ours", start, st);
}

// The statements ours runs, with the same values, prepared once; a list in
// the order of a name column reads its first page by its names.
void raw(benchmark::State& st, const Case& c)
{
    Setup& s = setup();
    const QList<Condition> conditions = conditionsOf(c);
    const ListQuery list = queryList(*c.spec, conditions, c.sort, c.descending);
    ListQuery sums = c.spec->base.filtered(conditions);
    sums.columns = { Column { QStringLiteral("笔数"), QStringLiteral("COUNT(*)") } };
    for (const Column& sum : c.spec->sums)
        sums.columns << Column { sum.caption,
                                 QStringLiteral("SUM(CAST(ROUND(%1 * 100) AS INTEGER))").arg(sum.expression) };
    Stmt page(s.raw, (list.selectSql() + QStringLiteral(" LIMIT 500 OFFSET 0")).toStdString());
    // A name order over the whole table: its first page by its names.
    std::unique_ptr<BareNamePage> names;
    if (!list.nameOrder.isEmpty() && list.where.isEmpty() && !list.from.contains(QLatin1Char(' ')))
        names = std::make_unique<BareNamePage>(s.raw, list, 500);
    Stmt totals(s.raw, sums.selectSql().toStdString());
    std::vector<std::string> values;
    for (const QVariant& v : list.values(book()))
        values.push_back(v.toString().toStdString());
    const auto bind = [&](Stmt& stmt) {
        for (size_t i = 0; i < values.size(); ++i)
            stmt.bindText(int(i + 1), values[i]);
    };
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : st) {
        int rows = 0;
        if (names)
            rows = names->run(values.front());
        else {
            bind(page);
            while (page.step()) {
                for (int col = 0; col < list.columns.size(); ++col)
                    benchmark::DoNotOptimize(page.columnText(col));
                ++rows;
            }
            page.reset();
        }
        bind(totals);
        totals.step();
        benchmark::DoNotOptimize(totals.columnInt(1));
        totals.reset();
        benchmark::DoNotOptimize(rows);
    }
    record(c, "raw", start, st);
}

std::vector<Case> cases()
{
    std::vector<Case> out;
    for (const QuerySpec* spec : reports::allQueries()) {
        const QString sort = spec->sorts.isEmpty() ? QString() : spec->sorts.first().caption;
        out.push_back({ spec->objectName.toStdString() + "/month", spec, true, sort });
    }
    const QuerySpec* expense = &reports::expenseQuery();
    out.push_back({ "TfrmP_Out/all", expense, false, QStringLiteral("日期") });
    out.push_back({ "TfrmP_Out/all_amount_desc", expense, false, QStringLiteral("金额"), true });
    out.push_back({ "TfrmP_Out/all_category", expense, false, QStringLiteral("支出类别") });
    out.push_back({ "TfrmP_Out/all_member_desc", expense, false, QStringLiteral("家庭成员"), true });
    return out;
}

// Best seconds per iteration of each side, for the closing table.
std::map<std::string, std::map<std::string, double>> g_seconds;

void record(const Case& c, const char* side, std::chrono::steady_clock::time_point start, benchmark::State& st)
{
    if (st.iterations() == 0)
        return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()
                           / double(st.iterations());
    double& best = g_seconds[c.name][side];
    best = best == 0 ? seconds : std::min(best, seconds);
}

struct Summary {
    ~Summary()
    {
        if (g_seconds.empty())
            return;
        std::printf("\nquery window run (first page + totals) | ours ms | raw ms | ratio\n");
        for (const auto& [name, sides] : g_seconds) {
            const auto o = sides.find("ours"), r = sides.find("raw");
            if (o == sides.end() || r == sides.end() || r->second <= 0)
                continue;
            std::printf("%-40s | %8.2f | %8.2f | %5.2f\n", name.c_str(), o->second * 1e3, r->second * 1e3,
                        o->second / r->second);
        }
    }
};
const Summary g_summary;

int registerAll()
{
    for (const Case& c : cases()) {
        using Body = void (*)(benchmark::State&, const Case&);
        const std::pair<const char*, Body> sides[] = { { "/ours", ours }, { "/raw", raw } };
        for (const auto& [side, body] : sides)
            benchmark::RegisterBenchmark(("queries/" + c.name + side).c_str(),
                                         [body = body, c](benchmark::State& st) {
                                             try {
                                                 body(st, c);
                                             } catch (const std::exception& e) {
                                                 st.SkipWithError(e.what());
                                             }
                                         })
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
    }
    return 0;
}

[[maybe_unused]] const int registered = registerAll();

} // namespace
