// The statistics windows as a user meets them: the defaults of "统计条件",
// a run, the status line, the export read back with orcus (made from the
// last run, not from a grouping chosen since), and both commands of the main
// window.
#include "app/ui/MainWindow.h"
#include "reports/ui/StatisticsWindow.h"
#include "reports/ui/DebtStatisticsWindow.h"
#include "store/Database.h"
#include "store/ui/FilterGroup.h"

#include "GuiTestBase.h"
#include "SheetCells.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace zqb;
using namespace zqb::test;

namespace {

// The book both windows report on. Its name also begins the title line of the two exported
// workbooks checked below.
const QString kBook = QStringLiteral("我家账簿");

QString u8(const char* text) { return QString::fromUtf8(text); }

using Sheet = SheetCells;

// Every row of a list as "a|b|c".
QStringList listed(QTableView* grid)
{
    // Takes the display text of the model, so amounts come out as the user sees them: "5,000.10"
    // here, where the exported sheet gives "5000.1" for the same figure.
    QStringList out;
    QAbstractItemModel* model = grid->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        out << cells.join(u'|');
    }
    return out;
}

QStringList heads(QTableView* grid)
{
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        out << grid->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// Puts two books into one database, so a query that lost its book condition shows up: the other
// book's salary of 7 on 2026-12-01 would turn "工资|1|5,000.10" into "工资|2|5,007.10".
struct StatFixture : GuiFixture {
    StatFixture()
    {
        // add() binds the book name found in db.state at the moment of the call, so each openBook
        // has to come before the rows meant for that book.
        db.openBook(u8("别的账簿"));
        add("INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName) VALUES (?, '2026-12-01', '工资', 7, "
            "'现金', '小红')");
        db.openBook(kBook);
        // Each statement has exactly one placeholder, the book name. From 2026-11-20 to 2026-12-20
        // the incomes are 5000.10 + 0.20 = 5000.30 and the expenses 30.10 + 0.20 = 30.30. A row
        // added or changed here moves the lists, sums and percentages expected by the tests.
        for (const char* sql : {
                 "INSERT INTO SAccount (AName, BName, theState, AMoney, theType, FName) VALUES ('现金', ?, '启用', "
                 "500, '现金', '小红')",
                 "INSERT INTO SFamily (FName, BName) VALUES ('小红', ?)",
                 "INSERT INTO SFamily (FName, BName) VALUES ('小明', ?)",
                 "INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName) VALUES (?, '2026-12-01', '工资', "
                 "5000.10, '现金', '小红')",
                 "INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName) VALUES (?, '2026-11-25', '奖金', "
                 "0.20, '现金', '小明')",
                 "INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName) VALUES (?, '2026-10-01', '利息', "
                 "3, '现金', '小红')",
                 "INSERT INTO OutTable (BName, ODate, OName, OMoney, AName, FName) VALUES (?, '2026-12-02', '餐饮', "
                 "30.10, '现金', '小红')",
                 "INSERT INTO OutTable (BName, ODate, OName, OMoney, AName, FName) VALUES (?, '2026-12-03', '餐饮', "
                 "0.20, '现金', '小明')",
                 "INSERT INTO Borrow (BName, BDate, BPro, BMoney, AName, FName) VALUES (?, '2026-12-01', '老王', "
                 "300, '现金', '小红')",
                 "INSERT INTO Borrow (BName, BDate, BPro, BMoney, AName, FName) VALUES (?, '2026-12-05', '老李', "
                 "1200.50, '现金', '小明')",
                 "INSERT INTO Debt (BName, DDate, DPro, DMoney, AName, FName) VALUES (?, '2026-12-06', '小张', 80, "
                 "'现金', '小红')",
             })
            add(sql);
    }
    void add(const char* sql) { Database::exec(u8(sql), { db.state.bookName }); }

    // The caller owns the window. The tests declare it after the fixture, so it is destroyed
    // before the context it was built on.
    template <class Window> std::unique_ptr<Window> open()
    {
        auto window = std::make_unique<Window>(context);
        showExposed(window.get());
        return window;
    }
    // The workbook the last "Excel" handed to the spreadsheet program.
    QString exported() const { return seams.urls.isEmpty() ? QString() : QUrl(seams.urls.last()).toLocalFile(); }
};

// QtTest runs each private slot as a test of its own, and each one builds a fresh StatFixture, so
// no record or filter carries over between them.
class TstStatistics : public QObject {
    Q_OBJECT
private slots:
    // Takes one window through three runs: the defaults, another grouping with a member filter,
    // and a filter nothing matches. Filters and grouping stay set from one run to the next, so
    // moving a step changes what the later ones must expect.
    void incomeExpenseWindow()
    {
        StatFixture f;
        auto w = f.open<StatisticsWindow>();
        QCOMPARE(w->windowTitle(), u8("收支统计表"));
        FilterGroup& filters = w->filters();
        QCOMPARE(filters.title(), u8("统计条件"));
        QVERIFY(filters.isTicked(u8("收支日期")));
        // Both ends are compared with fixed dates, so the window must take its today from the
        // fixture, 2026-12-20, and not from the machine's clock.
        QCOMPARE(filters.from(), QDate(2026, 11, 20));
        QCOMPARE(filters.to(), QDate(2026, 12, 20));
        auto* grouping = child<QComboBox>(w.get(), "ComItem");
        auto* order = child<QComboBox>(w.get(), "ComOrder");
        QCOMPARE(grouping->currentText(), u8("收支类别"));
        QCOMPARE(order->currentText(), u8("金额降序"));
        QVERIFY(child<QCheckBox>(w.get(), "CheckOrder")->isChecked());
        // Before the first run there is no result to export, so the button has to be disabled.
        QVERIFY(!child<QPushButton>(w.get(), "ButExcel")->isEnabled());
        checkLabelsNameFields(&filters, { u8("统计的项") });

        // The month back from today leaves out the interest of October.
        QVERIFY(clickEnabled(w.get(), "ButStat"));
        auto* incomes = child<QTableView>(w.get(), "DBGridIn");
        auto* expenses = child<QTableView>(w.get(), "DBGridOut");
        QCOMPARE(heads(incomes), (QStringList { u8("收入名称"), u8("笔数"), u8("金额") }));
        // The default order is by amount, largest first: 5,000.10 comes before 0.20.
        QCOMPARE(listed(incomes), (QStringList { u8("工资|1|5,000.10"), u8("奖金|1|0.20") }));
        // Two expenses of different members share the name 餐饮 and merge into one line: count 2,
        // 30.10 + 0.20 = 30.30.
        QCOMPARE(listed(expenses), QStringList { u8("餐饮|2|30.30") });
        QCOMPARE(child<QLabel>(w.get(), "LabelCountIn")->text(), u8("笔数：2"));
        QCOMPARE(child<QLabel>(w.get(), "LabelSumIn")->text(), u8("合计金额：5,000.30"));
        QCOMPARE(child<QLabel>(w.get(), "LabelSumOut")->text(), u8("合计金额：30.30"));
        QApplication::processEvents(); // the status line's new width
        saveShot(w.get(), u8("statistics-income"));

        // A grouping chosen after the run changes neither the lists nor the
        // export until the next "统计".
        grouping->setCurrentText(u8("月份"));
        // The combo box already says 月份 here, but the sheet must still carry the heading 收入名称 and
        // the category rows of the run before it.
        QVERIFY(clickEnabled(w.get(), "ButExcel"));
        QVERIFY(QFileInfo(f.exported()).isFile());
        {
            const Sheet sheet(f.exported());
            QCOMPARE(sheet.text(1, 1), u8("我家账簿-收支统计表（2026-11-20至2026-12-20）"));
            QCOMPARE(sheet.row(3, 5), (QStringList { u8("序号"), u8("收入名称"), u8("笔数"), u8("金额"), u8("所占比例") }));
            // The share is 5000.10 of 5000.30, or 99.996 %, which two decimals round to 100.00%.
            QCOMPARE(sheet.row(4, 5), (QStringList { u8("1"), u8("工资"), u8("1"), u8("5000.1"), u8("100.00%") }));
            // Two income rows fill sheet rows 4 and 5, so their total lands in row 6. One more
            // income category would push it and the blocks below it down.
            QCOMPARE(sheet.row(6, 5), (QStringList { u8("合计"), QString(), u8("2"), u8("5000.3"), QString() }));
            // mid(3) drops the first three cells. What remains is the balance, 5000.30 − 30.30 =
            // 4970, and the expenses as a share of the incomes, 30.30 / 5000.30 = 0.61%.
            QCOMPARE(sheet.row(15, 5).mid(3), (QStringList { u8("4970"), u8("0.61%") }));
            QCOMPARE(sheet.row(19, 5), (QStringList { u8("1"), u8("现金  现金"), u8("小红"), u8("0"), u8("0.00%") }));
        }

        // Unticked dates and the member 小红: every month of hers.
        filters.setTicked(u8("收支日期"), false);
        // The grouping 月份 chosen earlier takes effect with the next run as well, so the first
        // heading changes along with the rows.
        filters.setText(u8("家庭成员"), u8("小红"));
        QVERIFY(clickEnabled(w.get(), "ButStat"));
        QCOMPARE(heads(incomes).first(), u8("月份"));
        // October's interest of 3 is back because the period no longer applies, while November is
        // absent: its only income, the bonus of 0.20, belongs to 小明.
        QCOMPARE(listed(incomes), (QStringList { u8("2026-12|1|5,000.10"), u8("2026-10|1|3.00") }));
        QCOMPARE(listed(expenses), QStringList { u8("2026-12|1|30.10") });

        // Nothing matches: empty lists, a count of 0 and an empty sum.
        filters.setText(u8("账户名称"), u8("银行卡"));
        // The member filter is still set, so both conditions apply together. None of the records
        // uses this account.
        QVERIFY(clickEnabled(w.get(), "ButStat"));
        QCOMPARE(listed(incomes), QStringList());
        QCOMPARE(child<QLabel>(w.get(), "LabelCountIn")->text(), u8("笔数：0"));
        QCOMPARE(child<QLabel>(w.get(), "LabelSumIn")->text(), u8("合计金额："));
        QVERIFY2(f.seams.clean() && f.seams.messages.isEmpty(), qPrintable(f.seams.messages.join(u'\n')));
    }

    // Rows of the Borrow table fill the first list, headed by creditor, and rows of the Debt table
    // fill the second, headed by debtor.
    void debtCreditWindow()
    {
        StatFixture f;
        auto w = f.open<DebtStatisticsWindow>();
        QCOMPARE(w->windowTitle(), u8("债务债权统计表"));
        // The filter is looked up by its label, and the spaces inside the label are part of that
        // text.
        QVERIFY(w->filters().isTicked(u8("日        期")));
        QVERIFY(!child<QPushButton>(w.get(), "ButExcel")->isEnabled());
        QVERIFY(clickEnabled(w.get(), "ButStat"));
        auto* debts = child<QTableView>(w.get(), "DBGridB");
        auto* credits = child<QTableView>(w.get(), "DBGridD");
        QCOMPARE(heads(debts), (QStringList { u8("债权人"), u8("笔数"), u8("未还金额") }));
        // 老王 was inserted first and has the earlier date, yet comes second: the larger amount
        // leads.
        QCOMPARE(listed(debts), (QStringList { u8("老李|1|1,200.50"), u8("老王|1|300.00") }));
        QCOMPARE(heads(credits), (QStringList { u8("债务人"), u8("笔数"), u8("未收金额") }));
        QCOMPARE(listed(credits), QStringList { u8("小张|1|80.00") });
        QApplication::processEvents();
        saveShot(w.get(), u8("statistics-debt"));

        QVERIFY(clickEnabled(w.get(), "ButExcel"));
        QVERIFY(QFileInfo(f.exported()).isFile());
        const Sheet sheet(f.exported());
        QCOMPARE(sheet.text(1, 1), u8("我家账簿-债务债权统计表（2026-11-20至2026-12-20）"));
        // Debts take the first four cells of a row and credits the next four, so one sheet row
        // holds an entry of each list.
        QCOMPARE(sheet.row(3, 8), (QStringList { u8("1"), u8("老李"), u8("1"), u8("1200.5"), u8("1"), u8("小张"),
                                                 u8("1"), u8("80") }));
        // The total stands below the longer list, two debts in rows 3 and 4, and both halves share
        // it: 1200.50 + 300 = 1500.50 on the left, 80 on the right.
        QCOMPARE(sheet.row(5, 8), (QStringList { u8("合计"), u8("2"), u8("2"), u8("1500.5"), QString(), u8("1"),
                                                 u8("1"), u8("80") }));
        QVERIFY(f.seams.clean() && f.seams.messages.isEmpty());
    }

    // Both commands open their window as the main window's child; the shots
    // show them in the space a 1024 x 618 main window leaves.
    void openedFromTheMainWindow()
    {
        StatFixture f;
        MainWindow main(f.context);
        // The fixture opened the book before this window existed, so the window is told of it
        // here, ahead of the check that the commands are enabled.
        main.bookOpened();
        main.resize(1024, 618);
        main.show();
        // The panel widths measured below come from a real layout, which needs the window on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Pairs the object name of a command with the object name of the window it must open.
        const std::pair<const char*, const char*> commands[] = { { "actStatistics", "TfrmPage1" },
                                                                 { "actDebtStatistics", "TfrmPage2" } };
        for (const auto& [command, window] : commands) {
            QAction* action = main.action(u8(command));
            QVERIFY2(action && action->isEnabled(), command);
            action->trigger();
            QMdiArea* area = main.findChild<QMdiArea*>();
            // Keeps the event loop running until the subwindow has its widget; the next line
            // dereferences both pointers.
            QTRY_VERIFY(area->activeSubWindow() && area->activeSubWindow()->widget());
            QWidget* opened = area->activeSubWindow()->widget();
            QCOMPARE(opened->objectName(), u8(window));
            QVERIFY(area->activeSubWindow()->isMaximized());
            // The two lists share the width.
            auto* panel3 = child<QWidget>(opened, "Panel3");
            QVERIFY(panel3);
            // Allows for margins and the gap between the lists: in a window 1000 wide, a panel of
            // 481 to 519 passes.
            QVERIFY(qAbs(panel3->width() * 2 - opened->width()) < 40);
            QVERIFY(clickEnabled(opened, "ButStat"));
            QApplication::processEvents();
            saveShot(&main, u8("statistics-main-") + u8(window));
        }
        QVERIFY(f.seams.clean());
    }
};

} // namespace

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it, as the next line does.
QTEST_MAIN(TstStatistics)
#include "tst_statistics.moc"
