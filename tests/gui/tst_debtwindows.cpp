// The debt and credit windows: a debt booked, repaid, its repayment undone
// and the debt deleted; increases and decreases on either kind; the write-off
// of a credit; the checks of the windows and of their step dialogs in order.
#include "ledger/ui/DebtWindows.h"
#include "ledger/ui/StepDialogs.h"
#include "ledger/ui/RepayDialog.h"
#include "ledger/ui/RepayRecordsDialog.h"
#include "store/ui/BookGrid.h"
#include "store/ui/LookupCombo.h"

#include "GuiTestBase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace zqb;
using namespace zqb::test;

namespace {

const QString kBook = QStringLiteral("我家账簿");

QString u8(const char* text)
{
    return QString::fromUtf8(text);
}
void shot(QWidget* widget, const char* name)
{
    saveShot(widget, QStringLiteral("debt-") + u8(name));
}

// A book with 500 in 现金 and 100 in 银行卡, one member and one counterparty. The two balances differ
// so that a step booked on the wrong account shows up.
struct DebtFixture : GuiFixture {
    DebtFixture()
    {
        db.openBook(kBook);
        for (const char* sql : {
                 "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) VALUES ('现金', ?, "
                 "'XJ', '启用', 500, '现金', '小红')",
                 "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) VALUES ('银行卡', ?, "
                 "'YHK', '启用', 100, '银行卡', '小红')",
                 "INSERT INTO SFamily (FName, BName, thePY) VALUES ('小红', ?, 'XH')",
                 "INSERT INTO PD (PName, BName, thePY, theState) VALUES ('张三', ?, 'ZS', '启用')",
             })
            Database::exec(u8(sql), { kBook });
        // The names set below are what a new record starts with: the first test saves a debt after
        // typing nothing but its amount.
        db.state.theJZPX = QStringLiteral("3");
        db.state.FName = QStringLiteral("小红");
        db.state.AName = QStringLiteral("现金");
        db.state.PName = QStringLiteral("张三");
        // A repayment undone is dated the day the program started.
        db.state.startDate = QStringLiteral("2026-12-01");
    }
    // A record of 1000 on 现金, stored as if booked earlier.
    void seed(const char* table, double repaid = 0)
    {
        // Any table name other than Borrow gets the column names of a credit.
        const bool debt = qstrcmp(table, "Borrow") == 0;
        // Writes the table directly, past the window: the account stays at 500 and UList stays
        // empty. Tests can therefore expect UList to hold only the lines of the step they take.
        Database::exec(QStringLiteral("INSERT INTO %1 (BName, %2, %3, %4, AName, FName, RMoney, Remark) "
                                      "VALUES (?, '2026-11-02', '张三', 1000, '现金', '小红', ?, '旧账')")
                           .arg(QLatin1String(table), debt ? u8("BDate") : u8("DDate"), debt ? u8("BPro") : u8("DPro"),
                               debt ? u8("BMoney") : u8("DMoney")),
            { kBook, repaid });
    }
    // Hands back the base type, so a test can choose the debt or the credit window in one
    // expression. The caller owns the window and must let it go before the fixture, whose context
    // it uses; declaring it after the fixture does that.
    template <class Window> std::unique_ptr<RecordWindow> open()
    {
        auto window = std::make_unique<Window>(context);
        showActive(window.get());
        return window;
    }
};

// The step dialogs show the record and the new step in two group boxes that can carry the same
// label, such as 金        额 for an investment. Searching one box only keeps the two fields apart.
QWidget* inGroup(QWidget* dialog, const char* group, const char* label)
{
    return fieldByLabel(child<QGroupBox>(dialog, group), u8(label));
}

QString textOf(QWidget* field) { return fieldText(field); }

// Replaces the whole content; with an empty text it just empties the field. A failed check leaves
// this helper only, not the test.
void type(QWidget* field, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(field);
    QVERIFY(edit);
    edit->clear();
    edit->insert(text);
}

} // namespace

class TstDebtWindows : public QObject {
    Q_OBJECT
private slots:
    // The windows here are shown on their own, so closing one could be closing the last, which
    // would ask the application to quit.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void debtBookedRepaidUndoneDeleted();
    void repaidInFullIsSettled();
    void increaseAndDecrease_data();
    void increaseAndDecrease();
    void investmentDecreaseWords();
    void badDebtZeroesTheCredit();
    void windowChecks_data();
    void windowChecks();
    void stepChecksInOrder_data();
    void stepChecksInOrder();
};

// Follows one debt through its life by the balance of 现金: 500 at the start, 1500 once the debt is
// booked, 1200 after repaying 300, 1500 when the repayment is undone, and 500 again when the debt
// is deleted.
void TstDebtWindows::debtBookedRepaidUndoneDeleted()
{
    DebtFixture f;
    auto w = f.open<DebtWindow>();
    QCOMPARE(w->windowTitle(), u8("债务"));
    for (const char* label :
        { "日        期：", "债  权  人：", "债务金额：", "账户名称：", "家庭成员：", "备        注：" })
        QVERIFY2(fieldByLabel(w.get(), u8(label)), label);
    QVERIFY(clickEnabled(w.get(), "ButNew"));
    // Filled in from the state the fixture set, not typed.
    QCOMPARE(textOf(fieldByLabel(w.get(), u8("债  权  人："))), u8("张三"));
    QVERIFY(typeInto(w.get(), u8("债务金额："), QStringLiteral("1000")));
    QVERIFY(clickEnabled(w.get(), "ButSave"));
    QCOMPARE(f.seams.messages, QStringList());
    QCOMPARE(f.balance("现金"), QStringLiteral("1500"));
    QCOMPARE(w->current(u8("已还金额")).toDouble(), 0.0);
    // Kept as text to match the BID column, which ties a repayment to its debt.
    const QString debtId = QString::number(w->currentId());

    // 还债 300: the dialog offers the outstanding amount and the debt's names.
    QStringList offered;
    // Set up before the command, since the dialog holds it until closed. What the dialog offers is
    // collected before typing, because 300 then replaces the offered 1000, and compared after the
    // dialog is gone.
    whenModal("zqb::RepayDialog", [&](QWidget* d) {
        checkLabelsNameFields(
            d, { u8("日        期："), u8("还债金额："), u8("账户名称："), u8("家庭成员："), u8("备        注：") });
        offered << d->windowTitle() << child<QPushButton>(d, "ButSave")->text()
                << textOf(fieldByLabel(d, u8("还债金额："))) << textOf(fieldByLabel(d, u8("账户名称：")))
                << textOf(fieldByLabel(d, u8("家庭成员：")));
        shot(d, "repay");
        typeInto(d, u8("还债金额："), QStringLiteral("300"));
        typeInto(d, u8("备        注："), u8("先还一部分"));
        QTest::mouseClick(child<QPushButton>(d, "ButSave"), Qt::LeftButton);
    });
    QVERIFY(triggerAction(w.get(), "R1"));
    QCOMPARE(offered, (QStringList { u8("还债"), u8("还债"), u8("1000"), u8("现金"), u8("小红") }));
    QCOMPARE(f.balance("现金"), QStringLiteral("1200"));
    // The amount column holds what is still owed, not what was borrowed: 1000 - 300 = 700. The
    // original figure is this plus the repaid column.
    QCOMPARE(w->current(u8("债务金额")).toDouble(), 700.0);
    QCOMPARE(w->current(u8("已还金额")).toDouble(), 300.0);
    QCOMPARE(w->totalsText(), u8("记账： 1 合计： 700.00"));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT BID, RDate, RMoney, AName, BName FROM BorrowR")),
        QStringList { debtId + u8("|2026-12-20|300|现金|我家账簿") });
    // The repayment goes out of the account, so 300 stands in theOut, followed by the new balance
    // 1200.
    const QString repaymentLine = u8("2026-12-20|还债|先还一部分|0|300|现金|1200|BorrowR|新增");
    QCOMPARE(f.db.rows(QStringLiteral("SELECT theDate, theType, Remark, theIn, theOut, AName, AMoney, theT, theE "
                                      "FROM UList ORDER BY ID DESC LIMIT 1")),
        QStringList { repaymentLine });
    shot(w.get(), "window");

    // A debt with a repaid amount stays, refused before any question.
    f.seams.messages.clear();
    QVERIFY(clickEnabled(w.get(), "ButDelete"));
    // Exactly one entry, and it is the refusal: no question was put, so no answer had to be
    // queued.
    QCOMPARE(f.seams.messages,
        QStringList { kAppTitle + u8("|该债务有 已还金额，不能删除；如要删除，请先删除 还债记录。") });
    QCOMPARE(f.balance("现金"), QStringLiteral("1200"));

    // The repayments list undoes the repayment, dated the start-up date.
    int listed = -1, after = -1;
    QString caption;
    whenModal("zqb::RepayRecordsDialog", [&](QWidget* d) {
        // The cast relies on the handler being set up for this class name only.
        auto* v = static_cast<RepayRecordsDialog*>(d);
        caption = v->windowTitle();
        listed = v->grid()->rowCount();
        shot(d, "repayments");
        // Queued just before the delete command, which asks for confirmation.
        f.seams.answers << true;
        triggerAction(d, "D1");
        after = v->grid()->rowCount();
        // Closes the list, so that the V1 command below can return.
        v->reject();
    });
    QVERIFY(triggerAction(w.get(), "V1"));
    QCOMPARE(caption, u8("还债记录"));
    QCOMPARE(listed, 1);
    QCOMPARE(after, 0);
    QCOMPARE(f.balance("现金"), QStringLiteral("1500"));
    QCOMPARE(w->current(u8("债务金额")).toDouble(), 1000.0);
    QCOMPARE(w->current(u8("已还金额")).toDouble(), 0.0);
    // Undoing does not remove the journal's earlier line but adds an opposite one: 300 in, marked
    // 删除, with the balance back at 1500. Its date is the start date, which the fixture keeps
    // different from the booking day so that the two can be told apart.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT theDate, theType, Remark, theIn, theOut, AMoney, theT, theE "
                                      "FROM UList ORDER BY ID DESC LIMIT 1")),
        QStringList { u8("2026-12-01|还债|还债 删除|300|0|1500|BorrowR|删除") });

    // Now it can go.
    f.seams.messages.clear();
    f.seams.answers << true;
    QVERIFY(clickEnabled(w.get(), "ButDelete"));
    QCOMPARE(f.seams.messages, QStringList { u8("?删除|确认要删除吗？该删除将不可恢复！") });
    // Deleting the debt takes the borrowed 1000 out of the account again: 1500 - 1000 = 500.
    QCOMPARE(f.balance("现金"), QStringLiteral("500"));
    QCOMPARE(w->totalsText(), u8("记账： 0 合计： 0.00"));
    QVERIFY(f.seams.clean());
}

void TstDebtWindows::repaidInFullIsSettled()
{
    DebtFixture f;
    // The credit goes straight into the table, so 现金 still has its 500 when the collection starts.
    f.seed("Debt");
    // Must be set before the window opens, as its first list is already expected to be filtered.
    f.db.state.D_D = true; // 只显示未收债权
    auto w = f.open<CreditWindow>();
    QCOMPARE(w->totalsText(), u8("记账： 1 合计： 1,000.00"));
    whenModal("zqb::RepayDialog", [](QWidget* d) {
        shot(d, "collect");
        QTest::mouseClick(child<QPushButton>(d, "ButSave"), Qt::LeftButton); // the whole amount, as offered
    });
    QVERIFY(triggerAction(w.get(), "R1"));
    QCOMPARE(f.balance("现金"), QStringLiteral("1500")); // a collection raises the account
    // Nothing is outstanding any more, so the record drops out of the uncollected list at once,
    // without a new query.
    QCOMPARE(w->totalsText(), u8("记账： 0 合计： 0.00"));
    QVERIFY(triggerAction(w.get(), "L1"));
    // The same record under the filter for collected credits: one row whose outstanding amount is
    // zero, hence a count of 1 with a total of 0.00.
    QCOMPARE(w->totalsText(), u8("记账： 1 合计： 0.00"));
    QCOMPARE(w->current(u8("已收金额")).toDouble(), 1000.0);
    shot(w.get(), "credit-window");
    // Nothing left to collect: the command opens no dialog.
    QVERIFY(triggerAction(w.get(), "R1"));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // A single line: the seeded credit wrote none, and the second R1 command added nothing.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT theType, theIn, theOut, theT FROM UList")),
        QStringList { u8("收债|1000|0|DebtR") });
    QVERIFY(f.seams.clean());
}

// Each row takes one step on a record of 1000 booked on 现金 and gives the balances, the outstanding
// amount, the journal line and the stored change that must follow.
void TstDebtWindows::increaseAndDecrease_data()
{
    QTest::addColumn<bool>("debt");
    QTest::addColumn<bool>("increase");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("balances"); // 现金|银行卡 after
    QTest::addColumn<double>("outstanding");
    QTest::addColumn<QString>("line"); // theType|theIn|theOut|AName|theT
    QTest::addColumn<QString>("change"); // theMoney|AName|BName
    // More debt brings money in, here on an account other than the record's own: 银行卡 goes from 100
    // to 600 and the debt from 1000 to 1500.
    QTest::newRow("debt increase elsewhere") << true << true << "500"
                                             << "银行卡"
                                             << "增加债务金额"
                                             << "500|600" << 1500.0 << "增加债务|500|0|银行卡|BList"
                                             << "500|银行卡|我家账簿";
    // Neither side stops at zero: the debt becomes 1000 - 2000 = -1000 and the account 500 - 2000
    // = -1500. A decrease is stored with a minus sign, though the journal shows a plain 2000 in
    // theOut.
    QTest::newRow("debt decrease beyond") << true << false << "2000"
                                          << "现金"
                                          << "减少债务金额"
                                          << "-1500|100" << -1000.0 << "减少债务|0|2000|现金|BList"
                                          << "-2000|现金|我家账簿";
    // Lending more takes money out: 500 - 200 = 300, while the credit grows to 1200.
    QTest::newRow("credit increase") << false << true << "200"
                                     << "现金"
                                     << "增加债权金额"
                                     << "300|100" << 1200.0 << "增加债权|0|200|现金|DList"
                                     << "200|现金|我家账簿";
    // A smaller credit returns money to the chosen account: 100 + 300 = 400, leaving 700
    // outstanding.
    QTest::newRow("credit decrease") << false << false << "300"
                                     << "银行卡"
                                     << "减少债权金额"
                                     << "500|400" << 700.0 << "减少债权|300|0|银行卡|DList"
                                     << "-300|银行卡|我家账簿";
}

void TstDebtWindows::increaseAndDecrease()
{
    QFETCH(bool, debt);
    QFETCH(bool, increase);
    QFETCH(QString, amount);
    QFETCH(QString, account);
    QFETCH(QString, caption);
    QFETCH(QString, balances);
    QFETCH(double, outstanding);
    QFETCH(QString, line);
    QFETCH(QString, change);
    DebtFixture f;
    f.seed(debt ? "Borrow" : "Debt");
    auto w = debt ? f.open<DebtWindow>() : f.open<CreditWindow>();
    QStringList seen;
    // The values are gathered before anything is changed, so they show what the dialog offers by
    // itself: the outstanding 1000 and the record's own account.
    whenModal("zqb::ChangeAmountDialog", [&](QWidget* d) {
        seen << d->windowTitle() << child<QGroupBox>(d, "GroupStep")->title()
             << textOf(inGroup(d, "GroupRecord", debt ? "债务金额：" : "债权金额："))
             << textOf(inGroup(d, "GroupStep", "账户名称："));
        // The date label changes with the direction, so finding it shows that the dialog was
        // opened for the right step.
        QVERIFY(inGroup(d, "GroupStep", increase ? "增加日期：" : "减少日期："));
        checkLabelsNameFields(d, { u8("金        额："), u8("账户名称："), u8("家庭成员："), u8("备        注：") });
        shot(d, debt ? (increase ? "increase" : "decrease") : (increase ? "credit-increase" : "credit-decrease"));
        type(inGroup(d, "GroupStep", "金        额："), amount);
        // Set even where it equals the offered account, so all rows take the same path.
        qobject_cast<LookupCombo*>(inGroup(d, "GroupStep", "账户名称："))->setText(account);
        QTest::mouseClick(child<QPushButton>(d, "ButSave"), Qt::LeftButton);
    });
    // An increase has a different action name in each window, N3 for debts and Z1 for credits; a
    // decrease is J1 in both.
    QVERIFY(triggerAction(w.get(), increase ? (debt ? "N3" : "Z1") : "J1"));
    QCOMPARE(seen, (QStringList { caption, caption, u8("1000"), u8("现金") }));
    QCOMPARE(f.balance("现金") + u'|' + f.balance("银行卡"), balances);
    QCOMPARE(w->current(debt ? u8("债务金额") : u8("债权金额")).toDouble(), outstanding);
    // These steps move the outstanding amount only and must not count as a repayment or a
    // collection.
    QCOMPARE(w->current(debt ? u8("已还金额") : u8("已收金额")).toDouble(), 0.0);
    QCOMPARE(f.db.rows(QStringLiteral("SELECT theType, theIn, theOut, AName, theT FROM UList")), QStringList { line });
    QCOMPARE(f.db.rows(QStringLiteral("SELECT theMoney, AName, BName FROM %1").arg(debt ? u8("BList") : u8("DList"))),
        QStringList { change });

    // The list of changes shows it.
    int rows = -1;
    whenModal("zqb::AmountChangesDialog", [&](QWidget* d) {
        // Reuses the variable of the expected caption, which is no longer needed once the first
        // dialog has been checked.
        caption = d->windowTitle();
        rows = child<BookGrid>(d, "DBGrid1")->rowCount();
        shot(d, debt ? "changes" : "credit-changes");
        static_cast<QDialog*>(d)->reject();
    });
    // Runs the handler above, which closes the list again; rows stays at -1 if no dialog came up.
    QVERIFY(triggerAction(w.get(), "B1"));
    QCOMPARE(caption, debt ? u8("增减债务记录") : u8("增减债权记录"));
    QCOMPARE(rows, 1);
    QVERIFY(f.seams.clean());
}

// The same dialog told an investment: its own words, the remark trimmed.
void TstDebtWindows::investmentDecreaseWords()
{
    DebtFixture f;
    Database::exec(QStringLiteral("INSERT INTO TTable (BName, TDate, TName, TMoney, AName, FName, Remark) "
                                  "VALUES (?, '2026-11-02', '基金', 1000, '现金', '小红', '')"),
        { kBook });
    // The table holds just this one record, so the query needs no condition.
    const qint64 id = Database::scalar(QStringLiteral("SELECT ID FROM TTable")).toLongLong();
    // Built directly, without a record window around it; the final false asks for a decrease, as
    // the title shows.
    ChangeAmountDialog d(f.context, investmentKind(), id, false);
    QCOMPARE(d.windowTitle(), u8("减少投资金额"));
    QCOMPARE(child<QGroupBox>(&d, "GroupRecord")->title(), u8("基本信息"));
    QCOMPARE(textOf(inGroup(&d, "GroupRecord", "投资类别：")), u8("基金"));
    QCOMPARE(textOf(inGroup(&d, "GroupRecord", "金        额：")), u8("1000"));
    QVERIFY(inGroup(&d, "GroupRecord", "投资日期："));
    type(inGroup(&d, "GroupStep", "金        额："), QStringLiteral("400"));
    // The blanks around the word must be gone in the stored remark.
    type(inGroup(&d, "GroupStep", "备        注："), u8(" 卖出 "));
    // The dialog is never shown, so the button is pressed by call rather than by a mouse event.
    child<QPushButton>(&d, "ButSave")->click();
    QCOMPARE(f.seams.messages, QStringList());
    // There is no exec() whose return value could be checked, so the outcome is read from the
    // dialog.
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // Taking money out of the investment puts it on the account: 500 + 400 = 900, and 1000 - 400 =
    // 600 stays invested.
    QCOMPARE(f.balance("现金"), QStringLiteral("900"));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT theMoney, Remark, BName FROM TList")),
        QStringList { u8("-400|卖出|我家账簿") });
    QCOMPARE(f.db.rows(QStringLiteral("SELECT TMoney FROM TTable")), QStringList { u8("600") });
}

void TstDebtWindows::badDebtZeroesTheCredit()
{
    DebtFixture f;
    // 1000 still outstanding with 200 already collected, so the test can tell the part written off
    // from the part that must stay.
    f.seed("Debt", 200);
    f.db.state.D_D = true;
    auto w = f.open<CreditWindow>();
    // The steps, the filters, then the write-off; no 全部删除 here.
    QStringList menu;
    // Separators are written as "-", so the comparison fixes the grouping as well as the order of
    // the commands.
    for (QAction* item : child<QMenu>(w.get(), "PopupMenu1")->actions())
        menu << (item->isSeparator() ? u8("-") : item->text());
    QCOMPARE(menu,
        (QStringList { u8("收债 &R"), u8("收债记录 &V"), u8("-"), u8("增加债权金额 &Z"), u8("减少债权金额 &J"),
            u8("增减债权记录 &B"), u8("-"), u8("未收债权 &D"), u8("已收债权 &L"), u8("全部债权 &A"), u8("-"),
            u8("坏账 &H") }));
    QStringList filterWords;
    whenModal("zqb::RecordFilterDialog", [&](QWidget* d) {
        filterWords << d->windowTitle();
        // The boxes are compared in the order they are found, so the list pins their order too.
        for (QCheckBox* box : d->findChildren<QCheckBox*>())
            filterWords << box->text();
        shot(d, "query");
        static_cast<QDialog*>(d)->reject();
    });
    QVERIFY(clickEnabled(w.get(), "ButQuery"));
    QCOMPARE(filterWords,
        (QStringList {
            u8("债权查询"), u8("借债日期"), u8("债  务  人"), u8("账户名称"), u8("家庭成员"), u8("备        注") }));
    // Answering no first shows that the command changes nothing until it is confirmed.
    f.seams.answers << false;
    QVERIFY(triggerAction(w.get(), "N4"));
    QCOMPARE(w->totalsText(), u8("记账： 1 合计： 1,000.00"));
    f.seams.answers << true;
    QVERIFY(triggerAction(w.get(), "N4"));
    // The messages were not cleared between the two tries, so the same question stands here twice.
    QCOMPARE(f.seams.messages, QStringList(2, u8("?删除|确认该债权为坏账吗？该操作将不可恢复！")));
    // With nothing outstanding, the credit leaves the list of uncollected ones.
    QCOMPARE(w->totalsText(), u8("记账： 0 合计： 0.00"));
    // Only the outstanding amount goes to zero; the 200 already collected stays on record.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT DMoney, RMoney FROM Debt")), QStringList { u8("0|200") });
    // No money moves in a write-off: the account keeps its 500 and the journal gets no line.
    QCOMPARE(f.balance("现金"), QStringLiteral("500"));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT COUNT(*) FROM UList")), QStringList { u8("0") });
    QVERIFY(f.seams.clean());
}

// The test empties the amount in every row. The rows with a missing party therefore also prove
// that the party is checked before the amount.
void TstDebtWindows::windowChecks_data()
{
    QTest::addColumn<bool>("debt");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("party"); // typed into the counterparty box
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // A single blank counts as no name.
    QTest::newRow("debt: creditor") << true << false << " "
                                    << "债权人 不能为空！请重新录入！"
                                    << "债  权  人：";
    QTest::newRow("debt: amount on new") << true << false << "张三"
                                         << "金额 不能为空！请重新录入！"
                                         << "债务金额：";
    // Saving a change names the amount in full, 债务金额, where a new record says just 金额.
    QTest::newRow("debt: amount on edit") << true << true << "张三"
                                          << "债务金额 不能为空！请重新录入！"
                                          << "债务金额：";
    QTest::newRow("credit: debtor") << false << false << ""
                                    << "债务人 不能为空！请重新录入！"
                                    << "债  务  人：";
    QTest::newRow("credit: amount on edit") << false << true << "张三"
                                            << "债权金额 不能为空！请重新录入！"
                                            << "债权金额：";
}

void TstDebtWindows::windowChecks()
{
    QFETCH(bool, debt);
    QFETCH(bool, edit);
    QFETCH(QString, party);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    DebtFixture f;
    // Editing needs a record to work on; the rows for a new record simply leave it alone.
    f.seed(debt ? "Borrow" : "Debt");
    auto w = debt ? f.open<DebtWindow>() : f.open<CreditWindow>();
    QVERIFY(clickEnabled(w.get(), edit ? "ButEdit" : "ButNew"));
    qobject_cast<LookupCombo*>(w->input(Field::Counterparty))->setEditText(party);
    type(w->input(Field::Amount), QString());
    // New and changed records are saved by different buttons.
    QVERIFY(clickEnabled(w.get(), edit ? "ButSaveEdit" : "ButSave"));
    QCOMPARE(f.seams.messages, QStringList { kAppTitle + u'|' + message });
    QCOMPARE(f.db.rows(QStringLiteral("SELECT COUNT(*) FROM UList")), QStringList { u8("0") });
    QWidget* expected = fieldByLabel(w.get(), focus);
    // The labelled field may be a compound one such as a combo box, where the focus sits on an
    // inner widget.
    QVERIFY2(expected->hasFocus() || expected->isAncestorOf(QApplication::focusWidget()), qPrintable(focus));
}

// Where a row leaves later fields wrong as well, the message tells which check comes first.
// Repaying goes through empty, not a number, too much, not above zero, account, member; changing
// an amount starts with the account.
void TstDebtWindows::stepChecksInOrder_data()
{
    QTest::addColumn<int>("dialog"); // 0 还债, 1 收债, 2 增加债务金额
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("noAccount");
    QTest::addColumn<bool>("noMember");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // object name
    QTest::newRow("repay: empty") << 0 << "" << true << true << "还债金额 不能为空！"
                                  << "EditMoney";
    QTest::newRow("repay: not a number") << 0 << "1.2.3" << true << true << "还债金额 必须是数字！"
                                         << "EditMoney";
    // One hundredth above the outstanding 1000, so the limit is tested right at its edge.
    QTest::newRow("repay: too much") << 0 << "1000.01" << true << true << "还债金额 不能大于债务金额！"
                                     << "EditMoney";
    QTest::newRow("repay: zero") << 0 << "0.00" << true << true << "还债金额 不能小于或等于零！"
                                 << "EditMoney";
    QTest::newRow("repay: account") << 0 << "5" << true << true << "请选择 帐户名称！"
                                    << "ComAccount";
    QTest::newRow("repay: member") << 0 << "5" << false << true << "请选择 家庭成员！"
                                   << "ComFamily";
    QTest::newRow("collect: too much") << 1 << "1001" << false << false << "收债金额 不能大于债权金额！"
                                       << "EditMoney";
    QTest::newRow("collect: account") << 1 << "5" << true << false << "请选择 账户名称！"
                                      << "ComAccount";
    // The amount is empty too, yet the account is named: this dialog checks in another order than
    // the repayment.
    QTest::newRow("change: account first") << 2 << "" << true << true << "账户名称 不能为空！请选择 账户名称！"
                                           << "ComAccount";
    QTest::newRow("change: amount") << 2 << "" << false << true << "金额 不能为空！请录入 金额！"
                                    << "EditMoney";
    // A lone point is not empty, but it is no number either.
    QTest::newRow("change: not a number") << 2 << "." << false << true << "金额 必须是数字！"
                                          << "EditMoney";
    QTest::newRow("change: member") << 2 << "5" << false << true << "家庭成员 不能为空！请选择 家庭成员！"
                                    << "ComFamily";
}

void TstDebtWindows::stepChecksInOrder()
{
    QFETCH(int, dialog);
    QFETCH(QString, amount);
    QFETCH(bool, noAccount);
    QFETCH(bool, noMember);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    DebtFixture f;
    // Only the collection works on a credit; the other two dialogs are opened from the debt
    // window.
    f.seed(dialog == 1 ? "Debt" : "Borrow");
    auto w = dialog == 1 ? f.open<CreditWindow>() : f.open<DebtWindow>();
    QString focused;
    bool stayed = false;
    // No class name is given, because the dialog that opens depends on the row.
    whenModal(nullptr, [&](QWidget* d) {
        type(child<QLineEdit>(d, "EditMoney"), amount);
        // The dialog starts with the record's account and member filled in, so a missing one has
        // to be made by clearing the box.
        if (noAccount)
            child<LookupCombo>(d, "ComAccount")->clearText();
        if (noMember)
            child<LookupCombo>(d, "ComFamily")->clearText();
        QTest::mouseClick(child<QPushButton>(d, "ButSave"), Qt::LeftButton);
        // Visibility and focus are read before reject(), which hides the dialog and would spoil
        // both.
        stayed = d->isVisible();
        focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
        static_cast<QDialog*>(d)->reject();
    });
    QVERIFY(triggerAction(w.get(), dialog == 2 ? "N3" : "R1"));
    // One message only: checking stops at the first fault.
    QCOMPARE(f.seams.messages, QStringList { kAppTitle + u'|' + message });
    QVERIFY(stayed);
    QCOMPARE(focused, focus);
    // A refused step must leave no trace: no journal line, 现金 still at 500 and the full 1000
    // outstanding.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT COUNT(*) FROM UList")), QStringList { u8("0") });
    QCOMPARE(f.balance("现金"), QStringLiteral("500"));
    QCOMPARE(w->current(dialog == 1 ? u8("债权金额") : u8("债务金额")).toDouble(), 1000.0);
}

QTEST_MAIN(TstDebtWindows)
#include "tst_debtwindows.moc"
