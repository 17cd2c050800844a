// The journal view on the large book (510,005 lines): what "查询" reads before
// its first screen (the first page and the totals) under the filters a user
// sets, beside the bare statements; the recomputation over one account's
// lines; and what the journal indexes cost a record save (one journal line
// appended and rolled back without fsync, so the figure is the index work
// and not the disk's sync time, with and without them).
//   journal/<filter>/{ours,rows,raw}   rows: the first screen, before the totals
//   journal/recompute_account/ours
//   journal/line_insert/{indexed,bare}/raw
#include "BenchSupport.h"
#include "LargeBook.h"
#include "RawSqlite.h"

#include "reports/Journal.h"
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

std::string folder()
{
    return benchFolder().string();
}

// The journal indexes are created on the work copy when a cached book was
// made before them.
const char* const kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS ixUListBook ON UList (BName)",
    "CREATE INDEX IF NOT EXISTS ixUListType ON UList (BName, theType)",
    "CREATE INDEX IF NOT EXISTS ixUListMoney ON UList (BName, theDate, AName, FName, theIn, theOut)",
};

struct Setup {
    std::string file;
    QString book = QString::fromUtf8(kLargeBookName);
    QString account;
    RawDb raw;
};

Setup& setup()
{
    static std::unique_ptr<Setup> s;
    if (!s) {
        auto fresh = std::make_unique<Setup>();
        fresh->file = requireGeneratedFile("work.zqk").string();
        fresh->raw = RawDb(fresh->file);
        for (const char* sql : kIndexes)
            fresh->raw.exec(sql);
        s = std::move(fresh);
    }
    const QString name = QString::fromStdString(s->file);
    useShared(name.toStdString());
    if (s->account.isEmpty())
        s->account = Database::scalar(QStringLiteral("SELECT AName FROM UList WHERE BName = ? AND theType = '开户' "
                                                     "ORDER BY ID LIMIT 1"),
                                      { s->book })
                         .toString();
    return *s;
}

struct FilterCase {
    const char* name;
    QList<Condition> (*conditions)(const Setup&);
    const char* sort;
};

const FilterCase kCases[] = {
    { "all", [](const Setup&) { return QList<Condition> {}; }, "" },
    { "member", [](const Setup&) { return QList<Condition> { equalCondition("FName", QString::fromUtf8(kMembers[0])) }; }, "" },
    { "account", [](const Setup& s) { return QList<Condition> { equalCondition("AName", s.account) }; }, "" },
    { "month_by_date",
      [](const Setup&) { return QList<Condition> { rangeCondition("theDate", "2015-06-01", "2015-06-30") }; }, "日期" },
    { "kind", [](const Setup&) { return QList<Condition> { equalCondition("theType", "开户") }; }, "" },
    { "remark_contains", [](const Setup&) { return QList<Condition> { containsCondition("Remark", "->") }; }, "" },
};

// The window shows the rows first and the totals after: "rows" is what the
// user waits for before the first screen, "ours" the whole listing.
void ours(benchmark::State& st, const FilterCase& c, bool withTotals)
{
    Setup& s = setup();
    const ListQuery query = reports::journalQuery(c.conditions(s), QString::fromUtf8(c.sort));
    for (auto _ : st) {
        ListModel model;
        model.load(query, s.book);
        if (withTotals)
            benchmark::DoNotOptimize(reports::journalTotals(query, s.book));
        benchmark::DoNotOptimize(model.rowCount());
    }
}

void raw(benchmark::State& st, const FilterCase& c)
{
    Setup& s = setup();
    const ListQuery query = reports::journalQuery(c.conditions(s), QString::fromUtf8(c.sort));
    QString where = QStringLiteral(" FROM UList WHERE BName = ?");
    if (!query.where.isEmpty())
        where += QStringLiteral(" AND (") + query.where + QLatin1Char(')');
    // The bare statements of the same two reads: the sort without its
    // collation, sums as the engine gives them.
    QString order = query.order;
    order.replace(QStringLiteral(" COLLATE PINYIN"), QString());
    Stmt page(s.raw, (query.selectSql().section(QStringLiteral(" FROM "), 0, 0) + where + QStringLiteral(" ORDER BY ")
                      + order + QStringLiteral(" LIMIT 500"))
                         .toStdString());
    Stmt totals(s.raw, (QStringLiteral("SELECT COUNT(*), SUM(theIn), SUM(theOut)") + where).toStdString());
    const QVariantList values = query.values(s.book);
    std::vector<std::string> texts;
    for (const QVariant& v : values)
        texts.push_back(v.toString().toStdString());
    for (auto _ : st) {
        for (Stmt* stmt : { &page, &totals })
            for (int i = 0; i < int(texts.size()); ++i)
                stmt->bindText(i + 1, texts[size_t(i)]);
        int rows = 0;
        while (page.step())
            ++rows;
        page.reset();
        totals.step();
        benchmark::DoNotOptimize(totals.columnDouble(1));
        totals.reset();
        benchmark::DoNotOptimize(rows);
    }
}

// One account's lines (about 50,000) rewritten and rolled back.
void recompute(benchmark::State& st)
{
    Setup& s = setup();
    const ListQuery query = reports::journalQuery({ equalCondition("AName", s.account) });
    for (auto _ : st) {
        Transaction transaction;
        int rewritten = 0;
        benchmark::DoNotOptimize(reports::recomputeBalances(query, s.account, s.book, &rewritten));
        st.counters["lines"] = rewritten;
    }
}

// A journal line appended, as a record save does, on a copy with the journal
// indexes and on one without them; rolled back, no sync.
void lineInsert(benchmark::State& st, bool indexed)
{
    const std::string file = (std::filesystem::path(folder()) / (indexed ? "journal-indexed.zqk" : "journal-bare.zqk")).string();
    const std::string source = (std::filesystem::path(folder()) / "large.zqk").string();
    if (!std::filesystem::exists(file))
        std::filesystem::copy_file(source, file, std::filesystem::copy_options::overwrite_existing);
    RawDb db(file);
    db.exec("PRAGMA journal_mode = DELETE");
    db.exec("PRAGMA synchronous = OFF");
    for (const char* sql : kIndexes) {
        if (indexed)
            db.exec(sql);
    }
    if (!indexed)
        db.exec("DROP INDEX IF EXISTS ixUListBook; DROP INDEX IF EXISTS ixUListType; DROP INDEX IF EXISTS ixUListMoney");
    Stmt insert(db, "INSERT INTO UList (theDate, theType, Remark, theIn, theOut, AName, AMoney, FName, BName, theT, "
                    "theID, theE) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, 'OutTable', ?, '新增')");
    const std::string date = "2016-03-15", kind = "餐饮", remark = "午饭", account = "现金",
                      member = kMembers[1], book = kLargeBookName;
    std::int64_t n = 0;
    for (auto _ : st) {
        db.exec("BEGIN");
        insert.bindText(1, date).bindText(2, kind).bindText(3, remark).bindDouble(4, 12.5).bindText(5, account);
        insert.bindDouble(6, 100).bindText(7, member).bindText(8, book).bindInt(9, ++n);
        insert.step();
        insert.reset();
        db.exec("ROLLBACK");
    }
}

template <class Body> void guarded(benchmark::State& st, Body&& body)
{
    try {
        body(st);
    } catch (const std::exception& e) {
        st.SkipWithError(e.what());
    }
}

int registerAll()
{
    for (const FilterCase& c : kCases) {
        const std::string stem = std::string("journal/") + c.name;
        for (const bool withTotals : { true, false })
            benchmark::RegisterBenchmark((stem + (withTotals ? "/ours" : "/rows")).c_str(),
                                         [&c, withTotals](benchmark::State& st) {
                                             guarded(st, [&](auto& s) { ours(s, c, withTotals); });
                                         })
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((stem + "/raw").c_str(),
                                     [&c](benchmark::State& st) { guarded(st, [&](auto& s) { raw(s, c); }); })
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("journal/recompute_account/ours",
                                 [](benchmark::State& st) { guarded(st, [](auto& s) { recompute(s); }); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    for (const bool indexed : { true, false })
        benchmark::RegisterBenchmark(indexed ? "journal/line_insert/indexed/raw" : "journal/line_insert/bare/raw",
                                     [indexed](benchmark::State& st) {
                                         guarded(st, [indexed](auto& s) { lineInsert(s, indexed); });
                                     })
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    return 0;
}

[[maybe_unused]] const int registered = registerAll();

} // namespace
