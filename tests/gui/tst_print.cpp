// The printed list as a reader of the PDF sees it: pdftotext (poppler), not
// our painter, reads back the pages, the page sums and the grand total.
#include "GuiTestBase.h"
#include "PdfText.h"
#include "app/ui/QtSeams.h"
#include "store/Formats.h"
#include "store/PrintLayout.h"
#include "store/ui/PrintPainter.h"
#include "store/ui/PrintPreview.h"
#include "store/ui/PrintPreviewDialog.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPdfWriter>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace zqb;
using namespace zqb::test;

namespace {

// The tests look for this text on the page-sum line, and check that it is absent where a layout
// has no totals.
const QString kAddress = QStringLiteral("www.zhuqiaobao.example");

// Seven columns in the order the row lists must follow. Only the amount sets the two flags, and it
// is the only figure that the page sums and the grand total are checked for.
PrintLayout incomeLayout()
{
    PrintLayout layout;
    layout.titleWord = QStringLiteral("收入报表");
    layout.columns = {
        { QStringLiteral("序号"), QStringLiteral("ID"), false, false, 0.6 },
        { QStringLiteral("收入日期"), QStringLiteral("IDate"), false, false, 1 },
        { QStringLiteral("收入类别"), QStringLiteral("IName"), false, false, 1.2 },
        { QStringLiteral("收入金额"), QStringLiteral("IMoney"), true, true, 1.2 },
        { QStringLiteral("账户名称"), QStringLiteral("AName"), false, false, 1.2 },
        { QStringLiteral("家庭成员"), QStringLiteral("FName"), false, false, 1 },
        { QStringLiteral("备注"), QStringLiteral("Remark"), false, false, 2.5 },
    };
    return layout;
}

// Amount of row i in cents: varied, some with odd cents, some large.
qint64 centsOf(int i)
{
    // The cast widens i before the multiplication. i = 6 gives 74070, so 740.70; i = 7 gives 86415
    // plus the large part, 1,000,864.15. The remainder changes nothing until i = 811, beyond the
    // 300 rows used at most here.
    return qint64(i) * 12345 % 9999991 + (i % 7 == 0 ? 100000000 : 0);
}

// Row i carries the number i + 1 in its first cell and again in its remark, so a test can tell
// from the page text which rows a page holds. With 0 rows the document still has its title, book,
// footer and time.
PrintDocument incomeDocument(int rows)
{
    PrintDocument document;
    document.layout = incomeLayout();
    document.book = QStringLiteral("家庭账");
    document.footerAddress = kAddress;
    // A fixed time, so the tests can look for the exact text on the page.
    document.printedAt = QDateTime(QDate(2026, 12, 20), QTime(9, 30, 5));
    // The day runs from 01 to 28 and starts again, so it is valid for any number of rows. Amounts
    // are handed over as plain text with two decimals and no separators; the printed form is left
    // to the painter.
    for (int i = 0; i < rows; ++i)
        document.rows << QStringList { QString::number(i + 1),
            QStringLiteral("2026-12-%1").arg(i % 28 + 1, 2, 10, QChar(u'0')), QStringLiteral("工资收入"),
            QString::number(centsOf(i) / 100.0, 'f', 2), QStringLiteral("工商银行卡"), QStringLiteral("张三"),
            QStringLiteral("第%1笔").arg(i + 1) };
    return document;
}

// The rows per page the painter chooses for the PDF page of this layout.
int rowsPerPdfPage(const PrintDocument& document)
{
    // Only the measurements are wanted, so what the writer puts out is dropped. The answer is
    // compared with files from printToPdf, so this page has to be set up like the one printed
    // there; a change of resolution or layout on one side alone can make the counts differ.
    QPdfWriter writer(QStringLiteral("/dev/null"));
    writer.setResolution(600);
    setUpPrintPage(writer, document.layout);
    return PrintPainter(document, writer).rowsPerPage();
}

// "合计 N" at the start of a line (not the tail of "本页合计 N").
bool hasGrandTotal(const QString& page, int count, const QString& sum)
{
    // The white space after the count keeps "合计 30" from matching "合计 300". The dot in the pattern
    // does not cross a line break, so count and sum must stand on one line; escaping makes the
    // sum's own decimal point literal.
    const QRegularExpression line(
        QStringLiteral("(^|\\n)\\s*合计 %1\\s.*%2").arg(count).arg(QRegularExpression::escape(sum)));
    return line.match(page).hasMatch();
}

// Count, sum and footer address must follow each other on the same line, which ties the page sum
// to the footer. The last two texts go in with one arg() call, so nothing inside the sum is taken
// for a place marker.
bool hasPageTotal(const QString& page, int count, const QString& sum)
{
    return QRegularExpression(QStringLiteral("本页合计 %1\\s.*%2\\s.*%3")
                                  .arg(count)
                                  .arg(QRegularExpression::escape(sum), QRegularExpression::escape(kAddress)))
        .match(page)
        .hasMatch();
}

} // namespace

// QTest runs each private slot as a test. The class has no fields: the tests build their own
// documents and temporary folders, so one can be run alone or moved without upsetting the others.
class TstPrint : public QObject {
    Q_OBJECT
private slots:
    void pdfPagesCarryPageSumsAndTheGrandTotal();
    void noRowsPrintOnePageWithHeadsAndZeroTotals();
    void savedTextIsTheIdeographsPrinted();
    void portraitReportHasNoBookInTitleAndCountsWithoutDecimals();
    void layoutWithoutTotalsHasNoSumsOrFooter();
    void unwritablePdfLeavesNothing();
    void previewShowsThePagesAndSavesPdf();
    void previewOfNoRowsShowsOnePage();
    void pageSetupMeasuresThePagesAgain();
    void printWritesEveryPageOrSaysItCouldNot();
    void desktopSeamsPreviewOnTheirOnePrinter();
};

// Works out from centsOf what each page should hold and compares that with the text read back, so
// a row lost, doubled or put on the wrong page shows up in the sums as well as in the row marks.
void TstPrint::pdfPagesCarryPageSumsAndTheGrandTotal()
{
    // With 15 to 40 rows a page this makes 8 to 20 pages, enough for pages in the middle that must
    // not carry the grand total.
    const int rows = 300;
    const PrintDocument document = incomeDocument(rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("income.pdf"));
    QVERIFY(printToPdf(document, path));

    const int perPage = rowsPerPdfPage(document);
    QVERIFY2(perPage >= 15 && perPage <= 40, qPrintable(QString::number(perPage))); // A4 landscape, 13-pixel rows
    const QStringList pages = pdfPages(path);
    // Division rounded up. With 28 rows a page, (300 + 27) / 28 gives 11: ten full pages and one
    // of 20 rows.
    QCOMPARE(pages.size(), (rows + perPage - 1) / perPage);

    // Sums are kept in whole cents, so adding hundreds of amounts brings no rounding error; the
    // division by 100 is done only for the text.
    qint64 total = 0;
    for (int p = 0; p < pages.size(); ++p) {
        const QString& text = pages.at(p);
        const int first = p * perPage;
        // The last page may be short: with 28 rows a page, page index 10 starts at row index 280
        // and holds 20.
        const int count = std::min(perPage, rows - first);
        qint64 sum = 0;
        for (int i = first; i < first + count; ++i)
            sum += centsOf(i);
        // Added before the checks below, so on the last page this is the sum of the whole list,
        // while on earlier pages it is only the sum so far.
        total += sum;
        QVERIFY2(text.contains(QStringLiteral("家庭账收入报表")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("页数 %1").arg(p + 1)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("2026-12-20 09:30:05")), qPrintable(text));
        QVERIFY2(
            text.contains(QStringLiteral("收入金额")) && text.contains(QStringLiteral("家庭成员")), qPrintable(text));
        QVERIFY2(hasPageTotal(text, count, moneyText(sum / 100.0)), qPrintable(text));
        // The page's first and last rows, whole, and nothing of the next page.
        QVERIFY2(text.contains(QStringLiteral("第%1笔").arg(first + 1)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("第%1笔").arg(first + count)), qPrintable(text));
        // The signs around the number keep row 3 from being found in row 13 or 30. On the last
        // page this asks for row 301, which does not exist, so the check holds there too.
        QVERIFY2(!text.contains(QStringLiteral("第%1笔").arg(first + count + 1)), qPrintable(text));
        // Comparing two truth values checks both directions: the grand total must be on the last
        // page and must be missing on the others.
        QCOMPARE(hasGrandTotal(text, rows, moneyText(total / 100.0)), p == pages.size() - 1);
    }
    QVERIFY(pages.at(1).contains(QStringLiteral("页数 2")));
    // A row reads across: id, date, category, amount with separators, text.
    const QString row7 = QStringLiteral("7\\s+2026-12-07\\s+工资收入\\s+%1\\s+工商银行卡\\s+张三\\s+第7笔")
                             .arg(QRegularExpression::escape(moneyText(centsOf(6) / 100.0)));
    // Row 7 is index 6, so the amount is 740.70. It is on the first page because a page holds at
    // least 15 rows, as checked above.
    QVERIFY2(QRegularExpression(row7).match(pages.at(0)).hasMatch(), qPrintable(pages.at(0)));
}

// Looks at the characters stored in the PDF rather than at its appearance: a radical and its
// ideograph can look the same on paper and still be different code points to a search.
void TstPrint::savedTextIsTheIdeographsPrinted()
{
    // Words whose glyphs the CJK fonts share with radicals (日 ⽇, 入 ⼊,
    // 工 ⼯, 户 ⼾, 月 ⽉, 页 ⻚, 长 ⻓, 门 ⻔, 金 ⾦): copy and search give
    // what was printed, never a radical.
    PrintDocument document;
    document.book = QStringLiteral("我家");
    document.footerAddress = kAddress;
    document.printedAt = QDateTime(QDate(2026, 12, 20), QTime(9, 30, 5));
    document.layout.titleWord = QStringLiteral("收入报表");
    document.layout.columns = {
        { QStringLiteral("序号"), QStringLiteral("ID"), false, false, 0.6 },
        { QStringLiteral("日期"), QStringLiteral("IDate"), false, false, 1 },
        { QStringLiteral("收入类别"), QStringLiteral("IName"), false, false, 1 },
        { QStringLiteral("金额"), QStringLiteral("IMoney"), true, true, 1 },
        { QStringLiteral("账户名称"), QStringLiteral("AName"), false, false, 1 },
        { QStringLiteral("备注"), QStringLiteral("Remark"), false, false, 2 },
    };
    // Kept apart from the document so that the loop at the end can compare these same cells with
    // the text read back.
    const QList<QStringList> rows {
        { "1", "2026-12-01", "工资", "5000.00", "工资卡账户", "十二月长门金" },
        { "2", "2026-12-02", "收入", "12.50", "现金", "月见风雨马鱼鸟龙" },
    };
    document.rows = rows;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("words.pdf"));
    QVERIFY(printToPdf(document, path));
    const QString text = pdfText(path);
    // An empty text is taken to mean that the tool is absent. The test leaves here because the
    // character check would pass on nothing and the later ones would fail without telling anything
    // about the printing.
    if (text.isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // U+2E80 to U+2FDF takes in the CJK Radicals Supplement and the Kangxi Radicals. The
    // ideographs of the words above lie higher and Latin text and digits lower, so one code in
    // this range is enough to fail.
    for (const QChar c : text)
        QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF,
            qPrintable(QStringLiteral("U+%1 in: %2").arg(c.unicode(), 4, 16, QLatin1Char('0')).arg(text)));
    QVERIFY2(QRegularExpression(QStringLiteral("日期\\s+收入类别\\s+金额\\s+账户名称\\s+备注")).match(text).hasMatch(),
        qPrintable(text));
    for (const QStringList& row : rows) {
        QStringList cells = row;
        // The amount is expected in the form moneyText gives it, not as it stands in the row.
        cells[3] = moneyText(row[3].toDouble());
        // Cells are escaped one by one and then joined, so the only freedom in the pattern is the
        // white space between neighbouring cells. A cell out of order or with foreign text in
        // between does not match.
        QStringList escaped;
        for (const QString& cell : cells)
            escaped << QRegularExpression::escape(cell);
        QVERIFY2(QRegularExpression(escaped.join(QStringLiteral("\\s+"))).match(text).hasMatch(), qPrintable(text));
    }
    QVERIFY2(text.contains(QStringLiteral("页数 1")) && text.contains(QStringLiteral("我家收入报表")), qPrintable(text));
}

// An empty list is still a report: a reader gets a page that says there is nothing, not a file
// without pages.
void TstPrint::noRowsPrintOnePageWithHeadsAndZeroTotals()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.pdf"));
    QVERIFY(printToPdf(incomeDocument(0), path));
    const QStringList pages = pdfPages(path);
    // The rounded-up division used for full lists would give 0 pages here, so the one page is a
    // rule of its own.
    QCOMPARE(pages.size(), 1);
    QVERIFY2(pages.at(0).contains(QStringLiteral("页数 1")) && pages.at(0).contains(QStringLiteral("收入类别")),
        qPrintable(pages.at(0)));
    // Both totals are on this page, as it is the first and the last at once. They show a count of
    // 0 and 0.00, not blanks.
    QVERIFY2(hasGrandTotal(pages.at(0), 0, QStringLiteral("0.00")), qPrintable(pages.at(0)));
    QVERIFY2(hasPageTotal(pages.at(0), 0, QStringLiteral("0.00")), qPrintable(pages.at(0)));
}

// Covers the settings the income layout leaves at their defaults: upright paper, a title without
// the book, and the column kinds for counts and ratios.
void TstPrint::portraitReportHasNoBookInTitleAndCountsWithoutDecimals()
{
    PrintDocument document;
    document.book = QStringLiteral("家庭账");
    document.footerAddress = kAddress;
    document.layout.titleWord = QStringLiteral("收支月统计表");
    document.layout.bookInTitle = false;
    document.layout.landscape = false;
    // Short forms for the two kinds of summed column. Headings are Chinese and need fromUtf8,
    // while the field names are plain ASCII. The amount leaves the kind at its default; the count
    // names PrintKind::Count and leaves the first flag off.
    const auto amount = [](const char* head, const char* field) {
        return PrintColumn { QString::fromUtf8(head), QString::fromLatin1(field), true, true };
    };
    const auto count = [](const char* head, const char* field) {
        return PrintColumn { QString::fromUtf8(head), QString::fromLatin1(field), false, true, 1, PrintKind::Count };
    };
    // The last column has an empty heading and sets neither flag, so it takes no part in the total
    // line expected below.
    document.layout.columns = { { QStringLiteral("序号"), QStringLiteral("ID") },
        { QStringLiteral("月份"), QStringLiteral("theDate") }, amount("收入金额", "theSM"), count("收入笔数", "theSC"),
        amount("支出金额", "theZM"), count("支出笔数", "theZC"), amount("结余", "theJY"),
        { QString(), QStringLiteral("theBC"), false, false, 1, PrintKind::Ratio } };
    // Values come as raw text with uneven decimals, so the format seen on the page must come from
    // the printing. The second row has zeros and a negative balance.
    document.rows = { { "1", "2026-11", "12000.5", "3", "4500.25", "12", "7500.25", "0.375" },
        { "2", "2026-12", "0", "0", "120", "2", "-120", "0" } };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("month.pdf"));
    QVERIFY(printToPdf(document, path));

    const QString info = pdfInfo(path);
    // A4 in points is about 595 by 842. The smaller number first means portrait; the pattern
    // allows for 841.89 as well as a rounded 842.
    QVERIFY2(
        info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x 84[12]"))), qPrintable(info));
    const QStringList pages = pdfPages(path);
    QCOMPARE(pages.size(), 1);
    const QString& text = pages.at(0);
    // The book is set in the document, so its absence anywhere on the page is due to bookInTitle.
    QVERIFY2(
        text.contains(QStringLiteral("收支月统计表")) && !text.contains(QStringLiteral("家庭账")), qPrintable(text));
    // Amounts get separators and two decimals, counts stay whole, and the ratio 0.375 is shown as
    // 0.38.
    QVERIFY2(QRegularExpression(QStringLiteral("2026-11\\s+12,000.50\\s+3\\s+4,500.25\\s+12\\s+7,500.25\\s+0.38"))
                 .match(text)
                 .hasMatch(),
        qPrintable(text));
    // The sums by column: 12000.5 + 0, 3 + 0, 4500.25 + 120 = 4,620.25, 12 + 2 = 14, and 7500.25 -
    // 120 = 7,380.25. The leading "合计 2" counts the rows.
    QVERIFY2(QRegularExpression(QStringLiteral("(^|\\n)\\s*合计 2\\s+12,000.50\\s+3\\s+4,620.25\\s+14\\s+7,380.25"))
                 .match(text)
                 .hasMatch(),
        qPrintable(text));
}

// The footer address is filled in here like elsewhere, so the test shows that switching totals off
// drops the address together with both sums.
void TstPrint::layoutWithoutTotalsHasNoSumsOrFooter()
{
    PrintDocument document;
    document.book = QStringLiteral("家庭账");
    document.footerAddress = kAddress;
    document.layout.titleWord = QStringLiteral("记事报表");
    document.layout.totals = false;
    document.layout.columns = { { QStringLiteral("序号"), QStringLiteral("ID"), false, false, 0.5 },
        { QStringLiteral("记事日期"), QStringLiteral("TDate") }, { QStringLiteral("标题"), QStringLiteral("Title") },
        { QStringLiteral("内容"), QStringLiteral("Detail"), false, false, 5 } };
    document.rows = { { "1", "2026-12-01", "搬家", "今天搬进了新家，一切顺利。" } };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.pdf"));
    QVERIFY(printToPdf(document, path));
    // value(0) gives an empty string when no page was read, so the next check fails with a message
    // instead of the list access stopping the program.
    const QString text = pdfPages(path).value(0);
    QVERIFY2(
        text.contains(QStringLiteral("家庭账记事报表")) && text.contains(QStringLiteral("今天搬进了新家，一切顺利。")),
        qPrintable(text));
    // "合计" is also the tail of "本页合计", so this one search rules out the page sum and the grand
    // total.
    QVERIFY2(!text.contains(QStringLiteral("合计")) && !text.contains(kAddress), qPrintable(text));
}

// The target's folders do not exist. The call must report failure and must not create them on the
// way, which the check of the topmost one shows.
void TstPrint::unwritablePdfLeavesNothing()
{
    QTemporaryDir dir;
    QVERIFY(!printToPdf(incomeDocument(3), dir.filePath(QStringLiteral("missing/folder/x.pdf"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing"))));
}

// Drives the preview as a user would, by its actions, keys, number box and scroll bar, then
// compares what it showed with a painter built on the same printer.
void TstPrint::previewShowsThePagesAndSavesPdf()
{
    GuiFixture f;
    PrintPreview preview(f.seams, f.seams);
    const int rows = 200;
    const PrintDocument document = incomeDocument(rows);
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("preview"));
    // Answers for the two file questions, used in this order: first a name without a suffix, then
    // a path in a folder that does not exist.
    f.seams.fileAnswers << saved << dir.filePath(QStringLiteral("no/such/folder.pdf"));
    int shownPages = 0;
    QString total;
    bool found = false;
    // preview() does not return while the dialog is open, so the steps are registered first and
    // run from inside it.
    whenModal("zqb::PrintPreviewDialog", [&](QWidget* dialog) {
        // A failed QVERIFY leaves only this function, not the test. The guard closes the dialog on
        // that path too; otherwise preview() would keep waiting.
        const auto closeAtEnd = qScopeGuard([dialog] { dialog->close(); });
        dialog->resize(1024, 618);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* view = dialog->findChild<PrintPageView*>();
        auto* number = child<QSpinBox>(dialog, "spnPage");
        auto* count = child<QLabel>(dialog, "lblPageCount");
        // Carried outside and checked after preview() returns, so a dialog that did not appear or
        // lacks a part fails the test.
        found = view && number && count;
        if (!found)
            return;
        QCoreApplication::processEvents();
        shownPages = view->pageCount();
        total = count->text();
        QCOMPARE(number->accessibleName(), QStringLiteral("页码"));
        // Opens on page 1 fitted to the width; only what is in view is painted.
        QCOMPARE(view->fit(), PrintPageView::Fit::Width);
        QCOMPARE(number->value(), 1);
        // The view counts pages from 0 and the number box from 1, so page 1 is index 0 here and
        // number 3 is index 2 further down.
        QCOMPARE(view->cachedPages(), QList<int> { 0 });
        saveShot(dialog, QStringLiteral("print-preview"));

        QVERIFY(triggerAction(dialog, "actLastPage"));
        QCOMPARE(number->value(), shownPages);
        QVERIFY(!child<QAction>(dialog, "actNextPage")->isEnabled());
        QVERIFY(triggerAction(dialog, "actPrevPage"));
        // The last page has index shownPages - 1, so one step back is shownPages - 2.
        QCOMPARE(view->currentPage(), shownPages - 2);
        QVERIFY(triggerAction(dialog, "actFirstPage"));
        QCOMPARE(number->value(), 1);
        QVERIFY(!child<QAction>(dialog, "actPrevPage")->isEnabled());
        // The number moves the view, the view moves the number.
        number->setValue(3);
        QCOMPARE(view->currentPage(), 2);
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        QCOMPARE(number->value(), shownPages);
        QTest::keyClick(view, Qt::Key_Home);
        QCOMPARE(number->value(), 1);
        QTest::keyClick(view, Qt::Key_PageDown);
        QCOMPARE(number->value(), 2);
        // Both ends of the list have been visited by now; the view must let go of pages instead of
        // keeping all it has painted.
        QVERIFY(view->cachedPages().size() <= 6);

        // Zoomed, then the whole page fits the view.
        const double fitted = view->scale();
        QVERIFY(triggerAction(dialog, "actZoomIn"));
        QVERIFY(view->scale() > fitted);
        // At a width of 1024 an A4 landscape page would be about 724 high, more than the 618 of
        // the dialog. Fitting the whole page therefore has to give a smaller scale than fitting
        // the width.
        QVERIFY(triggerAction(dialog, "actFitPage"));
        QVERIFY(view->scale() < fitted);
        QCOMPARE(number->value(), 2);
        saveShot(dialog, QStringLiteral("print-preview-page"));

        QVERIFY(triggerAction(dialog, "actSavePdf")); // saved, ".pdf" added
        QVERIFY(triggerAction(dialog, "actSavePdf")); // a folder that does not exist
        QVERIFY(triggerAction(dialog, "actClose"));
    });
    preview.preview(document);
    QVERIFY(found);

    QPrinter& printer = preview.printer();
    QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
    // The painter measures on the preview's own printer, because rows per page depend on the
    // device. The saved file is compared further down with the count for a PDF page instead.
    const PrintPainter painter(document, printer);
    QCOMPARE(shownPages, painter.pageCount());
    // Makes sure that page 3, set in the number box above, was not the last one.
    QVERIFY(shownPages > 3);
    QCOMPARE(total, QStringLiteral("/ %1").arg(shownPages));

    if (qEnvironmentVariableIsSet("ZQB_SHOTS"))
        QFile::copy(saved + QStringLiteral(".pdf"), QStringLiteral("/tmp/shots/print-preview.pdf"));
    QCOMPARE(pdfPages(saved + QStringLiteral(".pdf")).size(),
        (rows + rowsPerPdfPage(document) - 1) / rowsPerPdfPage(document));
    // One message for two saves: the good one stays silent and the bad one names its path.
    QCOMPARE(f.seams.messages,
        QStringList {
            QStringLiteral("#竹桥宝记账软件|无法保存PDF文件：") + dir.filePath(QStringLiteral("no/such/folder.pdf")) });
    QVERIFY(f.seams.clean());
}

void TstPrint::previewOfNoRowsShowsOnePage()
{
    GuiFixture f;
    PrintPreview preview(f.seams, f.seams);
    const PrintDocument document = incomeDocument(0);
    QString total;
    // Starts as true, so the test fails if the dialog does not come up.
    bool canMove = true;
    whenModal("zqb::PrintPreviewDialog", [&](QWidget* dialog) {
        total = child<QLabel>(dialog, "lblPageCount")->text();
        for (const char* name : { "actFirstPage", "actPrevPage", "actNextPage", "actLastPage" })
            canMove = canMove && child<QAction>(dialog, name)->isEnabled();
        dialog->close();
    });
    preview.preview(document);
    QCOMPARE(total, QStringLiteral("/ 1"));
    QVERIFY(!canMove);
}

// Ctrl+P opens the print dialog; a page set up in portrait is measured again.
void TstPrint::pageSetupMeasuresThePagesAgain()
{
    GuiFixture f;
    PrintPreview preview(f.seams, f.seams);
    const PrintDocument document = incomeDocument(200);
    bool printAsked = false;
    bool portrait = false;
    int shownPages = 0, landscapePages = 0;
    QString total;
    whenModal("zqb::PrintPreviewDialog", [&](QWidget* dialog) {
        const auto closeAtEnd = qScopeGuard([dialog] { dialog->close(); });
        auto* view = dialog->findChild<PrintPageView*>();
        landscapePages = view->pageCount();
        // The shortcut below needs an active window to reach the dialog.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // Registered before the key is pressed, because the print dialog is modal and blocks once
        // open. It is closed without being accepted.
        whenModal("QPrintDialog", [&](QWidget* print) {
            printAsked = true;
            print->close();
        });
        QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(printAsked);

        whenModal("QPageSetupDialog", [&](QWidget* setup) {
            // Found by its object name inside Qt's own dialog. If it is missing, the flag stays
            // false and the dialog is still accepted below, so the test ends with a clear message
            // and does not hang.
            if (auto* button = setup->findChild<QRadioButton*>(QStringLiteral("portrait"))) {
                button->click();
                portrait = true;
            }
            qobject_cast<QDialog*>(setup)->accept();
        });
        QVERIFY(triggerAction(dialog, "actPageSetup"));
        shownPages = view->pageCount();
        total = child<QLabel>(dialog, "lblPageCount")->text();
    });
    preview.preview(document);
    QVERIFY(printAsked);
    QVERIFY2(portrait, "the page setup dialog has no portrait choice");
    QCOMPARE(preview.printer().pageLayout().orientation(), QPageLayout::Portrait);
    QCOMPARE(shownPages, PrintPainter(document, preview.printer()).pageCount());
    // An upright page is taller and takes more rows, so the same 200 rows need fewer pages.
    QVERIFY(shownPages < landscapePages);
    QCOMPARE(total, QStringLiteral("/ %1").arg(shownPages));
}

void TstPrint::printWritesEveryPageOrSaysItCouldNot()
{
    GuiFixture f;
    PrintPreview preview(f.seams, f.seams);
    const PrintDocument document = incomeDocument(60);
    QTemporaryDir dir;
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/printed.pdf"));
    int shownPages = 0;
    whenModal("zqb::PrintPreviewDialog", [&](QWidget* dialog) {
        const auto closeAtEnd = qScopeGuard([dialog] { dialog->close(); });
        shownPages = dialog->findChild<PrintPageView*>()->pageCount();
        // Both targets are tried in one open preview, so a print that works is followed by one
        // that fails on the same printer.
        for (const QString& target : { printed, nowhere }) {
            // PDF output to a named file stands in for a real printer and makes the result
            // readable. It is set on the printer the preview uses, before the print action runs.
            preview.printer().setOutputFormat(QPrinter::PdfFormat);
            preview.printer().setOutputFileName(target);
            // Reset for each round, so the second print must ask again as well.
            bool asked = false;
            whenModal("QPrintDialog", [&](QWidget* print) {
                asked = true;
                qobject_cast<QDialog*>(print)->accept();
            });
            QVERIFY(triggerAction(dialog, "actPrint"));
            QVERIFY(asked);
        }
    });
    preview.preview(document);
    QCOMPARE(pdfPages(printed).size(), shownPages);
    // Exactly one message: the print that worked says nothing, and the failed one reports it.
    QCOMPARE(f.seams.messages, QStringList { QStringLiteral("#竹桥宝记账软件|无法打印，请检查打印机。") });
    QVERIFY(f.seams.clean());
}

void TstPrint::desktopSeamsPreviewOnTheirOnePrinter()
{
    QtSeams desktop;
    // The cast brings both sides to the same pointer type, which the comparison needs.
    QCOMPARE(desktop.seams().printing, static_cast<Printing*>(&desktop.printing()));
    // Addresses are compared: two calls must hand out the same printer, so a page set up once is
    // still set at the next preview.
    QCOMPARE(&desktop.printing().printer(), &desktop.printing().printer());
}

QTEST_MAIN(TstPrint)
#include "tst_print.moc"
