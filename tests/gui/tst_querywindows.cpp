// The query windows on their one mechanism: a run's list and status texts,
// the export read back by orcus, printing the kept filter in the current
// sort, the detail list, and the overview panel opening the accounts of one
// type.
#include "app/ui/MainWindow.h"
#include "reports/ui/QueryWindows.h"
#include "store/Database.h"
#include "store/ExcelReport.h"
#include "store/ui/BookGrid.h"
#include "store/ui/FilterGroup.h"

#include "GuiTestBase.h"
#include "SheetCells.h"
#include "SheetModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

using namespace zqb;
using namespace zqb::test;

namespace {

// The book the windows work in. The fixture also fills a second one, whose rows must not appear in
// the results.
const QString kBook = QStringLiteral("我家账簿");

// A small account book with known sums. Most expected figures below follow from these rows, so
// changing an amount, a date or the order of the inserts changes them.
struct QueryFixture : GuiFixture {
    QueryFixture()
    {
        // The other book gets an income of 9999 inside the default dates. A query that forgot to
        // filter by book would show it at once in its count and sum.
        db.openBook(QStringLiteral("别家账簿"));
        Database::exec(QStringLiteral("INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName, Remark) VALUES "
                                      "(?, '2026-12-05', '工资', 9999, '现金', '小红', '别家')"),
                       { QStringLiteral("别家账簿") });
        // Opened last, so this is the current book when a window is created.
        db.openBook(kBook);
        // Each statement has one place for the book name, wherever it stands. Order matters for
        // the repayments and returns, which name their parent record as 1, so the debt of 张三 and
        // the fund must be the first of their tables.
        for (const char* sql : {
                 "INSERT INTO SFamily (FName, BName, thePY) VALUES ('小红', ?, 'XH')",
                 "INSERT INTO SFamily (FName, BName, thePY) VALUES ('小明', ?, 'XM')",
                 "INSERT INTO InD (IName, BName, thePY, theState) VALUES ('工资', ?, 'GZ', '启用')",
                 "INSERT INTO InD (IName, BName, thePY, theState) VALUES ('奖金', ?, 'JJ', '启用')",
                 "INSERT INTO PD (PName, BName, thePY, theState) VALUES ('张三', ?, 'ZS', '启用')",
                 "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) VALUES ('现金', ?, 'XJ', '启用', 500, '现金', '小红')",
                 "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName, Remark) VALUES ('工资卡', ?, 'GZK', '启用', 1234567.8, '银行卡', '小明', '发工资')",
                 "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) VALUES ('旧卡', ?, 'JK', '停用', 50, '银行卡', '小明')",
                 "INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName, Remark) VALUES (?, '2026-11-20', '工资', 5000, '现金', '小红', '十一月')",
                 "INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName, Remark) VALUES (?, '2026-12-01', '奖金', 1000.1, '工资卡', '小明', '年终奖')",
                 "INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName, Remark) VALUES (?, '2026-12-20', '工资', 5000.05, '工资卡', '小红', '十二月')",
                 "INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName, Remark) VALUES (?, '2026-10-01', '利息', 0.3, '工资卡', '小明', '')",
                 "INSERT INTO Borrow (BName, BDate, BPro, BMoney, AName, FName, Remark, RMoney) VALUES (?, '2026-12-01', '张三', 1000, '现金', '小红', '房租', 300)",
                 "INSERT INTO Borrow (BName, BDate, BPro, BMoney, AName, FName, Remark, RMoney) VALUES (?, '2026-12-02', '李四', 500, '现金', '小明', '借款', 0)",
                 "INSERT INTO BorrowR (BID, RDate, RMoney, AName, FName, Remark, BName) VALUES (1, '2026-12-05', 200, '现金', '小红', '第一次', ?)",
                 "INSERT INTO BorrowR (BID, RDate, RMoney, AName, FName, Remark, BName) VALUES (1, '2026-12-15', 100, '现金', '小红', '第二次', ?)",
                 "INSERT INTO TTable (BName, TDate, TName, TMoney, AName, FName, Remark, RMoney) VALUES (?, '2026-12-10', '基金', 10000, '工资卡', '小明', '定投', 120.5)",
                 "INSERT INTO TTableR (TID, RDate, RMoney, SMoney, AName, FName, Remark, BName) VALUES (1, '2026-12-12', 0, 120.5, '工资卡', '小明', '分红', ?)",
             })
            Database::exec(QString::fromUtf8(sql), { kBook });
        // The rows went in by plain SQL, so the lists held by db.dm are filled again before a
        // window reads them.
        db.dm->refillAll();
    }

    // The caller owns the window. It is built on the fixture's context, so declare the fixture
    // first: locals are destroyed in reverse order and the window then goes before what it uses.
    template <class Window> std::unique_ptr<Window> open()
    {
        auto window = std::make_unique<Window>(context);
        showExposed(window.get());
        return window;
    }
};

// Reads the display text of one column, as formatted for the user, not the stored value. A long
// list may have only part of its rows loaded, and just those are returned.
QStringList shownRows(BookGrid* grid, int column)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r)
        rows << grid->model()->index(r, column).data().toString();
    return rows;
}

using Sheet = SheetModel;

// A look as a user gets it: the layout settled after the last run.
void shot(QWidget* window, const QString& name)
{
    QTest::qWait(50);
    saveShot(window, QStringLiteral("query-") + name);
}

// The path of the last file the program asked to open. Call it only after an export has succeeded,
// since last() needs a list that is not empty.
[[maybe_unused]] QString exportedFile(const ScriptedSeams& seams) { return QUrl(seams.urls.last()).toLocalFile(); }

using Opener = std::function<std::unique_ptr<QueryWindow>(QueryFixture&)>;
// Hides the window type behind one signature, so a single test can run them all from a table. The
// fixture is passed when the function is called, so building the table opens no database.
template <class Window> Opener opener()
{
    return [](QueryFixture& f) -> std::unique_ptr<QueryWindow> { return f.open<Window>(); };
}

} // namespace
// Lets QTest keep an Opener in a data column. It has to stand at global scope, outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Opener)

class TstQueryWindows : public QObject {
    Q_OBJECT
private slots:
    // The tests open and close windows one after another; without this, closing the last visible
    // one would ask the application to quit.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // Income shows how the figures come about: 5000 + 1000.10 + 5000.05 = 11000.15 from 2026-11-20
    // to 2026-12-20. The 0.30 of October is outside the dates, and the 9999 belongs to the other
    // book.
    void aRunShowsTheListAndItsTotals_data()
    {
        // The values of each row below must come in the order of these columns. An empty name
        // means that no picture is taken.
        QTest::addColumn<Opener>("open");
        QTest::addColumn<QStringList>("status");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("name");
        // Every window runs on the defaults: the dated ones over the last
        // month, both ends included; the accounts with no box ticked.
        QTest::newRow("income") << opener<IncomeQueryWindow>()
                                << QStringList { "笔数：3", "合计金额：11000.15" } << 3 << "income";
        // With nothing found the count is 0 but the amount stays blank; it is not shown as 0.00.
        QTest::newRow("expense") << opener<ExpenseQueryWindow>() << QStringList { "笔数：0", "合计金额：" } << 0 << "";
        QTest::newRow("transfer") << opener<TransferQueryWindow>() << QStringList { "笔数：0", "合计金额：" } << 0 << "transfer";
        // 1000 + 500: the sum is of the amounts borrowed, with the 300 already paid back not taken
        // off.
        QTest::newRow("debt") << opener<DebtQueryWindow>() << QStringList { "笔数：2", "合计金额：1500.00" } << 2 << "";
        QTest::newRow("credit") << opener<CreditQueryWindow>() << QStringList { "笔数：0", "合计金额：" } << 0 << "";
        // The one window here with two sums: the money put in and what it earned.
        QTest::newRow("investment") << opener<InvestmentQueryWindow>()
                                    << QStringList { "笔数：1", "合计投资金额：10000.00", "合计收益金额：120.50" } << 1
                                    << "investment";
        // The two repayments of one debt, 200 + 100.
        QTest::newRow("repayments") << opener<DebtRepayQueryWindow>() << QStringList { "笔数：2", "合计金额：300.00" } << 2
                                    << "repayments";
        QTest::newRow("collections") << opener<CreditRepayQueryWindow>() << QStringList { "笔数：0", "合计金额：" } << 0 << "";
        QTest::newRow("returns") << opener<ReturnQueryWindow>() << QStringList { "笔数：1", "合计金额：120.50" } << 1 << "";
        // 500 + 1234567.80. The third account, with 50, is marked 停用 and is left out of both count
        // and balance. This sum has separators, unlike the others.
        QTest::newRow("accounts") << opener<AccountQueryWindow>() << QStringList { "账户记录：2", "账户余额：1,235,067.80" } << 2
                                  << "";
    }

    // Run once for each row of the table, with a new fixture each time, so no window sees what
    // another has done.
    void aRunShowsTheListAndItsTotals()
    {
        QFETCH(Opener, open);
        QFETCH(QStringList, status);
        QFETCH(int, rows);
        QFETCH(QString, name);
        QueryFixture f;
        std::unique_ptr<QueryWindow> w = open(f);
        // Nothing is read before 查询; the outputs wait for it.
        QCOMPARE(w->grid()->rowCount(), 0);
        QVERIFY(!child<QPushButton>(w.get(), "ButExcel")->isEnabled());
        // Some windows have no print button, so a missing one is accepted here.
        if (auto* print = child<QPushButton>(w.get(), "ButPrint"))
            QVERIFY(!print->isEnabled());
        QVERIFY(clickEnabled(w.get(), "ButQuery"));
        QCOMPARE(w->statusTexts(), status);
        QCOMPARE(w->grid()->rowCount(), rows);
        // This holds for the empty results too: it is the run that enables the export, not the
        // number of rows.
        QVERIFY(child<QPushButton>(w.get(), "ButExcel")->isEnabled());
        // The book column (and a record ID) stay out of sight.
        for (int c = 0; c < w->spec().base.columns.size(); ++c)
            QCOMPARE(w->grid()->isColumnHidden(c), w->spec().base.columns.at(c).hidden);
        QVERIFY(f.seams.messages.isEmpty());
        if (!name.isEmpty()) {
            w->grid()->setFocus();
            shot(w.get(), name);
        }
    }

    void filtersTickAndNarrowTheList()
    {
        QueryFixture f;
        auto w = f.open<IncomeQueryWindow>();
        FilterGroup& filters = w->filters();
        QVERIFY(filters.isTicked(QStringLiteral("收入日期")));
        // One month before the fixture's current day, 2026-12-20.
        QCOMPARE(filters.from(), QDate(2026, 11, 20));
        // Typing in the remark box ticks it; the text is found anywhere.
        auto* remark = qobject_cast<QLineEdit*>(filters.input(QStringLiteral("备        注")));
        QVERIFY(remark);
        // Real key strokes, because the tick has to follow from typing. No remark contains a 2,
        // though the dates do, so finding nothing also shows that only the remark is searched.
        QTest::keyClicks(remark, QStringLiteral("2"));
        QVERIFY(filters.isTicked(QStringLiteral("备        注")));
        // With the dates off, the remark is the only filter left, and all four incomes are
        // candidates.
        filters.setTicked(QStringLiteral("收入日期"), false);
        w->run();
        QCOMPARE(w->statusTexts(), (QStringList { "笔数：0", "合计金额：" }));
        remark->setText(QStringLiteral("月"));
        w->run();
        // 十一月 and 十二月 contain the sign; 年终奖 and the empty remark do not. Column 1 is the date, and
        // the rows come in date order.
        QCOMPARE(shownRows(w->grid(), 1), (QStringList { "2026-11-20", "2026-12-20" }));
        // From after to lists nothing, without a message.
        filters.setTicked(QStringLiteral("备        注"), false);
        filters.setTicked(QStringLiteral("收入日期"), true);
        // Start and end are swapped on purpose, with incomes on both days, so the empty result
        // comes from the order of the dates.
        filters.setRange(QDate(2026, 12, 20), QDate(2026, 12, 1));
        w->run();
        QCOMPARE(w->statusTexts(), (QStringList { "笔数：0", "合计金额：" }));
        QVERIFY(f.seams.messages.isEmpty());
    }

    // Checks the export in two steps: the report the window builds, then the file the button
    // writes. The file is read by two readers, one for the stored values and one for the cells as
    // they are displayed.
    void theExportReadsBack()
    {
        QueryFixture f;
        auto w = f.open<IncomeQueryWindow>();
        // Unticked, the date box still gives the title its dates.
        w->filters().setTicked(QStringLiteral("收入日期"), false);
        QVERIFY(clickEnabled(w.get(), "ButQuery"));
        const ExcelReport report = w->excelReport();
        QCOMPARE(report.title(), QStringLiteral("我家账簿-收入表（2026-11-20至2026-12-20）"));
        // Without the date filter the October income counts too, so there are four rows.
        QCOMPARE(report.rows.size(), 4);
        QCOMPARE(report.rows.at(2), (QStringList { "2026-12-01", "奖金", "1,000.10", "工资卡", "小明", "年终奖" }));
        // The count stands in the first column and the sum below the amounts: 11000.15 + 0.30 =
        // 11000.45, without separators, while the rows above have them.
        QCOMPARE(*report.totals, (QStringList { "4", "", "11000.45", "", "", "" }));
        // Put on the first row so that the move made by the export can be seen: afterwards the
        // last of the four rows is the current one.
        w->grid()->setCurrentRow(0);
        QVERIFY(clickEnabled(w.get(), "ButExcel"));
        QCOMPARE(f.seams.urls.size(), 1);
        QCOMPARE(w->grid()->currentRow(), 3);
        {
            // What the button wrote, read from its statement: the same rows
            // and totals as the report above (rows and columns from 1).
            const SheetCells book(exportedFile(f.seams));
            QCOMPARE(book.text(1, 1), report.title());
            QCOMPARE(book.row(2, 7), (QStringList { "序号", "日期", "收入类别", "金额", "账户名称", "家庭成员", "备注" }));
            for (int r = 0; r < report.rows.size(); ++r) {
                QStringList expected = report.rows.at(r);
                // The report holds "1,000.10" as text, while the file holds a number. Dropping the
                // separator and writing it again in the shortest form gives "1000.1", which is
                // what the cell reads as.
                expected[2] = QString::number(expected[2].remove(u',').toDouble(), 'g', 15);
                // Row 1 is the title and row 2 the heads, so report row 0 is sheet row 3. The
                // sheet also has a running number in front that the report rows lack.
                QCOMPARE(book.row(r + 3, 7), QStringList { QString::number(r + 1) } + expected);
            }
            QCOMPARE(book.row(7, 7), (QStringList { "合计", "4", "", "11000.45", "", "", "" }));
            // The amount of the third income and the total must be stored as numbers, so that a
            // spreadsheet can calculate with them.
            QVERIFY(book.isNumber(5, 4) && book.isNumber(7, 4));
        }
        // This reader counts rows and columns from 0 and applies the cell formats, so the running
        // number 1 appears as "1.00" and 1000.1 as "1000.10".
        const Sheet sheet(exportedFile(f.seams));
        QCOMPARE(sheet.text(0, 0), report.title());
        QCOMPARE(sheet.row(1, 7), (QStringList { "序号", "日期", "收入类别", "金额", "账户名称", "家庭成员", "备注" }));
        QCOMPARE(sheet.row(2, 7), (QStringList { "1.00", "2026-10-01", "利息", "0.30", "工资卡", "小明", "" }));
        QCOMPARE(sheet.row(4, 7), (QStringList { "3.00", "2026-12-01", "奖金", "1000.10", "工资卡", "小明", "年终奖" }));
        // Rows 2 to 5 are the four incomes; each amount must be a number, not text that looks like
        // one.
        for (int row = 2; row < 6; ++row)
            QVERIFY2(sheet.isNumber(row, 3), qPrintable(QString::number(row)));
        QCOMPARE(sheet.row(6, 7), (QStringList { "合计", "4.00", "", "11000.45", "", "", "" }));
        QVERIFY(sheet.isNumber(6, 1) && sheet.isNumber(6, 3));

        // Nothing matched: heads and the totals row only.
        w->filters().setTicked(QStringLiteral("收入日期"), true);
        // The range ends a day before it starts, which matches nothing without touching the data.
        w->filters().setRange(QDate(2026, 12, 20), QDate(2026, 12, 19));
        w->run();
        const ExcelReport none = w->excelReport();
        QCOMPARE(none.title(), QStringLiteral("我家账簿-收入表（2026-12-20至2026-12-19）"));
        QVERIFY(none.rows.isEmpty());
        // In the report an empty sum is 0.00, although the status text of the window leaves it
        // blank.
        QCOMPARE(*none.totals, (QStringList { "0", "", "0.00", "", "", "" }));
        QVERIFY(clickEnabled(w.get(), "ButExcel"));
        const Sheet empty(exportedFile(f.seams));
        // With no rows between, the totals come straight after title and heads, at row index 2.
        QCOMPARE(empty.row(2, 4), (QStringList { "合计", "0.00", "", "0.00" }));
        QVERIFY(empty.isEmpty(3, 0));
        QVERIFY(f.seams.messages.isEmpty());
    }

    void aLongListIsWrittenRowByRowFromItsStatement()
    {
        // More rows than a short report holds: read from the statement in the
        // list's order and written row by row, every one numbered, the totals
        // right under the last.
        QueryFixture f;
        // Just past the limit, so the list takes the row-by-row way and not the one for short
        // reports.
        const int n = int(kStreamedRows) + 7;
        {
            // One transaction around the whole loop spares a separate commit for every insert,
            // which would make this test very slow.
            Transaction transaction;
            // Dates cover 300 days from 2025-01-01 and repeat, so many rows share a day. The
            // amounts 1.25 to 4.25 are multiples of a quarter, which a double holds exactly, so
            // their sum is exact as well.
            for (int i = 0; i < n; ++i)
                Database::run(QStringLiteral("INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName, Remark) "
                                             "VALUES (?, ?, '工资', ?, '现金', '小红', '')"),
                    { kBook, QDate(2025, 1, 1).addDays(i % 300).toString(Qt::ISODate), 1.25 + (i % 4) });
            transaction.commit();
        }
        auto w = f.open<IncomeQueryWindow>();
        // The year 2025 leaves out the fixture's own incomes, all in 2026, so the count is n.
        w->filters().setRange(QDate(2025, 1, 1), QDate(2025, 12, 31));
        w->filters().setTicked(QStringLiteral("收入日期"), true);
        QVERIFY(clickEnabled(w.get(), "ButQuery"));
        QCOMPARE(w->statusTexts().first(), QStringLiteral("笔数：%1").arg(n));
        // The grid has loaded only part of the list although the status already counts all of it.
        // The export below must therefore not depend on what the grid holds.
        QVERIFY(w->grid()->rowCount() < n);
        QVERIFY(clickEnabled(w.get(), "ButExcel"));
        QVERIFY(f.seams.messages.isEmpty());
        const QString path = exportedFile(f.seams);
        const SheetCells book(path);
        double sum = 0;
        for (int i = 0; i < n; ++i)
            sum += 1.25 + (i % 4);
        // Samples one row in 997 to keep the test quick. Data starts at sheet row 3, so row r
        // carries the number r - 2; row 1000, for example, carries 998.
        for (int r = 3; r < n + 3; r += 997) {
            QCOMPARE(book.number(r, 1), double(r - 2));
            QVERIFY(book.isNumber(r, 4));
        }
        // The last income is at row n + 2 and the totals at n + 3, without a gap or an extra row.
        QCOMPARE(book.number(n + 2, 1), double(n));
        QVERIFY(book.isNumber(n + 3, 2) && book.isNumber(n + 3, 4));
        QCOMPARE(book.number(n + 3, 2), double(n));
        QCOMPARE(book.number(n + 3, 4), sum);
        QVERIFY(!book.isNumber(n + 4, 1) && !book.isNumber(n + 4, 2));
        // Qt reports the current user's rights besides the owner's, so those bits are masked out.
        // What is left must be read and write for the owner alone, with nothing for group or
        // others.
        QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
            QFile::ReadOwner | QFile::WriteOwner);
    }

    // The account list differs from the dated ones in its title, its paper and the form of its
    // sum, all of which come through the same export.
    void theAccountExportHasNoDatesAndAFormattedTotal()
    {
        QueryFixture f;
        auto w = f.open<AccountQueryWindow>();
        QVERIFY(clickEnabled(w.get(), "ButQuery"));
        const ExcelReport report = w->excelReport();
        QCOMPARE(report.title(), QStringLiteral("我家账簿-账户表"));
        // Here the report's total has separators, unlike the income report's plain 11000.45.
        QCOMPARE(*report.totals, (QStringList { "2", "", "", "1,235,067.80", "" }));
        QCOMPARE(report.page.orientation, ExcelPageSetup::Orientation::Portrait);
        QVERIFY(clickEnabled(w.get(), "ButExcel"));
        const Sheet sheet(exportedFile(f.seams));
        QCOMPARE(sheet.text(0, 0), QStringLiteral("我家账簿-账户表"));
        QCOMPARE(sheet.row(2, 6), (QStringList { "1.00", "现金", "小红", "现金", "500.00", "" }));
        // In the file the total is displayed without them, like the amounts above it. Two accounts
        // at rows 2 and 3 put it at row 4.
        QCOMPARE(sheet.row(4, 6), (QStringList { "合计", "2.00", "", "", "1235067.80", "" }));
    }

    // The print must agree with the list on screen, so it takes the filter of the last run and not
    // what has been typed since; only the sort is read afresh.
    void printingRepeatsTheKeptFilterInTheCurrentSort()
    {
        QueryFixture f;
        auto w = f.open<IncomeQueryWindow>();
        FilterGroup& filters = w->filters();
        filters.setTicked(QStringLiteral("收入日期"), false);
        filters.setText(QStringLiteral("收入类别"), QStringLiteral("工资"));
        QVERIFY(clickEnabled(w.get(), "ButQuery"));
        // A new filter without 查询, and a new sort: the print keeps the
        // filter of the run and takes the sort as it is now.
        filters.setText(QStringLiteral("收入类别"), QStringLiteral("奖金"));
        child<QComboBox>(w.get(), "ComSort")->setCurrentText(QStringLiteral("金额"));
        // Index 1 is descending, as the larger amount coming first below shows.
        child<QComboBox>(w.get(), "ComOrder")->setCurrentIndex(1);
        QVERIFY(clickEnabled(w.get(), "ButPrint"));
        QCOMPARE(f.seams.printing.documents.size(), 1);
        const PrintDocument& document = f.seams.printing.documents.last();
        QCOMPARE(document.title(), QStringLiteral("我家账簿收入报表"));
        // The time comes from the fixture's clock and not from the system, so it can be compared
        // exactly.
        QCOMPARE(document.printedAt, f.db.clock.at);
        QStringList rows;
        for (const QStringList& row : document.rows)
            rows << row.join(u'|');
        // Both are 工资, so the filter typed after the run was not used, and 5000.05 comes before
        // 5000.00. The first cell is the record ID: the other book's income took 1, so these two
        // are 2 and 4.
        QCOMPARE(rows, (QStringList { "4|2026-12-20|工资|5000.05|工资卡|小红|十二月", "2|2026-11-20|工资|5000.00|现金|小红|十一月" }));

        // The windows without a report have no 打印.
        auto repayments = f.open<DebtRepayQueryWindow>();
        QVERIFY(!child<QPushButton>(repayments.get(), "ButPrint"));
    }

    void theDetailListFollowsClicksOnly()
    {
        QueryFixture f;
        auto w = f.open<DebtQueryWindow>();
        QVERIFY(clickEnabled(w.get(), "ButQuery"));
        BookGrid* detail = w->detailGrid();
        QVERIFY(detail);
        // A run alone fills no details, even though the debt is listed.
        QCOMPARE(detail->rowCount(), 0);
        // A real click is sent to the viewport, where an item view receives its mouse events, at
        // the middle of a cell in the first row.
        const QRect cell = w->grid()->visualRect(w->grid()->model()->index(0, 2));
        QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
        // Newest first, the reverse of the order in which the repayments were inserted.
        QCOMPARE(shownRows(detail, 0), (QStringList { "2026-12-15", "2026-12-05" }));
        QCOMPARE(shownRows(detail, 1), (QStringList { "100.00", "200.00" }));
        // A new run that no longer lists the debt leaves its details shown.
        w->filters().setText(QStringLiteral("债  权  人"), QStringLiteral("张三"));
        // The debt of 张三 is dated 2026-12-01, one day before this range, and the creditor filter
        // shuts out the debt of 李四 on 2026-12-02, so the list is empty.
        w->filters().setRange(QDate(2026, 12, 2), QDate(2026, 12, 20));
        w->run();
        QCOMPARE(w->grid()->rowCount(), 0);
        QCOMPARE(detail->rowCount(), 2);
        // Widened again so that the picture shows the debt together with its details.
        w->filters().setRange(QDate(2026, 11, 1), QDate(2026, 12, 20));
        w->run();
        w->grid()->setFocus();
        shot(w.get(), QStringLiteral("debt-detail"));
    }

    // Goes through the main window's commands instead of creating the query windows, so it covers
    // the way from the overview to a filter that is already set.
    void theOverviewOpensTheAccountsOfOneType()
    {
        QueryFixture f;
        MainWindow main(f.context);
        // Replaces the quit step with one that does nothing, so the window cannot end the test
        // program.
        main.setQuit([] { });
        main.bookOpened();
        main.resize(1024, 618);
        main.show();
        QVERIFY(main.runCommand(QStringLiteral("actPanelBank")));
        // Looked up as a child of the main window, which owns it; the test must not delete it.
        auto* w = main.findChild<AccountQueryWindow*>();
        QVERIFY(w);
        QVERIFY(w->filters().isTicked(reports::kAccountTypeFilter));
        QCOMPARE(w->filters().text(reports::kAccountTypeFilter), QStringLiteral("银行卡"));
        // One account and not two: 旧卡 is a 银行卡 as well but is 停用, so its 50 is missing from the
        // balance.
        QCOMPARE(w->statusTexts(), (QStringList { "账户记录：1", "账户余额：1,234,567.80" }));
        // Listed, but "Excel" waits for the user's own 查询.
        QVERIFY(!child<QPushButton>(w, "ButExcel")->isEnabled());
        shot(&main, QStringLiteral("accounts-bank"));
        QVERIFY(clickEnabled(w, "ButQuery"));
        QVERIFY(child<QPushButton>(w, "ButExcel")->isEnabled());

        // The debt picture opens the debt query, closing the accounts first.
        QVERIFY(main.runCommand(QStringLiteral("actPanelBorrow")));
        // Gives pending events a turn before the new window is looked for.
        QTest::qWait(0);
        QVERIFY(main.findChild<DebtQueryWindow*>());
        QVERIFY(main.runCommand(QStringLiteral("actQueryReturn")));
        QVERIFY(main.findChild<ReturnQueryWindow*>());
    }
};

// Provides main() with a QApplication, which the windows need. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TstQueryWindows)
#include "tst_querywindows.moc"
