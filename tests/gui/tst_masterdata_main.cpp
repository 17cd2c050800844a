// The master-data commands of the main window: each opens its window or
// dialog; a new family adds a member, an account with its opening balance and
// an expense category through the real windows, and the overview shows it;
// the record commands send a book without members or accounts to them first.
#include "GuiTestBase.h"
#include "app/ui/OverviewPanel.h"
#include "app/ui/MainWindow.h"
#include "store/Database.h"
#include "store/ui/BookGrid.h"
#include "store/ui/ListWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace zqb;
using namespace zqb::test;

namespace {

const QString kBook = QStringLiteral("我家账簿");

// The base class is built first, so context and db are ready when the window is constructed. The
// quit hook counts calls instead of ending the test program. The book is opened in the database
// before bookOpened() tells the window about it, and bookOpened() comes last so that it acts on a
// window already sized and shown.
struct MainFixture : GuiFixture {
    MainFixture() : main(context)
    {
        main.setQuit([this] { ++quits; });
        db.openBook(kBook);
        main.resize(1024, 618);
        main.show();
        main.bookOpened();
    }
    // Returns null when no sub-window is active and also when the active one holds something other
    // than a ListWindow, so callers check it before use or rely on a step that has just opened a
    // list.
    ListWindow* child() const
    {
        QMdiSubWindow* sub = main.findChild<QMdiArea*>()->activeSubWindow();
        return sub ? qobject_cast<ListWindow*>(sub->widget()) : nullptr;
    }
    MainWindow main;
    int quits = 0;
};

void shot(QWidget* widget, const QString& name) { saveShot(widget, QStringLiteral("main-") + name); }

// Finds the action by name and refuses a missing or disabled one, so that a command which could
// not run fails the caller's QVERIFY with its name in the log instead of passing as a trigger
// without effect.
bool run(MainWindow& main, const char* name)
{
    QAction* action = main.action(QString::fromLatin1(name));
    if (!action || !action->isEnabled()) {
        qWarning("%s missing or disabled", name);
        return false;
    }
    action->trigger();
    return true;
}

} // namespace

class TstMasterdataMain : public QObject {
    Q_OBJECT
private slots:
    // Tests close top-level windows as they go. Without this setting the last one to close would
    // ask the application to quit, which could cut short event loops that later tests wait in.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void commandsOpenTheirWindows_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        QTest::newRow("members") << "actFamily" << "家庭成员管理";
        QTest::newRow("counterparties") << "actPeople" << "往来人员";
        QTest::newRow("accounts") << "actAccounts" << "账户管理";
        QTest::newRow("income categories") << "actInTypes" << "收入类别";
        QTest::newRow("expense categories") << "actOutTypes" << "支出类别";
        QTest::newRow("investment categories") << "actInvestTypes" << "投资类别";
        QTest::newRow("reminders") << "actReminders" << "提醒设置";
    }

    // Each row gets a fresh window and book, so no list window is left over from the row before.
    void commandsOpenTheirWindows()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        MainFixture f;
        QVERIFY(run(f.main, command.toLatin1().constData()));
        QVERIFY(f.child());
        QCOMPARE(f.child()->windowTitle(), window);
        shot(&f.main, command);
        // The MDI area wraps the list in a QMdiSubWindow, so the maximized state may sit on that
        // parent rather than on the list itself.
        QVERIFY(f.child()->isMaximized() || f.child()->parentWidget()->isMaximized());
        // A second command closes the first window.
        QVERIFY(run(f.main, "actFamily"));
        // One sub-window must remain even in the "members" row, where actFamily is triggered twice
        // in a row.
        QCOMPARE(f.main.findChild<QMdiArea*>()->subWindowList().size(), 1);
        QVERIFY(f.seams.clean());
    }

    // At the main window's first size every list shows its columns whole and
    // gives the remark the rest, never a number column.
    void listColumnsFitTheMainWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("expense categories") << "actOutTypes";
        QTest::newRow("income categories") << "actInTypes";
        QTest::newRow("accounts") << "actAccounts";
        QTest::newRow("members") << "actFamily";
    }

    // The window keeps the 1024 by 618 size set by the fixture, since the column widths are judged
    // against it.
    void listColumnsFitTheMainWindow()
    {
        QFETCH(QString, command);
        MainFixture f;
        const QString remark = QStringLiteral("孩子放学路上的零食和周末水果，月底对一次账");
        // Every row fills the four tables, whichever list it opens, and does so before the command
        // runs. Both placeholders take the same pair, book name and remark, so each statement must
        // keep BName before Remark. The long names, the long remark and amounts such as
        // -12345678.9 press on the column widths.
        for (const char* sql : {
                 "INSERT INTO OutD (OName, thePY, BName, Remark, theState, theCount, theMC) "
                 "VALUES ('孩子零食', 'HZLS', ?, ?, '启用', 123456, 1234567.5)",
                 "INSERT INTO InD (IName, thePY, BName, Remark, theState, theCount) "
                 "VALUES ('兼职稿费', 'JZGF', ?, ?, '停用', 3)",
                 "INSERT INTO SAccount (AName, thePY, BName, Remark, theState, AMoney, theType, FName, theCount) "
                 "VALUES ('招商银行信用卡', 'ZSYHXYK', ?, ?, '启用', -12345678.9, '信用卡', '小红', 42)",
                 "INSERT INTO SFamily (FName, thePY, BName, Remark, theGX, BirDate) "
                 "VALUES ('小红', 'XH', ?, ?, '女儿', '2015-06-01')" })
            Database::exec(QString::fromUtf8(sql), { kBook, remark });
        // Widths are measured after the window is really on screen; before that the layout may not
        // have its final size.
        QVERIFY(QTest::qWaitForWindowExposed(&f.main));
        QVERIFY(run(f.main, command.toLatin1().constData()));
        checkColumnsFit(f.child()->grid(), QStringLiteral("备注"));
        shot(&f.main, command + QStringLiteral("-filled"));
    }

    void dialogsOpenModally_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("caption");
        QTest::newRow("sort") << "actSortSettings" << kBook + QStringLiteral(" 排序设置");
        QTest::newRow("defaults") << "actDefaults" << kBook + QStringLiteral(" 默认项设置");
        QTest::newRow("sound") << "actSoundSettings" << QStringLiteral("计划提醒声音设置");
    }

    // The handler has to be in place before the command runs, because a modal dialog holds the
    // trigger until it is closed, here by reject(). The caption is compared afterwards: if no
    // dialog appears, it stays empty and the comparison fails.
    void dialogsOpenModally()
    {
        QFETCH(QString, command);
        QFETCH(QString, caption);
        MainFixture f;
        QString shown;
        whenModal("QDialog", [&](QWidget* dialog) {
            shown = dialog->windowTitle();
            shot(dialog, command);
            static_cast<QDialog*>(dialog)->reject();
        });
        QVERIFY(run(f.main, command.toLatin1().constData()));
        QCOMPARE(shown, caption);
    }

    // The steps build on one another: the account needs the member saved before it, and the final
    // checks need both. Messages are cleared after each expected refusal, so the later comparison
    // with an empty list covers the steps since the last clear.
    void aNewFamilyKeepsItsBooksThroughTheWindows()
    {
        MainFixture f;
        // A record command on an empty book leads to the members first.
        QVERIFY(!f.main.myCheckF());
        QCOMPARE(f.seams.messages,
                 QStringList { kAppTitle + QStringLiteral("|您还没有录入 家庭成员，请先录入 家庭成员！") });
        QCOMPARE(f.child()->objectName(), QStringLiteral("TfrmFamily"));
        f.seams.messages.clear();

        // The pointer is kept because child() follows the active window and gives a different list
        // once the next command runs.
        ListWindow* members = f.child();
        QVERIFY(clickEnabled(members, "ButNew"));
        QVERIFY(typeInto(members, QStringLiteral("姓名："), QStringLiteral("小红")));
        QVERIFY(typeInto(members, QStringLiteral("关系："), QStringLiteral("妈妈")));
        QVERIFY(clickEnabled(members, "ButSave"));

        // With a member saved but no account yet, this check refuses too and brings up the account
        // list in place of the members.
        QVERIFY(!f.main.myCheckA());
        QCOMPARE(f.child()->objectName(), QStringLiteral("TfrmA_Manage"));
        f.seams.messages.clear();
        ListWindow* accounts = f.child();
        QVERIFY(clickEnabled(accounts, "ButNew"));
        QVERIFY(typeInto(accounts, QStringLiteral("账户分类："), QStringLiteral("现金")));
        // This is the member saved in the previous window.
        QVERIFY(typeInto(accounts, QStringLiteral("家庭成员："), QStringLiteral("小红")));
        QVERIFY(typeInto(accounts, QStringLiteral("账户名称："), QStringLiteral("我的现金")));
        QVERIFY(typeInto(accounts, QStringLiteral("账户余额："), QStringLiteral("150.50")));
        QVERIFY(clickEnabled(accounts, "ButSave"));
        QVERIFY(clickEnabled(accounts, "ButExit"));
        // Closing the window uncovers the overview, recomputed.
        QTRY_VERIFY(f.main.overview()->isVisible());
        // The book has a single account, in the cash class, so the cash total equals its opening
        // balance of 150.50.
        QCOMPARE(f.main.overview()->amount(QStringLiteral("lblCash")), QStringLiteral("150.50"));
        shot(&f.main, QStringLiteral("overview"));

        QVERIFY(run(f.main, "actOutTypes"));
        ListWindow* categories = f.child();
        QVERIFY(clickEnabled(categories, "ButNew"));
        QVERIFY(typeInto(categories, QStringLiteral("支出类别："), QStringLiteral("买菜")));
        QVERIFY(typeInto(categories, QStringLiteral("月  上  限："), QStringLiteral("800")));
        QVERIFY(clickEnabled(categories, "ButSave"));
        QCOMPARE(f.seams.messages, QStringList());
        // rows() joins the columns of a record with a bar, so name and monthly limit read as one
        // string, 买菜|800.
        QCOMPARE(f.db.rows(QStringLiteral("SELECT OName, theMC FROM OutD")), QStringList { QStringLiteral("买菜|800") });
        // The same two checks that refused earlier now pass, with one member and one account on
        // record.
        QVERIFY(f.main.myCheckF() && f.main.myCheckA());
        QVERIFY(f.seams.clean());
    }
};

QTEST_MAIN(TstMasterdataMain)
#include "tst_masterdata_main.moc"
