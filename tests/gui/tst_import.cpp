// The import dialog books a spreadsheet made by a real spreadsheet program,
// refuses a broken one naming the row with nothing written, and says so
// when a file cannot be read.
#include "import/ui/ImportDialog.h"
#include "store/Database.h"

#include "GuiTestBase.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace zqb;
using namespace zqb::test;

namespace {

// The path starts from the location of this source file recorded at compile time, so the fixture
// files must still be in the source tree when the test runs.
QString fixture(const char* name)
{
    return QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("../import/fixtures/") + QString::fromUtf8(name));
}

// The table name is pasted into the text because SQL cannot bind an identifier as a parameter.
// There is no book condition, so a zero here means that no book has a row in that table.
QString count(const char* table)
{
    return Database::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table))).toString();
}

} // namespace

class TstImport : public QObject {
    Q_OBJECT
private slots:
    void booksALibreOfficeSheet()
    {
        GuiFixture f;
        f.db.openBook(QStringLiteral("我家"));
        ExpenseImportDialog dialog(f.context);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("支出导入"));
        QCOMPARE(child<QLabel>(&dialog, "Label1")->text(),
                 QStringLiteral("打开的EXCEL文件的底部一定是Sheet1，表格头部顺序为日期、支出类别、金额、账户名称、家庭成员、备注"));
        QVERIFY(!child<QPushButton>(&dialog, "ButImport")->isEnabled());

        // The answer for the file picker has to be queued before ButOpen is clicked, since the
        // click asks for the file at once.
        f.seams.fileAnswers.enqueue(fixture("expense-calc.xlsx"));
        QVERIFY(clickEnabled(&dialog, "ButOpen"));
        QCOMPARE(child<QGroupBox>(&dialog, "GroupBox2")->title(), QStringLiteral("EXCEL数据  共有 3 条数据"));
        saveShot(&dialog, QStringLiteral("import-expense"));
        QVERIFY(clickEnabled(&dialog, "ButImport"));
        // Comparing the whole list also proves that opening the file showed no message of its own.
        QCOMPARE(f.seams.messages, QStringList { QStringLiteral("竹桥宝记账软件|数据导入 保存成功！") });
        QCOMPARE(f.hooks.refreshed, 1);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(count("OutTable"), QStringLiteral("3"));
        // DISTINCT folds the journal lines into one value, so a single line with another mark in
        // theE would fail this.
        QCOMPARE(f.db.rows(QStringLiteral("SELECT DISTINCT theE FROM UList")), QStringList { QStringLiteral("导入") });
        // The new names are in the pick lists at once.
        QVERIFY(f.context.dm->pickList(PickKind::OutType).contains(QStringLiteral("餐饮2")));
    }

    void aBrokenSheetBooksNothingAndAnUnreadableFileKeepsImportOff()
    {
        GuiFixture f;
        f.db.openBook(QStringLiteral("我家"));
        IncomeImportDialog dialog(f.context);
        dialog.show();
        dialog.openFile(fixture("not-a-sheet.xlsx"));
        // value(0) gives an empty string when no message came, so a missing message fails the
        // comparison instead of stopping on a bad index.
        QCOMPARE(f.seams.messages.value(0), QStringLiteral(
            "竹桥宝记账软件|无法打开文件 not-a-sheet.xlsx，它不是可以读取的电子表格，或已损坏、被其它程序占用！"));
        QVERIFY(!child<QPushButton>(&dialog, "ButImport")->isEnabled());

        dialog.openFile(fixture("income-no-member.xls"));
        QCOMPARE(child<QGroupBox>(&dialog, "GroupBox2")->title(), QStringLiteral("EXCEL数据  共有 4 条数据"));
        QVERIFY(clickEnabled(&dialog, "ButImport"));
        QCOMPARE(f.seams.messages.value(1), QStringLiteral("竹桥宝记账软件|第4行 家庭成员 不能为空！数据没有导入。"));
        QVERIFY(dialog.isVisible());
        // The title counted four data rows, yet all three tables stay empty: rows ahead of the
        // refused one are not kept either.
        QCOMPARE(count("InTable"), QStringLiteral("0"));
        QCOMPARE(count("UList"), QStringLiteral("0"));
        QCOMPARE(count("SAccount"), QStringLiteral("0"));
        QCOMPARE(f.hooks.refreshed, 0);
    }

    void countsAndBooksEveryRowAcrossBlankOnesAndShowsDatesAsDates()
    {
        GuiFixture f;
        f.db.openBook(QStringLiteral("我家"));
        IncomeImportDialog dialog(f.context);
        dialog.show();
        // A 1904 workbook whose last date is a bare serial in the date column.
        dialog.openFile(fixture("income-1904.xlsx"));
        const QAbstractItemModel* grid = child<QTableView>(&dialog, "DBGrid1")->model();
        // A 1904 workbook counts its days from a base 1462 days later than the usual one. A serial
        // read against the wrong base would land about four years away from these dates.
        QCOMPARE(grid->index(0, 0).data().toString(), QStringLiteral("2024-04-30"));
        QCOMPARE(grid->index(2, 0).data().toString(), QStringLiteral("2024-05-02"));

        // The second file is opened in the same dialog. The four booked rows below show that it
        // replaces the first one's rows and does not add to them.
        dialog.openFile(fixture("income-gap.xlsx"));
        QCOMPARE(child<QGroupBox>(&dialog, "GroupBox2")->title(), QStringLiteral("EXCEL数据  共有 4 条数据"));
        QVERIFY(clickEnabled(&dialog, "ButImport"));
        QCOMPARE(f.seams.messages, QStringList { QStringLiteral("竹桥宝记账软件|数据导入 保存成功！") });
        // Ordering by ID gives the order of insertion, so this checks that the rows after a blank
        // one are booked and that the sheet's order is kept.
        QCOMPARE(f.db.rows(QStringLiteral("SELECT IDate, IMoney FROM InTable ORDER BY ID")),
                 (QStringList { QStringLiteral("2024-05-01|100"), QStringLiteral("2024-05-02|200"),
                                QStringLiteral("2024-05-03|300"), QStringLiteral("2024-05-04|400") }));
    }
};

QTEST_MAIN(TstImport)
#include "tst_import.moc"
