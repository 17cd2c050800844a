// The investment window: booking an investment, returns with profit or loss
// (balance, principal, the income or expense record, the journal), undoing a
// return, the delete refused while returns exist, and the return dialog's
// checks in their order.
#include "ledger/ui/InvestmentWindow.h"
#include "ledger/ui/InvestmentReturnDialog.h"
#include "ledger/ui/InvestmentReturnsDialog.h"
#include "store/ui/BookGrid.h"
#include "store/ui/LookupCombo.h"

#include "GuiTestBase.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QMenu>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace zqb;
using namespace zqb::test;

namespace {

// The same name opens the book and is bound into the seeded rows; if the two differed, the window
// would not find its account, member or category.
const QString kBook = QStringLiteral("我家账簿");

void shot(QWidget* widget, const char* name) { saveShot(widget, QStringLiteral("invest-") + QString::fromUtf8(name)); }

// Cash starts at 10000, and every balance expected below is worked out from that figure. The
// fixture must outlive the windows made by open(), which are built on its context; the tests
// declare it first so that it is destroyed last.
struct InvestFixture : GuiFixture {
    InvestFixture()
    {
        db.openBook(kBook);
        for (const char* sql : {
                 "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) VALUES ('现金', ?, 'XJ', '启用', 10000, '现金', '小红')",
                 "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) VALUES ('银行卡', ?, 'YHK', '启用', 0, '银行卡', '小红')",
                 "INSERT INTO SFamily (FName, BName, thePY) VALUES ('小红', ?, 'XH')",
                 "INSERT INTO TD (TName, BName, thePY, theState, theCount) VALUES ('股票', ?, 'GP', '启用', 0)",
             })
            Database::exec(QString::fromUtf8(sql), { kBook });
        db.state.theJZPX = QStringLiteral("3");
        // invest() types nothing but an amount, so category, account and member have to come from
        // presets. These names match the rows seeded above, and the expected journal lines contain
        // them.
        db.state.TName = QStringLiteral("股票");
        db.state.AName = QStringLiteral("现金");
        db.state.FName = QStringLiteral("小红");
    }
    // The caller owns the window. It is shown and made active here because the helpers below click
    // and type into it.
    std::unique_ptr<InvestmentWindow> open()
    {
        auto window = std::make_unique<InvestmentWindow>(context);
        showActive(window.get());
        return window;
    }
    // Books an investment of that amount through the window.
    void invest(InvestmentWindow* w, const QString& amount)
    {
        // A failing QVERIFY leaves only this helper, not the test that called it. The test goes on
        // and fails at its next comparison, so look at the first failure reported.
        QVERIFY(clickEnabled(w, "ButNew"));
        QVERIFY(typeInto(w, QStringLiteral("投资金额："), amount));
        QVERIFY(clickEnabled(w, "ButSave"));
    }
    // Books a return through the dialog; the messages it showed.
    void bookReturn(InvestmentWindow* w, const QString& principal, const QString& profit)
    {
        // The handler is set up before the action is triggered, because the modal dialog keeps
        // control until it closes and nothing after the trigger could reach it.
        whenModal("zqb::InvestmentReturnDialog", [principal, profit](QWidget* dialog) {
            QVERIFY(typeInto(dialog, QStringLiteral("收回本金："), principal));
            QVERIFY(typeInto(dialog, QStringLiteral("收益金额："), profit));
            // The remark is fixed, which is why 到期 appears in every return line expected by the
            // tests.
            QVERIFY(typeInto(dialog, QStringLiteral("备        注："), QStringLiteral("到期")));
            shot(dialog, "return");
            QVERIFY(clickEnabled(dialog, "ButSave"));
            // A refused save leaves the dialog open. Rejecting it lets the modal call return, so
            // the test can go on and report the message instead of hanging.
            if (dialog->isVisible())
                static_cast<QDialog*>(dialog)->reject();
        });
        QVERIFY(triggerAction(w, "R1"));
    }
    // Gives "TMoney|RMoney", such as "5000|0" for a fresh investment. No condition narrows the
    // query, so the result is readable only while the table holds one investment; a second would
    // be added after a comma.
    QString investment() { return db.rows(QStringLiteral("SELECT TMoney, RMoney FROM TTable")).join(u','); }
    // Lists the journal lines entered after the given ID, oldest first. The default 0 lists them
    // all; passing the last ID known before a step isolates what that step wrote.
    QStringList lines(int afterId = 0)
    {
        return db.rows(QStringLiteral("SELECT theDate, theType, Remark, theIn, theOut, AName, AMoney, theT, theE "
                                      "FROM UList WHERE ID > %1 ORDER BY ID")
                           .arg(afterId));
    }
};

} // namespace

class TstInvestWindow : public QObject {
    Q_OBJECT
private slots:
    // The tests close windows and dialogs again and again. Without this, closing the last visible
    // one would ask the application to quit and could end a later event loop early.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void investAndReturn_data();
    void investAndReturn();
    void undoneReturnMakesItDeletable();
    void menuStepsAndFilterDialog();
    void returnChecksInOrder_data();
    void returnChecksInOrder();
};

void TstInvestWindow::investAndReturn_data()
{
    QTest::addColumn<QString>("principal");
    QTest::addColumn<QString>("profit");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("investment"); // TMoney, RMoney
    QTest::addColumn<QStringList>("returnLines");
    QTest::addColumn<QStringList>("income");
    QTest::addColumn<QStringList>("expense");
    // Investing takes cash from 10000 to 5000. The returned principal brings it to 10000 and the
    // profit to 10300, with one journal line for each step. TMoney falls by the principal, 5000 -
    // 5000 = 0, while RMoney gathers the profit.
    QTest::newRow("profit") << "5000" << "300" << "10300" << "0|300"
                            << QStringList { "2026-12-20|收回本金|到期|5000|0|现金|10000|TTableR|新增",
                                             "2026-12-20|收益|到期|300|0|现金|10300|TTableR|新增" }
                            << QStringList { "我家账簿|2026-12-20|股票|300|现金|小红|投资收益" } << QStringList {};
    // A loss keeps its sign in the journal, as -200 in theIn, but is booked as a positive 200 in
    // the expense table. Cash goes 5000 - 200 = 4800. A principal of 0 writes no journal line, so
    // there is only one.
    QTest::newRow("loss") << "0" << "-200" << "4800" << "5000|-200"
                          << QStringList { "2026-12-20|收益|到期|-200|0|现金|4800|TTableR|新增" } << QStringList {}
                          << QStringList { "我家账簿|2026-12-20|股票|200|现金|小红|投资亏损" };
    // With both amounts 0 there is no journal line and no income or expense record, yet the return
    // itself is still stored, as the TTableR check in the test shows.
    QTest::newRow("nothing") << "0" << "0" << "5000" << "5000|0" << QStringList {} << QStringList {} << QStringList {};
}

void TstInvestWindow::investAndReturn()
{
    QFETCH(QString, principal);
    QFETCH(QString, profit);
    QFETCH(QString, balance);
    QFETCH(QString, investment);
    QFETCH(QStringList, returnLines);
    QFETCH(QStringList, income);
    QFETCH(QStringList, expense);
    InvestFixture f;
    auto w = f.open();
    f.invest(w.get(), QStringLiteral("5000"));
    QCOMPARE(f.seams.messages, QStringList());
    QCOMPARE(f.balance("现金"), QStringLiteral("5000"));
    // AMoney in a journal line is the account's balance after that line: 10000 - 5000 = 5000.
    QCOMPARE(f.lines(), QStringList { "2026-12-20|股票||0|5000|现金|5000|TTable|新增" });
    QCOMPARE(w->totalsText(), QStringLiteral("记账： 1 合计： 5,000.00"));
    shot(w.get(), "window");

    f.bookReturn(w.get(), principal, profit);
    QCOMPARE(f.seams.messages, QStringList());
    QCOMPARE(f.balance("现金"), balance);
    QCOMPARE(f.investment(), investment);
    // RMoney here is the returned principal and SMoney the profit, whereas RMoney in TTable holds
    // the profit. Keep the two apart when changing these queries.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT RDate, RMoney, SMoney, AName, FName, Remark, BName FROM TTableR")),
             QStringList { "2026-12-20|" + principal + u'|' + profit + "|现金|小红|到期|我家账簿" });
    // The investment wrote the journal line with ID 1, so asking for IDs above 1 leaves only the
    // lines of the return.
    QCOMPARE(f.lines(1), returnLines);
    QCOMPARE(f.db.rows(QStringLiteral("SELECT BName, IDate, IName, IMoney, AName, FName, Remark FROM InTable")), income);
    QCOMPARE(f.db.rows(QStringLiteral("SELECT BName, ODate, OName, OMoney, AName, FName, Remark FROM OutTable")), expense);
    // The window shows the booked return.
    QCOMPARE(w->current(QStringLiteral("收益金额")).toDouble(), profit.toDouble());

    // With returns, the investment stays: said before any question.
    QVERIFY(clickEnabled(w.get(), "ButDelete"));
    // No answer was queued for this click: the refusal has to come without a question. The count
    // and balance below confirm that nothing changed.
    QCOMPARE(f.seams.lastMessage(), kAppTitle + QStringLiteral("|该 投资 已有收益记录，不能删除！"));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT COUNT(*) FROM TTable")), QStringList { "1" });
    QCOMPARE(f.balance("现金"), balance);
    QVERIFY(f.seams.clean());
}

void TstInvestWindow::undoneReturnMakesItDeletable()
{
    InvestFixture f;
    auto w = f.open();
    f.invest(w.get(), QStringLiteral("5000"));
    f.bookReturn(w.get(), QStringLiteral("5000"), QStringLiteral("300"));
    QCOMPARE(f.investment(), QStringLiteral("0|300"));

    // Settled: 未收投资 lists nothing, and 收益 opens nothing on it.
    QVERIFY(triggerAction(w.get(), "D1"));
    // The full principal came back, so TMoney is 0 and the investment is no longer outstanding.
    QCOMPARE(w->totalsText(), QStringLiteral("记账： 0 合计： 0.00"));
    QVERIFY(triggerAction(w.get(), "L1"));
    // The settled list has the one investment, but its total is 0.00 because the sum is taken over
    // what is still invested, not over the amount first booked.
    QCOMPARE(w->totalsText(), QStringLiteral("记账： 1 合计： 0.00"));
    bool opened = false;
    // A modal dialog opened by mistake would block the trigger below for good. The timer fires
    // inside its event loop, notes that it was there and closes it.
    QTimer::singleShot(100, [&opened] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    QVERIFY(triggerAction(w.get(), "R1"));
    // The wait is longer than the timer's 100 ms, so the timer has fired before the result is
    // read. It also keeps a late timer from closing the returns dialog that is opened next.
    QTest::qWait(200);
    QVERIFY(!opened);

    // The investment and its return have already written three lines. Remembering the highest ID
    // lets the check further down look at the undo alone.
    const int before = f.db.rows(QStringLiteral("SELECT MAX(ID) FROM UList")).first().toInt();
    whenModal("zqb::InvestmentReturnsDialog", [&f](QWidget* dialog) {
        auto* list = static_cast<InvestmentReturnsDialog*>(dialog);
        QCOMPARE(list->grid()->rowCount(), 1);
        QCOMPARE(list->grid()->cell(QStringLiteral("收回本金")).toDouble(), 5000.0);
        shot(dialog, "returns");
        // The delete asks for confirmation, so the yes must be waiting before the action is
        // triggered.
        f.seams.answers << true;
        QVERIFY(triggerAction(dialog, "D1"));
        // The list is read while the dialog is still open: it has to refill itself after the
        // delete, not just when it is opened again.
        QCOMPARE(list->grid()->rowCount(), 0);
        dialog->close();
    });
    QVERIFY(triggerAction(w.get(), "V1"));
    // The leading "?" marks a question among the recorded messages. The full comparison shows that
    // the undo asked once and reported nothing else.
    QCOMPARE(f.seams.messages, QStringList { "?删除|确认要删除吗？该删除将不可恢复！" });
    QCOMPARE(f.investment(), QStringLiteral("5000|0"));
    QCOMPARE(f.balance("现金"), QStringLiteral("5000"));
    // The undo mirrors the return in the journal, and books the profit back as an expense.
    QCOMPARE(f.lines(before), (QStringList { "2026-12-20|收回本金|到期|0|5000|现金|5300|TTableR|删除",
                                             "2026-12-20|收益|到期|0|300|现金|5000|TTableR|删除" }));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT BName, ODate, OName, OMoney, Remark FROM OutTable")),
             QStringList { "我家账簿|2026-12-20|股票|300|删除投资记录" });
    QCOMPARE(f.db.rows(QStringLiteral("SELECT COUNT(*) FROM TTableR")), QStringList { "0" });
    // The window reloaded: the investment is back in its outstanding amount.
    QCOMPARE(w->totalsText(), QStringLiteral("记账： 0 合计： 0.00")); // still under 已收投资
    QVERIFY(triggerAction(w.get(), "A1"));
    QCOMPARE(w->current(QStringLiteral("投资金额")).toDouble(), 5000.0);

    // The same button that was refused while a return existed now gets as far as its question, so
    // an answer is needed.
    f.seams.answers << true;
    QVERIFY(clickEnabled(w.get(), "ButDelete"));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT COUNT(*) FROM TTable")), QStringList { "0" });
    // Deleting the investment pays its outstanding amount back to the account: 5000 + 5000 =
    // 10000, the opening balance.
    QCOMPARE(f.balance("现金"), QStringLiteral("10000"));
    QVERIFY(f.seams.clean());
}

void TstInvestWindow::menuStepsAndFilterDialog()
{
    InvestFixture f;
    // A category longer than a typed name may be comes back whole on 修改.
    const QString longName = QStringLiteral("长期持有的蓝筹股票与指数基金组合定投计划甲");
    // The row is written straight to the table, which gets the 21-character name past the input
    // limits of the window. The name is also missing from the category table, so the edit field
    // has to show a value that was never offered. It must be inserted before the window loads its
    // list.
    Database::exec(QStringLiteral("INSERT INTO TTable (BName, TDate, TName, TMoney, AName, FName, Remark) "
                                  "VALUES (?, '2026-12-01', ?, 100, '现金', '小红', '')"),
                   { kBook, longName });
    auto w = f.open();
    QCOMPARE(w->windowTitle(), QStringLiteral("投资"));
    QCOMPARE(child<QGroupBox>(w.get(), "GroupBox1")->title(), QStringLiteral("投资"));
    // Separators are recorded as "-", so the comparison covers the grouping of the menu as well as
    // the texts and their shortcut letters.
    QStringList items;
    for (QAction* action : child<QMenu>(w.get(), "PopupMenu1")->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(items, (QStringList { "收益 &R", "收益记录 &V", "-", "增加投资金额 &Z", "减少投资金额 &S", "增减投资记录 &B",
                                   "-", "未收投资 &D", "已收投资 &L", "全部投资 &A" }));
    QVERIFY(clickEnabled(w.get(), "ButEdit"));
    QCOMPARE(qobject_cast<LookupCombo*>(fieldByLabel(w.get(), QStringLiteral("投资类别：")))->text(), longName);
    // Editing is cancelled so that the menu steps below start from plain viewing, with the record
    // unchanged.
    QVERIFY(clickEnabled(w.get(), "ButCancel"));

    // The shared step dialogs open on the current investment with its words.
    QStringList captions;
    // The titles are collected inside the handlers but compared after the loop. A dialog that did
    // not open would leave the list short instead of letting its check go by unnoticed.
    for (const char* item : { "Z1", "S1", "B1" }) {
        whenModal("QDialog", [&captions, item](QWidget* dialog) {
            captions << dialog->windowTitle();
            shot(dialog, item);
            dialog->close();
        });
        QVERIFY(triggerAction(w.get(), item));
    }
    QCOMPARE(captions, (QStringList { "增加投资金额", "减少投资金额", "增减投资记录" }));

    // The title goes in first, then the boxes in the order the dialog holds them as children, so a
    // reordered or missing condition fails too.
    QStringList checks;
    whenModal("zqb::RecordFilterDialog", [&checks](QWidget* dialog) {
        checks << dialog->windowTitle();
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            checks << box->text();
        shot(dialog, "query");
        dialog->close();
    });
    QVERIFY(clickEnabled(w.get(), "ButQuery"));
    QCOMPARE(checks, (QStringList { "投资查询", "投资日期", "投资类别", "账户名称", "家庭成员", "备        注" }));
    QVERIFY(f.seams.clean());
}

void TstInvestWindow::returnChecksInOrder_data()
{
    // Each entry is split at its first "=". "收益金额：=-" therefore types a lone minus sign, and
    // "收回本金：=" empties the field.
    QTest::addColumn<QStringList>("typed"); // label=text; an empty text of a lookup picks nothing
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // An empty principal has a message of its own, while an empty profit is reported as not being
    // a number.
    QTest::newRow("principal empty") << QStringList { "收回本金：=" } << "收回本金 不能为空！" << "收回本金：";
    QTest::newRow("principal not a number") << QStringList { "收回本金：=1.2.3" } << "收回本金 必须是数字！"
                                            << "收回本金：";
    QTest::newRow("account") << QStringList { "账户名称：=" } << "请选择 账户名称！" << "账户名称：";
    QTest::newRow("member") << QStringList { "家庭成员：=" } << "请选择 家庭成员！" << "家庭成员：";
    QTest::newRow("profit empty") << QStringList { "收益金额：=" } << "收益金额 必须是数字！" << "收益金额：";
    QTest::newRow("profit a sign") << QStringList { "收益金额：=-" } << "收益金额 必须是数字！" << "收益金额：";
    // Three fields are wrong at once, but only the first check may speak. This row fixes the order
    // of the checks: the principal comes before the account and the profit.
    QTest::newRow("principal first") << QStringList { "收回本金：=", "账户名称：=", "收益金额：=" }
                                     << "收回本金 不能为空！" << "收回本金：";
}

void TstInvestWindow::returnChecksInOrder()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    InvestFixture f;
    // Inserting the investment directly leaves the journal empty. Booking it through the window
    // would write a line, and the zero count of UList at the end would no longer prove that the
    // refused save wrote nothing.
    Database::exec(QStringLiteral("INSERT INTO TTable (BName, TDate, TName, TMoney, AName, FName, Remark) "
                                  "VALUES (?, '2026-12-01', '股票', 100, '现金', '小红', '')"),
                   { kBook });
    const qint64 id = f.db.rows(QStringLiteral("SELECT ID FROM TTable")).first().toLongLong();
    InvestmentReturnDialog dialog(f.context, id);
    dialog.show();
    // A widget has keyboard focus only while its window is active, so the focus check at the end
    // depends on this step and the wait after it.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    checkLabelsNameFields(&dialog, { "收益日期：", "收回本金：", "收益金额：", "账户名称：", "家庭成员：", "备        注：" });
    QCOMPARE(dialog.windowTitle(), QStringLiteral("收益"));
    // Preset from the investment.
    QCOMPARE(qobject_cast<LookupCombo*>(fieldByLabel(&dialog, QStringLiteral("账户名称：")))->text(), QStringLiteral("现金"));
    // The preset 0 is a valid principal, which lets the rows that spoil only the account, the
    // member or the profit get past the first check.
    QCOMPARE(qobject_cast<QLineEdit*>(fieldByLabel(&dialog, QStringLiteral("收回本金：")))->text(), QStringLiteral("0"));
    for (const QString& pair : typed) {
        const QString label = pair.section(u'=', 0, 0);
        QWidget* field = fieldByLabel(&dialog, label);
        QVERIFY2(field, qPrintable(label));
        // Lookups are cleared directly instead of being typed into, and the text after "=" is
        // ignored for them.
        if (auto* box = qobject_cast<LookupCombo*>(field))
            box->clearText();
        else
            QVERIFY(typeInto(&dialog, label, pair.section(u'=', 1)));
    }
    QVERIFY(clickEnabled(&dialog, "ButSave"));
    // The data rows leave out the application title; it is put in front here. Comparing the full
    // list proves that a single message was shown.
    QCOMPARE(f.seams.messages, QStringList { kAppTitle + u'|' + message });
    QVERIFY(dialog.isVisible());
    QCOMPARE(f.db.rows(QStringLiteral("SELECT COUNT(*) FROM TTableR")), QStringList { "0" });
    QCOMPARE(f.db.rows(QStringLiteral("SELECT COUNT(*) FROM UList")), QStringList { "0" });
    QWidget* expected = fieldByLabel(&dialog, focus);
    // The focus may sit on an inner part of a field, such as the edit inside a drop-down, so a
    // focused descendant counts as well.
    QVERIFY2(expected->hasFocus() || expected->isAncestorOf(QApplication::focusWidget()), qPrintable(focus));
}

QTEST_MAIN(TstInvestWindow)
#include "tst_investwindow.moc"
