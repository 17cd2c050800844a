// zqb_bench: times the operations a user feels on a book of a million rows,
// each beside the same work done through the sqlite3 C API (libxlsxwriter for
// the spreadsheet export) in the same run, and ends with a table
// "operation | ours | raw SQLite | ratio".
//
// Both sides use the same file settings as the program (rollback journal,
// synchronous = FULL, default page cache) and the same statement texts; the
// raw side prepares each statement once and only resets and rebinds it, so
// the ratio is the cost of our layer (Qt SQL, QVariant, QString, statements
// prepared per call) over the best the engine can do.
#include "BenchSupport.h"
#include "LargeBook.h"
#include "RawSqlite.h"

#include "app/Overview.h"
#include "masterdata/MasterLists.h"
#include "store/Database.h"
#include "store/ExcelReport.h"
#include "store/IMCode.h"
#include "store/DataModule.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringEncoder>
#include <QTemporaryDir>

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

// The record the save benchmarks enter, as an expense window holds it.
struct Entry {
    // These values are shared: member also filters the month sum, date falls inside kMonth, and
    // the two save sides must enter the same record, so a change here changes several benchmarks
    // at once.
    std::string date = "2026-12-20";
    std::string category = "食品";
    double amount = 12.34;
    std::string account = "我的现金";
    std::string member = "李娜";
    std::string remark = "午饭";
};

// The order is fixed by overviewSums, which returns cash, bank, electronic, other and credit card
// in places 0 to 4. crossCheck compares by index, so swapping two types here makes it fail.
const std::array<const char*, 5> kAccountTypes = {"现金", "银行卡", "电子账户", "其它", "信用卡"};
// The statements of mySum (myRetSum, myRetQt): the five account types, then
// investments, credits, debts, income and expense.
const char* const kTypeSum = "SELECT ROUND(SUM(AMoney), 2) FROM SAccount WHERE BName = ? AND theType = ?";
// These sums fill places 5 to 9 after the account types. By position the Debt sum is compared with
// f.credit and the Borrow sum with the negated f.debt, so keep this order in step with
// overviewSums rather than matching table names to field names.
const std::array<const char*, 5> kTableSums = {
    "SELECT ROUND(SUM(TMoney), 2) FROM TTable WHERE BName = ?",
    "SELECT ROUND(SUM(DMoney), 2) FROM Debt WHERE BName = ?",
    "SELECT ROUND(SUM(BMoney), 2) FROM Borrow WHERE BName = ?",
    "SELECT ROUND(SUM(IMoney), 2) FROM InTable WHERE BName = ?",
    "SELECT ROUND(SUM(OMoney), 2) FROM OutTable WHERE BName = ?"};
// SUM is left unrounded here, unlike the overview sums, so the check against it uses a tolerance.
// The month is chosen by comparing ODate as text between kMonth and kMonthEnd.
const char* const kMonthSum =
    "SELECT SUM(OMoney) FROM OutTable WHERE BName = ? AND ODate >= ? AND ODate < ? AND FName = ?";
// The statement DataModule::mySelectCom builds for OutD.
const char* const kSelectCom = "SELECT OName FROM OutD WHERE BName = ? AND theState = '启用' AND "
                               "(instr(upper(OName), upper(?)) > 0 OR instr(upper(thePY), upper(?)) > 0) LIMIT 2";
// Both sides step through these texts in the same order, and crossCheck compares each one. The
// statement looks for a text in OName and in thePY, so a text of Latin letters can match through
// either column.
const std::array<const char*, 5> kSearchTexts = {"食", "费", "gm", "yhsx", "网银"};
const std::string kMonth = "2026-12";
// Upper bound for dates compared as text. '~' sorts after '-', so "2026-12-31" < "2026-12~" and
// the whole month is inside, while "2027-01-01" is already greater at the fourth character. The
// lower bound "2026-12" sorts before "2026-12-01" because it is a prefix of it.
const std::string kMonthEnd = "2026-12~";
constexpr int kNameCount = 10000;
// Used as the LIMIT of the export query and as the required row count: loadExportRows throws when
// the book yields fewer.
constexpr int kExportRows = 100000;

// The program's settings and its name collation, on a raw connection.
RawDb openRaw(const std::string& file)
{
    // The synchronous setting belongs to the connection and not to the file, so each raw
    // connection has to set it again. The collation must be registered before RawOps is built on
    // the connection, because SQLite looks up a collation while it prepares a statement that names
    // it.
    RawDb db(file);
    db.exec("PRAGMA foreign_keys = OFF; PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL");
    registerPinyinOrder(db.handle());
    return db;
}

// Every statement the raw side runs, prepared once on one connection.
struct RawOps {
    // The two pick-list texts are passed in because main takes them from DataModule::pickListSql,
    // which keeps both sides on identical SQL. All statements belong to db, so a RawOps has to be
    // destroyed before its connection is closed.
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
        // Each account type gets its own statement although the text is the same, so callers can
        // index typeSums in parallel with kAccountTypes and the type is bound per run.
        for (std::size_t i = 0; i < kAccountTypes.size(); ++i)
            typeSums.push_back(std::make_unique<Stmt>(db, kTypeSum));
        // The index of each statement equals the index of its text in kTableSums, which
        // printOverviewBreakdown relies on when it prints text and time together.
        for (const char* sql : kTableSums)
            tableSums.push_back(std::make_unique<Stmt>(db, sql));
    }

    // C++ initialises members in the order of this declaration, whatever the order of the
    // constructor's list; keep the two alike when adding a statement.
    Stmt begin, commit, rollback, down, insert, maxId, countUp, balance, line, pick2, pick3, selectCom, monthSum;
    // Held through unique_ptr so that a Stmt keeps its address while the vector grows.
    std::vector<std::unique_ptr<Stmt>> typeSums, tableSums;
};

// One row of the expense list as the raw export holds it.
struct ExportRow {
    std::string date, category;
    double amount = 0;
    std::string account, member, remark;
};

// Everything the benchmark bodies share, reached through g because their signature has room for
// the State alone. The order of the members matters: dm is built from state and clock, and each
// RawOps holds statements of a RawDb. Destruction runs in reverse, so when set-up fails and main
// returns early, statements still go before connections and dm before the state it was built on.
struct Context {
    LargeBook book;
    std::string workFile; // every read and the rolled-back saves
    std::string saveFile; // the committed saves, whose rows would change the reads
    std::string bookName = kLargeBookName;
    BookState state;
    FixedClock clock;
    std::unique_ptr<DataModule> dm;
    Entry entry;
    std::vector<QString> names;
    ExcelReport report;                 // the expense list of the export
    std::vector<ExportRow> exportRows;  // the same rows for the raw export
    std::unique_ptr<QTemporaryDir> exportDir;

    RawDb raw;
    RawDb rawSave;
    std::unique_ptr<RawOps> ops;
    std::unique_ptr<RawOps> opsSave;
};

// Points at the Context on main's stack and does not own it. It is set before set-up starts, and
// the Context outlives the benchmark run and the closing table.
Context* g = nullptr;

// ---- our side ---------------------------------------------------------------

void oursSave(bool durable)
{
    // Mirrors rawSave step for step: lower the balance, insert the expense, fetch its ID, raise
    // the category's count, write the journal line. A step added on one side has to be added on
    // the other, or the ratio compares different work.
    DataModule& dm = *g->dm;
    static const QString insertSql = QStringLiteral(
        "INSERT INTO OutTable (BName, ODate, OName, OMoney, AName, FName, Remark) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // These conversions are static, so they happen on the first call and are not charged to each
    // iteration. The entry therefore has to stay unchanged once a save has run.
    static const QString date = QString::fromStdString(g->entry.date);
    static const QString category = QString::fromStdString(g->entry.category);
    static const QString account = QString::fromStdString(g->entry.account);
    static const QString member = QString::fromStdString(g->entry.member);
    static const QString remark = QString::fromStdString(g->entry.remark);
    const double amount = g->entry.amount;

    // Opens before the first write, so all the writes below stand or fall together. Leaving the
    // function without a commit undoes them, which is how the rolled-back variant leaves the work
    // file as it was.
    Transaction action;
    dm.AccountDown(amount, account);
    Database::exec(insertSql, {dm.book(), date, category, amount, account, member, remark});
    // Asked for after the insert and inside the same transaction, so the answer includes the new
    // row. List_Add needs this ID to tie the journal line to its expense.
    const qint64 id = dm.myRetID(QStringLiteral("OutTable")).toLongLong();
    dm.myCountUp(QStringLiteral("OutD"), QStringLiteral("OName"), category);
    dm.List_Add(date, category, remark, 0, amount, account, member, QStringLiteral("OutTable"), id,
                QStringLiteral("新增"));
    if (durable)
        action.commit();
}

// mySum's figures in the order of the raw statements.
std::array<double, 10> overviewSums(const OverviewFigures& f)
{
    // The fields are put in the order of rawOverview: account types first, then the tables of
    // kTableSums. The debt is negated because mySum gives it with the opposite sign to
    // SUM(BMoney): a raw sum of 500 meets an f.debt of -500.
    return {f.cash, f.bank, f.electronic, f.other, f.creditCard, f.investment, f.credit, -f.debt, f.income, f.expense};
}

// The path writeExcelReport chose.
QString oursExport()
{
    return writeExcelReport(g->report, g->exportDir->path());
}

// ---- raw side ---------------------------------------------------------------

double rawScalar(Stmt& s)
{
    // SUM over no matching rows still yields one row holding NULL, and the balance query may yield
    // no row; both count as 0, so an empty table compares equal to a zero figure.
    const double value = s.step() && !s.isNull(0) ? s.columnDouble(0) : 0.0;
    // The value is read first because a reset ends the current row. Without the reset the next
    // bind would be refused, since SQLite does not rebind a statement that is still in the middle
    // of a run.
    s.reset();
    return value;
}

// The raw counterpart of oursSave. The RawOps decides which file is written: callers pass opsSave
// for committed saves and ops for rolled-back ones, so the file used for the read benchmarks keeps
// its rows.
void rawSave(RawOps& o, bool durable)
{
    const Entry& e = g->entry;
    const std::string& book = g->bookName;
    o.begin.run();
    // ROUND keeps the stored balance at two decimals: 100.00 less 12.34 is stored as 87.66, with
    // no binary remainder building up over many saves.
    o.down.bindDouble(1, e.amount).bindText(2, book).bindText(3, e.account).run();
    o.insert.bindText(1, book).bindText(2, e.date).bindText(3, e.category).bindDouble(4, e.amount);
    o.insert.bindText(5, e.account).bindText(6, e.member).bindText(7, e.remark).run();
    // MAX(ID) runs after the insert within the open transaction, so it sees the row just written.
    o.maxId.step();
    // The column has to be read before the reset on the next line, because it belongs to the
    // current row.
    const sqlite3_int64 id = o.maxId.columnInt(0);
    o.maxId.reset();
    o.countUp.bindText(1, book).bindText(2, e.category).run();
    o.balance.bindText(1, book).bindText(2, e.account);
    // Read after the UPDATE above, so the journal line carries the new balance. With 100.00 in the
    // account and an amount of 12.34 it records 87.66.
    const double balance = rawScalar(o.balance);
    // The twelve values are bound over three lines in the column order of the INSERT. An expense
    // puts 0 in theIn and the amount in theOut.
    o.line.bindText(1, e.date).bindText(2, e.category).bindText(3, e.remark).bindDouble(4, 0).bindDouble(5, e.amount);
    o.line.bindText(6, e.account).bindDouble(7, balance).bindText(8, e.member).bindText(9, book);
    // theT and theID together name the record this line stands for: the table, and the row whose
    // ID was fetched above.
    o.line.bindText(10, "OutTable").bindInt(11, id).bindText(12, "新增").run();
    (durable ? o.commit : o.rollback).run();
}

std::array<double, 10> rawOverview(RawOps& o)
{
    // k runs on across both loops, so the five account types fill places 0 to 4 and the five
    // tables places 5 to 9, matching overviewSums.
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
    // Each name is copied into its own string at once, because the text SQLite returns for a
    // column is valid just until the next step or reset.
    while (s.step())
        names.emplace_back(s.columnText(0));
    s.reset();
    return names;
}

std::string rawSelectCom(RawOps& o, const char* text)
{
    // The search text is bound twice, once for the test on OName and once for the test on thePY.
    o.selectCom.bindText(1, g->bookName).bindText(2, text).bindText(3, text);
    std::vector<std::string> found;
    while (o.selectCom.step())
        found.emplace_back(o.selectCom.columnText(0));
    o.selectCom.reset();
    // A single hit replaces the text; no hit or several leave it as typed. LIMIT 2 is enough to
    // tell these cases apart: 0 rows return the text, 1 row returns its name, 2 rows return the
    // text again without counting further matches.
    return found.size() == 1 ? found.front() : std::string(text);
}

double rawMonthSum(RawOps& o)
{
    // Parameters 2 and 3 form a half-open range: the start is included and the end is excluded.
    o.monthSum.bindText(1, g->bookName).bindText(2, kMonth).bindText(3, kMonthEnd).bindText(4, g->entry.member);
    return rawScalar(o.monthSum);
}

// Turns a libxlsxwriter error code into an exception naming the step, so a failed export ends as a
// reported benchmark error and not as a fast time.
void checkXlsx(lxw_error rc, const char* what)
{
    if (rc != LXW_NO_ERROR)
        throw std::runtime_error(std::string(what) + ": " + lxw_strerror(rc));
}

// The same rows and cells as ours (running number, six fields), in the same
// workbook mode (shared strings), with no title, heads, totals, formats,
// widths or page setup.
void rawExport(const std::string& file)
{
    // Static because the options carry a bare pointer to these bytes, which must stay valid for as
    // long as the workbook uses it; it also keeps the conversion out of all but the first export.
    static const QByteArray tmpdir = QFile::encodeName(QDir::tempPath());
    lxw_workbook_options options{};
    // With constant_memory on, libxlsxwriter flushes row by row and writes strings into the cells
    // themselves, which would be a different job from the one being compared.
    options.constant_memory = LXW_FALSE;
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
    if (!book)
        throw std::runtime_error("cannot create " + file);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_row_t row = 0;
    for (const ExportRow& r : g->exportRows) {
        // A missing sheet does not throw here, so that workbook_close below still runs and
        // releases the workbook.
        if (!sheet)
            break;
        // Rows count from 0 but the running number from 1, so the first record is written to row 0
        // with the number 1.
        checkXlsx(worksheet_write_number(sheet, row, 0, row + 1, nullptr), "number");
        checkXlsx(worksheet_write_string(sheet, row, 1, r.date.c_str(), nullptr), "date");
        checkXlsx(worksheet_write_string(sheet, row, 2, r.category.c_str(), nullptr), "category");
        checkXlsx(worksheet_write_number(sheet, row, 3, r.amount, nullptr), "amount");
        checkXlsx(worksheet_write_string(sheet, row, 4, r.account.c_str(), nullptr), "account");
        checkXlsx(worksheet_write_string(sheet, row, 5, r.member.c_str(), nullptr), "member");
        checkXlsx(worksheet_write_string(sheet, row, 6, r.remark.c_str(), nullptr), "remark");
        ++row;
    }
    // Closing writes the file and frees the workbook, so book and sheet must not be used
    // afterwards. The result is kept aside so that a missing sheet, as the earlier cause, is
    // reported before any error from closing; testing the pointer itself is still fine.
    const lxw_error closed = workbook_close(book);
    if (!sheet)
        throw std::runtime_error("no worksheet in " + file);
    checkXlsx(closed, "close");
}

// The bare UPDATE statements of one rename, as renameEntry words them,
// prepared once; runs them in a transaction that is rolled back, so the
// book stays as generated. Returns the rows they changed.
struct RawRename {
    struct Step {
        // One prepared UPDATE for one column that holds the name.
        std::unique_ptr<Stmt> stmt;
        // The value for the fourth parameter. Empty means the statement has just three parameters,
        // and run() then skips that bind.
        std::string kind;
    };
    std::vector<Step> steps;
    std::string oldName, newName;

    RawRename(const RawDb& db, const NamedList& list, std::string from, std::string to)
        : oldName(std::move(from)), newName(std::move(to))
    {
        // Builds one statement per place where the list's names are stored. Table and column names
        // cannot be bound as parameters, so they are joined into the text from the list's own
        // constants, while the names and the book stay parameters.
        for (const RenameTarget& target : list.renames) {
            std::string sql = std::string("UPDATE ") + target.table + " SET " + target.column + " = ? WHERE BName = ? AND " +
                              target.column + " = ?";
            // A target with a kind word is narrowed by a further condition, so rows that hold the
            // same name under another kind are left alone. A null kindWord means the column needs
            // no such test.
            if (target.kindWord)
                sql += std::string(" AND ") + target.kindColumn + " = ?";
            steps.push_back({std::make_unique<Stmt>(db, sql), target.kindWord ? target.kindWord : ""});
        }
    }

    // db, o and the statements must all belong to the same connection: the transaction, the cache
    // setting and the change count are each kept per connection. The total is gathered before the
    // rollback, so it tells what the rename would have changed.
    std::int64_t run(const RawDb& db, RawOps& o, bool bigCache = false)
    {
        std::int64_t changed = 0;
        // A negative cache_size is a size in KiB: 262144 KiB is 256 MiB. It is set ahead of BEGIN
        // so the whole rename runs with it.
        if (bigCache)
            db.exec("PRAGMA cache_size = -262144");
        o.begin.run();
        for (Step& step : steps) {
            step.stmt->bindText(1, newName).bindText(2, g->bookName).bindText(3, oldName);
            if (!step.kind.empty())
                step.stmt->bindText(4, step.kind);
            step.stmt->run();
            // sqlite3_changes reports the latest finished statement alone, so it has to be added
            // up after every step.
            changed += sqlite3_changes(db.handle());
        }
        o.rollback.run();
        // Puts back SQLite's default of 2000 KiB. The connection is shared with the other raw
        // benchmarks, which run interleaved with this one and would otherwise profit from the
        // large cache.
        if (bigCache)
            db.exec("PRAGMA cache_size = -2000");
        return changed;
    }
};

// Ours: the rename operation in an action that is rolled back.
void oursRename(const NamedList& list, const QString& oldName, const QString& newName)
{
    // The transaction is left without a commit, both on success and when the refusal throws, so
    // each iteration starts from the old name again.
    Transaction action;
    // A result that tests true means renameEntry refused the new name. Throwing stops the
    // benchmark, which would otherwise time a rename that did nothing.
    if (renameEntry(list, oldName, newName, *g->dm))
        throw std::runtime_error("rename refused");
}

// Rows that hold the new name inside our rolled-back rename, to compare with
// the raw side's count of changed rows.
std::int64_t oursRenameRows(const NamedList& list, const QString& oldName, const QString& newName)
{
    // The count is taken while the rename is still pending. It equals the number of changed rows
    // as long as no row held the new name beforehand, so the callers pick a name that the book
    // does not use.
    Transaction action;
    if (renameEntry(list, oldName, newName, *g->dm))
        throw std::runtime_error("rename refused");
    std::int64_t rows = 0;
    for (const RenameTarget& target : list.renames) {
        // The condition repeats that of RawRename, but with the new name, so both sides count over
        // the same columns and kinds.
        QString sql = QStringLiteral("SELECT count(*) FROM %1 WHERE BName = ? AND %2 = ?")
                          .arg(QLatin1String(target.table), QLatin1String(target.column));
        QVariantList values{g->dm->book(), newName};
        if (target.kindWord) {
            sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(target.kindColumn));
            values << QString::fromUtf8(target.kindWord);
        }
        rows += Database::scalar(sql, values).toLongLong();
    }
    return rows;
}

// ---- registration and the closing table ---------------------------------------

struct Row {
    std::string key;   // benchmark names are key + "/ours" and key + "/raw"
    std::string label; // table text
    std::string note;  // what the raw column measured, when not the same statements
};
// Filled by addPair in registration order, which is also the order of the labelled lines in the
// closing table.
std::vector<Row> g_rows;

using Body = std::function<void(benchmark::State&)>;

// Keeps an exception from leaving the benchmark library's loop. The run is marked as failed and
// TableReporter drops it: a failed "ours" shows as "-" in the table, while a failed raw side
// leaves no line for that pair.
void guarded(benchmark::State& state, const Body& body)
{
    try {
        body(state);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

using Tune = std::function<void(benchmark::internal::Benchmark*)>;

// Registers the two halves under one key. tableLines later pairs them again by the text before the
// last slash, so a key must be unique.
void addPair(const Row& row, const Body& ours, const Body& raw, const Tune& tune = {})
{
    g_rows.push_back(row);
    for (const auto& [suffix, body] : {std::pair{"/ours", ours}, std::pair{"/raw", raw}}) {
        // The body is copied into the lambda because the benchmark runs long after this function
        // has returned and its references are gone.
        auto* b = benchmark::RegisterBenchmark((row.key + suffix).c_str(),
                                               [body = body](benchmark::State& state) { guarded(state, body); });
        // Wall time is what a user waits for; CPU time would leave out the waiting for fsync,
        // which makes up much of a committed save.
        b->UseRealTime()->Unit(benchmark::kMicrosecond);
        // Applied last, so a tune function can replace the defaults set above, as the renames do
        // with milliseconds.
        if (tune)
            tune(b);
    }
}

// Prints the usual console output and at the same time collects times for the closing table.
// Depending on the repetition flags the library hands over single runs, aggregates or both, so
// both kinds are stored and nanoseconds() chooses between them.
class TableReporter : public benchmark::ConsoleReporter {
public:
    TableReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A failed run carries no usable time; leaving it out makes the case look as if it had
            // not run.
            if (run.error_occurred)
                continue;
            // The adjusted time is per iteration in the run's own unit, so dividing by the unit's
            // multiplier gives seconds. A run of 250 us becomes 250 * 1e9 / 1e6 = 250000 ns, which
            // makes runs with different units comparable.
            const double ns = run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // function_name is the registered name alone. The full run name also carries suffixes
            // such as "/real_time", which would break the split at the last slash in tableLines.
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
        // Prefers the library's own median. The repetitions serve when there is no aggregate, for
        // instance when a single repetition was asked for on the command line.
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
        // With an even count the two middle values are averaged: for 1, 2, 4, 8 mid is 2 and the
        // result is (2 + 4) / 2 = 3.
        return times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
    }

    // Every benchmark that reported, in name order.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& [name, sample] : m_samples)
            out.push_back(name);
        return out;
    }

private:
    struct Sample {
        std::vector<double> repetitions;
        // Below zero means no median has been reported, since a measured time cannot be negative.
        double median = -1.0;
    };
    std::map<std::string, Sample> m_samples;
};

// Picks the unit by size so that the table column stays narrow: 12345 ns prints as "12.3 us" and
// 2500000 ns as "2.50 ms". A negative time is the mark for "did not run" and prints as a dash.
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

// Puts a comma wherever the digits left are a multiple of three. For 1234567 that is before index
// 1 (6 left) and index 4 (3 left), giving "1,234,567". It expects a count of zero or more, as a
// minus sign would be treated like a digit.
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

// One line of the closing table: our side beside one bare side of the same work.
struct Line {
    std::string label;
    // A negative time, here and in raw, means there is nothing to show; printTable then prints
    // dashes for that time and for the ratio.
    double ours = -1.0;
    double raw = -1.0;
    std::string note;
};

// Every case of the run that has a bare side: "<case>/ours" beside each
// "<case>/raw…" (the cases of this file under their labels, the rest under
// their names, a bare side other than "raw" named after the case).
std::vector<Line> tableLines(const TableReporter& reporter)
{
    // Holds pointers into g_rows, which is valid because no row is added while the table is built.
    std::map<std::string, const Row*> labelled;
    for (const Row& row : g_rows)
        labelled[row.key] = &row;
    // Maps a case name to its own time and to the list of its raw sides, since one case may have
    // several of them.
    std::map<std::string, std::pair<double, std::vector<std::pair<std::string, double>>>> cases;
    for (const std::string& name : reporter.names()) {
        // The last slash separates case from side: "save_committed/ours" gives "save_committed"
        // and "ours". A name without a slash has no partner and is left out.
        const std::size_t slash = name.rfind('/');
        if (slash == std::string::npos)
            continue;
        const std::string stem = name.substr(0, slash), side = name.substr(slash + 1);
        if (side == "ours")
            cases[stem].first = reporter.nanoseconds(name);
        else if (side.rfind("raw", 0) == 0) {
            auto& entry = cases[stem];
            // Looked up again because a new entry starts at 0.0, which would print as a real time.
            // When our side did not run, this stores -1 instead and the table shows a dash.
            entry.first = reporter.nanoseconds(stem + "/ours");
            entry.second.emplace_back(side, reporter.nanoseconds(name));
        }
    }
    std::vector<Line> lines;
    // Labelled cases come first, in registration order; the loop after this one appends the
    // remaining cases in name order.
    for (const Row& row : g_rows)
        if (const auto it = cases.find(row.key); it != cases.end())
            for (const auto& [side, ns] : it->second.second)
                lines.push_back({row.label, it->second.first, ns, row.note});
    for (const auto& [stem, sides] : cases) {
        if (labelled.count(stem))
            continue;
        // A case "x" with a side "raw_b" is printed as "x vs raw_b", and with the plain side "raw"
        // as "x".
        for (const auto& [side, ns] : sides.second)
            lines.push_back({side == "raw" ? stem : stem + " vs " + side, sides.first, ns, {}});
    }
    return lines;
}

void printTable(const TableReporter& reporter)
{
    const std::vector<Line> lines = tableLines(reporter);
    std::size_t width = std::string("operation").size();
    // The 5 extra places hold the note mark appended below: " [1]" takes 4 characters and " [12]"
    // takes 5. Width is counted in bytes, as printf pads, so labels line up as long as they are
    // ASCII.
    for (const Line& line : lines)
        width = std::max(width, line.label.size() + (line.note.empty() ? 0 : 5));
    const int w = static_cast<int>(width);
    std::printf("\n%-*s | %10s | %10s | %6s\n", w, "operation", "ours", "raw SQLite", "ratio");
    std::printf("%s-|-%s-|-%s-|-%s\n", std::string(width, '-').c_str(), std::string(10, '-').c_str(),
                std::string(10, '-').c_str(), std::string(6, '-').c_str());
    std::vector<std::string> notes;
    for (const Line& line : lines) {
        char ratio[16] = "-";
        // Asking for raw > 0 rules out both a missing time and a division by zero. Ours at 300 us
        // beside raw at 100 us prints 3.00, so figures above 1 mean our side is slower.
        if (line.ours >= 0 && line.raw > 0)
            std::snprintf(ratio, sizeof ratio, "%.2f", line.ours / line.raw);
        std::string label = line.label;
        if (!line.note.empty()) {
            // Notes are numbered in the order the lines are printed; the mark is the size after
            // the push, so the first note is [1].
            notes.push_back(line.note);
            label += " [" + std::to_string(notes.size()) + "]";
        }
        std::printf("%-*s | %10s | %10s | %6s\n", w, label.c_str(), timeText(line.ours).c_str(),
                    timeText(line.raw).c_str(), ratio);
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
    // A steady clock is used because a correction of the system time during a measurement would
    // distort the difference.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// EXPLAIN QUERY PLAN describes the access path without running the query, so the parameters can
// stay unbound. Column 3 holds the readable detail; a plan of several steps is joined with "; ".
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
void printOverviewBreakdown(const RawDb& db, RawOps& o)
{
    std::printf("overview statements, raw:\n");
    // Seven runs are sorted and the fourth is taken, so a slow first run on a cold cache or a
    // single disturbance does not set the figure.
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
    // The five account-type sums are timed together as one figure, while each table sum below gets
    // its own line and its query plan.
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

// Ends the program with status 1 at the first mismatch. crossCheck runs before the benchmarks are
// registered, so no ratio is printed for sides that disagree.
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
    const auto ours = overviewSums(mySum(g->dm->book()));
    const auto raw = rawOverview(o);
    // Half a cent of tolerance absorbs floating-point noise, while a true difference of one cent,
    // 0.01, still fails.
    for (std::size_t i = 0; i < ours.size(); ++i)
        check(std::abs(ours[i] - raw[i]) < 0.005, "overview sum " + std::to_string(i));
    for (const char* code : {"2", "3"}) {
        // dm takes its sort order from the shared state, so the code has to be set before each
        // pickList call. The raw side picks the matching prepared statement instead.
        g->state.thePX = QString::fromLatin1(code);
        const QStringList names = g->dm->pickList(PickKind::OutType);
        const auto rawNames = rawPickList(code[0] == '2' ? o.pick2 : o.pick3);
        // Checked before the loop, which indexes names by the length of rawNames and would
        // otherwise run past a shorter list.
        check(static_cast<std::size_t>(names.size()) == rawNames.size(), std::string("pick list size, code ") + code);
        for (std::size_t i = 0; i < rawNames.size(); ++i)
            check(names[static_cast<qsizetype>(i)].toStdString() == rawNames[i],
                  std::string("pick list order, code ") + code);
    }
    for (const char* text : kSearchTexts)
        check(g->dm->mySelectCom(QString::fromUtf8(text), PickKind::OutType).toStdString() == rawSelectCom(o, text),
              std::string("mySelectCom ") + text);
    // The call names no month, so this comparison is also what confirms that the program's month
    // is the one in kMonth.
    const double month = g->dm->myRetMMoney(QStringLiteral("OutTable"), QString::fromStdString(g->entry.member),
                                            QStringLiteral("ODate"), QStringLiteral("OMoney"));
    check(std::abs(month - rawMonthSum(o)) < 0.005, "myRetMMoney");
    std::printf("checks: both sides read the same figures (expense sum %.2f, %s month of %s %.2f)\n", ours[9],
                kMonth.c_str(), g->entry.member.c_str(), month);

    // totals[0] holds the row count and totals[2] the sum of the amount column. That sum is made
    // from the text cells, so comparing it with the doubles also shows that formatting the amounts
    // as text lost nothing that matters.
    const QStringList& totals = *g->report.totals;
    double rawTotal = 0;
    for (const ExportRow& row : g->exportRows)
        rawTotal += row.amount;
    check(static_cast<std::size_t>(g->report.rows.size()) == g->exportRows.size() &&
              totals[0] == QString::number(kExportRows),
          "export row count");
    check(std::abs(totals[2].toDouble() - rawTotal) < 0.005, "export total");
    std::printf("checks: both exports get the same %s rows (合计金额 %s)\n", grouped(kExportRows).c_str(),
                qPrintable(totals[2]));

    // Each entry pairs a list with an old and a new name. The old name must occur in the book and
    // the new one must not, otherwise the row counts below say nothing.
    const std::pair<const NamedList& (*)(), std::pair<const char*, const char*>> renames[] = {
        {familyList, {kMembers[0], "张伟伟"}}, {accountList, {"我的现金", "我的钱包"}}};
    for (const auto& [list, names] : renames) {
        const std::int64_t oursRows =
            oursRenameRows(list(), QString::fromUtf8(names.first), QString::fromUtf8(names.second));
        // Prepared on the raw connection, which o also belongs to, so its BEGIN and ROLLBACK
        // enclose these updates.
        RawRename rawRename(g->raw, list(), names.first, names.second);
        const std::int64_t rawRows = rawRename.run(g->raw, o);
        // Equal counts alone would not do: a name missing from the book gives 0 on both sides, so
        // at least one changed row is required.
        check(oursRows == rawRows && oursRows > 0, std::string("rename rows of ") + names.first);
        std::printf("checks: both renames of %s rewrite the same %s rows\n", names.first, grouped(oursRows).c_str());
        // Ours raises the page cache for a rename; the same statements on raw
        // with the same cache show what is left of our layer.
        std::vector<double> times;
        for (int i = 0; i < 3; ++i) {
            const auto start = std::chrono::steady_clock::now();
            rawRename.run(g->raw, o, true);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1e9);
        }
        std::sort(times.begin(), times.end());
        std::printf("  raw rename of %s with ours' 256 MiB page cache: %s (median of 3)\n", names.first,
                    timeText(times[1]).c_str());
    }
}

// The expense list of the export: the book's latest 100,000 expenses in date
// order, shown as the expense query shows them ("-支出表").
void loadExportRows(const RawDb& db)
{
    // The inner query takes the newest rows, the outer one turns them back to ascending order. ID
    // settles the order within a day, so the same rows come out on every run.
    Stmt s(db, "SELECT ODate, OName, OMoney, AName, FName, Remark FROM ("
               "SELECT ID, ODate, OName, OMoney, AName, FName, Remark FROM OutTable WHERE BName = ? "
               "ORDER BY ODate DESC, ID DESC LIMIT ?) ORDER BY ODate, ID");
    s.bindText(1, g->bookName).bindInt(2, kExportRows);
    ExcelReport& report = g->report;
    report.book = QString::fromUtf8(kLargeBookName);
    report.word = QStringLiteral("-支出表");
    // The columns, the SELECT list and the cells pushed below all follow one order; moving one
    // means moving the others.
    report.columns = {{QStringLiteral("日期"), 10, ExcelKind::Text, false},
                      {QStringLiteral("支出类别"), 12, ExcelKind::Text, false},
                      {QStringLiteral("金额"), 10, ExcelKind::Amount, false},
                      {QStringLiteral("账户名称"), 12, ExcelKind::Text, false},
                      {QStringLiteral("家庭成员"), 12, ExcelKind::Text, false},
                      {QStringLiteral("备注"), 56, ExcelKind::Text, false}};
    report.rows.reserve(kExportRows);
    g->exportRows.reserve(kExportRows);
    while (s.step()) {
        // The raw side keeps the amount as a double, while our report takes it as text, because
        // that is the form its rows have.
        ExportRow row{std::string(s.columnText(0)), std::string(s.columnText(1)), s.columnDouble(2),
                      std::string(s.columnText(3)), std::string(s.columnText(4)), std::string(s.columnText(5))};
        const auto text = [](const std::string& value) { return QString::fromStdString(value); };
        report.rows.push_back({text(row.date), text(row.category), QString::number(row.amount), text(row.account),
                               text(row.member), text(row.remark)});
        // Moved last, since the report's cells above are still made from row.
        g->exportRows.push_back(std::move(row));
    }
    s.reset();
    // Also guards the front() and back() calls below, which need at least one row.
    if (g->exportRows.size() != static_cast<std::size_t>(kExportRows))
        throw std::runtime_error("the book holds fewer than " + grouped(kExportRows) + " expenses");
    const QString format = QStringLiteral("yyyy-MM-dd");
    // The rows are in date order, so the first and the last one give the range of the report.
    report.range = std::pair{QDate::fromString(report.rows.front()[0], format),
                             QDate::fromString(report.rows.back()[0], format)};
    // Computed once the rows are in place. The running number takes the sheet's first column, so
    // the amount, third among the report's columns, is column 4.
    report.totals = excelCountAndSums(report, {4});
}

void registerBenchmarks()
{
    // The save path: what the expense window runs for one new record.
    const auto addSave = [](bool durable) {
        addPair({durable ? "save_committed" : "save_rolled_back",
                 durable ? "record save, committed (FULL sync, fsyncs)" : "record save, rolled back (no fsync)",
                 {}},
                [durable](benchmark::State& st) {
                    // Repetitions of all benchmarks are interleaved, so the shared connection may
                    // be on the other file when this body starts. Each body that uses the shared
                    // database selects its file first, outside the timed loop.
                    useShared(durable ? g->saveFile : g->workFile);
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
                useShared(g->workFile);
                const QString book = g->dm->book();
                for (auto _ : st)
                    benchmark::DoNotOptimize(mySum(book));
            },
            [](benchmark::State& st) {
                for (auto _ : st)
                    benchmark::DoNotOptimize(rawOverview(*g->ops));
            });
    for (const char* code : {"2", "3"}) {
        // Code 2 goes with the pick2 statement and code 3 with pick3, as main prepared them.
        const bool byName = code[0] == '2';
        addPair({std::string("pick_list_") + code,
                 byName ? "pick list OutType, code 2 (name, PINYIN)" : "pick list OutType, code 3 (count desc)",
                 byName ? "raw registers the program's own collation on its connection" : ""},
                [code](benchmark::State& st) {
                    useShared(g->workFile);
                    // The state is shared and the two codes run in mixed order, so the code is set
                    // again at the start of each run.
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
                // One iteration handles the whole list, so the time shown is for all the names
                // together and not for one.
                for (auto _ : st)
                    for (const QString& name : g->names)
                        benchmark::DoNotOptimize(RetPY(name));
            },
            [](benchmark::State& st) {
                // Built once outside the loop, so the baseline measures encoding and not the
                // set-up of the codec.
                QStringEncoder gbk("GBK");
                if (!gbk.isValid())
                    throw std::runtime_error("no GBK encoder in this Qt");
                for (auto _ : st)
                    for (const QString& name : g->names) {
                        // encode() returns a lazy result; assigning it to a QByteArray is what
                        // makes the conversion happen.
                        QByteArray bytes = gbk.encode(name);
                        benchmark::DoNotOptimize(bytes);
                    }
            });
    addPair({"select_com", "mySelectCom OutType (5 texts in turn)", {}},
            [](benchmark::State& st) {
                useShared(g->workFile);
                // Converted ahead of the loop so that UTF-8 decoding is not counted as part of the
                // lookup.
                std::vector<QString> texts;
                for (const char* text : kSearchTexts)
                    texts.push_back(QString::fromUtf8(text));
                // The counter walks through the texts in turn, so the time per iteration is an
                // average over short and long searches, hits and misses alike.
                std::size_t i = 0;
                for (auto _ : st)
                    benchmark::DoNotOptimize(g->dm->mySelectCom(texts[i++ % texts.size()], PickKind::OutType));
            },
            [](benchmark::State& st) {
                std::size_t i = 0;
                for (auto _ : st)
                    benchmark::DoNotOptimize(rawSelectCom(*g->ops, kSearchTexts[i++ % kSearchTexts.size()]));
            });
    addPair({"month_sum", "myRetMMoney OutTable (member, month)", {}},
            [](benchmark::State& st) {
                useShared(g->workFile);
                const QString member = QString::fromStdString(g->entry.member);
                for (auto _ : st)
                    benchmark::DoNotOptimize(g->dm->myRetMMoney(QStringLiteral("OutTable"), member,
                                                                QStringLiteral("ODate"), QStringLiteral("OMoney")));
            },
            [](benchmark::State& st) {
                for (auto _ : st)
                    benchmark::DoNotOptimize(rawMonthSum(*g->ops));
            });
    // A rename across every table of its list, rolled back each time (the
    // commit's fsyncs are the record-save figure's business).
    const auto addRename = [](const char* key, const char* label, const NamedList& (*list)(), const char* from,
                              const char* to) {
        addPair({key, label, "raw runs the bare statements with ours' 256 MiB page cache"},
                [list, from, to](benchmark::State& st) {
                    // Renames run on the work file because they are rolled back and leave it as
                    // the read benchmarks expect it.
                    useShared(g->workFile);
                    const QString oldName = QString::fromUtf8(from);
                    const QString newName = QString::fromUtf8(to);
                    for (auto _ : st)
                        oursRename(list(), oldName, newName);
                },
                [list, from, to](benchmark::State& st) {
                    // The statements are prepared before the loop, so preparing is not part of the
                    // raw time. The loop passes true for the large cache to match ours.
                    RawRename rename(g->raw, list(), from, to);
                    for (auto _ : st)
                        benchmark::DoNotOptimize(rename.run(g->raw, *g->ops, true));
                },
                [](benchmark::internal::Benchmark* b) { b->Iterations(2)->Unit(benchmark::kMillisecond); });
    };
    addRename("rename_member", "member rename (19 statements)", familyList, kMembers[0], "张伟伟");
    addRename("rename_account", "account rename (16 statements)", accountList, "我的现金", "我的钱包");

    // Seconds per export: a few runs, each file removed outside the timing.
    addPair({"excel_export", "Excel export, expense list of 100,000 rows",
             "baseline, not SQLite: libxlsxwriter writing the same 100,000 rows x 7 cells, no layout"},
            [](benchmark::State& st) {
                for (auto _ : st) {
                    // The path is needed to delete the file afterwards, as the writer picks the
                    // name itself.
                    const QString path = oursExport();
                    st.PauseTiming();
                    QFile::remove(path);
                    st.ResumeTiming();
                }
            },
            [](benchmark::State& st) {
                // The name is encoded the way the file system expects it, since both libxlsxwriter
                // and the removal below take it as plain bytes.
                const std::string file =
                    QFile::encodeName(g->exportDir->filePath(QStringLiteral("raw.xlsx"))).toStdString();
                for (auto _ : st) {
                    rawExport(file);
                    st.PauseTiming();
                    // Removed after each pass so that every export creates a new file instead of
                    // replacing an old one.
                    fs::remove(file);
                    st.ResumeTiming();
                }
            },
            [](benchmark::internal::Benchmark* b) { b->Iterations(3)->Repetitions(3)->Unit(benchmark::kMillisecond); });
}

} // namespace

int main(int argc, char** argv)
{
    // The machine is shared: repeat each benchmark, interleave the
    // repetitions of all benchmarks so that a busy moment hits both sides,
    // and take the median. Flags given on the command line come later and win.
    std::vector<char*> args = {argv[0]};
    // Kept as named, writable strings because Initialize takes char pointers: args points into
    // them, so they have to live as long as args is used.
    std::string defaults[] = {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true",
                              "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.3"};
    for (std::string& flag : defaults)
        args.push_back(flag.data());
    args.insert(args.end(), argv + 1, argv + argc);
    // Counted before the closing null pointer is added, since argc does not include it but argv
    // must end with it.
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    // Takes out the flags it knows and lowers count, so what remains is either the program name or
    // something unknown, which is rejected next.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    // QGuiApplication keeps references to argc and argv, so they must outlive it. main's own
    // parameters do, and args is not resized after this point.
    argc = count;
    argv = args.data();
    // Printing measures fonts, which needs a GUI application; no screen is used.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // Declared after the application object, so it is destroyed before it.
    Context context;
    g = &context;
    try {
        const std::string folder = benchFolder().string();
        context.book = ensureLargeBook(folder);
        // The generated book is verified before it is copied, so a bad cached file is caught
        // before anything is measured on it.
        verifyBooks(context.book);
        std::printf("books: %s and %s counted back from the file, each statement sees only its own book\n",
                    kLargeBookName, kSmallBookName);

        // Work on copies, so the cache stays as generated.
        context.workFile = (fs::path(folder) / "work.zqk").string();
        context.saveFile = (fs::path(folder) / "work-save.zqk").string();
        // Overwriting replaces copies left behind by a run that ended early, so each run starts
        // from the generated rows.
        fs::copy_file(context.book.file, context.workFile, fs::copy_options::overwrite_existing);
        fs::copy_file(context.book.file, context.saveFile, fs::copy_options::overwrite_existing);
        context.exportDir =
            std::make_unique<QTemporaryDir>(QString::fromStdString(folder) + QStringLiteral("/export-XXXXXX"));
        if (!context.exportDir->isValid())
            throw std::runtime_error("cannot make an export folder in " + folder);

        // The shared database must be open on the work file before the module and the set-up steps
        // below query it.
        useShared(context.workFile);
        context.state.bookName = QString::fromUtf8(kLargeBookName);
        // A day within kMonth, so that the program's month figure and the raw month sum cover the
        // same days.
        context.state.startDate = QStringLiteral("2026-12-20");
        context.dm = std::make_unique<DataModule>(context.state, context.clock);
        context.names = sampleNames(kNameCount, 42);

        // pickListSql builds its text from the current code, so the code is set before each of the
        // two calls. Taking the text from the program keeps the raw side in step when that SQL
        // changes.
        context.state.thePX = QStringLiteral("2");
        const std::string pick2 = context.dm->pickListSql(PickKind::OutType).toStdString();
        context.state.thePX = QStringLiteral("3");
        const std::string pick3 = context.dm->pickListSql(PickKind::OutType).toStdString();
        context.raw = openRaw(context.workFile);
        context.rawSave = openRaw(context.saveFile);
        // Statements are prepared here, after openRaw has registered the collation that the
        // name-ordered pick list needs.
        context.ops = std::make_unique<RawOps>(context.raw, pick2, pick3);
        context.opsSave = std::make_unique<RawOps>(context.rawSave, pick2, pick3);
        // Has to come before crossCheck, which compares the export's rows and totals.
        loadExportRows(context.raw);

        crossCheck(*context.ops);
        printOverviewBreakdown(context.raw, *context.ops);
        std::fflush(stdout);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "set-up failed: %s\n", e.what());
        return 1;
    }

    registerBenchmarks();
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Printed before the teardown, because the table also reads the book's counts through g.
    printTable(reporter);

    // Everything that uses the two copies is released before they are deleted: first the module
    // and the shared connection, then the statements, then the raw connections they belong to. An
    // open file cannot be removed on every platform.
    context.dm.reset();
    Database::close();
    context.opsSave.reset();
    context.ops.reset();
    context.raw = RawDb();
    context.rawSave = RawDb();
    context.exportDir.reset();
    // The error_code form does not throw, so a copy that cannot be deleted does not turn a
    // finished run into a failure.
    std::error_code ec;
    fs::remove(context.workFile, ec);
    fs::remove(context.saveFile, ec);
    return 0;
}
