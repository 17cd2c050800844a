/*
 * Totals income and expenses per month or per year over a date range, then lists, exports or
 * prints the result. One class serves both reports, and m_kind picks the default range, the
 * headings and the titles. A run takes the filters through fillSZTable into SZTable, reads the
 * table back into m_rows and m_ids, and draws the grid and the totals from those lists. Export and
 * print use the same lists without reading the table again, so they follow the last successful
 * read.
 */
#include "reports/ui/PeriodReportWindows.h"

#include "reports/Statistics.h"
#include "store/ExcelReport.h"
#include "store/Formats.h"
#include "store/ui/FilterGroup.h"
#include "store/ui/RunAction.h"

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace zqb {

namespace {

// These captions are also the keys by which conditions() finds a row again, so a filter row and
// its lookup must share the same constant.
const QString kDates = QStringLiteral("统计日期");
const QString kAccount = QStringLiteral("账户名称");
const QString kMember = QStringLiteral("家庭成员");

QList<FilterSpec> filterRows()
{
    FilterSpec dates = filterRow(kDates, FilterSpec::DateRange, QStringLiteral("IDate"), QStringLiteral("Date"));
    dates.ticked = true; // the range always comes from the pickers
    return { dates,
             filterRow(kAccount, FilterSpec::Lookup, QStringLiteral("AName"), QStringLiteral("Account"),
                       PickKind::Account),
             filterRow(kMember, FilterSpec::Lookup, QStringLiteral("FName"), QStringLiteral("Family"),
                       PickKind::Family) };
}

// The expense share as people read it, "1.97%"; SZTable and the sheet keep
// the plain fraction.
QString shareOfIncome(const SZRow& row) { return shareText(row.zmCents, row.smCents); }

// Makes a read-only cell; figures are set to the right so that their digits line up down the
// column.
QStandardItem* item(const QString& text, bool number)
{
    auto* cell = new QStandardItem(text);
    cell->setEditable(false);
    if (number)
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}

} // namespace

// Builds the window for either report. m_kind is set in the initializer list because monthly() is
// already needed in the body, for the range and the headings.
MonthlyReportWindow::MonthlyReportWindow(const WindowContext& context, PeriodKind kind, const QString& objectName,
                                         const QString& caption, QWidget* parent)
    : ReportWindow(context, objectName, caption, parent), m_kind(kind)
{
    makeFilters(filterRows());
    const QDate today = m_context.seams.clock->today();
    if (monthly()) {
        // Twelve whole months ending with the current one: on 2024-03-15 the range is 2023-04-01
        // to 2024-03-31. Starting from day 1 keeps the month arithmetic clear of short months.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-11);
        filters().setRange(first, first.addMonths(12).addDays(-1));
    } else {
        // Last year and this one, both whole: on 2024-03-15 the range is 2023-01-01 to 2024-12-31.
        filters().setRange(QDate(today.addMonths(-12).year(), 1, 1), QDate(today.year(), 12, 31));
    }

    // The flag marks the buttons that have to wait for a run; ButTJClick releases them through
    // enableAfterRun.
    addButton(QStringLiteral("统计"), "ButStat", false, &MonthlyReportWindow::ButTJClick);
    addButton(QStringLiteral("Excel"), "ButExcel", true, &MonthlyReportWindow::ButExcelClick);
    addButton(QStringLiteral("打印"), "ButPrint", true, &MonthlyReportWindow::ButPrintClick);
    addExitButton();
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setAccessibleName(QStringLiteral("进度"));
    m_progress->setValue(0);

    m_grid = makeTable(QStringLiteral("DBGrid1"), windowTitle());
    m_model = tableModel(m_grid);
    hideRowNumbers(m_grid);
    // The seven headings stand in the order in which showRows fills its cells.
    m_model->setHorizontalHeaderLabels({ monthly() ? QStringLiteral("月份") : QStringLiteral("年份"),
                                         QStringLiteral("收入金额"), QStringLiteral("收入笔数"),
                                         QStringLiteral("支出金额"), QStringLiteral("支出笔数"),
                                         QStringLiteral("结余金额"), QStringLiteral("支出占收入") });
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    // The order matters: showRows pairs these labels with its texts by position.
    for (const char* name : { "LabelCount", "LabelSM", "LabelSC", "LabelZM", "LabelZC", "LabelJY" })
        m_status << addStatus(QLatin1String(name));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topRow(buttonGrid(1)));
    layout->addWidget(m_progress);
    layout->addWidget(m_grid, 1);
    layout->addLayout(statusLine(m_status, 16));
    showRows(); // empty until the first run
}

// Turns the ticked account and member rows into equality conditions; with neither ticked the list
// is empty. The dates are left out because ButTJClick hands them to fillSZTable separately.
QList<Condition> MonthlyReportWindow::conditions() const
{
    QList<Condition> out;
    if (filters().isTicked(kAccount))
        out << equalCondition(QStringLiteral("AName"), filters().text(kAccount));
    if (filters().isTicked(kMember))
        out << equalCondition(QStringLiteral("FName"), filters().text(kMember));
    return out;
}

// Refills SZTable for the chosen range and shows it. The filter values are read once at the start,
// so the progress range and the fill work from the same dates.
void MonthlyReportWindow::ButTJClick()
{
    const QDate from = filters().from();
    const QDate to = filters().to();
    const QList<Condition> where = conditions();
    // At least 1, because a QProgressBar whose minimum and maximum are both 0 turns into a busy
    // indicator with no steps.
    m_progress->setRange(0, std::max(periodCount(m_kind, from, to), 1));
    m_progress->setValue(0);
    const Outcome outcome = runAction(m_context, [&]() -> Checked {
        // The callback moves the bar while the table is being filled, on the same scale of periods
        // that periodCount gave.
        return fillSZTable(m_kind, from, to, where, m_context.dm->book(), [this](int done) {
            m_progress->setValue(done);
        });
    });
    // Without a completed fill the list on screen, m_rows and the button states stay as they were.
    if (outcome != Outcome::Done)
        return;
    showTable();
    enableAfterRun();
}

// Reads SZTable back into the window. The local lists are taken over only after a successful read,
// so a failed one leaves the ids, the rows and the grid matching each other.
void MonthlyReportWindow::showTable()
{
    QList<qint64> ids;
    QList<SZRow> rows;
    if (!runRead(m_context, [&] { rows = readSZTable(&ids); }))
        return;
    m_ids = ids;
    m_rows = rows;
    showRows();
}

// Redraws the grid and the six totals from m_rows alone, without touching the database. An empty
// list is fine: it clears the grid, and the totals are those of no rows.
void MonthlyReportWindow::showRows()
{
    // Removes the rows but keeps the headings, which clear() would drop too.
    m_model->setRowCount(0);
    for (const SZRow& row : std::as_const(m_rows)) {
        // Amounts are held as whole cents and divided only for display: 12345 becomes 123.45.
        m_model->appendRow({ item(row.theDate, false), item(moneyText(double(row.smCents) / 100), true),
                             item(QString::number(row.sc), true), item(moneyText(double(row.zmCents) / 100), true),
                             item(QString::number(row.zc), true), item(moneyText(double(row.jyCents()) / 100), true),
                             item(shareOfIncome(row), true) });
    }
    if (!m_rows.isEmpty())
        m_grid->selectRow(0);
    // Summed from the listed rows, so the totals agree with the grid above them.
    const SZTotals totals = szTotals(m_rows);
    const QStringList texts { QStringLiteral("数量：%1").arg(totals.rows),
                              QStringLiteral("收入合计：") + moneyText(double(totals.smCents) / 100),
                              QStringLiteral("收入笔数：%1").arg(totals.sc),
                              QStringLiteral("支出合计：") + moneyText(double(totals.zmCents) / 100),
                              QStringLiteral("支出笔数：%1").arg(totals.zc),
                              QStringLiteral("结余合计：") + moneyText(double(totals.jyCents) / 100) };
    // Relies on texts having at least as many entries as m_status; at() does not tolerate an index
    // past the end. A new label needs a new text at the same position.
    for (int i = 0; i < m_status.size(); ++i)
        m_status[i]->setText(texts.at(i));
}

// Exports the rows held in m_rows, with titles and first heading chosen by the kind of report.
void MonthlyReportWindow::ButExcelClick()
{
    ExcelReport report;
    report.book = m_context.dm->book();
    report.word = monthly() ? QStringLiteral("-收支月报表") : QStringLiteral("-收支年报表");
    report.page = ExcelPageSetup::bottomMargin();
    report.numberWidth = 4;
    report.columns = { { monthly() ? QStringLiteral("月份") : QStringLiteral("年份"), 8, ExcelKind::Text },
                       { QStringLiteral("收入金额"), 10, ExcelKind::Amount },
                       { QStringLiteral("收入笔数"), 10, ExcelKind::Count },
                       { QStringLiteral("支出金额"), 10, ExcelKind::Amount },
                       { QStringLiteral("支出笔数"), 10, ExcelKind::Count },
                       { QStringLiteral("结余金额"), 10, ExcelKind::Amount },
                       { QStringLiteral("支出占收入"), 11, ExcelKind::Number } };
    for (const SZRow& row : std::as_const(m_rows)) {
        // The cells follow the order of report.columns. Amounts go out as text made straight from
        // the cents, with no detour through double.
        report.rows << QStringList { row.theDate,          centsText(row.smCents), QString::number(row.sc),
                                     centsText(row.zmCents), QString::number(row.zc), centsText(row.jyCents()),
                                     ratioText(row.bc()) };
    }
    report.totals = excelCountAndSums(report, { 3, 4, 5, 6, 7 }, false);
    exportSheet(report, m_grid);
}

// Builds the print job from m_rows and m_ids; it changes nothing in the window, so it can be
// called without opening the preview.
PrintDocument MonthlyReportWindow::printDocument() const
{
    PrintDocument document;
    PrintLayout& layout = document.layout;
    layout.titleWord = monthly() ? QStringLiteral("收支月统计表") : QStringLiteral("收支年统计表");
    layout.landscape = false;
    layout.bookInTitle = false;
    // Headings are Chinese and decoded as UTF-8, field names are plain ASCII. The amount flag is
    // derived from the kind, so the two cannot disagree.
    const auto column = [](const char* head, const char* field, PrintKind kind, bool summed, double stretch) {
        PrintColumn c;
        c.head = QString::fromUtf8(head);
        c.field = QString::fromLatin1(field);
        c.format = kind;
        c.amount = kind == PrintKind::Amount;
        c.summed = summed;
        c.stretch = stretch;
        return c;
    };
    // Eight columns against the grid's seven, as the record id comes first. The share is not
    // summed, since adding up percentages of different incomes gives no meaningful total.
    layout.columns = { column("序号", "ID", PrintKind::Count, false, 0.6),
                       column(monthly() ? "月份" : "年份", "theDate", PrintKind::Text, false, 1),
                       column("收入金额", "theSM", PrintKind::Amount, true, 1.4),
                       column("收入笔数", "theSC", PrintKind::Count, true, 0.9),
                       column("支出金额", "theZM", PrintKind::Amount, true, 1.4),
                       column("支出笔数", "theZC", PrintKind::Count, true, 0.9),
                       column("结余", "theJY", PrintKind::Amount, true, 1.4),
                       column("", "theBC", PrintKind::Ratio, false, 0.8) }; // the share as the grid shows it
    document.book = m_context.dm->book();
    document.footerAddress = m_context.install.footerAddress();
    document.printedAt = m_context.seams.clock->now();
    for (int i = 0; i < m_rows.size(); ++i) {
        const SZRow& row = m_rows.at(i);
        // One cell per print column, in the same order. m_ids runs parallel to m_rows; value()
        // yields 0 for a missing id where at() would go out of bounds.
        document.rows << QStringList { QString::number(m_ids.value(i)), row.theDate,
                                       centsText(row.smCents),          QString::number(row.sc),
                                       centsText(row.zmCents),          QString::number(row.zc),
                                       centsText(row.jyCents()),        shareOfIncome(row) };
    }
    return document;
}

void MonthlyReportWindow::ButPrintClick()
{
    // The rows listed: SZTable as this window's last run left it (a run of
    // the other report since then does not turn months into years here).
    preview(printDocument());
}

} // namespace zqb
