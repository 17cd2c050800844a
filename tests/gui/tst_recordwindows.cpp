// The record windows on their one mechanism, through the income, expense and
// transfer windows: states and buttons, defaults on 新增, the checks in order
// with the focus, what a save, an edit and a delete write, the totals line,
// the filters, the cap message, narrowing only on typing, the reminders on
// the first show and the overview on close.
#include "ledger/ui/TransferWindow.h"
#include "ledger/ui/IncomeWindow.h"
#include "ledger/ui/ExpenseWindow.h"
#include "store/ui/BookGrid.h"
#include "store/ui/LookupCombo.h"

#include "GuiTestBase.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace zqb;
using namespace zqb::test;

namespace {

// Bound to the BName column of the rows the tests insert, so the windows opened on this book find
// them.
const QString kBook = QStringLiteral("我家账簿");

void shot(QWidget* widget, const char* name) { saveShot(widget, QStringLiteral("record-") + QString::fromUtf8(name)); }

// Gives each test a small book of its own: 现金 with 500, 银行卡 with 100, the member 小红, one income
// category and the expense category 餐饮 with 100 in theMC, the cap the expense test runs into.
// Expected balances below are worked out from these figures, so changing a seed value changes
// results in several tests.
struct RecordFixture : GuiFixture {
    RecordFixture()
    {
        db.openBook(kBook);
        // Each statement must hold exactly one placeholder, because the loop binds the book name
        // and nothing else.
        for (const char* sql : {
                 "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) VALUES ('现金', ?, 'XJ', '启用', 500, '现金', '小红')",
                 "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) VALUES ('银行卡', ?, 'YHK', '启用', 100, '银行卡', '小红')",
                 "INSERT INTO SFamily (FName, BName, thePY) VALUES ('小红', ?, 'XH')",
                 "INSERT INTO InD (IName, BName, thePY, theState, theCount) VALUES ('工资', ?, 'GZ', '启用', 0)",
                 "INSERT INTO OutD (OName, BName, thePY, theState, theCount, theMC) VALUES ('餐饮', ?, 'CY', '启用', 0, 100)",
             })
            Database::exec(QString::fromUtf8(sql), { kBook });
        db.state.theJZPX = QStringLiteral("3");
        // These names are what a new record is filled with. OName is left unset on purpose of the
        // checks: the expense window then starts without a category, and a test that wants one
        // sets it before calling open().
        db.state.FName = QStringLiteral("小红");
        db.state.AName = QStringLiteral("现金");
        db.state.IName = QStringLiteral("工资");
    }
    // Builds and shows the window only when called, so a test can add rows or change the state
    // first and have them count at the first read. The result comes back as the base type, which
    // lets one test body drive any of the three windows. The window works on the fixture's
    // context, so it has to be declared after the fixture and thereby destroyed before it.
    template <class Window> std::unique_ptr<RecordWindow> open()
    {
        auto window = std::make_unique<Window>(context);
        showActive(window.get(), { 1024, 560 });
        return window;
    }
};

QString text(QWidget* root, const QString& label) { return fieldText(fieldByLabel(root, label)); }

} // namespace

// Qt Test runs the slots in the order declared and feeds a slot from the one of the same name
// ending in _data. Each test builds its own RecordFixture and leaves no window behind, so none
// relies on an earlier one.
class TstRecordWindows : public QObject {
    Q_OBJECT
private slots:
    // Each test closes or destroys its window. Without this, Qt would ask the application to quit
    // as soon as the last visible one closed, while later tests still need it.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void incomeNewEditDelete();
    void checksInOrder_data();
    void checksInOrder();
    void expenseOverItsCapIsPointedOut();
    void transferMovesTwoBalances();
    void filtersAndTotals();
    void narrowingFollowsTypingOnly();
    void typingAWholeCodeKeepsTheMatch_data();
    void typingAWholeCodeKeepsTheMatch();
    void remindersOnFirstShowAndOverviewOnClose();
    void aLongListComesInPages();
    void aPageThatCannotBeReadIsSaidNotHidden();
    void listsFollowASaveInTheirOrder();
};

// Follows one record through its life and checks balance, log and totals after each step. 现金 goes
// 500, 600, 500 and 银行卡 goes 100, 180, 100, so at the end both accounts stand where they began.
void TstRecordWindows::incomeNewEditDelete()
{
    RecordFixture f;
    auto w = f.open<IncomeWindow>();
    QCOMPARE(w->state(), RecordWindow::State::Browse);
    // Two save buttons share the work: ButSaveEdit shows only while a record is edited, and
    // ButSave stays disabled until a new one is begun. The editing step below checks that they
    // swap.
    QVERIFY(!child<QPushButton>(w.get(), "ButSaveEdit")->isVisible());
    QVERIFY(!child<QPushButton>(w.get(), "ButSave")->isEnabled());

    QVERIFY(clickEnabled(w.get(), "ButNew"));
    QCOMPARE(w->state(), RecordWindow::State::Adding);
    QVERIFY(!w->grid()->isEnabled());
    // The book's default items, the date of today.
    QCOMPARE(text(w.get(), QStringLiteral("收入类别：")), QStringLiteral("工资"));
    QCOMPARE(text(w.get(), QStringLiteral("账户名称：")), QStringLiteral("现金"));
    QCOMPARE(text(w.get(), QStringLiteral("家庭成员：")), QStringLiteral("小红"));
    // The date is a literal, so the test depends on the program's today being 2026-12-20 and not
    // the day of the run. The month totals, the cap message and the reminder caption elsewhere
    // rest on the same day.
    QCOMPARE(text(w.get(), QStringLiteral("收入日期：")), QStringLiteral("2026-12-20"));
    QVERIFY(fieldByLabel(w.get(), QStringLiteral("收入日期："))->hasFocus());
    QVERIFY(typeInto(w.get(), QStringLiteral("金        额："), QStringLiteral("100")));
    QVERIFY(typeInto(w.get(), QStringLiteral("备        注："), QStringLiteral("十二月")));
    QVERIFY(clickEnabled(w.get(), "ButSave"));
    // Messages are collected instead of shown, so an empty list proves that no check stopped the
    // save.
    QCOMPARE(f.seams.messages, QStringList());
    QCOMPARE(w->state(), RecordWindow::State::Browse);
    QCOMPARE(f.balance("现金"), QStringLiteral("600"));
    QCOMPARE(w->totalsText(), QStringLiteral("记账： 1 合计： 100.00"));
    QCOMPARE(w->grid()->cell(QStringLiteral("收入类别")).toString(), QStringLiteral("工资"));
    QVERIFY(child<QPushButton>(w.get(), "ButNew")->hasFocus());
    shot(w.get(), "income");

    // Edit: 100 on 现金 becomes 80 on 银行卡.
    QVERIFY(clickEnabled(w.get(), "ButEdit"));
    QCOMPARE(w->state(), RecordWindow::State::Editing);
    QVERIFY(child<QPushButton>(w.get(), "ButSaveEdit")->isVisible());
    QVERIFY(!child<QPushButton>(w.get(), "ButSave")->isVisible());
    QVERIFY(typeInto(w.get(), QStringLiteral("金        额："), QStringLiteral("80")));
    // The account is set by program and not by key strokes, so the box takes the full name without
    // any narrowing.
    qobject_cast<LookupCombo*>(fieldByLabel(w.get(), QStringLiteral("账户名称：")))->setText(QStringLiteral("银行卡"));
    QVERIFY(clickEnabled(w.get(), "ButSaveEdit"));
    // An edit first takes the old record back and then books the new one: 现金 600 - 100 = 500, 银行卡
    // 100 + 80 = 180.
    QCOMPARE(f.balance("现金"), QStringLiteral("500"));
    QCOMPARE(f.balance("银行卡"), QStringLiteral("180"));
    // The log is only added to. The edit leaves the first entry alone and writes two more, a 恢复
    // that cancels the 100 and a 修改 with the new 80; AMoney holds the balance of the account after
    // each entry.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT theIn, theOut, AName, AMoney, theE FROM UList ORDER BY ID")),
             (QStringList { "100|0|现金|600|新增", "0|100|现金|500|恢复", "80|0|银行卡|180|修改" }));

    // The answer to the confirmation has to be queued before the click, since the question is
    // asked while the click is being handled.
    f.seams.answers << true;
    QVERIFY(clickEnabled(w.get(), "ButDelete"));
    QCOMPARE(f.balance("银行卡"), QStringLiteral("100"));
    QCOMPARE(w->totalsText(), QStringLiteral("记账： 0 合计： 0.00"));
    QVERIFY(f.seams.clean());
}

// Each entry of the typed column is "label=text", and an empty text clears the field. Fields not
// named keep their defaults, so a row has to fill whatever is checked before its target: the
// account and member rows enter an amount of 5, because the amount is checked first.
void TstRecordWindows::checksInOrder_data()
{
    QTest::addColumn<int>("window"); // 0 income, 1 expense, 2 transfer
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("income: category") << 0 << QStringList { "收入类别：=" } << "请选择 收入类别！" << "收入类别：";
    QTest::newRow("income: amount") << 0 << QStringList {} << "金额不能为空！请重新录入！" << "金        额：";
    QTest::newRow("income: not a number") << 0 << QStringList { "金        额：=1.2.3" } << "金额 必须是数字！"
                                          << "金        额：";
    QTest::newRow("income: account") << 0 << QStringList { "金        额：=5", "账户名称：=" } << "请选择 账户名称！"
                                     << "账户名称：";
    // The text is a single blank, which has to count as no member at all.
    QTest::newRow("income: member") << 0 << QStringList { "金        额：=5", "家庭成员：= " } << "请选择 家庭成员！"
                                    << "家庭成员：";
    // Nothing needs clearing here, as the fixture sets no default expense category.
    QTest::newRow("expense: category") << 1 << QStringList {} << "请选择 支出类别！" << "支出类别：";
    // Neither transfer row enters an amount, so both also show that the accounts are checked ahead
    // of it.
    QTest::newRow("transfer: source") << 2 << QStringList { "原  账  户：=" } << "请选择 原账户！" << "原  账  户：";
    QTest::newRow("transfer: same") << 2 << QStringList { "原  账  户：=现金", "到账账户：=现金" }
                                    << "到账账户 不能与 原账户 一样！请重新选择！" << "到账账户：";
}

// Runs one bad entry through the window and checks four things: a single message, the window still
// in Adding so the input is kept, nothing written, and the focus on the field at fault.
void TstRecordWindows::checksInOrder()
{
    QFETCH(int, window);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    RecordFixture f;
    std::unique_ptr<RecordWindow> w = window == 0 ? f.open<IncomeWindow>()
                                      : window == 1 ? f.open<ExpenseWindow>()
                                                    : f.open<TransferWindow>();
    QVERIFY(clickEnabled(w.get(), "ButNew"));
    for (const QString& pair : typed) {
        // Splits at the first equals sign only: "金        额：=1.2.3" gives the label "金        额："
        // and the text "1.2.3".
        const QString label = pair.section(u'=', 0, 0);
        QWidget* field = fieldByLabel(w.get(), label);
        QVERIFY2(field, qPrintable(label));
        // A lookup box gets its text directly, because key strokes could be completed to a match
        // and replace the very input under test. The other fields are typed as a user would.
        if (auto* box = qobject_cast<LookupCombo*>(field))
            box->setEditText(pair.section(u'=', 1));
        else
            QVERIFY(typeInto(w.get(), label, pair.section(u'=', 1)));
    }
    const QStringList before = f.db.rows(QStringLiteral("SELECT AName, AMoney FROM SAccount ORDER BY ID"));
    QVERIFY(clickEnabled(w.get(), "ButSave"));
    // Comparing the whole list, and not just its last entry, proves that checking stops at the
    // first failure.
    QCOMPARE(f.seams.messages, QStringList { kAppTitle + u'|' + message });
    QCOMPARE(w->state(), RecordWindow::State::Adding);
    QCOMPARE(f.db.rows(QStringLiteral("SELECT AName, AMoney FROM SAccount ORDER BY ID")), before);
    QCOMPARE(f.db.rows(QStringLiteral("SELECT COUNT(*) FROM UList")), QStringList { "0" });
    QWidget* expected = fieldByLabel(w.get(), focus);
    // Some fields are made of several widgets, such as a combo box with its line edit, so focus on
    // an inner widget counts as well.
    QVERIFY2(expected->hasFocus() || expected->isAncestorOf(QApplication::focusWidget()), qPrintable(focus));
}

// Books three expenses in the same month against the cap of 100, with running sums of 60, 100 and
// 100.01. Only the last may bring a message.
void TstRecordWindows::expenseOverItsCapIsPointedOut()
{
    RecordFixture f;
    f.db.state.OName = QStringLiteral("餐饮");
    auto w = f.open<ExpenseWindow>();
    for (const char* amount : { "60", "40", "0.01" }) {
        QVERIFY(clickEnabled(w.get(), "ButNew"));
        QVERIFY(typeInto(w.get(), QStringLiteral("金        额："), QString::fromLatin1(amount)));
        QVERIFY(clickEnabled(w.get(), "ButSave"));
    }
    // 100 equals the cap: nothing; 100.01 is over it.
    QCOMPARE(f.seams.messages, QStringList { kAppTitle + QStringLiteral("|2026-12 餐饮 已超月上限！") });
    // 500 - 100.01 = 399.99: the third expense was booked too, so the cap warns but does not block
    // the save.
    QCOMPARE(f.balance("现金"), QStringLiteral("399.99"));
    shot(w.get(), "expense");
}

// One transfer of 50 has to change both accounts, 500 to 450 and 100 to 150, and leave their sum
// at 600.
void TstRecordWindows::transferMovesTwoBalances()
{
    RecordFixture f;
    auto w = f.open<TransferWindow>();
    QVERIFY(clickEnabled(w.get(), "ButNew"));
    qobject_cast<LookupCombo*>(fieldByLabel(w.get(), QStringLiteral("原  账  户：")))->setText(QStringLiteral("现金"));
    qobject_cast<LookupCombo*>(fieldByLabel(w.get(), QStringLiteral("到账账户：")))->setText(QStringLiteral("银行卡"));
    QVERIFY(typeInto(w.get(), QStringLiteral("金        额："), QStringLiteral("50")));
    QVERIFY(clickEnabled(w.get(), "ButSave"));
    QCOMPARE(f.seams.messages, QStringList());
    QCOMPARE(f.balance("现金"), QStringLiteral("450"));
    QCOMPARE(f.balance("银行卡"), QStringLiteral("150"));
    // The remark field was left empty, so what is stored is only the route the save adds,
    // including the blank in front of it.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT Remark FROM ChangeT")), QStringList { " 现金->银行卡" });
    // A transfer is logged as two entries, the outgoing side first and the incoming side second.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT theType, theIn, theOut, AName FROM UList ORDER BY ID")),
             (QStringList { "转账|0|50|现金", "转账|50|0|银行卡" }));
    shot(w.get(), "transfer");
}

// Uses three rows of 10 dated so that each filter lets a different number through; the totals line
// then tells which filter is in force. The rows are inserted directly and never pass through a
// save, so 现金 stays at 500 until the deletion.
void TstRecordWindows::filtersAndTotals()
{
    RecordFixture f;
    for (const char* date : { "2026-12-01", "2026-11-30", "2025-01-05" })
        Database::exec(QStringLiteral("INSERT INTO InTable (IDate, IName, IMoney, AName, FName, BName, Remark) "
                                      "VALUES (?, '工资', 10, '现金', '小红', ?, '')"),
                       { QString::fromLatin1(date), kBook });
    f.db.state.D_I = true;
    auto w = f.open<IncomeWindow>();
    QCOMPARE(w->totalsText(), QStringLiteral("记账： 1 合计： 10.00")); // the month, by the display switch
    // Adds 2026-11-30 to the row of the month and still leaves out 2025-01-05.
    QVERIFY(triggerAction(w.get(), "L1"));
    QCOMPARE(w->totalsText(), QStringLiteral("记账： 2 合计： 20.00"));
    // Lifts the date limit, so all three rows count.
    QVERIFY(triggerAction(w.get(), "Q1"));
    QCOMPARE(w->totalsText(), QStringLiteral("记账： 3 合计： 30.00"));
    // The filter dialog: its date row starts ticked at one month back.
    whenModal("zqb::RecordFilterDialog", [](QWidget* dialog) {
        shot(dialog, "query");
        child<QPushButton>(dialog, "ButQuery")->click();
    });
    // The click does not return until the modal dialog closes, which is why the handler that
    // presses its button is set up beforehand. One month back from 2026-12-20 keeps 2026-12-01 and
    // 2026-11-30 and drops the row of 2025.
    QVERIFY(clickEnabled(w.get(), "ButQuery"));
    QCOMPARE(w->totalsText(), QStringLiteral("记账： 2 合计： 20.00"));
    // 全部删除 under 本月记账 deletes only what is listed.
    QVERIFY(triggerAction(w.get(), "D1"));
    f.seams.answers << true;
    QVERIFY(triggerAction(w.get(), "D2"));
    QVERIFY(triggerAction(w.get(), "Q1"));
    // Showing everything again proves that the two rows outside the month survived the deletion.
    QCOMPARE(w->totalsText(), QStringLiteral("记账： 2 合计： 20.00"));
    // Deleting the one listed income takes its 10 off the 500.
    QCOMPARE(f.balance("现金"), QStringLiteral("490"));
    QVERIFY(f.seams.clean());
}

// The two added accounts are chosen to collide: the disabled 建行 is the beginning of the enabled
// 建行卡. If filling the box by program narrowed the list as typing does, the edit could swap the
// account of the record without the user touching it.
void TstRecordWindows::narrowingFollowsTypingOnly()
{
    RecordFixture f;
    Database::exec(QStringLiteral("INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) "
                                  "VALUES ('建行', ?, 'JH', '停用', 0, '银行卡', '小红'), "
                                  "('建行卡', ?, 'JHK', '启用', 0, '银行卡', '小红')"),
                   { kBook, kBook });
    Database::exec(QStringLiteral("INSERT INTO InTable (IDate, IName, IMoney, AName, FName, BName, Remark) "
                                  "VALUES ('2026-12-01', '工资', 10, '建行', '小红', ?, '')"),
                   { kBook });
    auto w = f.open<IncomeWindow>();
    // 修改 fills the box with the disabled 建行 and leaves it so.
    QVERIFY(clickEnabled(w.get(), "ButEdit"));
    QCOMPARE(text(w.get(), QStringLiteral("账户名称：")), QStringLiteral("建行"));
    QVERIFY(clickEnabled(w.get(), "ButCancel"));
    // Typing an initial completes the one match.
    QVERIFY(clickEnabled(w.get(), "ButNew"));
    auto* box = qobject_cast<LookupCombo*>(fieldByLabel(w.get(), QStringLiteral("家庭成员：")));
    // A new record starts with 小红 already in the box, so without clearing it the x would be added
    // to that name.
    box->lineEdit()->clear();
    // The lower-case x has to match the stored code XH, so case does not matter.
    QTest::keyClicks(box->lineEdit(), QStringLiteral("x"));
    QCOMPARE(box->text(), QStringLiteral("小红"));
}

// The codes in play are WCJC, WF and the CY of 餐饮. "w" fits two of them and stays as typed,
// "wcjcx" fits none and stays too, while "WCJ" and "wcjc" leave only WCJC.
void TstRecordWindows::typingAWholeCodeKeepsTheMatch_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the whole code") << "wcjc" << "外出就餐";
    QTest::newRow("upper case, part of it") << "WCJ" << "外出就餐";
    QTest::newRow("a letter past the code") << "wcjcx" << "wcjcx";
    QTest::newRow("ambiguous initial") << "w" << "w";
}

// After "wc" the box shows 外出就餐, the one match; the further letters of the
// code narrow on instead of being appended to the name, so the save books
// the category the user meant and creates no "外出就餐jc".
void TstRecordWindows::typingAWholeCodeKeepsTheMatch()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    RecordFixture f;
    Database::exec(QStringLiteral("INSERT INTO OutD (OName, BName, thePY, theState, theCount, theMC) "
                                  "VALUES ('外出就餐', ?, 'WCJC', '启用', 0, 0), ('网费', ?, 'WF', '启用', 0, 0)"),
                   { kBook, kBook });
    // Taken before and after the save: an unchanged list of names proves that no new category was
    // created from the typed text.
    const QString names = QStringLiteral("SELECT OName FROM OutD ORDER BY ID");
    const QStringList before = f.db.rows(names);
    auto w = f.open<ExpenseWindow>();
    QVERIFY(clickEnabled(w.get(), "ButNew"));
    auto* box = qobject_cast<LookupCombo*>(fieldByLabel(w.get(), QStringLiteral("支出类别：")));
    QVERIFY(box);
    box->setFocus();
    // The keys arrive one at a time, so the j and the second c reach a box that already shows the
    // completed name.
    QTest::keyClicks(box->lineEdit(), keys);
    QCOMPARE(box->text(), shown);
    // The rows without a match are done here; only a completed name is carried on to the save.
    if (shown != QStringLiteral("外出就餐"))
        return;
    QVERIFY(typeInto(w.get(), QStringLiteral("金        额："), QStringLiteral("35")));
    QVERIFY(clickEnabled(w.get(), "ButSave"));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT OName, OMoney, AName FROM OutTable")), QStringList { "外出就餐|35|现金" });
    QCOMPARE(f.db.rows(names), before);
    QVERIFY(f.seams.clean());
}

// A limit of 0 is reached even in a book without income, so the reminder is due on the first show
// without any record being booked.
void TstRecordWindows::remindersOnFirstShowAndOverviewOnClose()
{
    RecordFixture f;
    Database::exec(QStringLiteral("INSERT INTO UWarn (theType, FName, WMoney, Remark, BName, theState) "
                                  "VALUES ('收入', '小红', 0, '看看', ?, '启用')"),
                   { kBook });
    QString caption;
    // Must be set up before the window opens, because the reminder comes with the first show. The
    // handler stores the caption and accepts the dialog, which ends its modal loop.
    whenModal("zqb::ThresholdReachedDialog", [&](QWidget* message) {
        caption = message->windowTitle();
        static_cast<QDialog*>(message)->accept();
    });
    auto w = f.open<IncomeWindow>();
    // Waits with the event loop running, since the reminder need not have appeared by the time
    // open() returns.
    QTRY_COMPARE(caption, QStringLiteral("小红 2026-12 收入 提醒"));
    w->close();
    // Closing the window has to refresh the overview exactly once.
    QCOMPARE(f.hooks.refreshed, 1);
}

// 1201 rows make two full pages of 500 and a third of 201, so reaching the end takes more than one
// further read.
void TstRecordWindows::aLongListComesInPages()
{
    RecordFixture f;
    {
        // One transaction spares 1201 separate commits, and the block ends it before the window
        // starts to read.
        Transaction transaction;
        for (int i = 0; i < 1201; ++i)
            Database::exec(QStringLiteral("INSERT INTO InTable (IDate, IName, IMoney, AName, FName, BName, Remark) "
                                          "VALUES ('2026-12-01', '工资', 1, '现金', '小红', ?, ?)"),
                           { kBook, QString::number(i) });
        transaction.commit();
    }
    auto w = f.open<IncomeWindow>();
    // One page is read; the totals count every row.
    QCOMPARE(w->grid()->rowCount(), 500);
    QCOMPARE(w->totalsText(), QStringLiteral("记账： 1201 合计： 1,201.00"));
    // All rows share one date, so the order among them comes from insertion: the remark 1200 was
    // written last and stands first.
    QCOMPARE(w->grid()->cell(QStringLiteral("备注")).toString(), QStringLiteral("1200")); // newest first
    // Going to the last record has to load all remaining pages first; stopping at the end of the
    // loaded ones would show row 500 as the last.
    QVERIFY(clickEnabled(w.get(), "NavLast"));
    QCOMPARE(w->grid()->rowCount(), 1201);
    QCOMPARE(w->grid()->cell(QStringLiteral("备注")).toString(), QStringLiteral("0"));
    // Deep in the list, an edit keeps its row after the reload.
    w->grid()->setCurrentRow(1100);
    // Row 1100 lies in the third page. After the save the list is read anew, and a first page
    // alone would not hold this record, so the reload has to go far enough to find it by its id.
    const qint64 id = w->grid()->currentId();
    QVERIFY(clickEnabled(w.get(), "ButEdit"));
    QVERIFY(typeInto(w.get(), QStringLiteral("金        额："), QStringLiteral("2")));
    QVERIFY(clickEnabled(w.get(), "ButSaveEdit"));
    QCOMPARE(w->grid()->currentId(), id);
    // 1200 rows of 1 and one of 2 give 1,202.00, while the count stays the same.
    QCOMPARE(w->totalsText(), QStringLiteral("记账： 1201 合计： 1,202.00"));
}

// With 700 rows the first page loads and 200 remain to be fetched. Renaming the table makes
// exactly that second read fail.
void TstRecordWindows::aPageThatCannotBeReadIsSaidNotHidden()
{
    RecordFixture f;
    {
        Transaction transaction;
        for (int i = 0; i < 700; ++i)
            Database::exec(QStringLiteral("INSERT INTO InTable (IDate, IName, IMoney, AName, FName, BName) "
                                          "VALUES ('2026-12-01', '工资', 1, '现金', '小红', ?)"),
                           { kBook });
        transaction.commit();
    }
    auto w = f.open<IncomeWindow>();
    QCOMPARE(w->grid()->rowCount(), 500);
    // The rest of the list can no longer be read: the user is told, the list
    // does not pass for whole.
    Database::exec(QStringLiteral("ALTER TABLE InTable RENAME TO InTableGone"));
    w->grid()->listModel()->fetchMore({});
    // The leading # tells this message from the caption|text form of the ones compared elsewhere.
    // The wait allows for a message that arrives only after fetchMore() has returned.
    QTRY_VERIFY(f.seams.lastMessage().startsWith(QLatin1Char('#')));
    QCOMPARE(w->grid()->rowCount(), 500);
    // Restored while the window is still alive, so whatever reads the table afterwards finds it
    // under its usual name.
    Database::exec(QStringLiteral("ALTER TABLE InTableGone RENAME TO InTable"));
}

// A save reads again only the lists it may have changed: a name typed for the
// first time is offered at once, and under the use-count order the category
// just used moves up.
void TstRecordWindows::listsFollowASaveInTheirOrder()
{
    RecordFixture f;
    Database::exec(QStringLiteral("INSERT INTO InD (IName, BName, thePY, theState, theCount) VALUES ('奖金', ?, 'JJ', '启用', 0)"),
                   { kBook });
    f.db.state.thePX = QStringLiteral("3"); // use count, highest first
    // The category was inserted directly into the database, past the lists held in memory, so they
    // have to be refilled by hand.
    f.context.dm->refillAll();
    // Both counts are 0 here and 工资 comes first; the order can only turn once a save has counted a
    // use.
    QCOMPARE(f.context.dm->lookup(PickKind::InType)->stringList(), (QStringList { QStringLiteral("工资"), QStringLiteral("奖金") }));
    auto w = f.open<IncomeWindow>();
    QVERIFY(clickEnabled(w.get(), "ButNew"));
    QVERIFY(typeInto(w.get(), QStringLiteral("收入类别："), QStringLiteral("奖金")));
    QVERIFY(typeInto(w.get(), QStringLiteral("金        额："), QStringLiteral("10")));
    QVERIFY(clickEnabled(w.get(), "ButSave"));
    // One use of 奖金 against none of 工资 puts it on top, without another refillAll().
    QCOMPARE(f.context.dm->lookup(PickKind::InType)->stringList(), (QStringList { QStringLiteral("奖金"), QStringLiteral("工资") }));

    QVERIFY(clickEnabled(w.get(), "ButNew"));
    // 小明 is not among the members of the book. The save takes the name as a new member without a
    // message, and the list offers it straight away.
    QVERIFY(typeInto(w.get(), QStringLiteral("家庭成员："), QStringLiteral("小明")));
    QVERIFY(typeInto(w.get(), QStringLiteral("金        额："), QStringLiteral("5")));
    QVERIFY(clickEnabled(w.get(), "ButSave"));
    QVERIFY(f.context.dm->lookup(PickKind::Family)->stringList().contains(QStringLiteral("小明")));
    QCOMPARE(f.seams.messages, QStringList());
}

// Supplies main() with a QApplication and runs the slots. As the class with Q_OBJECT lives in a
// source file, its moc output has to be included below it.
QTEST_MAIN(TstRecordWindows)
#include "tst_recordwindows.moc"
