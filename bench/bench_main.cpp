// zqb_bench: times the operations a user feels on a book of a million rows,
// each beside the same work done through the sqlite3 C API in the same run,
// and ends with a table "operation | ours | raw SQLite | ratio".
//
// Both sides use the same file settings as the program (rollback journal,
// synchronous = FULL, default page cache) and the same statement texts; the
// raw side prepares each statement once and only resets and rebinds it, so
// the ratio is the cost of our layer (Qt SQL, QVariant, QString, statements
// prepared per call) over the best the engine can do.
#include "LargeBook.h"
#include "RawSqlite.h"

#include "store/Database.h"
#include "store/IMCode.h"
#include "store/TfrmDM.h"

#include <benchmark/benchmark.h>

#include <QCollator>
#include <QCoreApplication>
#include <QLocale>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zqb;
using namespace zqb::bench;
namespace fs = std::filesystem;

class FixedClock final : public Clock {
public:
    QDateTime at = QDateTime(QDate(2026, 12, 20), QTime(9, 30));
    QDate today() override { return at.date(); }
    QDateTime now() override { return at; }
};

// The record the save benchmarks enter, as an expense window holds it.
struct Entry {
    std::string date = "2026-12-20";
    std::string category = "食品";
    double amount = 12.34;
    std::string account = "我的现金";
    std::string member = "李娜";
    std::string remark = "午饭";
};

const std::array<const char*, 5> kAccountTypes = {"现金", "银行卡", "电子账户", "其它", "信用卡"};
// The overview's sums (myRetSum, myRetQt): the five account types, then
// investments, credits, debts, income and expense.
const char* const kTypeSum = "SELECT ROUND(SUM(AMoney), 2) FROM SAccount WHERE BName = ? AND theType = ?";
const std::array<const char*, 5> kTableSums = {
    "SELECT ROUND(SUM(TMoney), 2) FROM TTable WHERE BName = ?",
    "SELECT ROUND(SUM(DMoney), 2) FROM Debt WHERE BName = ?",
    "SELECT ROUND(SUM(BMoney), 2) FROM Borrow WHERE BName = ?",
    "SELECT ROUND(SUM(IMoney), 2) FROM InTable WHERE BName = ?",
    "SELECT ROUND(SUM(OMoney), 2) FROM OutTable WHERE BName = ?"};
const char* const kMonthSum =
    "SELECT SUM(OMoney) FROM OutTable WHERE BName = ? AND ODate >= ? AND ODate < ? AND FName = ?";
// The statement TfrmDM::mySelectCom builds for OutD.
const char* const kSelectCom = "SELECT OName FROM OutD WHERE BName = ? AND theState = '启用' AND "
                               "(instr(upper(OName), upper(?)) > 0 OR instr(upper(thePY), upper(?)) > 0) LIMIT 2";
const std::array<const char*, 5> kSearchTexts = {"食", "费", "gm", "yhsx", "网银"};
const std::string kMonth = "2026-12";
const std::string kMonthEnd = "2026-12~";
constexpr int kNameCount = 10000;

int pinyinCompare(void* arg, int n1, const void* s1, int n2, const void* s2)
{
    auto* collator = static_cast<QCollator*>(arg);
    return collator->compare(QString::fromUtf8(static_cast<const char*>(s1), n1),
                             QString::fromUtf8(static_cast<const char*>(s2), n2));
}

// The program's settings and its name collation, on a raw connection.
RawDb openRaw(const std::string& file)
{
    RawDb db(file);
    db.exec("PRAGMA foreign_keys = OFF; PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL");
    auto* collator = new QCollator(QLocale(QLocale::Chinese, QLocale::China));
    collator->setNumericMode(true);
    sqlite3_create_collation_v2(
        db.handle(), Database::kCollation, SQLITE_UTF8, collator, pinyinCompare,
        [](void* arg) { delete static_cast<QCollator*>(arg); });
    return db;
}

// Every statement the raw side runs, prepared once on one connection.
struct RawOps {
    RawOps(const RawDb& db, const std::string& pick2Sql, const std::string& pick3Sql)
        : begin(db, "BEGIN"), commit(db, "COMMIT"), rollback(db, "ROLLBACK"),
          down(db, "UPDATE SAccount SET AMoney = ROUND(AMoney - ?, 2) WHERE BName = ? AND AName = ?"),
          insert(db, "INSERT INTO OutTable (BName, ODate, OName, OMoney, AName, FName, Remark) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
          maxId(db, "SELECT MAX(ID) FROM OutTable"),
          countUp(db, "UPDATE OutD SET theCount = theCount + 1 WHERE BName = ? AND OName = ?"),
          balance(db, "SELECT AMoney FROM SAccount WHERE BName = ? AND AName = ? ORDER BY ID LIMIT 1"),
          line(db, "INSERT INTO UList (theDate, theType, Remark, theIn, theOut, AName, AMoney, FName, BName, theT, "
                   "theID, theE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
          pick2(db, pick2Sql), pick3(db, pick3Sql), selectCom(db, kSelectCom), monthSum(db, kMonthSum)
    {
        for (std::size_t i = 0; i < kAccountTypes.size(); ++i)
            typeSums.push_back(std::make_unique<Stmt>(db, kTypeSum));
        for (const char* sql : kTableSums)
            tableSums.push_back(std::make_unique<Stmt>(db, sql));
    }

    Stmt begin, commit, rollback, down, insert, maxId, countUp, balance, line, pick2, pick3, selectCom, monthSum;
    std::vector<std::unique_ptr<Stmt>> typeSums, tableSums;
};

struct Context {
    LargeBook book;
    std::string workFile;    // every read and the rolled-back saves
    std::string saveFile;    // the committed saves, whose rows would change the reads
    std::string indexedFile; // the reads again, with covering indexes
    std::string bookName = kLargeBookName;
    BookState state;
    FixedClock clock;
    std::unique_ptr<TfrmDM> dm;
    Entry entry;
    std::vector<QString> names;

    RawDb raw;
    RawDb rawSave;
    RawDb rawIndexed;
    std::unique_ptr<RawOps> ops;
    std::unique_ptr<RawOps> opsSave;
    std::unique_ptr<RawOps> opsIndexed;
};

Context* g = nullptr;

// The program has one shared connection; point it at the file a benchmark needs.
void useFile(const std::string& file)
{
    const QString name = QString::fromStdString(file);
    if (!Database::isOpen() || Database::fileName() != name)
        Database::open(name);
}

// ---- our side ---------------------------------------------------------------

void oursSave(bool durable)
{
    TfrmDM& dm = *g->dm;
    static const QString insertSql = QStringLiteral(
        "INSERT INTO OutTable (BName, ODate, OName, OMoney, AName, FName, Remark) VALUES (?, ?, ?, ?, ?, ?, ?)");
    static const QString date = QString::fromStdString(g->entry.date);
    static const QString category = QString::fromStdString(g->entry.category);
    static const QString account = QString::fromStdString(g->entry.account);
    static const QString member = QString::fromStdString(g->entry.member);
    static const QString remark = QString::fromStdString(g->entry.remark);
    const double amount = g->entry.amount;

    Transaction action;
    dm.AccountDown(amount, account);
    Database::exec(insertSql, {dm.book(), date, category, amount, account, member, remark});
    const qint64 id = dm.myRetID(QStringLiteral("OutTable")).toLongLong();
    dm.myCountUp(QStringLiteral("OutD"), QStringLiteral("OName"), category);
    dm.List_Add(date, category, remark, 0, amount, account, member, QStringLiteral("OutTable"), id,
                QStringLiteral("新增"));
    if (durable)
        action.commit();
}

// The figures of the overview, read the way mySum reads them: each sum as
// text, "0" for an empty one.
std::array<double, 10> oursOverview()
{
    std::array<double, 10> sums{};
    const QString book = g->dm->book();
    const auto text = [](const QVariant& value) {
        const QString s = value.toString();
        return s.isEmpty() ? QStringLiteral("0") : s;
    };
    std::size_t k = 0;
    for (const char* type : kAccountTypes)
        sums[k++] = text(Database::scalar(QString::fromLatin1(kTypeSum), {book, QString::fromUtf8(type)})).toDouble();
    for (const char* sql : kTableSums)
        sums[k++] = text(Database::scalar(QString::fromLatin1(sql), {book})).toDouble();
    return sums;
}

// ---- raw side ---------------------------------------------------------------

double rawScalar(Stmt& s)
{
    const double value = s.step() && !s.isNull(0) ? s.columnDouble(0) : 0.0;
    s.reset();
    return value;
}

void rawSave(RawOps& o, bool durable)
{
    const Entry& e = g->entry;
    const std::string& book = g->bookName;
    o.begin.run();
    o.down.bindDouble(1, e.amount).bindText(2, book).bindText(3, e.account).run();
    o.insert.bindText(1, book).bindText(2, e.date).bindText(3, e.category).bindDouble(4, e.amount);
    o.insert.bindText(5, e.account).bindText(6, e.member).bindText(7, e.remark).run();
    o.maxId.step();
    const sqlite3_int64 id = o.maxId.columnInt(0);
    o.maxId.reset();
    o.countUp.bindText(1, book).bindText(2, e.category).run();
    o.balance.bindText(1, book).bindText(2, e.account);
    const double balance = rawScalar(o.balance);
    o.line.bindText(1, e.date).bindText(2, e.category).bindText(3, e.remark).bindDouble(4, 0).bindDouble(5, e.amount);
    o.line.bindText(6, e.account).bindDouble(7, balance).bindText(8, e.member).bindText(9, book);
    o.line.bindText(10, "OutTable").bindInt(11, id).bindText(12, "新增").run();
    (durable ? o.commit : o.rollback).run();
}

std::array<double, 10> rawOverview(RawOps& o)
{
    std::array<double, 10> sums{};
    std::size_t k = 0;
    for (std::size_t i = 0; i < kAccountTypes.size(); ++i) {
        Stmt& s = *o.typeSums[i];
        s.bindText(1, g->bookName).bindText(2, kAccountTypes[i]);
        sums[k++] = rawScalar(s);
    }
    for (auto& s : o.tableSums) {
        s->bindText(1, g->bookName);
        sums[k++] = rawScalar(*s);
    }
    return sums;
}

std::vector<std::string> rawPickList(Stmt& s)
{
    std::vector<std::string> names;
    s.bindText(1, g->bookName);
    while (s.step())
        names.emplace_back(s.columnText(0));
    s.reset();
    return names;
}

std::string rawSelectCom(RawOps& o, const char* text)
{
    o.selectCom.bindText(1, g->bookName).bindText(2, text).bindText(3, text);
    std::vector<std::string> found;
    while (o.selectCom.step())
        found.emplace_back(o.selectCom.columnText(0));
    o.selectCom.reset();
    return found.size() == 1 ? found.front() : std::string(text);
}

double rawMonthSum(RawOps& o)
{
    o.monthSum.bindText(1, g->bookName).bindText(2, kMonth).bindText(3, kMonthEnd).bindText(4, g->entry.member);
    return rawScalar(o.monthSum);
}

// ---- registration and the closing table ---------------------------------------

struct Row {
    std::string key;   // benchmark names are key + "/ours" and key + "/raw"
    std::string label; // table text
    std::string note;  // what the raw column measured, when not the same statements
};
std::vector<Row> g_rows;

using Body = std::function<void(benchmark::State&)>;

void guarded(benchmark::State& state, const Body& body)
{
    try {
        body(state);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void addPair(const Row& row, const Body& ours, const Body& raw)
{
    g_rows.push_back(row);
    for (const auto& [suffix, body] : {std::pair{"/ours", ours}, std::pair{"/raw", raw}}) {
        benchmark::RegisterBenchmark((row.key + suffix).c_str(),
                                     [body = body](benchmark::State& state) { guarded(state, body); })
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    }
}

class TableReporter : public benchmark::ConsoleReporter {
public:
    TableReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            Sample& sample = m_samples[run.run_name.function_name];
            if (run.run_type == Run::RT_Iteration)
                sample.repetitions.push_back(ns);
            else if (run.aggregate_name == "median")
                sample.median = ns;
        }
    }

    // Median wall time per iteration over the repetitions in nanoseconds, or
    // < 0 when the benchmark did not run.
    double nanoseconds(const std::string& name) const
    {
        const auto it = m_samples.find(name);
        if (it == m_samples.end())
            return -1.0;
        if (it->second.median >= 0)
            return it->second.median;
        std::vector<double> times = it->second.repetitions;
        if (times.empty())
            return -1.0;
        std::sort(times.begin(), times.end());
        const std::size_t mid = times.size() / 2;
        return times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
    }

private:
    struct Sample {
        std::vector<double> repetitions;
        double median = -1.0;
    };
    std::map<std::string, Sample> m_samples;
};

std::string timeText(double ns)
{
    char text[32];
    if (ns < 0)
        return "-";
    if (ns < 1e3)
        std::snprintf(text, sizeof text, "%.0f ns", ns);
    else if (ns < 1e6)
        std::snprintf(text, sizeof text, "%.1f us", ns / 1e3);
    else if (ns < 1e9)
        std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
    else
        std::snprintf(text, sizeof text, "%.2f s", ns / 1e9);
    return text;
}

std::string grouped(std::int64_t n)
{
    const std::string digits = std::to_string(n);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += ',';
        text += digits[i];
    }
    return text;
}

void printTable(const TableReporter& reporter)
{
    std::size_t width = std::string("operation").size();
    for (const Row& row : g_rows)
        width = std::max(width, row.label.size() + (row.note.empty() ? 0 : 4));
    const int w = static_cast<int>(width);
    std::printf("\n%-*s | %10s | %10s | %6s\n", w, "operation", "ours", "raw SQLite", "ratio");
    std::printf("%s-|-%s-|-%s-|-%s\n", std::string(width, '-').c_str(), std::string(10, '-').c_str(),
                std::string(10, '-').c_str(), std::string(6, '-').c_str());
    std::vector<std::string> notes;
    for (const Row& row : g_rows) {
        const double ours = reporter.nanoseconds(row.key + "/ours");
        const double raw = reporter.nanoseconds(row.key + "/raw");
        if (ours < 0 && raw < 0)
            continue;
        char ratio[16] = "-";
        if (ours >= 0 && raw > 0)
            std::snprintf(ratio, sizeof ratio, "%.2f", ours / raw);
        std::string label = row.label;
        if (!row.note.empty()) {
            notes.push_back(row.note);
            label += " [" + std::to_string(notes.size()) + "]";
        }
        std::printf("%-*s | %10s | %10s | %6s\n", w, label.c_str(), timeText(ours).c_str(), timeText(raw).c_str(),
                    ratio);
    }
    for (std::size_t i = 0; i < notes.size(); ++i)
        std::printf("[%zu] %s\n", i + 1, notes[i].c_str());
    const BookCounts& c = g->book.large;
    std::printf("large book: %s rows (%s records + %s journal lines) over 2007-01-01..2026-12-31, "
                "generated in %.2f s%s\n",
                grouped(c.records() + c.journalLines).c_str(), grouped(c.records()).c_str(),
                grouped(c.journalLines).c_str(), g->book.generationSeconds,
                g->book.reused ? " (cached file reused this run)" : "");
}

// ---- set-up -------------------------------------------------------------------

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A copy of the book with covering indexes on the two big record tables, in
// place of the (BName, date) ones they extend.
void makeIndexedCopy(const std::string& from, const std::string& to)
{
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    const auto start = std::chrono::steady_clock::now();
    RawDb db(to);
    db.exec("BEGIN;"
            "DROP INDEX ixInTableDate; CREATE INDEX ixInTableDate ON InTable (BName, IDate, FName, IMoney);"
            "DROP INDEX ixOutTableDate; CREATE INDEX ixOutTableDate ON OutTable (BName, ODate, FName, OMoney);"
            "COMMIT");
    std::printf("indexed copy: covering indexes built in %.2f s\n", secondsSince(start));
}

std::string queryPlan(const RawDb& db, const char* sql)
{
    Stmt s(db, std::string("EXPLAIN QUERY PLAN ") + sql);
    std::string plan;
    while (s.step())
        plan += (plan.empty() ? "" : "; ") + std::string(s.columnText(3));
    return plan;
}

// One-shot timings of each overview statement (median of 7), to show which
// sum costs what.
void printOverviewBreakdown(const char* title, const RawDb& db, RawOps& o)
{
    std::printf("%s\n", title);
    const auto median = [](const std::function<void()>& work) {
        std::vector<double> times;
        for (int i = 0; i < 7; ++i) {
            const auto start = std::chrono::steady_clock::now();
            work();
            times.push_back(secondsSince(start) * 1e9);
        }
        std::sort(times.begin(), times.end());
        return times[3];
    };
    const double typeSums = median([&o] {
        for (std::size_t i = 0; i < kAccountTypes.size(); ++i) {
            o.typeSums[i]->bindText(1, g->bookName).bindText(2, kAccountTypes[i]);
            benchmark::DoNotOptimize(rawScalar(*o.typeSums[i]));
        }
    });
    std::printf("  %-62s %10s\n", "5 x SUM(AMoney) SAccount by theType", timeText(typeSums).c_str());
    for (std::size_t i = 0; i < kTableSums.size(); ++i) {
        const double t = median([&o, i] {
            o.tableSums[i]->bindText(1, g->bookName);
            benchmark::DoNotOptimize(rawScalar(*o.tableSums[i]));
        });
        std::printf("  %-62s %10s  plan: %s\n", kTableSums[i], timeText(t).c_str(),
                    queryPlan(db, kTableSums[i]).c_str());
    }
    const double month = median([&o] { benchmark::DoNotOptimize(rawMonthSum(o)); });
    std::printf("  %-62s %10s  plan: %s\n", "myRetMMoney OutTable (month, member)", timeText(month).c_str(),
                queryPlan(db, kMonthSum).c_str());
}

void check(bool ok, const std::string& what)
{
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what.c_str());
        std::exit(1);
    }
}

// The two sides must do the same work, or the ratio means nothing.
void crossCheck(RawOps& o)
{
    const auto ours = oursOverview();
    const auto raw = rawOverview(o);
    for (std::size_t i = 0; i < ours.size(); ++i)
        check(std::abs(ours[i] - raw[i]) < 0.005, "overview sum " + std::to_string(i));
    for (const char* code : {"2", "3"}) {
        g->state.thePX = QString::fromLatin1(code);
        const QStringList names = g->dm->pickList(PickKind::OutType);
        const auto rawNames = rawPickList(code[0] == '2' ? o.pick2 : o.pick3);
        check(static_cast<std::size_t>(names.size()) == rawNames.size(), std::string("pick list size, code ") + code);
        for (std::size_t i = 0; i < rawNames.size(); ++i)
            check(names[static_cast<qsizetype>(i)].toStdString() == rawNames[i],
                  std::string("pick list order, code ") + code);
    }
    for (const char* text : kSearchTexts)
        check(g->dm->mySelectCom(QString::fromUtf8(text), PickKind::OutType).toStdString() == rawSelectCom(o, text),
              std::string("mySelectCom ") + text);
    const double month = g->dm->myRetMMoney(QStringLiteral("OutTable"), QString::fromStdString(g->entry.member),
                                            QStringLiteral("ODate"), QStringLiteral("OMoney"));
    check(std::abs(month - rawMonthSum(o)) < 0.005, "myRetMMoney");
    std::printf("checks: both sides read the same figures (expense sum %.2f, %s month of %s %.2f)\n", ours[9],
                kMonth.c_str(), g->entry.member.c_str(), month);
}

void registerBenchmarks()
{
    // The save path: what the expense window runs for one new record.
    const auto addSave = [](bool durable) {
        addPair({durable ? "save_committed" : "save_rolled_back",
                 durable ? "record save, committed (FULL sync, fsyncs)" : "record save, rolled back (no fsync)",
                 {}},
                [durable](benchmark::State& st) {
                    useFile(durable ? g->saveFile : g->workFile);
                    for (auto _ : st)
                        oursSave(durable);
                },
                [durable](benchmark::State& st) {
                    for (auto _ : st)
                        rawSave(durable ? *g->opsSave : *g->ops, durable);
                });
    };
    addSave(false);
    addSave(true);
    addPair({"overview_sums", "overview sums (mySum, 10 statements)", {}},
            [](benchmark::State& st) {
                useFile(g->workFile);
                for (auto _ : st)
                    benchmark::DoNotOptimize(oursOverview());
            },
            [](benchmark::State& st) {
                for (auto _ : st)
                    benchmark::DoNotOptimize(rawOverview(*g->ops));
            });
    for (const char* code : {"2", "3"}) {
        const bool byName = code[0] == '2';
        addPair({std::string("pick_list_") + code,
                 byName ? "pick list OutType, code 2 (name, PINYIN)" : "pick list OutType, code 3 (count desc)",
                 byName ? "raw registers the same QCollator collation on its connection" : ""},
                [code](benchmark::State& st) {
                    useFile(g->workFile);
                    g->state.thePX = QString::fromLatin1(code);
                    for (auto _ : st)
                        benchmark::DoNotOptimize(g->dm->pickList(PickKind::OutType));
                },
                [byName](benchmark::State& st) {
                    for (auto _ : st)
                        benchmark::DoNotOptimize(rawPickList(byName ? g->ops->pick2 : g->ops->pick3));
                });
    }
    addPair({"retpy_10000", "RetPY over 10,000 names",
             "baseline, not SQLite: QStringEncoder(\"GBK\") encoding of the same 10,000 names"},
            [](benchmark::State& st) {
                for (auto _ : st)
                    for (const QString& name : g->names)
                        benchmark::DoNotOptimize(RetPY(name));
            },
            [](benchmark::State& st) {
                QStringEncoder gbk("GBK");
                if (!gbk.isValid())
                    throw std::runtime_error("no GBK encoder in this Qt");
                for (auto _ : st)
                    for (const QString& name : g->names) {
                        QByteArray bytes = gbk.encode(name);
                        benchmark::DoNotOptimize(bytes);
                    }
            });
    addPair({"select_com", "mySelectCom OutType (5 texts in turn)", {}},
            [](benchmark::State& st) {
                useFile(g->workFile);
                std::vector<QString> texts;
                for (const char* text : kSearchTexts)
                    texts.push_back(QString::fromUtf8(text));
                std::size_t i = 0;
                for (auto _ : st)
                    benchmark::DoNotOptimize(g->dm->mySelectCom(texts[i++ % texts.size()], PickKind::OutType));
            },
            [](benchmark::State& st) {
                std::size_t i = 0;
                for (auto _ : st)
                    benchmark::DoNotOptimize(rawSelectCom(*g->ops, kSearchTexts[i++ % kSearchTexts.size()]));
            });
    const auto monthOurs = [](const std::string* file) {
        return [file](benchmark::State& st) {
            useFile(*file);
            const QString member = QString::fromStdString(g->entry.member);
            for (auto _ : st)
                benchmark::DoNotOptimize(g->dm->myRetMMoney(QStringLiteral("OutTable"), member, QStringLiteral("ODate"),
                                                            QStringLiteral("OMoney")));
        };
    };
    addPair({"month_sum", "myRetMMoney OutTable (member, month)", {}}, monthOurs(&g->workFile),
            [](benchmark::State& st) {
                for (auto _ : st)
                    benchmark::DoNotOptimize(rawMonthSum(*g->ops));
            });
    // The same reads on the copy with covering indexes.
    addPair({"overview_sums_indexed", "overview sums, covering indexes (copy)", {}},
            [](benchmark::State& st) {
                useFile(g->indexedFile);
                for (auto _ : st)
                    benchmark::DoNotOptimize(oursOverview());
            },
            [](benchmark::State& st) {
                for (auto _ : st)
                    benchmark::DoNotOptimize(rawOverview(*g->opsIndexed));
            });
    addPair({"month_sum_indexed", "myRetMMoney, covering indexes (copy)", {}}, monthOurs(&g->indexedFile),
            [](benchmark::State& st) {
                for (auto _ : st)
                    benchmark::DoNotOptimize(rawMonthSum(*g->opsIndexed));
            });
}

std::string benchFolder()
{
    const char* folder = std::getenv("ZQB_BENCH_DIR");
    return folder && *folder ? folder : "/tmp/zqb-bench";
}

} // namespace

int main(int argc, char** argv)
{
    // The machine is shared: repeat each benchmark, interleave the
    // repetitions of all benchmarks so that a busy moment hits both sides,
    // and take the median. Flags given on the command line come later and win.
    std::vector<char*> args = {argv[0]};
    std::string defaults[] = {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                              "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.3"};
    for (std::string& flag : defaults)
        args.push_back(flag.data());
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    argc = count;
    argv = args.data();
    QCoreApplication app(argc, argv);

    Context context;
    g = &context;
    try {
        const std::string folder = benchFolder();
        context.book = ensureLargeBook(folder);
        verifyBooks(context.book);
        std::printf("books: %s and %s counted back from the file, each statement sees only its own book\n",
                    kLargeBookName, kSmallBookName);

        // Work on copies, so the cache stays as generated.
        context.workFile = (fs::path(folder) / "work.zqk").string();
        context.saveFile = (fs::path(folder) / "work-save.zqk").string();
        context.indexedFile = (fs::path(folder) / "work-indexed.zqk").string();
        fs::copy_file(context.book.file, context.workFile, fs::copy_options::overwrite_existing);
        fs::copy_file(context.book.file, context.saveFile, fs::copy_options::overwrite_existing);
        makeIndexedCopy(context.book.file, context.indexedFile);

        useFile(context.workFile);
        context.state.bookName = QString::fromUtf8(kLargeBookName);
        context.state.startDate = QStringLiteral("2026-12-20");
        context.dm = std::make_unique<TfrmDM>(context.state, context.clock);
        context.names = sampleNames(kNameCount, 42);

        context.state.thePX = QStringLiteral("2");
        const std::string pick2 = context.dm->pickListSql(PickKind::OutType).toStdString();
        context.state.thePX = QStringLiteral("3");
        const std::string pick3 = context.dm->pickListSql(PickKind::OutType).toStdString();
        context.raw = openRaw(context.workFile);
        context.rawSave = openRaw(context.saveFile);
        context.rawIndexed = openRaw(context.indexedFile);
        context.ops = std::make_unique<RawOps>(context.raw, pick2, pick3);
        context.opsSave = std::make_unique<RawOps>(context.rawSave, pick2, pick3);
        context.opsIndexed = std::make_unique<RawOps>(context.rawIndexed, pick2, pick3);

        crossCheck(*context.ops);
        printOverviewBreakdown("overview statements, raw, schema indexes:", context.raw, *context.ops);
        printOverviewBreakdown("overview statements, raw, covering indexes (copy):", context.rawIndexed,
                               *context.opsIndexed);
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "set-up failed: %s\n", e.what());
        return 1;
    }

    registerBenchmarks();
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    printTable(reporter);

    context.dm.reset();
    Database::close();
    context.opsIndexed.reset();
    context.opsSave.reset();
    context.ops.reset();
    context.raw = RawDb();
    context.rawSave = RawDb();
    context.rawIndexed = RawDb();
    std::error_code ec;
    fs::remove(context.workFile, ec);
    fs::remove(context.saveFile, ec);
    fs::remove(context.indexedFile, ec);
    return 0;
}
