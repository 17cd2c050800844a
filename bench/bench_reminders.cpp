// The monthly reminder check (myTX) of a record window on the large book,
// beside the bare month SUM it is built on. The four members each hold an
// enabled reminder of the kind, so the check sums the month for all four.
//
// Registered on its own (the closing table lists it by name): it works on the
// copy work.zqk that the benchmark main prepares in the bench folder before
// any benchmark runs, and adds its reminders there.
//   reminders/<kind>/ours        myTX: one statement through our layer
//   reminders/<kind>/ours_loop   the literal algorithm through our layer: the
//                                reminders, then myRetMMoney per reminder
//   reminders/<kind>/part_sum    the bare SUM of one member's month, raw (a
//                                part of the work, not a bare side)
//   reminders/<kind>/raw_loop    the reminders and one raw SUM per reminder
//   reminders/<kind>/part_month  the bare SUM of the whole month, raw: the
//                                least any check must read
//   reminders/<kind>/raw_myTX    myTX's statement, raw, prepared once
//   reminders/<kind>/raw_corr    the other one-statement form, raw: a
//                                correlated month SUM per reminder row
#include "BenchSupport.h"
#include "LargeBook.h"
#include "RawSqlite.h"

#include "masterdata/Reminders.h"
#include "store/Database.h"
#include "store/DataModule.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace zqb;
using namespace zqb::bench;

class MonthClock final : public Clock {
public:
    QDate today() override { return QDate(2026, 12, 20); }
    QDateTime now() override { return QDateTime(today(), QTime(9, 30)); }
};

struct KindTable {
    const char* kind;
    const char* table;
    const char* amount;
    const char* date;
};
constexpr KindTable kOut { "支出", "OutTable", "OMoney", "ODate" };
constexpr KindTable kBorrow { "债务", "Borrow", "BMoney", "BDate" };

const std::string kMonth = "2026-12";
const std::string kMonthEnd = "2026-12~";

struct Setup {
    std::string file;
    BookState state;
    MonthClock clock;
    std::unique_ptr<DataModule> dm;
    RawDb raw;
};

// The shared connection on the work copy, with four enabled reminders per kind.
Setup& setup()
{
    static std::unique_ptr<Setup> s;
    if (!s) {
        auto fresh = std::make_unique<Setup>();
        fresh->file = requireGeneratedFile("work.zqk").string();
        const QString name = QString::fromStdString(fresh->file);
        useShared(name.toStdString());
        const QString book = QString::fromUtf8(kLargeBookName);
        Database::exec(QStringLiteral("DELETE FROM UWarn WHERE BName = ?"), { book });
        for (const KindTable& kind : { kOut, kBorrow })
            for (const char* member : kMembers)
                Database::exec(QStringLiteral("INSERT INTO UWarn (theType, FName, WMoney, Remark, BName, theState) "
                                              "VALUES (?, ?, 1000, '提示', ?, '启用')"),
                               { QString::fromUtf8(kind.kind), QString::fromUtf8(member), book });
        fresh->state.bookName = book;
        fresh->dm = std::make_unique<DataModule>(fresh->state, fresh->clock);
        fresh->raw = RawDb(fresh->file, SQLITE_OPEN_READONLY);
        s = std::move(fresh);
    }
    const QString name = QString::fromStdString(s->file);
    useShared(name.toStdString());
    return *s;
}

void guarded(benchmark::State& state, void (*body)(benchmark::State&, const KindTable&), const KindTable& kind)
{
    try {
        body(state, kind);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void ours(benchmark::State& st, const KindTable& kind)
{
    Setup& s = setup();
    const QString word = QString::fromUtf8(kind.kind);
    for (auto _ : st)
        benchmark::DoNotOptimize(myTX(word, *s.dm));
}

void oursLoop(benchmark::State& st, const KindTable& kind)
{
    Setup& s = setup();
    const QString word = QString::fromUtf8(kind.kind);
    const QString table = QString::fromLatin1(kind.table), date = QString::fromLatin1(kind.date),
                  amount = QString::fromLatin1(kind.amount);
    for (auto _ : st) {
        Rows rows = Database::exec(QStringLiteral("SELECT FName, WMoney, Remark FROM UWarn WHERE BName = ? AND "
                                                       "theType = ? AND theState = '启用'"),
                                        { s.state.bookName, word });
        double reached = 0;
        while (rows.next())
            if (s.dm->myRetMMoney(table, rows.value(0).toString().trimmed(), date, amount) >= rows.value(1).toDouble())
                reached += 1;
        benchmark::DoNotOptimize(reached);
    }
}

std::string sumSql(const KindTable& kind)
{
    return std::string("SELECT SUM(") + kind.amount + ") FROM " + kind.table + " WHERE BName = ? AND " + kind.date +
           " >= ? AND " + kind.date + " < ? AND FName = ?";
}

void rawSum(benchmark::State& st, const KindTable& kind)
{
    Setup& s = setup();
    Stmt sum(s.raw, sumSql(kind));
    for (auto _ : st) {
        sum.bindText(1, kLargeBookName).bindText(2, kMonth).bindText(3, kMonthEnd).bindText(4, kMembers[1]);
        sum.step();
        benchmark::DoNotOptimize(sum.columnDouble(0));
        sum.reset();
    }
}

void rawLoop(benchmark::State& st, const KindTable& kind)
{
    Setup& s = setup();
    Stmt reminders(s.raw, "SELECT FName, WMoney, Remark FROM UWarn WHERE BName = ? AND theType = ? AND theState = '启用'");
    Stmt sum(s.raw, sumSql(kind));
    for (auto _ : st) {
        reminders.bindText(1, kLargeBookName).bindText(2, kind.kind);
        double reached = 0;
        while (reminders.step()) {
            const std::string member(reminders.columnText(0));
            const double threshold = reminders.columnDouble(1);
            sum.bindText(1, kLargeBookName).bindText(2, kMonth).bindText(3, kMonthEnd).bindText(4, member);
            sum.step();
            if (sum.columnDouble(0) >= threshold)
                reached += 1;
            sum.reset();
        }
        reminders.reset();
        benchmark::DoNotOptimize(reached);
    }
}

void rawMonth(benchmark::State& st, const KindTable& kind)
{
    Setup& s = setup();
    Stmt sum(s.raw, std::string("SELECT SUM(") + kind.amount + ") FROM " + kind.table + " WHERE BName = ? AND " +
                        kind.date + " >= ? AND " + kind.date + " < ?");
    for (auto _ : st) {
        sum.bindText(1, kLargeBookName).bindText(2, kMonth).bindText(3, kMonthEnd);
        sum.step();
        benchmark::DoNotOptimize(sum.columnDouble(0));
        sum.reset();
    }
}

void rawMyTX(benchmark::State& st, const KindTable& kind)
{
    Setup& s = setup();
    Stmt check(s.raw, reminderCheckSql(QString::fromUtf8(kind.kind)).toStdString());
    for (auto _ : st) {
        check.bindText(1, kLargeBookName).bindText(2, kMonth).bindText(3, kMonthEnd);
        check.bindText(4, kLargeBookName).bindText(5, kind.kind).bindText(6, "启用");
        double reached = 0;
        while (check.step())
            if (check.columnDouble(3) >= check.columnDouble(1))
                reached += 1;
        check.reset();
        benchmark::DoNotOptimize(reached);
    }
}

// The other one-statement form: a correlated SUM per reminder row, each an
// indexed month range, no sort.
void rawCorrelated(benchmark::State& st, const KindTable& kind)
{
    Setup& s = setup();
    Stmt check(s.raw, std::string("WITH w AS MATERIALIZED (SELECT ID, trim(FName) AS member, WMoney, Remark FROM UWarn "
                                  "WHERE BName = ? AND theType = ? AND theState = '启用') "
                                  "SELECT w.member, w.WMoney, w.Remark, COALESCE((SELECT SUM(r.") +
                          kind.amount + ") FROM " + kind.table + " r WHERE r.BName = ? AND r." + kind.date +
                          " >= ? AND r." + kind.date + " < ? AND r.FName = w.member), 0) FROM w ORDER BY w.ID");
    for (auto _ : st) {
        check.bindText(1, kLargeBookName).bindText(2, kind.kind);
        check.bindText(3, kLargeBookName).bindText(4, kMonth).bindText(5, kMonthEnd);
        double reached = 0;
        while (check.step())
            if (check.columnDouble(3) >= check.columnDouble(1))
                reached += 1;
        check.reset();
        benchmark::DoNotOptimize(reached);
    }
}

int registerAll()
{
    for (const KindTable* kind : { &kOut, &kBorrow }) {
        const std::string stem = std::string("reminders/") + kind->table + "/";
        const std::pair<const char*, void (*)(benchmark::State&, const KindTable&)> bodies[] = {
            { "ours", ours }, { "ours_loop", oursLoop }, { "part_sum", rawSum }, { "raw_loop", rawLoop },
            { "part_month", rawMonth }, { "raw_myTX", rawMyTX }, { "raw_corr", rawCorrelated } };
        for (const auto& [name, body] : bodies)
            benchmark::RegisterBenchmark((stem + name).c_str(),
                                         [body = body, kind](benchmark::State& st) { guarded(st, body, *kind); })
                ->UseRealTime()
                ->Unit(benchmark::kMicrosecond);
    }
    return 0;
}

[[maybe_unused]] const int registered = registerAll();

} // namespace
