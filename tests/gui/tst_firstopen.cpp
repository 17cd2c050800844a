// Each window that offers pick lists, opened as the first window after the
// login: its lists hold the book's entries, whichever window was opened
// before (none here) and whichever book the lists showed last.
#include "app/ui/MainWindow.h"
#include "store/ui/LookupCombo.h"

#include "GuiTestBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

using namespace zqb;
using namespace zqb::test;

namespace {

// The book chosen at login. The inserts, the login handler and the expected book list all use this
// one name.
const QString kBook = QStringLiteral("我家账簿");

// The names must match the strings in the data table. A kind without a case gives an empty name,
// which no row expects, so the test fails for a window showing it.
QString kindName(PickKind kind)
{
    switch (kind) {
    case PickKind::InType: return QStringLiteral("InType");
    case PickKind::OutType: return QStringLiteral("OutType");
    case PickKind::TZType: return QStringLiteral("TZType");
    case PickKind::PType: return QStringLiteral("PType");
    case PickKind::Account: return QStringLiteral("Account");
    case PickKind::Family: return QStringLiteral("Family");
    case PickKind::SZType: return QStringLiteral("SZType");
    case PickKind::SAType: return QStringLiteral("SAType");
    case PickKind::SBook: return QStringLiteral("SBook");
    }
    return {};
}

// What each list of the book holds; another book's entries must not show.
QStringList bookEntries(PickKind kind)
{
    // The order counts, because the boxes are compared entry by entry. The account types are not
    // inserted by this test, and the book list holds both books, as it is not tied to the open
    // one.
    switch (kind) {
    case PickKind::InType: return { QStringLiteral("工资") };
    case PickKind::OutType: return { QStringLiteral("餐饮") };
    case PickKind::TZType: return { QStringLiteral("股票") };
    case PickKind::PType: return { QStringLiteral("老王") };
    case PickKind::Account: return { QStringLiteral("现金"), QStringLiteral("银行卡") };
    case PickKind::Family: return { QStringLiteral("小红") };
    case PickKind::SZType: return { QStringLiteral("开户") };
    case PickKind::SAType:
        return { QStringLiteral("现金"), QStringLiteral("银行卡"), QStringLiteral("电子账户"), QStringLiteral("其它"),
                 QStringLiteral("信用卡") };
    case PickKind::SBook: return { kBook, QStringLiteral("别的账簿") };
    }
    return {};
}

// Takes every row in display order, blank ones included, so a stray empty entry fails the compare
// as well.
QStringList items(const QComboBox* box)
{
    QStringList names;
    for (int row = 0; row < box->count(); ++row)
        names << box->itemText(row);
    return names;
}

// The kinds of the window's lookup boxes, each checked to show the book's
// entries; "Account: 现金,银行卡" in the failure when one does not.
QStringList checkedKinds(QWidget* window)
{
    QStringList kinds;
    for (const LookupCombo* box : window->findChildren<LookupCombo*>()) {
        const QString kind = kindName(box->kind());
        // Several boxes of one kind give one name, but the contents of each box are still checked
        // below.
        if (!kinds.contains(kind))
            kinds << kind;
        const QStringList shown = items(box);
        // A wrong list is logged and also adds an entry of its own: with Account and Family boxes
        // and a bad account list the result is "Account", "Family", "wrong:Account", which matches
        // no expected row.
        if (shown != bookEntries(box->kind()))
            qWarning("%s %s shows [%s]", qPrintable(box->objectName()), qPrintable(kind),
                     qPrintable(shown.join(u',')));
        else
            continue;
        kinds << QStringLiteral("wrong:") + kind;
    }
    // Sorted because findChildren follows the widget tree, not the order the table uses.
    kinds.sort();
    return kinds;
}

} // namespace

// Every row of the table runs the whole path again with a new fixture and main window, so the
// window under test is always the first one opened after login.
class TstFirstOpen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void listsAreFilledOnOpening_data();
    void listsAreFilledOnOpening();
};

// Each row gives a menu command, whether its window is modal, and the sorted kinds of its pick
// lists. A new window with pick lists needs a row here.
void TstFirstOpen::listsAreFilledOnOpening_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("modal");
    QTest::addColumn<QStringList>("kinds");
    const QStringList record { "Account", "Family" };
    // Works on a copy, so record stays as it is for the rows that use it alone. with({ "PType" })
    // gives Account, Family, PType.
    const auto with = [&record](std::initializer_list<const char*> more) {
        QStringList kinds = record;
        for (const char* kind : more)
            kinds << QString::fromLatin1(kind);
        kinds.sort();
        return kinds;
    };
    QTest::newRow("收入") << "actIn" << false << with({ "InType" });
    QTest::newRow("支出") << "actOut" << false << with({ "OutType" });
    QTest::newRow("转账") << "actTransfer" << false << record;
    QTest::newRow("债务") << "actBorrow" << false << with({ "PType" });
    QTest::newRow("债权") << "actDebt" << false << with({ "PType" });
    QTest::newRow("投资") << "actInvest" << false << with({ "TZType" });
    // True marks a window that blocks runCommand until it is closed, so its lists have to be read
    // from inside the modal handler.
    QTest::newRow("新建计划") << "actPlanNew" << true << with({ "InType", "OutType", "PType", "TZType" });
    QTest::newRow("查看计划") << "actPlanView" << false << with({ "InType", "OutType", "PType", "TZType" });
    QTest::newRow("执行计划") << "actPlanExec" << false << with({ "InType", "OutType", "PType", "TZType" });
    // Lists written out by hand skip the sort in with(), so they must already be in sorted order.
    QTest::newRow("账户管理") << "actAccounts" << false << QStringList { "Family", "SAType" };
    QTest::newRow("账户查询") << "actAccountQuery" << false << record;
    QTest::newRow("月报表") << "actMonthReport" << false << record;
    QTest::newRow("年报表") << "actYearReport" << false << record;
    QTest::newRow("统计") << "actStatistics" << false << record;
    QTest::newRow("收入分析") << "actIncomeAnalysis" << false << with({ "InType" });
    QTest::newRow("支出分析") << "actExpenseAnalysis" << false << with({ "OutType" });
    QTest::newRow("债务债权统计表") << "actDebtStatistics" << false << record;
    QTest::newRow("收入查询") << "actQueryIn" << false << with({ "InType" });
    QTest::newRow("支出查询") << "actQueryOut" << false << with({ "OutType" });
    QTest::newRow("转账查询") << "actQueryTransfer" << false << QStringList { "Family" };
    QTest::newRow("债务查询") << "actQueryBorrow" << false << with({ "PType" });
    QTest::newRow("还债记录查询") << "actQueryBorrowRepay" << false << with({ "PType" });
    QTest::newRow("债权查询") << "actQueryDebt" << false << with({ "PType" });
    QTest::newRow("收债记录查询") << "actQueryDebtRepay" << false << with({ "PType" });
    QTest::newRow("投资查询") << "actQueryInvest" << false << with({ "TZType" });
    QTest::newRow("收益记录查询") << "actQueryReturn" << false << with({ "TZType" });
    QTest::newRow("资金流动日志") << "actJournal" << false << with({ "SZType" });
    QTest::newRow("记事录入") << "actNoteIn" << true << QStringList { "Family" };
    QTest::newRow("记事查询") << "actNoteQuery" << false << QStringList { "Family" };
}

void TstFirstOpen::listsAreFilledOnOpening()
{
    QFETCH(QString, command);
    QFETCH(bool, modal);
    QFETCH(QStringList, kinds);
    GuiFixture f;
    // The other book gets an account of its own, 别人的卡, which must not turn up in any box later.
    f.db.openBook(QStringLiteral("别的账簿"));
    Database::exec(QStringLiteral("INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) "
                                  "VALUES ('别人的卡', ?, 'BRDK', '启用', 0, '银行卡', '老李')"),
                   { QStringLiteral("别的账簿") });
    f.db.openBook(kBook);
    // Each statement has exactly one placeholder, for the book name, so one loop can bind them
    // all. The UList row is there for the SZType list, which expects its 开户.
    for (const char* sql : {
             "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) VALUES ('现金', ?, 'XJ', '启用', 0, '现金', '小红')",
             "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) VALUES ('银行卡', ?, 'YHK', '启用', 0, '银行卡', '小红')",
             "INSERT INTO SFamily (FName, BName, thePY) VALUES ('小红', ?, 'XH')",
             "INSERT INTO InD (IName, BName, thePY, theState, theCount) VALUES ('工资', ?, 'GZ', '启用', 0)",
             "INSERT INTO OutD (OName, BName, thePY, theState, theCount, theMC) VALUES ('餐饮', ?, 'CY', '启用', 0, 0)",
             "INSERT INTO TD (TName, BName, thePY, theState, theCount) VALUES ('股票', ?, 'GP', '启用', 0)",
             "INSERT INTO PD (PName, BName, thePY, theState, theCount) VALUES ('老王', ?, 'LW', '启用', 0)",
             "INSERT INTO UList (theDate, theType, theIn, theOut, AName, AMoney, FName, theT, theE, BName) "
             "VALUES ('2026-12-01', '开户', 0, 0, '现金', 0, '小红', 'SAccount', '新增', ?)",
         })
        Database::exec(QString::fromUtf8(sql), { kBook });
    // The lists last showed the other book, as after closing it.
    f.db.state.bookName = QStringLiteral("别的账簿");
    // Now the account list holds 别人的卡. A window that did not refill it on opening would show that
    // entry and fail.
    f.db.dm->refill(PickKind::Account);
    // With no book left open, the name checked after login can only come from the dialog.
    f.db.state.clearBook();

    MainWindow main(f.context);
    // Replaces the quit action with nothing, so the window cannot end the test run.
    main.setQuit([] { });
    // Has to be set up before FormCreate, which shows the login dialog and does not return until
    // it is answered.
    whenModal("zqb::OpenBookDialog", [](QWidget* dialog) {
        auto* books = dialog->findChild<QComboBox*>(QStringLiteral("CBBook"));
        books->setCurrentIndex(books->findText(kBook));
        dialog->findChild<QAbstractButton*>(QStringLiteral("ButOpen"))->click();
    });
    QVERIFY(main.FormCreate());
    QCOMPARE(f.db.state.bookName, kBook);
    main.resize(1024, 618);
    main.show();

    QStringList shown;
    // Set up before the command for the same reason. The handler fills shown by reference while
    // runCommand is still waiting.
    if (modal)
        whenModal("", [&shown](QWidget* dialog) {
            shown = checkedKinds(dialog);
            // The lists are read first, then the dialog is rejected so that runCommand can return.
            static_cast<QDialog*>(dialog)->reject();
        });
    QVERIFY(main.runCommand(command));
    if (!modal) {
        // A window that is not modal stays open in the MDI area, and the one just opened is the
        // active one. The check on the next line stops the test before a null pointer is used.
        QMdiSubWindow* sub = main.findChild<QMdiArea*>()->activeSubWindow();
        QVERIFY(sub && sub->widget());
        shown = checkedKinds(sub->widget());
    }
    // Checks both things at once: the window offers exactly these kinds, and no "wrong:" entry was
    // added.
    QCOMPARE(shown, kinds);
    QVERIFY(f.seams.clean());
}

QTEST_MAIN(TstFirstOpen)
#include "tst_firstopen.moc"
