/*
 * Drives the making of an account book through its real dialogs, from the first dialog over the
 * member and account steps to the login, and also the copy dialog and the shared lookup boxes.
 * Each test builds its own GuiFixture and judges the result by recorded messages, keyboard focus
 * and database rows. Tests that start later in the wizard call makeBook() first, because the steps
 * work on the current book. Where one modal window leads to another, the handler for the next is
 * registered inside the current handler, before the click that opens it. A watchdog timer closes
 * windows that a failed check leaves open.
 */
#include "books/NewBook.h"
#include "books/PasswordVerifier.h"
#include "books/Wizard.h"
#include "books/ui/WizardAccountsStep.h"
#include "books/ui/NewBookDialog.h"
#include "books/ui/NewBookCopyDialog.h"
#include "books/ui/WizardMembersStep.h"
#include "books/ui/OpenBookDialog.h"
#include "store/ui/LookupCombo.h"

#include "GuiTestBase.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace zqb;
using namespace zqb::test;

namespace {

const QString kBook = QStringLiteral("我家账簿");
const QString kPrefix = kAppTitle + u'|';

// QVERIFY2 returns from this helper alone: on a failure the test is marked as failed, yet the
// caller carries on with its next line. The same holds for setText() and pick(). Looking up
// QAbstractButton lets one helper serve any kind of button.
void click(QWidget* root, const char* name)
{
    auto* button = child<QAbstractButton>(root, name);
    QVERIFY2(button, name);
    QVERIFY2(button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Sets the text directly, past any validator, which lets a test hand over input that could not be
// typed. Tests that care about real typing use QTest::keyClicks instead.
void setText(QWidget* root, const char* name, const QString& text)
{
    auto* edit = child<QLineEdit>(root, name);
    QVERIFY2(edit, name);
    edit->setText(text);
}

// An empty text that is not in the list gives index -1, which leaves the box with nothing picked;
// the refusal tests use this for a missing choice. Any other text that is not found fails the
// check.
void pick(QWidget* root, const char* name, const QString& text)
{
    auto* box = child<QComboBox>(root, name);
    QVERIFY2(box, name);
    const int index = box->findText(text);
    QVERIFY2(index >= 0 || text.isEmpty(), qPrintable(text));
    box->setCurrentIndex(index);
}

// Asks the window for its own focus widget rather than the application, so the answer does not
// depend on the window being the active one on the desktop. Gives an empty string when nothing has
// the focus.
QString focusName(QWidget* window)
{
    QWidget* focus = window->focusWidget();
    // A combo box's own line edit or a date edit's inner box counts as the box.
    while (focus && focus->objectName().isEmpty())
        focus = focus->parentWidget();
    return focus ? focus->objectName() : QString();
}

// A table name cannot be bound as a parameter, so it is put into the statement; pass fixed names.
// The count covers the rows of all books, not just the current one.
int rowsOf(const QString& table)
{
    return Database::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
}

// A failed check inside a modal step must not leave the chain waiting: the
// watchdog of each test closes what is still open.
void closeOpenModals()
{
    // Asks again after each close, because shutting one modal window can uncover another beneath
    // it. Processing events in between lets the close take effect first.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        qWarning("closing a modal window left open: %s", modal->metaObject()->className());
        modal->close();
        QApplication::processEvents();
    }
}

// A book made by the first dialog, current for the wizard steps.
void makeBook(GuiFixture& f)
{
    // Only the name is given; the other fields keep the defaults of WizardBookInput, so the book
    // has no password set here.
    WizardBookInput input;
    input.name = kBook;
    // createBook() gives a result that counts as true when it refuses, hence the negation. The
    // saveWizardMember() and saveWizardAccount() calls below are read the same way.
    QVERIFY(!createBook(input, f.db.state));
}

} // namespace

// The timer belongs to the test object and is shared by its tests. QTest calls init() and
// cleanup() around every test function and every data row, so each starts with a full time
// allowance.
class TstNewBook : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The timer can fire while a dialog is in exec(), since the dialog's own event loop
        // delivers timer events. It fires once per start.
        m_watchdog.setSingleShot(true);
        connect(&m_watchdog, &QTimer::timeout, this, closeOpenModals);
    }
    // 20000 milliseconds, restarted for each data row.
    void init() { m_watchdog.start(20000); }
    void cleanup() { m_watchdog.stop(); }
    void fullWizardEndsInTheLogin();
    void newBookProposalAndCount();
    void newBookRefusals_data();
    void newBookRefusals();
    void memberRefusals_data();
    void memberRefusals();
    void memberStepButtons();
    void accountRefusals_data();
    void accountRefusals();
    void accountDeleteAsksFirst();
    void copyDialogRefusesThenCreates();
    void lookupBoxesShareTheirList();

private:
    QTimer m_watchdog;
};

// Goes from an empty database to an opened book in one chain. The nesting of the handlers mirrors
// the order of the windows, and the final checks run after exec() has returned and the chain has
// ended.
void TstNewBook::fullWizardEndsInTheLogin()
{
    GuiFixture f;
    f.context.install.webHost.clear();
    // Set by the innermost handler. If a window of the chain did not appear, the checks inside its
    // handler would not run at all; this flag turns that into a failure.
    bool reachedLogin = false;

    NewBookDialog dialog(f.context);
    whenModal("zqb::NewBookDialog", [&](QWidget* book) {
        setText(book, "EditName", kBook);
        setText(book, "EditPass", QStringLiteral("pw12"));
        setText(book, "EditPass2", QStringLiteral("pw12"));
        // Registered before ButNext is clicked at the end of this handler, since that click brings
        // up the members step.
        whenModal("zqb::WizardMembersStep", [&](QWidget* members) {
            click(members, "ButNew");
            setText(members, "EditName", QStringLiteral("爸爸"));
            setText(members, "EditGX", QStringLiteral("父亲"));
            click(members, "ButSave");
            QCOMPARE(child<QTableView>(members, "Grid")->model()->rowCount(), 1);
            whenModal("zqb::WizardAccountsStep", [&](QWidget* accounts) {
                click(accounts, "ButNew");
                QCOMPARE(child<QLineEdit>(accounts, "EditMoney")->text(), QStringLiteral("0"));
                pick(accounts, "CBType", QStringLiteral("现金"));
                pick(accounts, "CBFamily", QStringLiteral("爸爸"));
                setText(accounts, "EditName", QStringLiteral("我的现金"));
                auto* money = child<QLineEdit>(accounts, "EditMoney");
                // The box opens with 0, so it is emptied before typing. The digits go in as key
                // presses, and 150 must then turn up in both SAccount and UList below.
                money->clear();
                QTest::keyClicks(money, QStringLiteral("150"));
                click(accounts, "ButSave");
                whenModal("zqb::OpenBookDialog", [&](QWidget* login) {
                    reachedLogin = true;
                    // The book just made is picked; nothing is remembered yet.
                    QCOMPARE(child<QComboBox>(login, "CBBook")->currentText(), kBook);
                    QVERIFY(!child<QCheckBox>(login, "CheckRememberBook")->isChecked());
                    // Must match the password given in the first dialog, or the book would not
                    // open.
                    QTest::keyClicks(child<QLineEdit>(login, "EditPass"), QStringLiteral("pw12"));
                    click(login, "ButOpen");
                });
                click(accounts, "ButFinish");
            });
            click(members, "ButNext");
        });
        click(book, "ButNext");
    });
    dialog.exec();

    QVERIFY(reachedLogin);
    QCOMPARE(f.seams.messages, QStringList());
    // The hook ran once: the login opened the book a single time.
    QCOMPARE(f.hooks.opened, 1);
    QCOMPARE(f.db.state.bookName, kBook);
    QCOMPARE(f.db.state.thePX, QStringLiteral("5"));
    QVERIFY(f.db.state.TX_M);
    // The default lists were left ticked in the first dialog, so the new book starts with their 14
    // income categories, 50 expense categories and 9 rows in TD.
    QCOMPARE(rowsOf(QStringLiteral("InD")), 14);
    QCOMPARE(rowsOf(QStringLiteral("OutD")), 50);
    QCOMPARE(rowsOf(QStringLiteral("TD")), 9);
    // No birthday was entered, so the row holds 1980-01-01, the date the member step proposes.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT FName, theGX, BirDate, BName FROM SFamily")),
        QStringList { QStringLiteral("爸爸|父亲|1980-01-01|我家账簿") });
    QCOMPARE(f.db.rows(QStringLiteral("SELECT theType, FName, AName, AMoney, theState FROM SAccount")),
        QStringList { QStringLiteral("现金|爸爸|我的现金|150|启用") });
    // Saving the account also writes an opening line: 150 in, 0 out and a balance of 150, tied to
    // SAccount.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT theDate, theType, theIn, theOut, AName, AMoney, theT, theE FROM UList")),
        QStringList { QStringLiteral("2026-12-20|开户|150|0|我的现金|150|SAccount|新增") });
    // The stored value goes through checkPassword() instead of being compared as text, so the test
    // does not depend on how the verifier is written.
    const QString verifier = f.db.rows(QStringLiteral("SELECT BPass FROM SBook")).value(0);
    QCOMPARE(checkPassword(verifier, QStringLiteral("pw12")), PasswordCheck::Right);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// The first dialog lives in an inner block, so it is gone before a book is added and the second
// dialog works out its proposal. The plain name is free at first; once taken, the proposal becomes
// 我家账簿1.
void TstNewBook::newBookProposalAndCount()
{
    GuiFixture f;
    {
        NewBookDialog dialog(f.context);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("新建账簿"));
        QCOMPARE(child<QLabel>(&dialog, "LabelCount")->text(), QStringLiteral("目前账簿数：0"));
        QCOMPARE(child<QLineEdit>(&dialog, "EditName")->text(), QStringLiteral("我家账簿"));
        for (const char* name : { "CheckDefaultIn", "CheckDefaultOut", "CheckDefaultT" })
            QVERIFY2(child<QCheckBox>(&dialog, name)->isChecked(), name);
        QVERIFY(child<QPushButton>(&dialog, "ButNext")->isDefault());
        // "取消" creates nothing.
        dialog.show();
        click(&dialog, "ButCancel");
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(rowsOf(QStringLiteral("SBook")), 0);
    }
    f.db.openBook(kBook);
    NewBookDialog second(f.context);
    QCOMPARE(child<QLineEdit>(&second, "EditName")->text(), QStringLiteral("我家账簿1"));
}

void TstNewBook::newBookRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // The name is empty here as well, yet the password message is expected: the passwords are
    // compared before the name is looked at.
    QTest::newRow("passwords differ") << QString() << "a"
                                      << "b"
                                      << "新密码与确认密码不一致！"
                                      << "EditPass";
    // Two empty passwords are equal, so this row gets past the password check and reaches the one
    // for the name.
    QTest::newRow("empty name") << QString() << ""
                                << ""
                                << "账簿名称 不能为空！"
                                << "EditName";
    // The test body creates 老账簿 beforehand, which makes this name a duplicate.
    QTest::newRow("duplicate") << "老账簿"
                               << ""
                               << ""
                               << "账簿名称 重复，请重新录入！"
                               << "EditName";
}

// A refusal must show one message, put the focus on the field to correct, keep the dialog open and
// store nothing. The count of 1 is the book made at the start.
void TstNewBook::newBookRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    GuiFixture f;
    f.db.openBook(QStringLiteral("老账簿"));
    NewBookDialog dialog(f.context);
    dialog.show();
    setText(&dialog, "EditName", name);
    setText(&dialog, "EditPass", password);
    setText(&dialog, "EditPass2", confirm);
    click(&dialog, "ButNext");
    QCOMPARE(f.seams.messages, QStringList { kPrefix + message });
    QCOMPARE(focusName(&dialog), focus);
    QVERIFY(dialog.isVisible());
    QCOMPARE(rowsOf(QStringLiteral("SBook")), 1);
}

void TstNewBook::memberRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QString() << "姓名不能为空！请重新录入！";
    QTest::newRow("duplicate") << "妈妈"
                               << "姓名添加重复！";
}

void TstNewBook::memberRefusals()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    GuiFixture f;
    makeBook(f);
    // Stored up front for both rows, so one member is expected at the end whether the refused name
    // was empty or a duplicate.
    QVERIFY(!saveWizardMember({ QStringLiteral("妈妈"), {}, QDate(1980, 1, 1), {} }, *f.db.dm));
    WizardMembersStep step(f.context);
    step.show();
    QCOMPARE(step.windowTitle(), QStringLiteral("家庭成员管理"));
    click(&step, "ButNew");
    setText(&step, "EditName", name);
    click(&step, "ButSave");
    QCOMPARE(f.seams.messages, QStringList { kPrefix + message });
    QCOMPARE(focusName(&step), QStringLiteral("EditName"));
    // Still adding: the row can be corrected and saved.
    QVERIFY(child<QPushButton>(&step, "ButSave")->isEnabled());
    QCOMPARE(rowsOf(QStringLiteral("SFamily")), 1);
}

// Follows the step through its states: opening, adding, cancelled, saved. The buttons for browsing
// and those for editing are enabled in turn, and the default button moves with them.
void TstNewBook::memberStepButtons()
{
    GuiFixture f;
    makeBook(f);
    WizardMembersStep step(f.context);
    step.show();
    // isEnabled() is also false when a parent is disabled, so checking GroupEdit covers the fields
    // inside it.
    auto enabled = [&step](const char* name) { return child<QWidget>(&step, name)->isEnabled(); };
    // Opening: browsing, and no way on yet.
    QVERIFY(enabled("ButNew") && enabled("ButDelete") && enabled("Grid"));
    QVERIFY(!enabled("ButSave") && !enabled("ButCancel") && !enabled("GroupEdit") && !enabled("ButNext"));

    click(&step, "ButNew");
    QVERIFY(!enabled("ButNew") && !enabled("ButDelete") && !enabled("Grid") && !enabled("ButNext"));
    QVERIFY(enabled("ButSave") && enabled("ButCancel") && enabled("GroupEdit"));
    // The date picker is shown while a row is being edited and hidden again after a cancel; the
    // saved birthday appears in EditBir instead.
    QVERIFY(child<QWidget>(&step, "DateBir")->isVisible());
    QCOMPARE(child<QDateEdit>(&step, "DateBir")->date(), QDate(1980, 1, 1));
    QCOMPARE(focusName(&step), QStringLiteral("EditName"));

    click(&step, "ButCancel");
    // ButNext was disabled on opening but is enabled after a cancel, even with no member stored.
    // The click that follows can therefore reach the refusal that asks for at least one member.
    QVERIFY(enabled("ButNext") && enabled("ButNew") && !enabled("GroupEdit"));
    QVERIFY(!child<QWidget>(&step, "DateBir")->isVisible());
    click(&step, "ButNext");
    QCOMPARE(f.seams.messages, QStringList { kPrefix + QStringLiteral("至少新增一个家庭成员！") });

    // A saved member shows in the grid with the picked birthday.
    click(&step, "ButNew");
    setText(&step, "EditName", QStringLiteral("小明"));
    child<QDateEdit>(&step, "DateBir")->setDate(QDate(2010, 9, 1));
    click(&step, "ButSave");
    auto* grid = child<QTableView>(&step, "Grid");
    QCOMPARE(grid->model()->rowCount(), 1);
    QStringList visible;
    // The model has columns the grid hides, so headers are gathered from the visible ones only, in
    // model order.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            visible << grid->model()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(visible,
        QStringList(
            { QStringLiteral("姓名"), QStringLiteral("关系"), QStringLiteral("生日"), QStringLiteral("备注") }));
    // The saved row is the current one, and its date is shown as year, month and day.
    QCOMPARE(child<QLineEdit>(&step, "EditBir")->text(), QStringLiteral("2010-09-01"));
    QVERIFY(enabled("ButNext"));

    // The keyboard alone carries on: Enter saves the row being typed, then
    // Enter goes to the next step.
    auto isDefault = [&step](const char* name) { return child<QPushButton>(&step, name)->isDefault(); };
    QVERIFY(isDefault("ButNext") && !isDefault("ButSave"));
    click(&step, "ButNew");
    QVERIFY(isDefault("ButSave") && !isDefault("ButNext"));
    click(&step, "ButCancel");
    QVERIFY(isDefault("ButNext"));
}

// The first four rows fill in one more field each, so the expected message tells which check comes
// first: class, member, name, then amount.
void TstNewBook::accountRefusals_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("type") << ""
                          << ""
                          << ""
                          << ""
                          << "请选择 账户分类！"
                          << "CBType";
    QTest::newRow("member") << "现金"
                            << ""
                            << ""
                            << ""
                            << "请选择 家庭成员！"
                            << "CBFamily";
    QTest::newRow("name") << "现金"
                          << "爸爸"
                          << ""
                          << ""
                          << "账户名称不能为空！请重新录入！"
                          << "EditName";
    QTest::newRow("amount") << "现金"
                            << "爸爸"
                            << "钱包"
                            << ""
                            << "初始金额不能为空！请重新录入！"
                            << "EditMoney";
    // A lone minus sign is not empty, so it passes the check for a missing amount and is refused
    // as a number.
    QTest::newRow("not a number") << "现金"
                                  << "爸爸"
                                  << "钱包"
                                  << "-"
                                  << "初始金额 必须是数字！"
                                  << "EditMoney";
    // The class differs from that of the stored account, 银行卡 against 现金, and the name is still
    // refused: another class does not make a repeated name acceptable.
    QTest::newRow("duplicate") << "银行卡"
                               << "爸爸"
                               << "我的现金"
                               << "5"
                               << "账户名称添加重复！"
                               << "EditName";
}

// The account stored first supplies the duplicate name, and the member must exist for the member
// box to offer it.
void TstNewBook::accountRefusals()
{
    QFETCH(QString, type);
    QFETCH(QString, member);
    QFETCH(QString, name);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    GuiFixture f;
    makeBook(f);
    QVERIFY(!saveWizardMember({ QStringLiteral("爸爸"), {}, QDate(1980, 1, 1), {} }, *f.db.dm));
    QVERIFY(!saveWizardAccount(
        { QStringLiteral("现金"), QStringLiteral("爸爸"), QStringLiteral("我的现金"), QStringLiteral("1"), {} },
        *f.db.dm));
    WizardAccountsStep step(f.context);
    step.show();
    QCOMPARE(step.windowTitle(), QStringLiteral("账户初始金额"));
    click(&step, "ButNew");
    QCOMPARE(focusName(&step), QStringLiteral("CBType"));
    pick(&step, "CBType", type);
    pick(&step, "CBFamily", member);
    setText(&step, "EditName", name);
    setText(&step, "EditMoney", amount);
    click(&step, "ButSave");
    QCOMPARE(f.seams.messages, QStringList { kPrefix + message });
    QCOMPARE(focusName(&step), focus);
    QCOMPARE(rowsOf(QStringLiteral("SAccount")), 1);
    // Saving that first account wrote one line here. A refused save must add neither an account
    // nor an opening line, so both counts stay at 1.
    QCOMPARE(rowsOf(QStringLiteral("UList")), 1);
}

// Deleting depends on the answer to a question: the first answer keeps the account, the second
// removes it from table and grid.
void TstNewBook::accountDeleteAsksFirst()
{
    GuiFixture f;
    makeBook(f);
    // No member is stored in this test; saveWizardAccount() takes the member name as given and
    // does not refuse one that SFamily lacks.
    QVERIFY(!saveWizardAccount(
        { QStringLiteral("现金"), QStringLiteral("爸爸"), QStringLiteral("我的现金"), QStringLiteral("9.5"), {} },
        *f.db.dm));
    WizardAccountsStep step(f.context);
    step.show();
    auto* grid = child<QTableView>(&step, "Grid");
    QCOMPARE(grid->columnWidth(4), 80); // 初始金额
    QCOMPARE(grid->model()->index(0, 4).data(Qt::DisplayRole).toDouble(), 9.5);

    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    f.seams.answers << false;
    click(&step, "ButDelete");
    QCOMPARE(rowsOf(QStringLiteral("SAccount")), 1);
    f.seams.answers << true;
    click(&step, "ButDelete");
    // The list constructor repeats the text twice, once for each click: the question is asked
    // again after a refusal. The leading question mark sets questions apart from plain messages.
    QCOMPARE(f.seams.messages, QStringList(2, QStringLiteral("?删除|确认要删除吗？该删除将不可恢复！")));
    QCOMPARE(rowsOf(QStringLiteral("SAccount")), 0);
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(rowsOf(QStringLiteral("UList")), 1); // the opening line stays
    QVERIFY(f.seams.clean());
}

void TstNewBook::copyDialogRefusesThenCreates()
{
    GuiFixture f;
    f.context.install.webHost.clear();
    makeBook(f);
    // One more expense category than the default list: a copy shows it.
    Database::exec(QStringLiteral("INSERT INTO OutD (OName, BName, theState) VALUES ('宠物', ?, '启用')"), { kBook });
    // A name different from both books, so the check at the end can tell that making a copy leaves
    // the current book alone.
    f.db.state.bookName = QStringLiteral("正在用的账簿");
    NewBookCopyDialog dialog(f.context, bookCount(), proposedBookName(bookCount()));
    QCOMPARE(child<QLineEdit>(&dialog, "EditName")->text(), QStringLiteral("我家账簿1"));
    QCOMPARE(child<QLabel>(&dialog, "LabelCount")->text(), QStringLiteral("目前账簿数：1"));
    for (const char* name : { "RB_I2", "RB_O2", "RB_T2", "RB_F2", "RB_A2", "RB_P2" })
        QVERIFY2(child<QRadioButton>(&dialog, name)->isChecked(), name);

    bool loginShown = false;
    whenModal("zqb::NewBookCopyDialog", [&](QWidget* w) {
        // Two groups are set to copy from a book while neither has one picked. The first save must
        // stop at the expense group, so the focus lands on CBBook_O and not on CBBook_P.
        child<QRadioButton>(w, "RB_O1")->setChecked(true);
        child<QRadioButton>(w, "RB_P1")->setChecked(true);
        click(w, "ButSave");
        QCOMPARE(f.seams.messages, QStringList { kPrefix + QStringLiteral("请选择 账簿名称！") });
        QCOMPARE(focusName(w), QStringLiteral("CBBook_O"));
        QCOMPARE(rowsOf(QStringLiteral("SBook")), 1);

        // Picking a book ticks its group's "账簿名称".
        child<QRadioButton>(w, "RB_P2")->setChecked(true);
        // RB_P2 was ticked just before, so RB_P1 can only be ticked again by the key press in the
        // box.
        QTest::keyClick(child<QComboBox>(w, "CBBook_P"), Qt::Key_Down);
        QVERIFY(child<QRadioButton>(w, "RB_P1")->isChecked());
        QTest::keyClick(child<QComboBox>(w, "CBBook_O"), Qt::Key_Down);
        whenModal("zqb::OpenBookDialog", [&](QWidget* login) {
            loginShown = true;
            QCOMPARE(child<QComboBox>(login, "CBBook")->currentText(), QStringLiteral("我家账簿1"));
            // Leaves the login without opening the book, which is why the opened hook must still
            // be at 0.
            click(login, "ButExit");
        });
        click(w, "ButSave");
    });
    dialog.exec();

    QVERIFY(loginShown);
    // The one message is the refusal from the first save; the second save went through without
    // any.
    QCOMPARE(f.seams.messages.size(), 1);
    QCOMPARE(f.db.rows(QStringLiteral("SELECT BName FROM SBook ORDER BY ID")),
        QStringList({ kBook, QStringLiteral("我家账簿1") }));
    // 50 default categories and the added 宠物 make 51, which shows that the list was copied from
    // the first book. Income categories were not set to copy and keep the default 14.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT COUNT(*) FROM OutD WHERE BName = '我家账簿1'")), QStringList { "51" });
    QCOMPARE(f.db.rows(QStringLiteral("SELECT COUNT(*) FROM InD WHERE BName = '我家账簿1'")), QStringList { "14" });
    QCOMPARE(f.db.state.bookName, QStringLiteral("正在用的账簿"));
    QCOMPARE(f.hooks.opened, 0);
}

void TstNewBook::lookupBoxesShareTheirList()
{
    GuiFixture f;
    makeBook(f);
    QVERIFY(!saveWizardMember({ QStringLiteral("爸爸"), {}, QDate(1980, 1, 1), {} }, *f.db.dm));
    LookupCombo first(*f.db.dm, PickKind::Family);
    LookupCombo second(*f.db.dm, PickKind::Family);
    // Only the first box is refilled, yet the second has the entry too. A plain QComboBox would
    // pick the first entry when an empty list is filled; these boxes must stay empty.
    first.refill();
    QCOMPARE(first.text(), QString()); // nothing picked at first
    QCOMPARE(second.count(), 1);
    second.setText(QStringLiteral("爸爸"));

    // A refill shows the new member in every box and keeps each pick.
    QVERIFY(!saveWizardMember({ QStringLiteral("妈妈"), {}, QDate(1980, 1, 1), {} }, *f.db.dm));
    first.refill();
    QCOMPARE(second.count(), 2);
    // The pick made in the second box survives a refill that was started from the first.
    QCOMPARE(second.text(), QStringLiteral("爸爸"));
    QCOMPARE(first.text(), QString());

    // A name gone from the list leaves the box empty; clearing keeps the list.
    Database::exec(QStringLiteral("DELETE FROM SFamily WHERE FName = '爸爸'"));
    // The row was removed by plain SQL, so the boxes learn of it through this refill.
    first.refill();
    QCOMPARE(second.text(), QString());
    second.setText(QStringLiteral("妈妈"));
    second.clearText();
    QCOMPARE(second.text(), QString());
    // One entry is left, 妈妈: clearing the second box dropped its pick but not the shared entry.
    QCOMPARE(first.count(), 1);

    // With the last argument true the box accepts free text: 新人 is not in SFamily, and text()
    // still returns it.
    LookupCombo typed(*f.db.dm, PickKind::Family, nullptr, true);
    typed.setText(QStringLiteral("新人"));
    QCOMPARE(typed.text(), QStringLiteral("新人"));
}

QTEST_MAIN(TstNewBook)
#include "tst_newbook.moc"
