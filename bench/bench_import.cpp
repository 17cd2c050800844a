// Importing 100,000 income rows from an .xlsx (written once by
// libxlsxwriter): read, check and book through the import, beside orcus
// reading the same file into its own document plus the bare statements of
// the booking in one transaction, each row's values read from that document:
// the names a row brings made known once per new combination (category,
// member, account), then per row the two use counts, the balance, the
// record, the balance read back and the journal line. The memory the run adds at its peak is the
// counter peak_MB.
//   import/income_100k/ours
//   import/income_100k/raw
#include "BenchSupport.h"
#include "RawSqlite.h"
#include "schema_text.h"

#include "import/Import.h"
#include "store/Database.h"
#include "store/IMCode.h"
#include "store/DataModule.h"

#include <benchmark/benchmark.h>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/spreadsheet/document.hpp>
#include <orcus/spreadsheet/factory.hpp>
#include <ixion/model_context.hpp>
#include <xlsxwriter.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

using namespace zqb;
using namespace zqb::bench;
namespace fs = std::filesystem;

// Shared by both sides: the number of data rows written below the heading row and the upper bound
// of the bare loop, so the two always agree. A workbook already on disk is reused as it is, so a
// new value takes effect after that file is deleted.
constexpr int kRows = 100000;

// A subfolder of its own, for the workbook, which is kept between runs, and the database, which is
// replaced in each iteration.
fs::path folder()
{
    return benchFolder() / "import";
}

// Rows of a family's income: ten categories, four accounts, three members.
std::string sheetFile()
{
    const fs::path file = folder() / "income-100k.xlsx";
    // The workbook is written once and reused, which keeps the slow generation out of later runs.
    if (fs::exists(file))
        return file.string();
    fs::create_directories(folder());
    lxw_workbook* book = workbook_new(file.string().c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    const char* heads[] = { "日期", "收入类别", "金额", "账户名称", "家庭成员", "备注" };
    // The column order set here is the one the bare side reads by index: date 0, category 1,
    // amount 2, account 3, member 4, remark 5.
    for (int c = 0; c < 6; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), heads[c], nullptr);
    const char* categories[] = { "工资", "奖金", "利息", "租金", "报销", "兼职", "红包", "退款", "分红", "其他" };
    const char* accounts[] = { "现金", "工资卡", "信用卡", "支付宝" };
    const char* members[] = { "爸爸", "妈妈", "孩子" };
    // The remainders by 10, 4 and 3 repeat together after 60 rows, so the sheet holds 60 different
    // combinations of category, account and member, all of them met in the first 60 rows.
    for (int r = 1; r <= kRows; ++r) {
        // The day stays within 1 to 28, so the date exists in whatever month it meets. Row 1 gives
        // 2016-02-02.
        lxw_datetime when = { 2015 + (r % 10), 1 + r % 12, 1 + r % 28, 0, 0, 0 };
        worksheet_write_datetime(sheet, lxw_row_t(r), 0, &when, date);
        worksheet_write_string(sheet, lxw_row_t(r), 1, categories[r % 10], nullptr);
        // Amounts are multiples of a quarter, which a double holds exactly: row 1 gives 0.5, row
        // 4999 gives 1250 and row 5000 starts again at 0.25.
        worksheet_write_number(sheet, lxw_row_t(r), 2, (r % 5000) / 4.0 + 0.25, nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 3, accounts[r % 4], nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 4, members[r % 3], nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 5, r % 7 ? "" : "每月的那一笔", nullptr);
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        throw std::runtime_error("cannot write " + file.string());
    return file.string();
}

// A fresh, empty database for each run.
std::string freshDatabase()
{
    const fs::path file = folder() / "import.zqk";
    // The shared connection may still hold the file of the previous run, so it is closed before
    // that file is deleted.
    if (Database::isOpen())
        Database::close();
    fs::remove(file);
    // SQLite would take a journal left behind by an interrupted run for one belonging to the new
    // file and try to roll it back into it.
    fs::remove(fs::path(file.string() + "-journal"));
    RawDb db(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    db.exec(kSchemaText);
    // Both sides book into this one book, whose name the bare statements carry as a literal.
    db.exec("INSERT INTO SBook (BName) VALUES ('我家')");
    return file.string();
}

// Finds the line that starts with the key and converts its kB figure to MB. stod skips the blanks
// before the number and stops at the unit, so "VmRSS:  204800 kB" gives 200. A missing key or an
// unreadable file gives 0.
double statusMegabytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::strlen(key))) / 1024.0;
    return 0;
}

// What the import adds to the process's resident memory at its peak: the
// kernel's peak is reset to the current size before the run.
double g_base = 0;
// Writing 5 to clear_refs makes Linux set VmHWM back to the current resident size. Call it after
// the setup and right before the measured work, or the setup counts as part of the run.
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    g_base = statusMegabytes("VmRSS:");
}

// Depends on the base that the last resetPeak stored, so it is meaningful only after that call in
// the same run.
double peakMegabytes()
{
    return statusMegabytes("VmHWM:") - g_base;
}

// Reads the sheet, checks it into prepared rows and books those, with the creation and opening of
// the database kept out of the timing.
void ours(benchmark::State& state)
{
    const std::string sheet = sheetFile();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string file = freshDatabase();
        Database::open(QString::fromStdString(file));
        FixedClock clock;
        BookState book;
        book.bookName = QStringLiteral("我家");
        DataModule dm(book, clock);
        resetPeak();
        state.ResumeTiming();

        SheetResult read = readSheet(QString::fromStdString(sheet));
        // A failed read or a refused check throws, because a run that booked nothing would
        // otherwise be reported as a very fast one.
        if (!read.sheet)
            throw std::runtime_error(read.error.toStdString());
        PreparedImport prepared = prepareImport(incomeImport(), *read.sheet);
        if (!prepared.refusal.isEmpty())
            throw std::runtime_error(prepared.refusal.toStdString());
        // The cells are released before booking starts, so the sheet and the growth during booking
        // do not add up in the measured peak.
        read.sheet.reset();
        int progress = 0;
        bookImport(incomeImport(), prepared.rows, dm, [&](int done, int) { progress = done; });
        benchmark::DoNotOptimize(progress);

        state.PauseTiming();
        Database::close();
        // The timer has to be running again when control returns to the loop head.
        state.ResumeTiming();
    }
    // The benchmark is registered with a single iteration, so the base and the peak belong to the
    // same run.
    state.counters["peak_MB"] = peakMegabytes();
}

void raw(benchmark::State& state)
{
    namespace ss = orcus::spreadsheet;
    const std::string sheet = sheetFile();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string file = freshDatabase();
        RawDb db(file);
        // The import ends in a commit, so the sync level decides how long that commit waits for
        // the disk.
        db.exec("PRAGMA synchronous = FULL");
        resetPeak();
        state.ResumeTiming();

        // The largest sheet the xlsx format allows, in rows and columns, so the document never
        // limits what the file may hold.
        ss::document doc(ss::range_size_t { 1048576, 16384 });
        ss::import_factory factory(doc);
        orcus::orcus_xlsx loader(&factory);
        loader.read_file(sheet);

        // The statements are prepared inside the timed part, once for the whole run, and then
        // rebound for each row.
        Stmt begin(db, "BEGIN"), commit(db, "COMMIT");
        // The name is bound twice, once as the value and once for the NOT EXISTS test, so running
        // this for a category the book already has inserts nothing.
        Stmt category(db, "INSERT INTO InD (IName, BName, theState, theCount, thePY) SELECT ?, '我家', '启用', 0, ? "
                          "WHERE NOT EXISTS (SELECT 1 FROM InD WHERE BName = '我家' AND IName = ?)");
        Stmt family(db, "INSERT INTO SFamily (FName, BName, thePY, theGX, BirDate, Remark) SELECT ?, '我家', ?, '', '', '' "
                        "WHERE NOT EXISTS (SELECT 1 FROM SFamily WHERE BName = '我家' AND FName = ?)");
        Stmt account(db, "INSERT INTO SAccount (AName, BName, thePY, theState, theCount, Remark, AMoney, theType, FName) "
                         "SELECT ?, '我家', ?, '启用', 0, '', 0, '现金', ? "
                         "WHERE NOT EXISTS (SELECT 1 FROM SAccount WHERE BName = '我家' AND AName = ?)");
        Stmt countCategory(db, "UPDATE InD SET theCount = theCount + 1 WHERE BName = '我家' AND IName = ?");
        Stmt countAccount(db, "UPDATE SAccount SET theCount = theCount + 1 WHERE BName = '我家' AND AName = ?");
        Stmt insert(db, "INSERT INTO InTable (IDate, IName, IMoney, AName, FName, Remark, BName) VALUES (?, ?, ?, ?, ?, ?, '我家')");
        Stmt up(db, "UPDATE SAccount SET AMoney = ROUND(AMoney + ?, 2) WHERE BName = '我家' AND AName = ?");
        Stmt balance(db, "SELECT AMoney FROM SAccount WHERE BName = '我家' AND AName = ? ORDER BY ID LIMIT 1");
        Stmt line(db, "INSERT INTO UList (theDate, theType, Remark, theIn, theOut, AName, AMoney, FName, BName, theT, "
                      "theID, theE) VALUES (?, ?, ?, ?, 0, ?, ?, ?, '我家', 'InTable', ?, '导入')");
        const ixion::model_context& cells = doc.get_model_context();
        // Gives an empty string for a cell that is not text, which covers remarks left blank in
        // the sheet.
        const auto text = [&cells](int r, int c) -> std::string {
            const ixion::abs_address_t at(0, r, c);
            if (cells.get_celltype(at) != ixion::celltype_t::string)
                return {};
            const std::string* value = cells.get_string(cells.get_string_identifier(at));
            return value ? *value : std::string();
        };
        std::set<std::string> known;
        begin.step();
        begin.reset();
        for (int r = 1; r <= kRows; ++r) {
            // Excel's day number: 25569 is 1970-01-01.
            const QDate day = QDate(1970, 1, 1).addDays(qint64(cells.get_numeric_value(ixion::abs_address_t(0, r, 0))) - 25569);
            // Row 1 holds day number 42402, which is 16833 days after 1970-01-01 and becomes
            // "2016-02-02".
            const std::string date = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
            const std::string name = text(r, 1), accountName = text(r, 3), member = text(r, 4), remark = text(r, 5);
            const double amount = cells.get_numeric_value(ixion::abs_address_t(0, r, 2));
            // insert reports true only for a combination not met before, so the pinyin and the
            // three inserts run 60 times rather than 100,000. The separator keeps "ab" + "c" apart
            // from "a" + "bc".
            if (known.insert(name + '\x1f' + accountName + '\x1f' + member).second) {
                const std::string py = RetPY(QString::fromStdString(name)).toStdString();
                category.bindText(1, name).bindText(2, py).bindText(3, name).run();
                const std::string memberPy = RetPY(QString::fromStdString(member)).toStdString();
                family.bindText(1, member).bindText(2, memberPy).bindText(3, member).run();
                const std::string accountPy = RetPY(QString::fromStdString(accountName)).toStdString();
                // An account appears in 15 of the combinations, but only the first inserts it, so
                // it keeps the member of that first row.
                account.bindText(1, accountName).bindText(2, accountPy).bindText(3, member).bindText(4, accountName).run();
            }
            // The names must exist by now, since an UPDATE that matches no row changes nothing and
            // reports no error.
            countCategory.bindText(1, name).run();
            countAccount.bindText(1, accountName).run();
            up.bindDouble(1, amount).bindText(2, accountName).run();
            insert.bindText(1, date).bindText(2, name).bindDouble(3, amount).bindText(4, accountName);
            insert.bindText(5, member).bindText(6, remark).run();
            // Read before the journal line is inserted, because that insert replaces the
            // connection's last row id.
            const sqlite3_int64 id = sqlite3_last_insert_rowid(db.handle());
            balance.bindText(1, accountName);
            // The balance was raised above, so this is the figure after the booking, which the
            // journal line records.
            const double after = balance.step() ? balance.columnDouble(0) : 0.0;
            // SQLite refuses new bindings on a statement that has been stepped and not reset, and
            // the next row binds this one again.
            balance.reset();
            line.bindText(1, date).bindText(2, name).bindText(3, remark).bindDouble(4, amount);
            line.bindText(5, accountName).bindDouble(6, after).bindText(7, member).bindInt(8, id).run();
        }
        // One commit for all rows means one wait for the disk instead of 100,000.
        commit.step();
        commit.reset();
    }
    state.counters["peak_MB"] = peakMegabytes();
}

int registerAll()
{
    // Wall-clock time is reported, since CPU time would leave out the waits for the disk.
    for (const auto& [side, body] : { std::pair { "/ours", &ours }, std::pair { "/raw", &raw } })
        benchmark::RegisterBenchmark((std::string("import/income_100k") + side).c_str(),
                                     guarded(body))
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    return 0;
}

// Initialising this constant registers the benchmarks before main runs.
[[maybe_unused]] const int registered = registerAll();

} // namespace
