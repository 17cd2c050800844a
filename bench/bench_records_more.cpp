// Three more figures of the record windows:
//   ledger/OutTable/delete_month/rolled_back/{ours,raw}
//       "全部删除" under "本月记账" (every expense of 2026-12 of the large book)
//       through removeListed, beside the bare statements of the same work; both
//       in one transaction that is rolled back, so the book stays as it is.
//   select_com_5000/per_key/{ours,raw}
//       a drop-down narrowed as the user types, one mySelectCom per key, on a
//       small fresh database whose expense-category list holds 5,000 entries.
//   record_list/OutTable/scroll_to_end/{memory,raw}
//       the expense window's whole list ("全部记账") loaded and scrolled to its
//       last row; the process's VmRSS and VmHWM and the heap the list holds,
//       in MB, as counters. raw: the same rows and their values read by one
//       bare statement.
#include "BenchSupport.h"
#include "LargeBook.h"
#include "RawSqlite.h"
#include "schema_text.h"

#include "ledger/Ledger.h"
#include "store/Database.h"
#include "store/IMCode.h"
#include "store/DataModule.h"
#include "store/ui/BookGrid.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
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

std::string workFile()
{
    return (folder() / "work.zqk").string();
}

template <class Body> void guarded(benchmark::State& st, Body body)
{
    try {
        body(st);
    } catch (const std::exception& e) {
        st.SkipWithError(e.what());
    }
}

// ---- delete all of one month ------------------------------------------------

struct MonthSetup {
    BookState state;
    FixedClock clock;
    std::unique_ptr<DataModule> dm;
    ListQuery listed;
    RawDb raw;
    std::string book = kLargeBookName;
    std::string month, monthEnd;
};

MonthSetup& monthSetup()
{
    static std::unique_ptr<MonthSetup> s;
    if (!s) {
        requireGeneratedFile("work.zqk");
        useShared(workFile());
        auto fresh = std::make_unique<MonthSetup>();
        fresh->state.bookName = QString::fromUtf8(kLargeBookName);
        fresh->state.startDate = QStringLiteral("2026-12-20");
        fresh->state.theJZPX = QStringLiteral("3"); // a new book's order: newest entry first
        fresh->dm = std::make_unique<DataModule>(fresh->state, fresh->clock);
        fresh->listed = recordListQuery(expenseKind(), fresh->state, thisMonthFilter(expenseKind(), fresh->clock.today()));
        const QVariantList values = fresh->listed.values(fresh->state.bookName);
        if (values.size() != 3)
            throw std::runtime_error("the month filter's values changed");
        fresh->month = values[1].toString().toStdString();
        fresh->monthEnd = values[2].toString().toStdString();
        fresh->raw = RawDb(workFile());
        fresh->raw.exec("PRAGMA foreign_keys = OFF; PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; "
                        "PRAGMA secure_delete = ON");
        s = std::move(fresh);
    }
    useShared(workFile());
    return *s;
}

void deleteMonthOurs(benchmark::State& st)
{
    MonthSetup& x = monthSetup();
    int rows = 0;
    for (auto _ : st) {
        Transaction outer; // never committed: the book stays as it was
        int told = 0;
        rows = removeListed(expenseKind(), x.listed, *x.dm, [&told](int done, int) { told = done; });
        benchmark::DoNotOptimize(told);
    }
    st.counters["rows"] = rows;
}

void deleteMonthRaw(benchmark::State& st)
{
    MonthSetup& x = monthSetup();
    const std::string order = x.listed.order.toStdString();
    Stmt begin(x.raw, "BEGIN"), rollback(x.raw, "ROLLBACK");
    Stmt select(x.raw,
        "SELECT ID, ODate, OName, OMoney, AName, FName, Remark FROM OutTable WHERE BName = ? AND ("
            + x.listed.where.toStdString() + ")" + (order.empty() ? "" : " ORDER BY " + order));
    Stmt up(x.raw, "UPDATE SAccount SET AMoney = ROUND(AMoney + ?, 2) WHERE BName = ? AND AName = ?");
    Stmt balance(x.raw, "SELECT AMoney FROM SAccount WHERE BName = ? AND AName = ? ORDER BY ID LIMIT 1");
    Stmt line(x.raw,
        "INSERT INTO UList (theDate, theType, Remark, theIn, theOut, AName, AMoney, FName, BName, theT, theID, theE) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Stmt remove(x.raw, "DELETE FROM OutTable WHERE ID = ?");
    struct Row {
        sqlite3_int64 id;
        std::string date, category;
        double amount;
        std::string account, member, remark;
    };
    std::vector<Row> rows;
    for (auto _ : st) {
        begin.run();
        rows.clear();
        select.bindText(1, x.book).bindText(2, x.month).bindText(3, x.monthEnd);
        while (select.step())
            rows.push_back({ select.columnInt(0), std::string(select.columnText(1)), std::string(select.columnText(2)),
                select.columnDouble(3), std::string(select.columnText(4)), std::string(select.columnText(5)),
                std::string(select.columnText(6)) });
        select.reset();
        for (const Row& r : rows) {
            up.bindDouble(1, r.amount).bindText(2, x.book).bindText(3, r.account).run();
            balance.bindText(1, x.book).bindText(2, r.account);
            const double after = balance.step() ? balance.columnDouble(0) : 0.0;
            balance.reset();
            line.bindText(1, r.date).bindText(2, r.category).bindText(3, r.remark).bindDouble(4, r.amount);
            line.bindDouble(5, 0).bindText(6, r.account).bindDouble(7, after).bindText(8, r.member);
            line.bindText(9, x.book).bindText(10, "OutTable").bindInt(11, r.id).bindText(12, "删除").run();
            remove.bindInt(1, r.id).run();
        }
        rollback.run();
    }
    st.counters["rows"] = static_cast<double>(rows.size());
}

// ---- narrowing a drop-down --------------------------------------------------

constexpr int kEntries = 5000;
constexpr const char* kPickBook = "我家";

struct PickSetup {
    std::string file;
    BookState state;
    FixedClock clock;
    std::unique_ptr<DataModule> dm;
    std::vector<QString> keys; // each text as it stands after one more key
    std::vector<std::string> rawKeys;
    RawDb raw;
};

// A fresh database from the schema with kEntries enabled expense categories,
// and the texts of typing five of them (spread over the list) key by key, by
// their pinyin initials and by their characters.
PickSetup& pickSetup()
{
    static std::unique_ptr<PickSetup> s;
    if (!s) {
        auto fresh = std::make_unique<PickSetup>();
        fresh->file = (folder() / "select-5000.zqk").string();
        if (Database::isOpen() && Database::fileName() == QString::fromStdString(fresh->file))
            Database::close();
        fs::remove(fresh->file);
        fs::remove(fresh->file + "-journal");
        const std::vector<QString> names = sampleNames(kEntries, 7);
        {
            RawDb db(fresh->file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            db.exec(kSchemaText);
            db.exec("BEGIN");
            Stmt book(db, "INSERT INTO SBook (BName) VALUES (?)");
            book.bindText(1, kPickBook).run();
            Stmt entry(db, "INSERT INTO OutD (OName, thePY, BName, theState) VALUES (?, ?, ?, '启用')");
            for (int i = 0; i < kEntries; ++i) {
                // Numbered, so that every name is its own entry.
                const std::string name = (names[std::size_t(i)] + QString::number(i)).toStdString();
                const std::string py = RetPY(QString::fromStdString(name)).toStdString();
                entry.bindText(1, name).bindText(2, py).bindText(3, kPickBook).run();
            }
            db.exec("COMMIT");
        }
        fresh->state.bookName = QString::fromUtf8(kPickBook);
        fresh->dm = std::make_unique<DataModule>(fresh->state, fresh->clock);
        for (int i : { 499, 1499, 2499, 3499, 4999 }) {
            const QString name = names[std::size_t(i)] + QString::number(i);
            const QString py = RetPY(name);
            for (const QString& whole : { py, name })
                for (qsizetype n = 1; n <= whole.size(); ++n)
                    fresh->keys.push_back(whole.left(n));
        }
        for (const QString& key : fresh->keys)
            fresh->rawKeys.push_back(key.toUpper().toStdString()); // as the typed text is passed
        fresh->raw = RawDb(fresh->file, SQLITE_OPEN_READONLY);
        s = std::move(fresh);
    }
    useShared(s->file);
    return *s;
}

void pickOurs(benchmark::State& st)
{
    PickSetup& x = pickSetup();
    std::size_t i = 0, single = 0;
    for (auto _ : st) {
        const QString& key = x.keys[i++ % x.keys.size()];
        const QString found = x.dm->mySelectCom(key, PickKind::OutType);
        single += found != key;
    }
    st.counters["keys"] = static_cast<double>(x.keys.size());
    st.counters["entries"] = kEntries;
    st.counters["narrowed_share"] = i ? double(single) / double(i) : 0.0;
}

void pickRaw(benchmark::State& st)
{
    PickSetup& x = pickSetup();
    Stmt select(x.raw,
        "SELECT OName FROM OutD WHERE BName = ? AND theState = '启用' AND (instr(upper(OName), ?) > 0 OR "
        "instr(upper(thePY), ?) > 0) LIMIT 2");
    std::size_t i = 0;
    for (auto _ : st) {
        const std::string& key = x.rawKeys[i++ % x.rawKeys.size()];
        select.bindText(1, kPickBook).bindText(2, key).bindText(3, key);
        int found = 0;
        while (select.step())
            ++found;
        select.reset();
        benchmark::DoNotOptimize(found);
    }
}

// ---- memory of the whole expense list ---------------------------------------

double statusMegabytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::strlen(key))) / 1024.0;
    return 0;
}

// The heap in use: the figure a list adds whatever the set-up of the other
// benchmarks left in the process (freed memory is reused before RSS grows).
double heapMegabytes()
{
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

void scrollToEnd(benchmark::State& st)
{
    useShared(workFile());
    BookState state;
    state.bookName = QString::fromUtf8(kLargeBookName);
    state.theJZPX = QStringLiteral("3");
    const ListQuery all = recordListQuery(expenseKind(), state);
    double before = 0, rss = 0, hwm = 0, heapBefore = 0, heap = 0;
    int rows = 0;
    for (auto _ : st) {
        std::ofstream("/proc/self/clear_refs") << "5"; // the peak from here on
        before = statusMegabytes("VmRSS:");
        heapBefore = heapMegabytes();
        ListModel model;
        model.load(all, state.bookName);
        benchmark::DoNotOptimize(recordTotals(expenseKind(), all, state.bookName));
        // What the grid does when the user scrolls down to the last row.
        while (model.canFetchMore({}))
            model.fetchMore({});
        rows = model.rowCount();
        benchmark::DoNotOptimize(model.data(model.index(rows - 1, 0)));
        rss = statusMegabytes("VmRSS:");
        hwm = statusMegabytes("VmHWM:");
        heap = heapMegabytes();
    }
    st.counters["rows"] = rows;
    st.counters["VmRSS_before_MB"] = before;
    st.counters["VmRSS_MB"] = rss;
    st.counters["VmHWM_MB"] = hwm;
    st.counters["added_MB"] = rss - before;
    st.counters["list_heap_MB"] = heap - heapBefore;
}

void scrollToEndRaw(benchmark::State& st)
{
    BookState state;
    state.bookName = QString::fromUtf8(kLargeBookName);
    state.theJZPX = QStringLiteral("3");
    const ListQuery all = recordListQuery(expenseKind(), state);
    RawDb raw(workFile(), SQLITE_OPEN_READONLY);
    Stmt list(raw, all.selectSql().toStdString());
    int rows = 0;
    for (auto _ : st) {
        list.bindText(1, kLargeBookName);
        rows = 0;
        size_t seen = 0;
        while (list.step()) {
            seen += list.readRow();
            ++rows;
        }
        list.reset();
        benchmark::DoNotOptimize(seen);
    }
    st.counters["rows"] = rows;
}

int registerAll()
{
    benchmark::RegisterBenchmark("ledger/OutTable/delete_month/rolled_back/ours",
        [](benchmark::State& st) { guarded(st, deleteMonthOurs); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ledger/OutTable/delete_month/rolled_back/raw",
        [](benchmark::State& st) { guarded(st, deleteMonthRaw); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("select_com_5000/per_key/ours", [](benchmark::State& st) { guarded(st, pickOurs); })
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("select_com_5000/per_key/raw", [](benchmark::State& st) { guarded(st, pickRaw); })
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("record_list/OutTable/scroll_to_end/ours",
        [](benchmark::State& st) { guarded(st, scrollToEnd); })
        ->UseRealTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("record_list/OutTable/scroll_to_end/raw",
        [](benchmark::State& st) { guarded(st, scrollToEndRaw); })
        ->UseRealTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    return 0;
}

[[maybe_unused]] const int registered = registerAll();

} // namespace
