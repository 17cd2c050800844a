// The main window: start-up into a book, the book menus, the command table,
// closing a book, the exit question with the automatic backup, the upgrade.
#include "GuiTestBase.h"
#include "app/ui/OverviewPanel.h"
#include "app/Startup.h"
#include "app/ui/MainWindow.h"
#include "books/Backup.h"
#include "store/Formats.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace zqb;
using namespace zqb::test;

namespace {

// Drives a real MainWindow on the fixture's database and compares what the user would see with
// what the seams recorded. The tests build their own MainFixture, fill tables with plain SQL, and
// then enter either through FormCreate, the start-up path with its dialog, or through bookOpened,
// which shows a book the fixture has already opened. Commands run through their QAction, so a
// disabled command fails the test. Handlers for modal dialogs and queued answers must be in place
// before the call that opens the box, because that call returns only once the box is closed.
const QString kBook = QStringLiteral("我家账簿");

// A main window on the fixture's database that records instead of quitting.
struct MainFixture : GuiFixture {
    // context belongs to the GuiFixture base, which is constructed before the members and
    // destroyed after them, so the window has a live context for its whole life.
    MainFixture()
        : main(context)
    {
        // Counting instead of ending lets a test inspect the window after a command has asked to
        // quit. The callback captures this, so a copied or moved fixture would count into the
        // wrong object.
        main.setQuit([this] { ++quits; });
    }
    MainWindow main;
    // Raised by the quit callback; tests compare it with 0 or 1 to tell whether a command asked
    // the program to end.
    int quits = 0;
};

// Runs a command as its menu item or button would; fails when the command is
// missing or disabled.
#define TRIGGER(main, name)                                                                                            \
    do {                                                                                                               \
        QAction* action_ = (main).action(QStringLiteral(name));                                                        \
        QVERIFY2(action_ && action_->isEnabled(), name);                                                               \
        action_->trigger();                                                                                            \
    } while (false)

// Keeps menu order and leaves out hidden actions and separators, so comparing the result with a
// full list catches an extra, a missing and a reordered item alike.
QStringList visibleItems(QMenu* menu)
{
    QStringList items;
    for (QAction* action : menu->actions())
        if (action->isVisible() && !action->isSeparator())
            items << action->text();
    return items;
}

// Reads the visible flag of the actions, not of the window, so it also works before the window is
// shown.
QStringList visibleMenus(MainWindow& main)
{
    QStringList menus;
    for (QAction* action : main.menuBar()->actions())
        if (action->isVisible())
            menus << action->text();
    return menus;
}

// Every command of the main window with whether it can be run now.
QStringList enabledCommands(MainWindow& main)
{
    QStringList names;
    // The search covers the whole object tree, whichever menu or bar owns an action. The object
    // name's prefix is what marks a command, so a command named without it would escape the tests.
    for (QAction* action : main.findChildren<QAction*>())
        if (action->objectName().startsWith(QStringLiteral("act")) && action->isEnabled())
            names << action->objectName();
    // The search yields tree order; sorting makes the list comparable with an alphabetical one,
    // however the actions were created.
    names.sort();
    return names;
}

// Puts an enabled account of kBook straight into the table, past every dialog. Call it before the
// window opens the book, as the tests here do, so that the amounts shown include it.
void account(const QString& name, const QString& type, double money)
{
    // The four placeholders take name, book, money and type in that order; the state is fixed in
    // the statement and has no placeholder.
    Database::exec(
        QStringLiteral("INSERT INTO SAccount (AName, BName, theState, AMoney, theType) VALUES (?, ?, '启用', ?, ?)"),
        { name, kBook, money, type });
}

} // namespace

// Qt Test runs the private slots in the order they are declared, so a new test belongs before the
// last one. A slot ending in _data supplies the rows for the slot of the same name and is not a
// test itself. Fixtures are not shared between tests, but the environment and the locale belong to
// the whole process.
class TestMain : public QObject {
    Q_OBJECT
private slots:
    // Otherwise closing a fixture's window could ask the application to quit and break off event
    // loops that later tests run for dialogs or waits.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // Without a book in the database FormCreate asks for a new one. The handler declines, and the
    // program must still start, reduced to the book and help menus with the toolbar disabled.
    void firstStartShowsCreateBookBeforeTheWindow()
    {
        MainFixture f;
        // What a killed backup or restore left behind is gone after the start.
        const QStringList leftovers { QStringLiteral("Data/db.zqk.a1B2c3.restore"),
                                      QStringLiteral("Data/db.zqk.a1B2c3.restore-journal"),
                                      QStringLiteral("Backup/2026-12-19.zqk.Zx9Yw8.part") };
        // QFile creates files but not folders, so the folder has to exist before the half-written
        // backup can be placed in it.
        QDir(f.db.folder()).mkpath(QStringLiteral("Backup"));
        for (const QString& name : leftovers) {
            QFile file(QDir(f.db.folder()).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QString dialogClass;
        // Starts as true so that the check below fails if the dialog never appears; only the
        // handler can set it to false.
        bool mainVisible = true;
        // Registered before FormCreate, which runs the dialog and comes back only after the
        // reject. The handler just records, and the comparisons follow outside, because a failing
        // QCOMPARE inside a lambda leaves the lambda and not the test.
        whenModal("", [&](QWidget* dialog) {
            dialogClass = dialog->objectName();
            mainVisible = f.main.isVisible();
            static_cast<QDialog*>(dialog)->reject();
        });
        // True although the dialog was declined: running without a book is a valid start, not a
        // failure.
        QVERIFY(f.main.FormCreate());
        QCOMPARE(dialogClass, QStringLiteral("TfrmNewBook"));
        QVERIFY(!mainVisible);

        f.main.show();
        // The list needs its own parentheses: the preprocessor does not respect braces and would
        // read the comma between the two texts as a further macro argument.
        QCOMPARE(visibleMenus(f.main), (QStringList { QStringLiteral("账簿【&Z】"), QStringLiteral("帮助【&H】") }));
        QCOMPARE(visibleItems(f.main.findChild<QMenu*>(QStringLiteral("menuBook"))),
            (QStringList { QStringLiteral("新建账簿 &N"), QStringLiteral("打开账簿 &O"), QStringLiteral("退出 &X") }));
        QVERIFY(!f.main.findChild<QToolBar*>(QStringLiteral("toolBar"))->isEnabled());
        QCOMPARE(f.main.windowTitle(), QStringLiteral("竹桥宝记账软件"));
        QCOMPARE(f.main.statusPanel(1)->text(), QStringLiteral("竹桥宝记账软件"));
        // A fixed date can be expected only because the day comes from the fixture. The same day
        // returns in the backup's file name and in the due plan further down.
        QVERIFY(f.main.statusPanel(2)->text().startsWith(QStringLiteral("公历2026年12月20日")));
        // With nothing booked the share would be 0 divided by 0; the line must read 100.00% in
        // that case.
        QCOMPARE(f.main.statusPanel(3)->text(), QStringLiteral("收入：0.00 支出：0.00 结余：0.00 支出占收入：100.00%"));
        QVERIFY(QDir(f.db.folder()).exists(QStringLiteral("Backup")));
        for (const QString& name : leftovers)
            QVERIFY2(!QFile::exists(QDir(f.db.folder()).filePath(name)), qPrintable(name));
        QVERIFY(f.seams.clean());
    }

    // Follows the login from the click on ButOpen to everything that depends on it: the state, the
    // title, the menus, the toolbar and the overview's amounts.
    void withABookTheLoginOpensIt()
    {
        MainFixture f;
        f.db.openBook(kBook);
        // Leaves the book in the database but none open, so start-up has to go through the login
        // dialog to reach it.
        f.db.state.clearBook();
        // The remembered book is preselected; its password is empty.
        Database::exec(QStringLiteral("INSERT INTO SMRB (BName) VALUES (?)"), { kBook });
        // The only account, so cash and net worth must agree, and 120.5 must be shown with two
        // decimals as 120.50.
        account(QStringLiteral("我的现金"), QStringLiteral("现金"), 120.5);
        QString dialogClass;
        whenModal("", [&](QWidget* dialog) {
            dialogClass = dialog->objectName();
            QCOMPARE(dialog->findChild<QComboBox*>(QStringLiteral("CBBook"))->currentText(), kBook);
            dialog->findChild<QAbstractButton*>(QStringLiteral("ButOpen"))->click();
        });
        QVERIFY(f.main.FormCreate());
        QCOMPARE(dialogClass, QStringLiteral("TfrmOpenBook"));
        QCOMPARE(f.db.state.bookName, kBook);
        QCOMPARE(f.main.windowTitle(), kBook);
        // The full set of menus; without a book just two of them are visible.
        QCOMPARE(visibleMenus(f.main).size(), 8);
        QVERIFY(f.main.findChild<QToolBar*>(QStringLiteral("toolBar"))->isEnabled());
        QCOMPARE(f.main.overview()->amount(QStringLiteral("lblCash")), QStringLiteral("120.50"));
        QCOMPARE(f.main.overview()->amount(QStringLiteral("lblNet")), QStringLiteral("120.50"));
    }

    void closeBookClearsItAndZerosThePanel()
    {
        MainFixture f;
        f.db.openBook(kBook);
        account(QStringLiteral("我的现金"), QStringLiteral("现金"), 100);
        // Money owed: it appears as -500.00 under debt and brings the net to 100 - 500 = -400.00.
        Database::exec(QStringLiteral("INSERT INTO Borrow (BName, BMoney) VALUES (?, 500)"), { kBook });
        // The rows are inserted first, because the amounts compared below are expected right after
        // this call, with no further refresh.
        f.main.bookOpened();
        f.main.show();
        QCOMPARE(f.main.overview()->amount(QStringLiteral("lblDebt")), QStringLiteral("-500.00"));
        QCOMPARE(f.main.overview()->amount(QStringLiteral("lblNet")), QStringLiteral("-400.00"));

        // Brings a child window to the front, so that closing the book has something to clear
        // away. The stack shows either the MDI area or the overview.
        TRIGGER(f.main, "actBookManage");
        auto* stack = f.main.findChild<QStackedWidget*>();
        QCOMPARE(stack->currentWidget(), f.main.findChild<QMdiArea*>(QStringLiteral("mdiArea")));

        TRIGGER(f.main, "actCloseBook");
        QVERIFY(f.db.state.bookName.isEmpty());
        QCOMPARE(f.main.windowTitle(), QStringLiteral("竹桥宝记账软件"));
        QCOMPARE(stack->currentWidget(), f.main.overview());
        // Checks all the amounts and not just the ones filled above, so that no figure of a closed
        // book can linger on the panel.
        for (const char* label : { "lblCash", "lblBank", "lblElectronic", "lblOther", "lblInvest", "lblCredit",
                 "lblFundTotal", "lblNet", "lblDebt", "lblCreditCard", "lblLiabilityTotal" })
            QCOMPARE(f.main.overview()->amount(QString::fromLatin1(label)), QStringLiteral("0.00"));
        QCOMPARE(f.main.statusPanel(3)->text(), QStringLiteral("收入：0.00 支出：0.00 结余：0.00 支出占收入：100.00%"));
        QCOMPARE(visibleMenus(f.main).size(), 2);
        QVERIFY(!f.main.action(QStringLiteral("actPanelCash"))->isEnabled());
        // runCommand reports the refusal as false. TRIGGER could not express this, as it fails on
        // a disabled action.
        QVERIFY(!f.main.runCommand(QStringLiteral("actCloseBook")));
    }

    // Large figures make the income line long; at no width may it run into
    // the date line, and what does not fit is still there to read.
    void statusPanelsKeepApart()
    {
        MainFixture f;
        f.db.openBook(kBook);
        Database::exec(QStringLiteral("INSERT INTO InTable (BName, IDate, IMoney) VALUES (?, '2026-12-01', ?)"),
            { kBook, 12345678.91 });
        Database::exec(QStringLiteral("INSERT INTO OutTable (BName, ODate, OMoney) VALUES (?, '2026-12-02', ?)"),
            { kBook, 9876543.21 });
        f.main.bookOpened();
        f.main.resize(1024, 618);
        f.main.show();
        // Positions and widths mean something only after the window system has really shown the
        // window.
        QVERIFY(QTest::qWaitForWindowExposed(&f.main));
        const QString income = f.main.statusPanel(3)->text();
        QVERIFY(income.startsWith(QStringLiteral("收入：12,345,678.91 支出：9,876,543.21")));
        // The last width is the narrowest the layout accepts. It is asked of the window because it
        // depends on font and style.
        for (int width : { 1280, 1024, 800, 640, f.main.minimumSizeHint().width() }) {
            f.main.resize(width, 600);
            // A resize may take effect later, so this waits for the width to arrive; the events
            // processed next let the layout settle before panels are measured.
            QTRY_COMPARE(f.main.width(), width);
            QApplication::processEvents();
            const QString at = QStringLiteral("at %1: ").arg(width);
            // The first x the next panel may use. It starts at the window's left edge and moves on
            // after each panel.
            int right = 0;
            for (int i = 1; i <= 3; ++i) {
                QLabel* panel = f.main.statusPanel(i);
                // Positions are translated to the window's coordinates, so panels compare
                // correctly even if they have different parents.
                const QRect r(panel->mapTo(&f.main, QPoint(0, 0)), panel->size());
                QVERIFY2(r.left() >= right, qPrintable(at + QStringLiteral("panel %1 overlaps").arg(i)));
                QVERIFY2(r.right() < width, qPrintable(at + QStringLiteral("panel %1 outside").arg(i)));
                // A panel's text is drawn only within it: whole, or ended
                // with "…" and whole in the tooltip.
                panel->grab();
                // text() keeps the full line even when the drawing is shortened, so its width
                // against the contents width tells whether the panel had to cut it.
                const bool fits
                    = panel->fontMetrics().horizontalAdvance(panel->text()) <= panel->contentsRect().width();
                QVERIFY2(fits || panel->toolTip() == panel->text(),
                    qPrintable(at + QStringLiteral("panel %1 cut without tooltip").arg(i)));
                // QRect::right() is the last pixel inside, left + width - 1. A panel at 0 with
                // width 200 ends at 199, so the next may begin at 200.
                right = r.right() + 1;
            }
            // With room to spare the first two keep their widths.
            if (width == 1280) {
                QCOMPARE(f.main.statusPanel(1)->width(), 200);
                QCOMPARE(f.main.statusPanel(2)->width(), 350);
            }
        }
        // Shortening must stay in the drawing: after the narrowest width the panel still holds the
        // complete line.
        QCOMPARE(f.main.statusPanel(3)->text(), income);
    }

    void theMainViewButtonUncoversThePanel()
    {
        MainFixture f;
        f.db.openBook(kBook);
        f.main.bookOpened();
        f.main.show();
        TRIGGER(f.main, "actBookManage");
        auto* stack = f.main.findChild<QStackedWidget*>();
        QCOMPARE(f.main.findChild<QMdiArea*>()->subWindowList().size(), 1);
        // A second window replaces the first: one child window at a time.
        TRIGGER(f.main, "actBookManage");
        // The replaced window may disappear only once the event loop runs, so the count is polled
        // instead of compared once.
        QTRY_COMPARE(f.main.findChild<QMdiArea*>()->subWindowList().size(), 1);
        TRIGGER(f.main, "actMainView");
        QCOMPARE(stack->currentWidget(), f.main.overview());
    }

    void exitQuestion_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("autoBackup");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("backupMade");
        // Automatic backup is on in this row on purpose: a refused exit must not leave a backup
        // behind either.
        QTest::newRow("no keeps running") << false << true << false << false;
        QTest::newRow("yes with automatic backup") << true << true << true << true;
        QTest::newRow("yes without automatic backup") << true << false << true << false;
    }

    void exitQuestion()
    {
        QFETCH(bool, answer);
        QFETCH(bool, autoBackup);
        QFETCH(bool, closed);
        QFETCH(bool, backupMade);
        MainFixture f;
        // The setting is stored as the text 是 or 否 in the single settings row, and has to be there
        // before the exit command runs.
        Database::exec(QStringLiteral("UPDATE SBase SET theB = ? WHERE ID = 1"),
            { autoBackup ? QStringLiteral("是") : QStringLiteral("否") });
        f.main.show();
        // Queued ahead of the command, since the question is answered from this queue while the
        // command is still running.
        f.seams.answers.enqueue(answer);
        TRIGGER(f.main, "actExit");
        // Questions are recorded as ?caption|text, warnings with a leading ! and plain notices
        // without a mark. Comparing the whole list also proves that no second box appeared.
        QCOMPARE(f.seams.messages, QStringList { QStringLiteral("?确认退出|确认要退出 竹桥宝记账软件 吗？  ^_^  ") });
        QCOMPARE(f.main.isVisible(), !closed);
        const QString backup = QDir(f.db.folder()).filePath(QStringLiteral("Backup/2026-12-20.zqk"));
        QCOMPARE(QFile::exists(backup), backupMade);
        // The right name is not enough: the file must also be recognised as a database of the
        // program.
        if (backupMade)
            QVERIFY(isSystemDatabase(backup));
        QVERIFY(f.seams.clean());
    }

    // The fixture's folder holds no updater, so the command explains itself, opens the download
    // address and leaves the program running.
    void upgradeWithoutUpdaterPointsToTheDownload()
    {
        MainFixture f;
        TRIGGER(f.main, "actUpgrade");
        QCOMPARE(f.seams.messages,
            QStringList { QStringLiteral("竹桥宝记账软件|Update.exe 不存在，请下载后，解压到 竹桥宝 文件夹里。") });
        QCOMPARE(f.seams.urls, QStringList { f.context.install.downloadAddress() });
        QCOMPARE(f.quits, 0);
    }

    void upgradeStartsTheUpdaterAndEnds()
    {
        MainFixture f;
        const QString updater = QDir(f.db.folder())
                                    .filePath(
#ifdef Q_OS_WIN
                                        QStringLiteral("Update.exe")
#else
                                        QStringLiteral("update")
#endif
                                    );
        // An empty file will do, because the seam records the start instead of performing it; only
        // the path has to exist.
        QFile file(updater);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        f.main.show();
        TRIGGER(f.main, "actUpgrade");
        QCOMPARE(f.seams.started, QStringList { updater });
        QCOMPARE(f.quits, 1);
        // Ending this way asks nothing.
        QVERIFY(f.main.close());
        QVERIFY(f.seams.messages.isEmpty());
    }

    // The addresses are compared in the order the commands ran, help first and the home page
    // second, so swapped links would show.
    void helpLinksOpenTheMakersPages()
    {
        MainFixture f;
        TRIGGER(f.main, "actHelp");
        TRIGGER(f.main, "actWebsite");
        QCOMPARE(f.seams.urls, (QStringList { f.context.install.helpPage(), f.context.install.homePage() }));
    }

    void calculatorFromTheSearchPath()
    {
        MainFixture f;
        f.db.openBook(kBook);
        f.main.bookOpened();
        QTemporaryDir bin;
        const QByteArray path = qgetenv("PATH");
        // An empty folder becomes the whole search path, so a calculator installed on the machine
        // cannot be found and the first attempt must warn.
        qputenv("PATH", bin.path().toLocal8Bit());
        TRIGGER(f.main, "actCalculator");
        QCOMPARE(f.seams.messages, QStringList { QStringLiteral("!竹桥宝记账软件|没有找到计算器程序！") });

        const QString calculator = QDir(bin.path()).filePath(QStringLiteral("galculator"));
        QFile program(calculator);
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write("#!/bin/sh\n");
        program.close();
        // A search for programs passes over files without the execute permission, so the script
        // needs it to be found.
        program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        TRIGGER(f.main, "actCalculator");
        // Put back before the comparisons, because a failing one returns at once and would leave
        // the changed path to the following tests.
        qputenv("PATH", path);
        QCOMPARE(f.seams.started, QStringList { calculator });
        // Still just the warning of the first attempt; the second one found its program and added
        // none.
        QCOMPARE(f.seams.messages.size(), 1);
    }

    void aBookEnablesEveryCommand()
    {
        MainFixture f;
        // These seven commands are the ones that make sense without a book; the rest must stay
        // disabled until one is open.
        QCOMPARE(enabledCommands(f.main),
            (QStringList {
                "actAbout", "actExit", "actHelp", "actNewBook", "actOpenBook", "actUpgrade", "actWebsite" }));
        f.db.openBook(kBook);
        f.main.bookOpened();
        // Every command of the table has its window or dialog.
        QStringList all;
        // The expected list is read from the window itself, so a newly added command is covered
        // without touching this test.
        for (QAction* action : f.main.findChildren<QAction*>())
            if (action->objectName().startsWith(QStringLiteral("act")))
                all << action->objectName();
        all.sort();
        QCOMPARE(enabledCommands(f.main), all);
        // Guards the comparison above, which two empty or very short lists would also pass if the
        // action names ever changed.
        QVERIFY(all.size() > 70);
        QVERIFY(f.seams.messages.isEmpty());
    }

    void toolbarAndShortcuts()
    {
        MainFixture f;
        QStringList captions;
        for (QAction* action : f.main.findChild<QToolBar*>(QStringLiteral("toolBar"))->actions())
            captions << action->iconText();
        QCOMPARE(captions,
            (QStringList { "家庭成员", "账户管理", "收入", "支出", "转账", "债务", "债权", "投资", "新建计划",
                "查看计划", "今日计划", "收支统计", "帮助", "主界面" }));
        QCOMPARE(visibleMenus(f.main).size(), 2);
        QStringList menus;
        // Reads hidden menus too: all eight exist from the start, and opening a book merely makes
        // the other six visible.
        for (QAction* action : f.main.menuBar()->actions())
            menus << action->text();
        QCOMPARE(menus,
            (QStringList { "账簿【&Z】", "基础设置【&B】", "记账【&W】", "计划【&P】", "导入【&D】", "报表中心【&R】",
                "工具【&T】", "帮助【&H】" }));
        const std::pair<const char*, const char*> keys[]
            = { { "actIn", "Ctrl+I" }, { "actOut", "Ctrl+O" }, { "actTransfer", "Ctrl+A" }, { "actBorrow", "Ctrl+B" },
                  { "actDebt", "Ctrl+D" }, { "actInvest", "Ctrl+T" } };
        // Comparing as QKeySequence matches the keys themselves and not the way they are spelled.
        for (const auto& [name, key] : keys)
            QCOMPARE(f.main.action(QString::fromLatin1(name))->shortcut(), QKeySequence(QString::fromLatin1(key)));
    }

    void editionSettingEndsTheProgram()
    {
        MainFixture f;
        f.db.openBook(kBook);
        f.main.bookOpened();
        f.main.show();
        // Checks the preset choice, picks the other one and saves. The save must reach the table,
        // tell the user to reopen the program and ask to quit once.
        whenModal("zqb::EditionDialog", [](QWidget* dialog) {
            QVERIFY(dialog->findChild<QAbstractButton*>(QStringLiteral("RB1"))->isChecked());
            dialog->findChild<QAbstractButton*>(QStringLiteral("RB2"))->click();
            dialog->findChild<QAbstractButton*>(QStringLiteral("ButSave"))->click();
        });
        TRIGGER(f.main, "actEdition");
        QCOMPARE(
            f.db.rows(QStringLiteral("SELECT theBT FROM SBase WHERE ID = 1")), QStringList { QStringLiteral("U盘版") });
        QCOMPARE(
            f.seams.messages, QStringList { QStringLiteral("竹桥宝记账软件|版本设置 保存成功，请重新打开竹桥宝！") });
        QCOMPARE(f.quits, 1);
    }

    void missingDatabaseOpensTheHomePageAndEnds()
    {
        MainFixture f;
        // Points the start-up at a folder without a database. It has to change before FormCreate,
        // which must then report false after the notice and the home page.
        f.db.state.programFolder = QDir(f.db.folder()).filePath(QStringLiteral("elsewhere"));
        QVERIFY(!f.main.FormCreate());
        QCOMPARE(f.seams.messages,
            QStringList { QStringLiteral("竹桥宝记账软件|竹桥宝 的 数据库文件 不存在，请尽快与我们联系！") });
        QCOMPARE(f.seams.urls, QStringList { f.context.install.homePage() });
    }

    void duePlanSoundsAtFirstShowing()
    {
        MainFixture f;
        f.db.openBook(kBook);
        f.db.state.TX_M = true;
        // Dated on the fixture's day, which is what makes the plan due when the window appears.
        Database::exec(
            QStringLiteral("INSERT INTO UPlan (BName, PDate, PState) VALUES (?, '2026-12-20', '否')"), { kBook });
        const QString sound = QDir(f.db.folder()).filePath(QStringLiteral("Music/1.mp3"));
        QDir().mkpath(QFileInfo(sound).absolutePath());
        // The seam records the path instead of playing, so an empty file in the right place is
        // sufficient.
        QFile file(sound);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        f.main.bookOpened();
        f.main.show();
        QCOMPARE(f.seams.played, QStringList { sound });
        // Only at the first showing.
        f.main.hide();
        f.main.show();
        QCOMPARE(f.seams.played.size(), 1);
    }

    // Last: it switches the whole test program to the locale the program
    // entry sets, under the tests' LANG=C.UTF-8.
    void datePopupsNumbersAndQtTextsAreChinese()
    {
        // Comes before the fixture so that the window and its fields are created under the new
        // locale.
        useChineseLocale();
        MainFixture f;
        f.db.openBook(kBook);
        f.main.bookOpened();
        f.main.show();
        TRIGGER(f.main, "actJournal");
        auto* picker = f.main.findChild<QDateEdit*>(QStringLiteral("DateFrom"));
        // Without a calendar popup calendarWidget() returns null, and the lines below would
        // dereference it.
        QVERIFY(picker && picker->calendarPopup());
        picker->setDate(QDate(2026, 12, 20));
        QCalendarWidget* calendar = picker->calendarWidget();
        // The button is reached through the object name Qt gives it internally, so a different Qt
        // release may require another name here.
        QCOMPARE(calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"))->text(),
                 QStringLiteral("十二月"));
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Sunday); // as Chinese calendars print it
        const QAbstractItemModel* days = calendar->findChild<QTableView*>()->model();
        QStringList names;
        // Row 0 of the calendar's model holds the weekday headings; the dates begin in the row
        // below.
        for (int column = 0; column < 7; ++column)
            names << days->index(0, column).data().toString();
        // The popup was never opened and so has no layout size of its own yet; the picture needs
        // one.
        calendar->resize(calendar->sizeHint());
        saveShot(calendar, QStringLiteral("date-popup"));
        QCOMPARE(names, (QStringList { "周日", "周一", "周二", "周三", "周四", "周五", "周六" }));
        picker->setDisplayFormat(kDateFormat); // the program's own form stays
        QCOMPARE(picker->text(), QStringLiteral("2026-12-20"));

        QCOMPARE(QLocale().toString(1234567.5, 'f', 2), QStringLiteral("1,234,567.50"));
        // These captions come from Qt's own translation and not from the program, so they show
        // that it has been loaded.
        QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
        QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
    }
};

// Supplies main() with a QApplication. The moc file has to be included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(TestMain)
#include "tst_main.moc"
