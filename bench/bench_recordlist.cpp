// Opening the expense window on "全部记账" (every expense of the large book,
// about 490,000 rows): what the window reads before its first screen (the
// first page of the list and the totals line) beside the bare statements of
// the same two reads; and a title-click sort of the whole list.
//   record_list/OutTable/open/{ours,raw}
//   record_list/OutTable/sort_by_date/{ours,raw}
#include "LargeBook.h"
#include "RawSqlite.h"

#include "ledger/RecordKind.h"
#include "store/Database.h"
#include "store/ui/BookGrid.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace zqb;
using namespace zqb::bench;

std::string workFile()
{
    const char* folder = std::getenv("ZQB_BENCH_DIR");
    return (std::filesystem::path(folder && *folder ? folder : "/tmp/zqb-bench") / "work.zqk").string();
}

struct Setup {
    std::string file;
    BookState state;
    RawDb raw;
};

Setup& setup()
{
    static std::unique_ptr<Setup> s;
    if (!s) {
        auto fresh = std::make_unique<Setup>();
        fresh->file = workFile();
        if (!std::filesystem::exists(fresh->file))
            throw std::runtime_error("no " + fresh->file + ": run through zqb_bench's main");
        fresh->state.bookName = QString::fromUtf8(kLargeBookName);
        fresh->state.theJZPX = QStringLiteral("3"); // a new book's order: newest entry first
        fresh->raw = RawDb(fresh->file, SQLITE_OPEN_READONLY);
        s = std::move(fresh);
    }
    const QString name = QString::fromStdString(s->file);
    if (!Database::isOpen() || Database::fileName() != name)
        Database::open(name);
    return *s;
}

// The list the window shows: every expense, or sorted by one column.
ListQuery listed(const Setup& s, int sortColumn)
{
    const ListQuery all = recordListQuery(expenseKind(), s.state);
    return sortColumn < 0 ? all : all.sortedBy(sortColumn, true);
}

void ours(benchmark::State& st, int sortColumn)
{
    Setup& s = setup();
    const ListQuery query = listed(s, sortColumn);
    for (auto _ : st) {
        ListModel model;
        model.load(query, s.state.bookName);
        benchmark::DoNotOptimize(recordTotals(expenseKind(), query, s.state.bookName));
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void raw(benchmark::State& st, int sortColumn)
{
    Setup& s = setup();
    const ListQuery query = listed(s, sortColumn);
    Stmt page(s.raw, (query.selectSql() + QStringLiteral(" LIMIT 500")).toStdString());
    Stmt totals(s.raw, "SELECT COUNT(*), SUM(OMoney) FROM OutTable WHERE BName = ?");
    for (auto _ : st) {
        page.bindText(1, kLargeBookName);
        int rows = 0;
        while (page.step())
            ++rows;
        page.reset();
        totals.bindText(1, kLargeBookName);
        totals.step();
        benchmark::DoNotOptimize(totals.columnDouble(1));
        totals.reset();
        benchmark::DoNotOptimize(rows);
    }
}

int registerAll()
{
    const std::pair<const char*, int> cases[] = { { "open", -1 }, { "sort_by_date", 2 } };
    for (const auto& [name, column] : cases) {
        const std::string stem = std::string("record_list/OutTable/") + name;
        using Body = void (*)(benchmark::State&, int);
        const std::pair<const char*, Body> sides[] = { { "/ours", ours }, { "/raw", raw } };
        for (const auto& [side, body] : sides)
            benchmark::RegisterBenchmark((stem + side).c_str(),
                                         [body = body, column = column](benchmark::State& st) {
                                             try {
                                                 body(st, column);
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
