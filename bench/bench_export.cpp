// The "Excel" button of the expense query over every expense of the large
// book (300,000 rows): the list streamed from its statement into the sheet
// with the window's whole layout, beside bare sides writing the same cells
// from the statement stepped through the sqlite3 C API.
//   export/TfrmP_Out/all/ours
//   export/TfrmP_Out/all/raw       into the package writer ours uses, bare
//   export/TfrmP_Out/all/raw-lxw   libxlsxwriter alone (constant-memory mode)
//   export/TfrmP_Out/all/read      ours reading the records only, no sheet
//   export/UList/all/ours          the journal window's "Excel" over every
//                                  line of the book (its 510,005 lines)
// Each side reports the growth of the heap in use over its run, sampled every
// 2,000 rows (peak_MiB); the file is removed outside the timing.
#include "BenchSupport.h"
#include "LargeBook.h"
#include "RawSqlite.h"

#include "reports/Journal.h"
#include "reports/Queries.h"
#include "store/Database.h"
#include "store/ExcelReport.h"
#include "store/XlsxWriter.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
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
        const fs::path large = requireGeneratedFile("large.zqk");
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

// The journal's export of every line, the way its window asks for it.
void journal(benchmark::State& st)
{
    Setup& s = setup();
    const ListQuery listed = reports::journalQuery({});
    double peak = 0;
    qint64 lines = 0;
    for (auto _ : st) {
        const double before = heapMiB();
        double top = before;
        const ExcelReport report = reports::journalExcel(listed, book(), QDate(2007, 1, 1), QDate(2026, 12, 20));
        lines = report.source->expected();
        benchmark::DoNotOptimize(writeExcelReport(
            report, s.out->path(), [&](qint64, qint64) { top = std::max(top, heapMiB()); }));
        peak = std::max(peak, top - before);
        st.PauseTiming();
        removeFiles(s.out->path());
        st.ResumeTiming();
    }
    st.counters["rows"] = double(lines);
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

// The cells of the export as the bare sides write them: the title over the
// sheet's width, the heads, per record its number, date, category, amount (a
// number), account, member and remark, and the totals row (count and sum),
// every cell but the title's bordered, the amounts as #,##0.00.
constexpr int kSheetColumns = 7;
const char* const kHeads[kSheetColumns] = { "序号", "日期", "支出类别", "金额", "账户名称", "家庭成员", "备注" };
constexpr int kAmount = 3; // its sheet column; the statement's columns 1..6 are the sheet's 1..6

// The best bare way to the same cells: the statement stepped through the
// sqlite3 C API straight into the package writer ours uses, without the
// report's layer (no shown texts read back, no record lists, no totals
// texts).
void raw(benchmark::State& st)
{
    Setup& s = setup();
    const QString path = s.out->filePath(QStringLiteral("raw.xlsx"));
    Stmt list(s.raw, s.list.selectSql().toStdString());
    const std::string bookName = book().toStdString();
    const QString title = book() + QStringLiteral("-支出表");
    double peak = 0;
    for (auto _ : st) {
        const double before = heapMiB();
        double top = before;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            st.SkipWithError("cannot create the bare workbook");
            return;
        }
        XlsxWriter sheet(file, QStringLiteral("支出表"), title, false);
        const double widths[kSheetColumns] = { 4, 10, 12, 10, 12, 12, 56 };
        for (int c = 0; c < kSheetColumns; ++c)
            sheet.setColumnWidth(c, widths[c]);
        XlsxStyle look;
        look.title = look.bold = look.centred = true;
        const int titleStyle = sheet.style(look);
        look = {};
        look.border = look.size12 = look.centred = true;
        const int headStyle = sheet.style(look);
        look = {};
        look.border = true;
        const int cellStyle = sheet.style(look);
        look.amount = true;
        const int amountStyle = sheet.style(look);

        sheet.startRow(0);
        sheet.text(0, title, titleStyle);
        for (int c = 1; c < kSheetColumns; ++c)
            sheet.blank(c, titleStyle);
        sheet.merge(0, 0, 0, kSheetColumns - 1);
        sheet.startRow(1);
        for (int c = 0; c < kSheetColumns; ++c)
            sheet.text(c, QString::fromUtf8(kHeads[c]), headStyle);
        list.bindText(1, bookName);
        int row = 2;
        qint64 cents = 0;
        while (list.step()) {
            sheet.startRow(row);
            sheet.number(0, double(row - 1), cellStyle);
            for (int c = 1; c < kSheetColumns; ++c) {
                if (c == kAmount) {
                    const double amount = list.columnDouble(c);
                    cents += std::llround(amount * 100);
                    sheet.number(c, amount, amountStyle);
                    continue;
                }
                const std::string_view text = list.columnText(c);
                if (text.empty())
                    sheet.blank(c, cellStyle);
                else
                    sheet.text(c, QString::fromUtf8(text.data(), qsizetype(text.size())), cellStyle);
            }
            if (++row % 2000 == 0)
                top = std::max(top, heapMiB());
        }
        list.reset();
        sheet.startRow(row);
        sheet.text(0, QStringLiteral("合计"), cellStyle);
        sheet.number(1, double(row - 2), cellStyle);
        for (int c = 2; c < kSheetColumns; ++c) {
            if (c == kAmount)
                sheet.number(c, double(cents) / 100, amountStyle);
            else
                sheet.blank(c, cellStyle);
        }
        XlsxPage page;
        page.orientation = XlsxPage::Orientation::Landscape;
        page.left = page.right = page.top = page.bottom = ExcelPageSetup::kMargin / 72;
        page.footer = QStringLiteral("&C竹桥宝 https://zhuqiaobao.example/zqb/ 共&N页，第&P页");
        sheet.finish(page);
        file.close();
        peak = std::max(peak, top - before);
        st.PauseTiming();
        QFile::remove(path);
        st.ResumeTiming();
    }
    st.counters["rows"] = double(s.rows);
    st.counters["peak_MiB"] = peak;
}

// libxlsxwriter alone writing the same cells in its constant-memory mode,
// the statement stepped through the sqlite3 C API.
void rawLibrary(benchmark::State& st)
{
    Setup& s = setup();
    const std::string path = QFile::encodeName(s.out->filePath(QStringLiteral("raw-lxw.xlsx"))).toStdString();
    const std::string tmpdir = QFile::encodeName(s.out->path()).toStdString();
    Stmt list(s.raw, s.list.selectSql().toStdString());
    const std::string bookName = book().toStdString();
    const std::string title = bookName + "-支出表";
    double peak = 0;
    for (auto _ : st) {
        const double before = heapMiB();
        double top = before;
        lxw_workbook_options options {};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char*>(tmpdir.c_str());
        lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(wb, "支出表");
        lxw_format* titleFormat = workbook_add_format(wb);
        format_set_bold(titleFormat);
        format_set_font_name(titleFormat, "宋体");
        format_set_font_size(titleFormat, 16);
        format_set_align(titleFormat, LXW_ALIGN_CENTER);
        format_set_align(titleFormat, LXW_ALIGN_VERTICAL_CENTER);
        lxw_format* headFormat = workbook_add_format(wb);
        format_set_border(headFormat, LXW_BORDER_THIN);
        format_set_font_size(headFormat, 12);
        format_set_align(headFormat, LXW_ALIGN_CENTER);
        format_set_align(headFormat, LXW_ALIGN_VERTICAL_CENTER);
        lxw_format* cellFormat = workbook_add_format(wb);
        format_set_border(cellFormat, LXW_BORDER_THIN);
        lxw_format* amountFormat = workbook_add_format(wb);
        format_set_border(amountFormat, LXW_BORDER_THIN);
        format_set_num_format(amountFormat, "#,##0.00");
        const double widths[kSheetColumns] = { 4, 10, 12, 10, 12, 12, 56 };
        for (int c = 0; c < kSheetColumns; ++c)
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);

        worksheet_merge_range(sheet, 0, 0, 0, kSheetColumns - 1, title.c_str(), titleFormat);
        for (int c = 0; c < kSheetColumns; ++c)
            worksheet_write_string(sheet, 1, lxw_col_t(c), kHeads[c], headFormat);
        list.bindText(1, bookName);
        lxw_row_t row = 2;
        qint64 cents = 0;
        std::string text;
        while (list.step()) {
            worksheet_write_number(sheet, row, 0, double(row - 1), cellFormat);
            for (int c = 1; c < kSheetColumns; ++c) {
                if (c == kAmount) {
                    const double amount = list.columnDouble(c);
                    cents += std::llround(amount * 100);
                    worksheet_write_number(sheet, row, lxw_col_t(c), amount, amountFormat);
                    continue;
                }
                text = list.columnText(c); // the library takes C strings
                if (text.empty())
                    worksheet_write_blank(sheet, row, lxw_col_t(c), cellFormat);
                else
                    worksheet_write_string(sheet, row, lxw_col_t(c), text.c_str(), cellFormat);
            }
            if (++row % 2000 == 0)
                top = std::max(top, heapMiB());
        }
        list.reset();
        worksheet_write_string(sheet, row, 0, "合计", cellFormat);
        worksheet_write_number(sheet, row, 1, double(row - 2), cellFormat);
        for (int c = 2; c < kSheetColumns; ++c) {
            if (c == kAmount)
                worksheet_write_number(sheet, row, lxw_col_t(c), double(cents) / 100, amountFormat);
            else
                worksheet_write_blank(sheet, row, lxw_col_t(c), cellFormat);
        }
        worksheet_set_landscape(sheet);
        const double margin = ExcelPageSetup::kMargin / 72;
        worksheet_set_margins(sheet, margin, margin, margin, margin);
        worksheet_set_footer(sheet, "&C竹桥宝 https://zhuqiaobao.example/zqb/ 共&N页，第&P页");
        if (workbook_close(wb) != LXW_NO_ERROR)
            st.SkipWithError("libxlsxwriter export failed");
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
    const std::pair<const char*, Body> sides[] = { { "export/TfrmP_Out/all/ours", ours },
        { "export/TfrmP_Out/all/read", read }, { "export/TfrmP_Out/all/raw", raw },
        { "export/TfrmP_Out/all/raw-lxw", rawLibrary }, { "export/UList/all/ours", journal } };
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
