// Opening the expense window on "全部记账" (every expense of the large book,
// 300,000 rows): what the window reads before its first screen (the first
// page of the list and the totals line) beside the bare statements of the
// same two reads; a title-click sort by each shown column (its first page:
// a sort leaves the totals line as it is); and 最后一条 after that sort: the
// first page, then every row to the end, beside the bare read of the whole
// list in that order. The bare sides read every value of every row, as the
// list keeps them.
//   record_list/OutTable/open/{ours,raw}
//   record_list/OutTable/sort_by_<column>[_desc]/{ours,raw}
//   record_list/OutTable/last_by_<column>[_desc]/{ours,raw,raw_sorted}
#include "BenchSupport.h"
#include "BareNamePage.h"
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
#include <vector>

namespace {

using namespace zqb;
using namespace zqb::bench;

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
        fresh->file = requireGeneratedFile("work.zqk").string();
        fresh->state.bookName = QString::fromUtf8(kLargeBookName);
        fresh->state.theJZPX = QStringLiteral("3"); // a new book's order: newest entry first
        fresh->raw = RawDb(fresh->file, SQLITE_OPEN_READONLY);
        registerPinyinOrder(fresh->raw.handle()); // the name order of the sorts
        s = std::move(fresh);
    }
    const QString name = QString::fromStdString(s->file);
    useShared(name.toStdString());
    return *s;
}

// The list the window shows: every expense, or sorted by one column.
ListQuery listed(const Setup& s, int sortColumn, bool ascending)
{
    const ListQuery all = recordListQuery(expenseKind(), s.state);
    return sortColumn < 0 ? all : all.sortedBy(sortColumn, ascending);
}

void ours(benchmark::State& st, int sortColumn, bool ascending, bool toLast)
{
    Setup& s = setup();
    const ListQuery query = listed(s, sortColumn, ascending);
    for (auto _ : st) {
        ListModel model;
        model.load(query, s.state.bookName);
        if (sortColumn < 0)
            benchmark::DoNotOptimize(recordTotals(expenseKind(), query, s.state.bookName));
        if (toLast)
            model.fetchAll(); // what the navigator's 最后一条 does
        benchmark::DoNotOptimize(model.value(model.rowCount() - 1, 0));
        st.counters["rows"] = model.rowCount();
    }
}

// The bare reads of the same rows: the first page (by its names in a name
// order, else one statement; or every row in one statement) in the list's
// order, and the totals line when the window opens. `sorted`: every row
// in table order, sorted once (no index on the first key), the faster way to
// the whole list when that index is unrelated to entry order.
void rawRead(benchmark::State& st, int sortColumn, bool ascending, bool toLast, bool sorted)
{
    Setup& s = setup();
    ListQuery query = listed(s, sortColumn, ascending);
    if (sorted)
        query.order = QLatin1Char('+') + query.order;
    // No index serves a sort by remark and the book holds nearly every row:
    // its first page is best read by going through the table, not by the book
    // index row by row (the program does the same).
    if (!toLast && sortColumn >= 0 && query.columns.at(sortColumn).kind == Column::Text)
        query.scanTable = true;
    Stmt page(s.raw, (query.selectSql() + (toLast ? QString() : QStringLiteral(" LIMIT 500"))).toStdString());
    std::unique_ptr<BareNamePage> names;
    if (!toLast && !query.nameOrder.isEmpty())
        names = std::make_unique<BareNamePage>(s.raw, query, 500);
    Stmt totals(s.raw, "SELECT COUNT(*), SUM(OMoney) FROM OutTable WHERE BName = ?");
    for (auto _ : st) {
        int rows = 0;
        size_t seen = 0;
        if (names)
            rows = names->run(kLargeBookName);
        else {
            page.bindText(1, kLargeBookName);
            while (page.step()) {
                seen += page.readRow();
                ++rows;
            }
            page.reset();
        }
        benchmark::DoNotOptimize(seen);
        if (sortColumn < 0) {
            totals.bindText(1, kLargeBookName);
            totals.step();
            benchmark::DoNotOptimize(totals.columnDouble(1));
            totals.reset();
        }
        benchmark::DoNotOptimize(rows);
        st.counters["rows"] = rows;
    }
}

void raw(benchmark::State& st, int sortColumn, bool ascending, bool toLast)
{
    rawRead(st, sortColumn, ascending, toLast, false);
}

void rawSorted(benchmark::State& st, int sortColumn, bool ascending, bool toLast)
{
    rawRead(st, sortColumn, ascending, toLast, true);
}

int registerAll()
{
    struct Case {
        std::string name;
        int column;
        bool ascending;
        bool toLast;
    };
    std::vector<Case> cases { { "open", -1, true, false } };
    // The shown columns of the expense list: 日期, 支出类别, 金额, 账户名称, 家庭成员, 备注.
    const std::pair<int, const char*> columns[]
        = { { 2, "date" }, { 3, "category" }, { 4, "amount" }, { 5, "account" }, { 6, "member" }, { 7, "remark" } };
    for (const auto& [column, word] : columns)
        for (const bool ascending : { true, false })
            for (const bool toLast : { false, true })
                cases.push_back({ std::string(toLast ? "last_by_" : "sort_by_") + word + (ascending ? "" : "_desc"),
                    column, ascending, toLast });
    for (const Case& c : cases) {
        const std::string stem = "record_list/OutTable/" + c.name;
        using Body = void (*)(benchmark::State&, int, bool, bool);
        std::vector<std::pair<const char*, Body>> sides { { "/ours", ours }, { "/raw", raw } };
        if (c.toLast)
            sides.push_back({ "/raw_sorted", rawSorted });
        for (const auto& [side, body] : sides) {
            auto* b = benchmark::RegisterBenchmark((stem + side).c_str(), [body = body, c](benchmark::State& st) {
                try {
                    body(st, c.column, c.ascending, c.toLast);
                } catch (const std::exception& e) {
                    st.SkipWithError(e.what());
                }
            });
            b->UseRealTime()->Unit(benchmark::kMillisecond);
            // A whole list takes up to a second: a few runs.
            if (c.toLast)
                b->Iterations(1)->Repetitions(3);
        }
    }
    return 0;
}

[[maybe_unused]] const int registered = registerAll();

} // namespace
