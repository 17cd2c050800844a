// The "Excel" button of the expense query over every expense of the large
// book (300,000 rows): the list streamed from its statement into the sheet
// with the window's whole layout, beside libxlsxwriter alone writing the same
// rows read through the sqlite3 C API (constant-memory mode, no layout).
//   export/ExpenseQueryWindow/all/{ours,raw}
//   export/ExpenseQueryWindow/all/read   ours reading the records only, no sheet
// Each side reports the growth of the heap in use over its run, sampled every
// 2,000 rows (peak_MiB); the file is removed outside the timing.
#include "BenchSupport.h"
#include "LargeBook.h"
#include "RawSqlite.h"

#include "reports/Queries.h"
#include "store/Database.h"
#include "store/ExcelReport.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace zqb;
using namespace zqb::bench;
namespace fs = std::filesystem;

fs::path folder()
{
    return benchFolder();
}

struct Setup {
    std::string file;
    RawDb raw;
    std::unique_ptr<QTemporaryDir> out;
    ListQuery list;
    qint64 rows = 0;
};

const QString& book()
{
    static const QString name = QString::fromUtf8(kLargeBookName);
    return name;
}

Setup& setup()
{
    static std::unique_ptr<Setup> s;
    if (!s) {
        auto fresh = std::make_unique<Setup>();
        const fs::path large = folder() / "large.zqk";
        if (!fs::exists(large))
            throw std::runtime_error("no " + large.string() + ": run through zqb_bench's main");
        fresh->file = large.string();
        fresh->raw = RawDb(fresh->file, SQLITE_OPEN_READONLY);
        fresh->out = std::make_unique<QTemporaryDir>(QString::fromStdString((folder() / "export-XXXXXX").string()));
        if (!fresh->out->isValid())
            throw std::runtime_error("cannot make an export folder");
        fresh->list = queryList(reports::expenseQuery(), {}, QStringLiteral("日期"), false);
        s = std::move(fresh);
    }
    const QString name = QString::fromStdString(s->file);
    if (!Database::isOpen() || Database::fileName() != name)
        Database::open(name);
    if (s->rows == 0)
        s->rows = Database::scalar(QStringLiteral("SELECT COUNT(*) FROM OutTable WHERE BName = ?"), { book() })
                      .toLongLong();
    return *s;
}

// Heap bytes in use (malloc's arenas and its mapped blocks). Resident size
// would hide growth behind pages an earlier benchmark freed.
double heapMiB()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void removeFiles(const QString& dir)
{
    for (const QString& name : QDir(dir).entryList(QDir::Files))
        QFile::remove(QDir(dir).filePath(name));
}

void ours(benchmark::State& st)
{
    Setup& s = setup();
    const QueryExport& excel = reports::expenseQuery().excel;
    double peak = 0;
    for (auto _ : st) {
        const double before = heapMiB();
        double top = before;
        ExcelReport report;
        report.book = book();
        report.word = excel.word;
        report.range = std::pair { QDate(2007, 1, 1), QDate(2026, 12, 20) };
        report.columns = excel.columns;
        report.source = excelListSource(s.list, book(), s.rows, excel.columns,
            ExcelTotals(excel.columns, excel.summed, true, excel.moneyTotals));
        report.page = excel.page;
        report.footerAddress = QStringLiteral("https://zhuqiaobao.example/zqb/");
        benchmark::DoNotOptimize(writeExcelReport(
            report, s.out->path(), [&](qint64, qint64) { top = std::max(top, heapMiB()); }));
        peak = std::max(peak, top - before);
        st.PauseTiming();
        removeFiles(s.out->path());
        st.ResumeTiming();
    }
    st.counters["rows"] = double(s.rows);
    st.counters["peak_MiB"] = peak;
}

// Ours without the sheet: the records read from the statement as the grid
// shows them, with the totals; where ours spends its time beside the writer.
void read(benchmark::State& st)
{
    Setup& s = setup();
    const QueryExport& excel = reports::expenseQuery().excel;
    for (auto _ : st) {
        const auto source = excelListSource(s.list, book(), s.rows, excel.columns,
            ExcelTotals(excel.columns, excel.summed, true, excel.moneyTotals));
        QStringList record;
        qint64 rows = 0;
        while (source->next(record))
            ++rows;
        benchmark::DoNotOptimize(source->totals());
        benchmark::DoNotOptimize(rows);
    }
    st.counters["rows"] = double(s.rows);
}

void raw(benchmark::State& st)
{
    Setup& s = setup();
    const std::string path = QFile::encodeName(s.out->filePath(QStringLiteral("raw.xlsx"))).toStdString();
    const std::string tmpdir = QFile::encodeName(s.out->path()).toStdString();
    Stmt list(s.raw, s.list.selectSql().toStdString());
    const std::string bookName = book().toStdString();
    double peak = 0;
    for (auto _ : st) {
        const double before = heapMiB();
        double top = before;
        lxw_workbook_options options {};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(tmpdir.c_str());
        lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(wb, nullptr);
        list.bindText(1, bookName);
        lxw_row_t row = 0;
        const int columns = int(s.list.columns.size());
        std::string text;
        while (list.step()) {
            worksheet_write_number(sheet, row, 0, double(row + 1), nullptr);
            for (int c = 0; c < columns; ++c) {
                text = list.columnText(c); // the library takes C strings
                worksheet_write_string(sheet, row, lxw_col_t(c + 1), text.c_str(), nullptr);
            }
            if (++row % 2000 == 0)
                top = std::max(top, heapMiB());
        }
        list.reset();
        if (workbook_close(wb) != LXW_NO_ERROR)
            st.SkipWithError("raw export failed");
        peak = std::max(peak, top - before);
        st.PauseTiming();
        std::remove(path.c_str());
        st.ResumeTiming();
    }
    st.counters["rows"] = double(s.rows);
    st.counters["peak_MiB"] = peak;
}

int registerAll()
{
    using Body = void (*)(benchmark::State&);
    const std::pair<const char*, Body> sides[] = { { "export/ExpenseQueryWindow/all/ours", ours },
        { "export/ExpenseQueryWindow/all/read", read }, { "export/ExpenseQueryWindow/all/raw", raw } };
    for (const auto& [name, body] : sides)
        benchmark::RegisterBenchmark(name,
            guarded(body))
            ->UseRealTime()
            ->Iterations(2)
            ->Unit(benchmark::kMillisecond);
    return 0;
}

[[maybe_unused]] const int registered = registerAll();

} // namespace
