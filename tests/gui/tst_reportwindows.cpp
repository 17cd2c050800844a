// The monthly and yearly reports, the income and expense analyses with their
// charts (read from the chart objects, not from pixels) and the cross-tab
// commands, on a book with records, with the scripted seams.
#include "app/ui/MainWindow.h"
#include "reports/ui/CrossTabCommands.h"
#include "reports/ui/AnalysisWindows.h"
#include "reports/ui/PeriodReportWindows.h"
#include "store/Database.h"
#include "store/ui/FilterGroup.h"
#include "store/ui/PrintPainter.h"

#include "GuiTestBase.h"
#include "PdfText.h"
#include "SheetCells.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QChartView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace zqb;
using namespace zqb::test;

namespace {

// Runs the period reports, the analyses with their charts and the cross-tab commands on books
// filled by direct inserts. In the usual path fill() writes two years of records, shown() opens a
// window on the fixture's context, and a click on ButStat computes the result; grid, sum labels,
// charts, export and print are looked at after that. Message boxes, opened files and print jobs
// end up in the fixture's seams, where the tests read them back. Many expected figures are sums
// over the records of fill(), so a change there means working them out again.
const QString kBook = QStringLiteral("我家账簿");

// Only the exact name InTable selects the income columns; any other table gets the expense
// columns. Table and column names are put into the SQL text because they cannot be bound, while
// the values are bound.
void record(const char* table, const QString& date, const QString& type, double amount, const QString& account,
            const QString& member, const QString& book = kBook)
{
    const bool in = qstrcmp(table, "InTable") == 0;
    Database::run(QStringLiteral("INSERT INTO %1 (BName, %2, %3, %4, AName, FName, Remark) VALUES (?, ?, ?, ?, ?, ?, '')")
                      .arg(QLatin1String(table), in ? QStringLiteral("IDate") : QStringLiteral("ODate"),
                           in ? QStringLiteral("IName") : QStringLiteral("OName"),
                           in ? QStringLiteral("IMoney") : QStringLiteral("OMoney")),
                  { book, date, type, amount, account, member });
}

// Two years of a small household: salary and a bonus, meals, transport and
// a refund booked as a negative expense.
void fill(GuiFixture& f)
{
    f.db.openBook(kBook);
    for (const char* name : { "张伟", "李娜" })
        Database::run(QStringLiteral("INSERT INTO SFamily (BName, FName) VALUES (?, ?)"),
                      { kBook, QString::fromUtf8(name) });
    for (const char* name : { "现金", "银行卡" })
        Database::run(QStringLiteral("INSERT INTO SAccount (BName, AName, theState) VALUES (?, ?, '启用')"),
                      { kBook, QString::fromUtf8(name) });
    // m counts months from January 2025, so m = 12 is January 2026, with a salary of 8000 + 120 =
    // 8120 and transport of 312.
    for (int m = 0; m < 24; ++m) {
        const QDate month = QDate(2025, 1, 1).addMonths(m);
        const QString day = month.toString(QStringLiteral("yyyy-MM-"));
        record("InTable", day + QStringLiteral("05"), QStringLiteral("工资"), 8000 + m * 10, QStringLiteral("银行卡"),
               QStringLiteral("张伟"));
        // True for m = 0, 6, 12 and 18, so the bonus falls in January and July of both years.
        if (m % 6 == 0)
            record("InTable", day + QStringLiteral("20"), QStringLiteral("奖金"), 1500.5, QStringLiteral("现金"),
                   QStringLiteral("李娜"));
        record("OutTable", day + QStringLiteral("10"), QStringLiteral("餐饮"), 1200.25, QStringLiteral("现金"),
               QStringLiteral("李娜"));
        record("OutTable", day + QStringLiteral("18"), QStringLiteral("交通"), 300 + m, QStringLiteral("银行卡"),
               QStringLiteral("张伟"));
    }
    // Brings the expenses of March 2026 down to 1200.25 + 314 - 80 = 1434.25, yet counts as a
    // third record of that month.
    record("OutTable", QStringLiteral("2026-03-02"), QStringLiteral("医疗"), -80, QStringLiteral("现金"),
           QStringLiteral("张伟"));
    // A large salary in another book. If a report failed to filter by book, the sums for 2026
    // would be off by 99999.
    record("InTable", QStringLiteral("2026-06-01"), QStringLiteral("工资"), 99999, QStringLiteral("银行卡"),
           QStringLiteral("张伟"), QStringLiteral("别家"));
    f.db.dm->refillAll();
}

// The window works on the fixture's context, so the fixture has to outlive it. Declaring the
// fixture first in a test gives the right order of destruction.
template <class W> std::unique_ptr<W> shown(GuiFixture& f)
{
    auto window = std::make_unique<W>(f.context);
    showActive(window.get());
    return window;
}

// Reads the text as displayed, so a formatted share comes back as "15.72%" and not as the fraction
// behind it.
QStringList column(QTableView* grid, int c)
{
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, c).data().toString();
    return out;
}

// The marker text keeps a missing label apart from a label that is empty.
QString label(QWidget* w, const char* name)
{
    auto* l = child<QLabel>(w, name);
    return l ? l->text() : QStringLiteral("<none>");
}

// The window as laid out after the last click.
void shot(QWidget* widget, const QString& name)
{
    QApplication::processEvents();
    QTest::qWait(30);
    saveShot(widget, name);
}

// Qt's PDF writer maps glyphs the CJK font shares between a radical and its
// ideograph back to the radical (支, 月, 入); read them as the ideographs.
QString ideographs(QString text)
{
    // Compatibility normalization turns a Kangxi radical into its ideograph, for example U+2F49
    // into 月 (U+6708). U+2EDA lies outside that block and has no such mapping, so it is replaced
    // by hand.
    for (QChar& c : text) {
        if (c.unicode() >= 0x2F00 && c.unicode() <= 0x2FD5)
            c = QString(c).normalized(QString::NormalizationForm_KC).at(0);
        else if (c.unicode() == 0x2EDA)
            c = QChar(u'页');
    }
    return text;
}

// The pie's slices as named on the pie or in its legend, sorted; each slice
// once when none goes missing.
QStringList pieNames(QChart* chart)
{
    // A chart without series yields null here, and the caller gets an empty list.
    auto* pie = qobject_cast<QPieSeries*>(chart->series().value(0));
    QStringList named;
    if (!pie)
        return named;
    QTest::qWait(50); // the pie is laid out with its chart
    for (QPieSlice* slice : pie->slices())
        if (slice->isLabelVisible())
            named << slice->label();
    // A marker counts only while the legend itself is shown. A slice named both on the pie and in
    // the legend would be listed twice, and the comparison with the slice labels would fail.
    for (QLegendMarker* marker : chart->legend()->markers(pie))
        if (marker->isVisible() && chart->legend()->isVisible())
            named << marker->label();
    named.sort();
    return named;
}

// Sorted like the result of pieNames, so the two can be compared whatever the order of the slices.
QStringList sliceLabels(QPieSeries* pie)
{
    QStringList labels;
    for (QPieSlice* slice : pie->slices())
        labels << slice->label();
    labels.sort();
    return labels;
}

// Takes the file from the last URL the program asked to open; the result is empty when nothing was
// opened.
QString exportedFile(const ScriptedSeams& seams)
{
    return seams.urls.isEmpty() ? QString() : QUrl(seams.urls.last()).toLocalFile();
}

} // namespace

// Each test builds its own fixture and book, so no test depends on what another one left behind.
class TstReportWindows : public QObject {
    Q_OBJECT
private slots:
    void monthlyDefaultsGiveTwelveRowsWithTotals();
    void yearlyWithAMemberFilter();
    void wrongOrderAndEngineFailureKeepTheLastRun();
    void monthlyExportAndPrintToPdf();
    void analysisChartsHoldTheListsGroups_data();
    void analysisChartsHoldTheListsGroups();
    void analysisEmptyResultAndExport();
    void manyGroupsThinTheAxisAndKeepTheList();
    void pieNamesEveryGroupWithItsShare();
    void crossTabCommandWritesAndOpensTheWorkbook();
    void inputsAreKnownByTheirLabels();
    void menuItemsOpenTheWindowsAndWorkbooks();
};

void TstReportWindows::monthlyDefaultsGiveTwelveRowsWithTotals()
{
    GuiFixture f;
    fill(f);
    auto w = shown<MonthlyReportWindow>(f);
    QCOMPARE(w->windowTitle(), QStringLiteral("收支月报表"));
    QCOMPARE(w->filters().from(), QDate(2026, 1, 1));
    QCOMPARE(w->filters().to(), QDate(2026, 12, 31));
    QVERIFY(w->filters().isTicked(QStringLiteral("统计日期")));
    // Export and print stay disabled until a run has produced rows; both are checked again after
    // the click.
    QVERIFY(!child<QPushButton>(w.get(), "ButExcel")->isEnabled());
    QVERIFY(!child<QPushButton>(w.get(), "ButPrint")->isEnabled());
    shot(w.get(), QStringLiteral("report-month-empty"));

    QVERIFY(clickEnabled(w.get(), "ButStat"));
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << QStringLiteral("2026-%1").arg(m, 2, 10, QChar(u'0'));
    QCOMPARE(column(w->grid(), 0), months);
    // January has 8120 + 1500.5 = 9620.5 in two records against 1200.25 + 312 = 1512.25, which
    // leaves 8108.25. March has three expense records because of the refund.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT ID, theDate, theSM, theSC, theZM, theZC, theJY FROM SZTable "
                                      "WHERE theDate IN ('2026-01', '2026-03')")),
             (QStringList { "1|2026-01|9620.5|2|1512.25|2|8108.25", "3|2026-03|8140|1|1434.25|3|6705.75" }));
    // The share as a percentage; SZTable keeps the fraction.
    QCOMPARE(column(w->grid(), 6).mid(0, 3), (QStringList { "15.72%", "18.61%", "17.62%" }));
    // 1512.25 / 9620.5 gives this fraction, which the grid shows rounded as 15.72%.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT theBC FROM SZTable WHERE theDate = '2026-01'")),
             QStringList { "0.15719037472064862" });
    QCOMPARE(label(w.get(), "LabelCount"), QStringLiteral("数量：12"));
    // Twelve salaries make 98,100 and two bonuses 3,001; together they are also the 14 records
    // counted below.
    QCOMPARE(label(w.get(), "LabelSM"), QStringLiteral("收入合计：101,101.00"));
    QCOMPARE(label(w.get(), "LabelSC"), QStringLiteral("收入笔数：14"));
    // Meals of 14,403 and transport of 3,810, less the refund of 80. The refund lowers the sum but
    // still adds one to the 25 records.
    QCOMPARE(label(w.get(), "LabelZM"), QStringLiteral("支出合计：18,133.00"));
    QCOMPARE(label(w.get(), "LabelZC"), QStringLiteral("支出笔数：25"));
    QCOMPARE(label(w.get(), "LabelJY"), QStringLiteral("结余合计：82,968.00"));
    QVERIFY(child<QPushButton>(w.get(), "ButExcel")->isEnabled());
    QVERIFY(child<QPushButton>(w.get(), "ButPrint")->isEnabled());
    shot(w.get(), QStringLiteral("report-month"));
    QVERIFY(f.seams.clean());
}

void TstReportWindows::yearlyWithAMemberFilter()
{
    GuiFixture f;
    fill(f);
    auto w = shown<YearlyReportWindow>(f);
    QCOMPARE(w->objectName(), QStringLiteral("TfrmSZ_Y"));
    // The yearly report starts a year earlier than the monthly one, so it has two rows without any
    // change to the dates.
    QCOMPARE(w->filters().from(), QDate(2025, 1, 1));
    QCOMPARE(w->filters().to(), QDate(2026, 12, 31));
    // Setting the text is enough to make this filter count; no separate tick is needed.
    w->filters().setText(QStringLiteral("家庭成员"), QStringLiteral("李娜"));
    QVERIFY(clickEnabled(w.get(), "ButStat"));
    QCOMPARE(column(w->grid(), 0), (QStringList { "2025", "2026" }));
    // Only the bonuses and the meals belong to 李娜: 2 × 1500.5 = 3001 and 12 × 1200.25 = 14403 in
    // each year.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT theDate, theSM, theSC, theZM, theZC FROM SZTable")),
             (QStringList { "2025|3001|2|14403|12", "2026|3001|2|14403|12" }));
    QCOMPARE(w->grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("年份"));
    shot(w.get(), QStringLiteral("report-year"));
}

void TstReportWindows::wrongOrderAndEngineFailureKeepTheLastRun()
{
    GuiFixture f;
    fill(f);
    auto w = shown<MonthlyReportWindow>(f);
    QVERIFY(clickEnabled(w.get(), "ButStat"));
    // A copy of the whole work table, against which both failed runs below are compared.
    const QStringList before = f.db.rows(QStringLiteral("SELECT * FROM SZTable"));

    // The range ends one day before it starts. The run is refused with a message and the table
    // keeps its rows.
    w->filters().setRange(QDate(2026, 5, 2), QDate(2026, 5, 1));
    QVERIFY(clickEnabled(w.get(), "ButStat"));
    QCOMPARE(f.seams.messages, QStringList { "竹桥宝记账软件|日期选择错误，请重新选择！" });
    QCOMPARE(f.db.rows(QStringLiteral("SELECT * FROM SZTable")), before);

    // The insert fails only at the third month of the new range. The old rows must still be there
    // afterwards, so a run has to replace the table completely or not at all.
    Database::run(QStringLiteral("CREATE TRIGGER failing BEFORE INSERT ON SZTable WHEN NEW.theDate = '2025-03' "
                                 "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
    w->filters().setRange(QDate(2025, 1, 1), QDate(2025, 6, 30));
    QVERIFY(clickEnabled(w.get(), "ButStat"));
    QCOMPARE(f.seams.messages.size(), 2);
    QVERIFY2(f.seams.messages.last().startsWith(u'#'), qPrintable(f.seams.messages.last()));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT * FROM SZTable")), before);
    // The grid also stays on the last good run, with the twelve months of 2026 and not the six
    // just asked for.
    QCOMPARE(w->grid()->model()->rowCount(), 12);
}

void TstReportWindows::monthlyExportAndPrintToPdf()
{
    GuiFixture f;
    fill(f);
    auto w = shown<MonthlyReportWindow>(f);
    w->filters().setRange(QDate(2025, 1, 1), QDate(2026, 12, 31));
    QVERIFY(clickEnabled(w.get(), "ButStat"));
    QVERIFY(clickEnabled(w.get(), "ButExcel"));
    const QString file = exportedFile(f.seams);
    QVERIFY2(QFileInfo(file).fileName().startsWith(QStringLiteral("我家账簿-收支月报表-")), qPrintable(file));
    // After the export the last of the 24 rows is the current one.
    QCOMPARE(w->grid()->currentIndex().row(), 23);
    // The sheet keeps the plain fraction as a number to compute with.
    const SheetCells sheet(file);
    // Row 2 holds the headings and row 3 the first month. The share is in column 8 because a
    // running number comes before the report's own columns.
    QCOMPARE(sheet.text(2, 8), QStringLiteral("支出占收入"));
    QVERIFY(sheet.isNumber(3, 8));
    // 1500.25 / 9500.50 for January 2025, unrounded, where the printed page shows 15.79%.
    QCOMPARE(sheet.text(3, 8), QStringLiteral("0.157912741434661"));

    QVERIFY(clickEnabled(w.get(), "ButPrint"));
    QCOMPARE(f.seams.printing.documents.size(), 1);
    const PrintDocument document = f.seams.printing.documents.first();
    QCOMPARE(document.title(), QStringLiteral("收支月统计表"));
    QVERIFY(!document.layout.landscape);
    QCOMPARE(document.rows.size(), 24);
    // The document carries amounts without thousands separators. They are added when the page is
    // painted, as the text 9,500.50 looked for below shows.
    QCOMPARE(document.rows.first(),
             (QStringList { "1", "2025-01", "9500.50", "2", "1500.25", "2", "8000.25", "15.79%" }));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("month.pdf"));
    QVERIFY(printToPdf(document, pdf));
    if (qEnvironmentVariableIsSet("ZQB_SHOTS"))
        QFile::copy(pdf, QStringLiteral("/tmp/shots/report-month-print.pdf"));
    // An empty result is taken to mean that the PDF tools are absent. The test is then skipped
    // from here on, but the export and document checks above have already run.
    const QString info = pdfInfo(pdf);
    if (info.isEmpty())
        QSKIP("poppler-utils is not installed");
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("595 x 842 pts (A4)")), qPrintable(info)); // portrait
    const QString text
        = ideographs(pdfText(pdf));
    QVERIFY2(text.contains(QStringLiteral("收支月统计表")), qPrintable(text));
    QVERIFY(!text.contains(kBook));
    // Over 24 months the salaries make 194,760 and the four bonuses 6,002, hence 200,762 in 28
    // records. Expenses are 28,806 + 7,476 - 80 = 36,202 in 49 records.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("(^|\\n)\\s*合计 24\\s+200,762.00\\s+28\\s+36,202.00\\s+49\\s+164,560.00"))),
             qPrintable(text));
    // All rows fit on one page, so the page total equals the grand total.
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("本页合计 24\\s+200,762.00"))), qPrintable(text));
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("2025-01\\s+9,500.50\\s+2\\s+1,500.25\\s+2\\s+8,000.25\\s+15.79%"))),
             qPrintable(text));
}

void TstReportWindows::analysisChartsHoldTheListsGroups_data()
{
    QTest::addColumn<bool>("income");
    // The enum value also serves as the index in the grouping box, so the order of the two has to
    // match.
    QTest::addColumn<int>("grouping");
    // An empty list means that the names are not compared for this row.
    QTest::addColumn<QStringList>("groups");
    QTest::newRow("日收入") << true << int(Grouping::Day) << QStringList {};
    QTest::newRow("月收入") << true << int(Grouping::Month) << QStringList {};
    QTest::newRow("年收入") << true << int(Grouping::Year) << QStringList { "2025", "2026" };
    QTest::newRow("家庭成员") << true << int(Grouping::Member) << QStringList { "李娜", "张伟" };
    // Names are expected in pinyin order and not by size: 李娜 with 6,002 comes before 张伟 with
    // 194,760.
    QTest::newRow("收入类别") << true << int(Grouping::Category) << QStringList { "工资", "奖金" };
    QTest::newRow("账户名称") << true << int(Grouping::Account) << QStringList { "现金", "银行卡" };
    QTest::newRow("支出类别") << false << int(Grouping::Category) << QStringList { "餐饮", "交通", "医疗" };
    QTest::newRow("月支出") << false << int(Grouping::Month) << QStringList {};
}

void TstReportWindows::analysisChartsHoldTheListsGroups()
{
    QFETCH(bool, income);
    QFETCH(int, grouping);
    QFETCH(QStringList, groups);
    GuiFixture f;
    fill(f);
    // Both branches have to yield the same pointer type, so the expense window is released and
    // wrapped again as a pointer to its base class.
    std::unique_ptr<IncomeAnalysisWindow> w = income ? shown<IncomeAnalysisWindow>(f) : std::unique_ptr<IncomeAnalysisWindow>(shown<ExpenseAnalysisWindow>(f).release());
    QCOMPARE(w->windowTitle(), income ? QStringLiteral("收入分析") : QStringLiteral("支出分析"));
    QCOMPARE(w->grouping()->currentText(), income ? QStringLiteral("月收入") : QStringLiteral("月支出"));
    // The date filter starts unticked, so the statistics cover the whole history; that is where
    // the 24 months checked below come from.
    QVERIFY(!w->filters().isTicked(income ? QStringLiteral("收入日期") : QStringLiteral("支出日期")));
    w->grouping()->setCurrentIndex(grouping);
    QVERIFY(clickEnabled(w.get(), "ButStat"));

    const QStringList listed = column(w->grid(), 0);
    if (!groups.isEmpty())
        QCOMPARE(listed, groups);
    if (grouping == int(Grouping::Month))
        QCOMPARE(listed.size(), 24); // the whole history, oldest first
    QCOMPARE(listed.first(), w->result().rows.first().item);
    QCOMPARE(label(w.get(), "LabelCount"), QStringLiteral("数量：%1").arg(listed.size()));

    // The bar and line series: every group and its sum, in list order.
    auto* bars = qobject_cast<QBarSeries*>(w->chart(0)->series().value(0));
    QVERIFY(bars);
    QCOMPARE(w->chart(0)->title(), w->windowTitle());
    QBarSet* set = bars->barSets().value(0);
    QCOMPARE(set->count(), listed.size());
    auto* line = qobject_cast<QLineSeries*>(w->chart(1)->series().value(0));
    QVERIFY(line);
    QCOMPARE(line->count(), listed.size());
    auto* pie = qobject_cast<QPieSeries*>(w->chart(2)->series().value(0));
    QVERIFY(pie);
    QStringList positive;
    for (int i = 0; i < listed.size(); ++i) {
        // Results hold whole cents while the charts plot the currency unit, so 19476000 cents
        // appear as 194760.
        const double sum = double(w->result().rows.at(i).cents) / 100;
        QCOMPARE(set->at(i), sum);
        QCOMPARE(line->at(i).y(), sum);
        // A pie cannot show a negative share, so only groups above zero are expected as slices,
        // still in list order.
        if (sum > 0)
            positive << listed.at(i);
    }
    // Up to this many groups, each one has its own name on the axis. Longer lists get a different
    // kind of axis, which the test with 900 days covers.
    if (listed.size() <= IncomeAnalysisWindow::kLabelledGroups) {
        auto* axis = qobject_cast<QBarCategoryAxis*>(bars->attachedAxes().value(0));
        QVERIFY(axis);
        QCOMPARE(axis->categories(), listed);
    }
    QStringList slices;
    for (QPieSlice* slice : pie->slices()) {
        QVERIFY2(slice->label().endsWith(u'%'), qPrintable(slice->label())); // "工资 97.63%"
        // Only the part after the last blank, the percentage, is cut off, so a group name that
        // contains blanks stays whole.
        slices << slice->label().section(u' ', 0, -2);
    }
    if (positive.size() <= IncomeAnalysisWindow::kPieSlices) {
        QCOMPARE(slices, positive); // the refund of "医疗" has no slice
    } else {
        // The limit includes the slice that collects the rest, which comes last.
        QCOMPARE(slices.size(), IncomeAnalysisWindow::kPieSlices);
        QCOMPARE(slices.last(), QStringLiteral("其它"));
    }
    // The pie's tab has to be in front before the names are read, since where a name appears
    // depends on the laid-out chart.
    w->tabs()->setCurrentIndex(2);
    QCOMPARE(pieNames(w->chart(2)), sliceLabels(pie));

    const QString name = QStringLiteral("analysis-%1-%2").arg(income ? QStringLiteral("I") : QStringLiteral("O")).arg(grouping);
    for (int tab = 0; tab < 3; ++tab) {
        w->tabs()->setCurrentIndex(tab);
        QTest::qWait(20);
        if (grouping == int(Grouping::Month) || grouping == int(Grouping::Category))
            shot(w.get(), name + QStringLiteral("-tab%1").arg(tab));
    }
}

void TstReportWindows::analysisEmptyResultAndExport()
{
    GuiFixture f;
    fill(f);
    auto w = shown<ExpenseAnalysisWindow>(f);
    w->filters().setRange(QDate(2020, 1, 1), QDate(2020, 12, 31));
    // The date filter is off at first in this window, so the range needs a tick to take effect.
    w->filters().setTicked(QStringLiteral("支出日期"), true);
    QVERIFY(clickEnabled(w.get(), "ButStat"));
    QCOMPARE(w->grid()->model()->rowCount(), 0);
    QCOMPARE(label(w.get(), "LabelCount"), QStringLiteral("数量：0"));
    // Without rows the label shows no number at all, not a zero.
    QCOMPARE(label(w.get(), "LabelSum"), QStringLiteral("合计金额："));
    for (int tab = 0; tab < 3; ++tab)
        QVERIFY(w->chart(tab)->series().isEmpty());

    // Without its tick the 2020 range no longer limits anything, and the account filter alone
    // decides.
    w->filters().setTicked(QStringLiteral("支出日期"), false);
    w->filters().setText(QStringLiteral("账户名称"), QStringLiteral("现金"));
    QVERIFY(clickEnabled(w.get(), "ButStat"));
    // Paid in cash were the 24 meals, 28,806, less the refund of 80.
    QCOMPARE(label(w.get(), "LabelSum"), QStringLiteral("合计金额：28,726.00"));
    // The pointer is kept to show that an export leaves the chart alone; a rebuilt chart would
    // hold a new series object.
    QAbstractSeries* before = w->chart(0)->series().value(0);
    QVERIFY(clickEnabled(w.get(), "ButExcel"));
    QVERIFY2(QFileInfo(exportedFile(f.seams)).fileName().startsWith(QStringLiteral("我家账簿-支出分析表-")),
             qPrintable(exportedFile(f.seams)));
    QCOMPARE(w->grid()->currentIndex().row(), w->grid()->model()->rowCount() - 1);
    QCOMPARE(w->chart(0)->series().value(0), before);
    QVERIFY(f.seams.clean());
}

void TstReportWindows::manyGroupsThinTheAxisAndKeepTheList()
{
    GuiFixture f;
    f.db.openBook(kBook);
    const QDate first(2024, 1, 1);
    // One record a day gives 900 groups by day. The amounts run from 100 to 136 and repeat, so
    // many days tie.
    for (int day = 0; day < 900; ++day)
        record("InTable", first.addDays(day).toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("工资"),
               100 + day % 37, QStringLiteral("现金"), QStringLiteral("张伟"));
    auto w = shown<IncomeAnalysisWindow>(f);
    w->grouping()->setCurrentIndex(int(Grouping::Day));
    QVERIFY(clickEnabled(w.get(), "ButStat"));
    QCOMPARE(w->grid()->model()->rowCount(), 900);
    auto* bars = qobject_cast<QBarSeries*>(w->chart(0)->series().value(0));
    QCOMPARE(bars->barSets().value(0)->count(), 900);
    // With this many groups the axis is a QCategoryAxis carrying a few labels instead of one
    // category for each bar, though the bar set still holds all 900 values.
    auto* axis = qobject_cast<QCategoryAxis*>(bars->attachedAxes().value(0));
    QVERIFY(axis);
    QVERIFY2(axis->count() <= 13, qPrintable(QString::number(axis->count())));
    QCOMPARE(axis->categoriesLabels().first(), QStringLiteral("2024-01-01"));
    // The pie keeps the biggest days and one slice for the rest.
    auto* pie = qobject_cast<QPieSeries*>(w->chart(2)->series().value(0));
    QCOMPARE(pie->count(), IncomeAnalysisWindow::kPieSlices);
    QVERIFY(pie->slices().last()->label().startsWith(QStringLiteral("其它 ")));
    // The rest slice has to take up exactly what the single slices leave, so that the pie adds up
    // to the total of the list. This holds here because no amount is negative.
    QCOMPARE(qRound64(pie->sum() * 100), w->result().totalCents);
    w->tabs()->setCurrentIndex(2);
    QCOMPARE(pieNames(w->chart(2)), sliceLabels(pie));
    for (int tab = 0; tab < 3; ++tab) {
        w->tabs()->setCurrentIndex(tab);
        QTest::qWait(20);
        shot(w.get(), QStringLiteral("analysis-days-tab%1").arg(tab));
    }
}

void TstReportWindows::pieNamesEveryGroupWithItsShare()
{
    GuiFixture f;
    f.db.openBook(kBook);
    // A month of a family: a few big categories and many small ones.
    const std::pair<const char*, double> spent[] = {
        { "房贷", 5200 }, { "餐饮", 2100 }, { "交通", 640 }, { "水电煤", 380 }, { "通讯", 199 },
        { "孩子零食", 150 }, { "日用品", 120 }, { "理发", 60 }, { "报刊杂志", 30 }, { "停车", 25 },
        { "快递", 18 }, { "捐款", 10 }, { "退款", -45 } };
    // The whole that the shares refer to leaves out the refund: 8,932.00, or 893200 cents.
    qint64 positiveCents = 0;
    for (const auto& [name, amount] : spent) {
        record("OutTable", QStringLiteral("2026-12-05"), QString::fromUtf8(name), amount, QStringLiteral("现金"),
               QStringLiteral("张伟"));
        positiveCents += amount > 0 ? qRound64(amount * 100) : 0;
    }
    f.db.dm->refillAll();
    MainWindow main(f.context);
    // Quitting is replaced by a function that does nothing.
    main.setQuit([] {});
    main.bookOpened();
    // The analysis runs as a child of the main window here, so the room for the pie follows from
    // this size.
    main.resize(1024, 618);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(main.runCommand(QStringLiteral("actExpenseAnalysis")));
    auto* w = qobject_cast<IncomeAnalysisWindow*>(main.findChild<QMdiArea*>()->activeSubWindow()->widget());
    QVERIFY(w);
    w->grouping()->setCurrentIndex(int(Grouping::Category));
    QVERIFY(clickEnabled(w, "ButStat"));
    w->tabs()->setCurrentIndex(2);
    QChart* chart = w->chart(2);
    auto* pie = qobject_cast<QPieSeries*>(chart->series().value(0));
    QVERIFY(pie);
    const auto share = [positiveCents](double amount) {
        // The first factor of 100 turns the amount into cents, the second gives percent: 15000 ×
        // 100 / 893200 = 1.68.
        return QString::number(amount * 100 * 100 / double(positiveCents), 'f', 2) + u'%';
    };
    QStringList expected;
    for (const auto& [name, amount] : spent)
        if (amount > 0)
            expected << QString::fromUtf8(name) + u' ' + share(amount);
    // pieNames returns its names sorted, so the expected list has to be sorted too.
    expected.sort();
    QVERIFY(expected.contains(QStringLiteral("孩子零食 1.68%")));

    // Each group is named once: on the pie, or in the legend when its label
    // would cover another; the pie fills its tab.
    const auto check = [&](const char* size) {
        // A failed check in here leaves only the lambda and the test goes on, but it is still
        // reported as failed.
        QCOMPARE(pieNames(chart), expected);
        int onPie = 0;
        for (QPieSlice* slice : pie->slices())
            onPie += slice->isLabelVisible() ? 1 : 0;
        QVERIFY2(onPie >= 4, size);
        // The legend appears exactly when at least one slice has no label of its own on the pie.
        QCOMPARE(chart->legend()->isVisible(), onPie < pie->count());
        const QRectF area = chart->plotArea();
        // pieSize is a fraction of the shorter side of the plot area, so this product is the
        // diameter in the chart's own units.
        const qreal diameter = pie->pieSize() * std::min(area.width(), area.height());
        QVERIFY2(diameter >= 0.55 * w->findChild<QChartView*>(QStringLiteral("Chart3"))->height(), size);
        shot(&main, QStringLiteral("analysis-pie-%1").arg(QLatin1String(size)));
    };
    check("main");
    // The new size lays the pie out again, and the names must still come out complete, each of
    // them once.
    main.resize(1280, 800);
    check("large");
}

void TstReportWindows::crossTabCommandWritesAndOpensTheWorkbook()
{
    GuiFixture f;
    fill(f);
    mySumReport(f.context, crossOutType());
    const QString file = exportedFile(f.seams);
    QVERIFY2(QFileInfo(file).fileName().startsWith(QStringLiteral("我家账簿-支出月报表-按支出类别-")), qPrintable(file));
    QVERIFY(QFileInfo(file).size() > 0);

    // An engine error ends it with the error box and opens nothing.
    Database::run(QStringLiteral("ALTER TABLE InTable RENAME TO InTableGone"));
    // The income cross-tab reads the table that has just been renamed, so its query fails. The one
    // URL counted below is from the expense report above.
    mySumReport(f.context, crossInMember());
    QCOMPARE(f.seams.urls.size(), 1);
    QVERIFY2(f.seams.lastMessage().startsWith(u'#'), qPrintable(f.seams.lastMessage()));
}

void TstReportWindows::inputsAreKnownByTheirLabels()
{
    GuiFixture f;
    fill(f);
    auto month = shown<MonthlyReportWindow>(f);
    checkLabelsNameFields(month.get(), {});
    auto analysis = shown<IncomeAnalysisWindow>(f);
    checkLabelsNameFields(analysis.get(), { QStringLiteral("统计的项") });
}

void TstReportWindows::menuItemsOpenTheWindowsAndWorkbooks()
{
    GuiFixture f;
    fill(f);
    MainWindow main(f.context);
    main.setQuit([] {});
    main.bookOpened();
    const std::pair<const char*, const char*> windows[] = { { "actMonthReport", "TfrmSZ_M" },
                                                            { "actYearReport", "TfrmSZ_Y" },
                                                            { "actIncomeAnalysis", "TfrmE_I" },
                                                            { "actExpenseAnalysis", "TfrmE_O" } };
    // Exactly one child window may be open after each command, so opening a report also has to
    // close the one before it.
    for (const auto& [command, window] : windows) {
        QVERIFY2(main.runCommand(QString::fromLatin1(command)), command);
        const QList<QMdiSubWindow*> open = main.findChild<QMdiArea*>()->subWindowList();
        QMdiSubWindow* sub = open.size() == 1 ? open.first() : nullptr;
        QVERIFY2(sub && sub->widget()->objectName() == QLatin1String(window), command);
    }
    const char* crossTabs[] = { "actCrossInType", "actCrossInAccount", "actCrossInMember",
                                "actCrossOutType", "actCrossOutAccount", "actCrossOutMember" };
    for (const char* command : crossTabs)
        QVERIFY2(main.runCommand(QString::fromLatin1(command)), command);
    // Each of the six commands opens one workbook. The first URL belongs to actCrossInType, whose
    // file name is checked next.
    QCOMPARE(f.seams.urls.size(), 6);
    QVERIFY2(QFileInfo(QUrl(f.seams.urls.first()).toLocalFile()).fileName().startsWith(
                 QStringLiteral("我家账簿-收入月报表-按收入类别-")),
             qPrintable(f.seams.urls.first()));
    // The child windows were closed before the workbooks were written.
    QVERIFY(main.findChild<QMdiArea*>()->subWindowList().isEmpty());
}

QTEST_MAIN(TstReportWindows)
#include "tst_reportwindows.moc"
