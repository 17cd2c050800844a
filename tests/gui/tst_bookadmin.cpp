/*
 * Works the book manager window and the change-password dialog through their real widgets, then
 * compares the grid, the messages and the SBook table with what should have happened. Each test
 * builds its own GuiFixture, opens books through f.db, where the last one opened is the current
 * book, and puts a window on f.context. Widgets are found by object name. Messages are read back
 * from f.seams.messages, and yes/no answers must be queued in f.seams.answers before the click
 * that asks. f.hooks.ended shows whether a change ended the session.
 */
#include "books/PasswordVerifier.h"
#include "books/ui/BookRenameDialog.h"
#include "books/ui/BookManagerWindow.h"
#include "books/ui/ChangePasswordDialog.h"

#include "GuiTestBase.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace zqb;
using namespace zqb::test;

namespace {

// The tests open these one after another, and the grid puts the latest on top, so expected lists
// read backwards: opening A, B, C gives C, B, A.
const QString A = QStringLiteral("账簿A");
const QString B = QStringLiteral("账簿B");
const QString C = QStringLiteral("账簿C");

void shot(QWidget* widget, const char* name) { saveShot(widget, QStringLiteral("admin-") + QString::fromUtf8(name)); }

// Reads the text the model hands the view, top to bottom, so a comparison checks the row order as
// well as the values.
QStringList gridColumn(BookManagerWindow& window, int column = 0)
{
    auto* grid = child<QTableView>(&window, "DBGrid1");
    QStringList values;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        values << grid->model()->index(row, column).data().toString();
    return values;
}

// Gives an empty string when no row is selected, so a lost selection fails the comparison instead
// of reading a row that is not there.
QString selectedName(BookManagerWindow& window)
{
    auto* grid = child<QTableView>(&window, "DBGrid1");
    const QModelIndexList rows = grid->selectionModel()->selectedRows(0);
    return rows.isEmpty() ? QString() : rows.first().data().toString();
}

// A failed check returns from this helper only; the calling test goes on and fails at its next
// comparison.
void click(QWidget* root, const char* name)
{
    auto* button = child<QAbstractButton>(root, name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TstBookAdmin : public QObject {
    Q_OBJECT
private slots:
    void gridShowsBooksNewestFirst();
    void navigatorMovesTheSelection();
    void renameThroughTheContextMenu_data();
    void renameThroughTheContextMenu();
    void deleteAsksFirstAndSparesTheOpenBook();
    void exitClosesTheChildWindow();
    void changePassword_data();
    void changePassword();
    void passwordBoxesKeepWholeCharacters();
};

void TstBookAdmin::gridShowsBooksNewestFirst()
{
    GuiFixture f;
    for (const QString& book : {A, B, C})
        f.db.openBook(book);
    // Only B gets a remark, so the third column has to show a filled cell between two empty ones.
    Database::exec(QStringLiteral("UPDATE SBook SET Remark = '家用' WHERE BName = ?"), {B});
    BookManagerWindow window(f.context);
    window.resize(640, 360);
    window.show();
    shot(&window, "B_Manage");

    QCOMPARE(window.windowTitle(), QStringLiteral("账簿管理"));
    auto* grid = child<QTableView>(&window, "DBGrid1");
    QCOMPARE(grid->toolTip(), QStringLiteral("亲，鼠标右键 有惊喜哟！"));
    // The hint under the grid, as every grid with a context menu has it.
    auto* hint = child<QLabel>(&window, "LabelHint");
    QVERIFY(hint && hint->isVisible());
    QCOMPARE(hint->text(), QStringLiteral("亲，鼠标右键 有惊喜哟！"));
    // geometry() is relative to the parent, so this comparison counts on the label and the grid
    // sharing one.
    QVERIFY(hint->geometry().top() >= grid->geometry().bottom());
    QStringList heads;
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        heads << grid->model()->headerData(column, Qt::Horizontal).toString();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(heads, (QStringList{QStringLiteral("账簿名称"), QStringLiteral("创建日期"), QStringLiteral("备注")}));
    QCOMPARE(gridColumn(window), (QStringList{C, B, A}));
    // All three books carry the same date, so the order C, B, A cannot come from the date column.
    QCOMPARE(gridColumn(window, 1), QStringList(3, QStringLiteral("2026-12-20")));
    QCOMPARE(gridColumn(window, 2), (QStringList{QString(), QStringLiteral("家用"), QString()}));
    QCOMPARE(selectedName(window), C);
    QCOMPARE(child<QAction>(&window, "MenuModify")->text(), QStringLiteral("修改 &M"));
    QVERIFY(f.seams.clean());
}

void TstBookAdmin::navigatorMovesTheSelection()
{
    GuiFixture f;
    for (const QString& book : {A, B, C})
        f.db.openBook(book);
    BookManagerWindow window(f.context);
    window.show();
    // The rows are C, B, A with C selected at first. NavPrior on the top row and NavNext on the
    // bottom row must leave the selection where it is, hence C first and A twice.
    const std::pair<const char*, QString> steps[] = {
        {"NavPrior", C}, {"NavNext", B}, {"NavNext", A}, {"NavNext", A},
        {"NavFirst", C}, {"NavLast", A}, {"NavPrior", B}};
    for (const auto& [button, expected] : steps) {
        click(&window, button);
        QCOMPARE(selectedName(window), expected);
    }
}

void TstBookAdmin::renameThroughTheContextMenu_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("renamed");
    // The fixture holds A and C, and A is the one renamed, so B is the only free name here.
    QTest::newRow("new name") << B << QStringLiteral("账簿名称 修改成功，请重新打开 竹桥宝 ！") << true;
    QTest::newRow("taken") << C << QStringLiteral("账簿名称 已经存在！") << false;
    // A is itself in SBook, so a mere search for the name would report it as taken; the book's own
    // name has to get its own message.
    QTest::newRow("unchanged") << A << QStringLiteral("账簿名称 不能和以前一样！") << false;
    QTest::newRow("empty") << QString() << QStringLiteral("账簿名称 不能为空！") << false;
}

void TstBookAdmin::renameThroughTheContextMenu()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(bool, renamed);
    GuiFixture f;
    f.db.openBook(A);
    f.db.openBook(C);
    BookManagerWindow window(f.context);
    window.show();
    // A was opened before C, so it is in the last row, and it is not the open book.
    click(&window, "NavLast");
    QCOMPARE(selectedName(window), A);

    // The checks inside the handler run only if the dialog appears; without this flag a command
    // that opened nothing would skip them unnoticed.
    bool answered = false;
    // Has to be set up before the command is triggered, since the modal dialog holds trigger()
    // until it closes.
    whenModal("zqb::BookRenameDialog", [&](QWidget* dialog) {
        answered = true;
        shot(dialog, "B_M");
        QCOMPARE(dialog->windowTitle(), A + QStringLiteral(" 修改"));
        auto* edit = child<QLineEdit>(dialog, "EditName");
        QCOMPARE(edit->text(), A);
        QCOMPARE(edit->maxLength(), 20);
        QVERIFY(child<QPushButton>(dialog, "ButSave")->isDefault());
        edit->clear();
        edit->insert(typed); // keyClicks takes only ASCII
        click(dialog, "ButSave");
        if (!renamed) {
            // The dialog stays for another try, the name focused.
            QVERIFY(dialog->isVisible());
            QCOMPARE(dialog->focusWidget(), edit);
            // A refused name leaves the dialog open, so it must be left by hand for trigger() to
            // return.
            click(dialog, "ButExit");
        }
    });
    child<QAction>(&window, "MenuModify")->trigger();
    QVERIFY(answered);

    QCOMPARE(f.seams.messages, QStringList{kAppTitle + u'|' + message});
    QCOMPARE(f.hooks.ended, renamed ? 1 : 0);
    // The order follows the ID, which a rename keeps: B takes A's place below C.
    const QStringList books = renamed ? QStringList{C, B} : QStringList{C, A};
    QCOMPARE(gridColumn(window), books);
    QCOMPARE(f.db.rows(QStringLiteral("SELECT BName FROM SBook ORDER BY ID DESC")), books);
    QVERIFY(f.seams.clean());
}

void TstBookAdmin::deleteAsksFirstAndSparesTheOpenBook()
{
    GuiFixture f;
    f.db.openBook(C);
    f.db.openBook(A); // A is the open book
    // A record belonging to C, there to show that deleting a book takes its data along.
    Database::exec(QStringLiteral("INSERT INTO UThing (BName, Title) VALUES (?, '记事')"), {C});
    BookManagerWindow window(f.context);
    window.show();
    const QString question = QStringLiteral("?删除|确认要删除吗？该删除将将删除该账簿所有记账数据！");

    // The open book is refused before any question.
    QCOMPARE(selectedName(window), A);
    click(&window, "ButDelete");
    QCOMPARE(f.seams.messages, QStringList{kAppTitle + QStringLiteral("|不能删除当前打开账簿！")});

    // Answering no keeps the book.
    f.seams.messages.clear();
    click(&window, "NavNext");
    QCOMPARE(selectedName(window), C);
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    f.seams.answers.enqueue(false);
    click(&window, "ButDelete");
    QCOMPARE(f.seams.messages, QStringList{question});
    QCOMPARE(gridColumn(window), (QStringList{A, C}));

    // Counts on C still being selected after the refused delete; on A this click would meet the
    // open-book message instead.
    f.seams.answers.enqueue(true);
    click(&window, "ButDelete");
    QCOMPARE(gridColumn(window), QStringList{A});
    QCOMPARE(f.db.rows(QStringLiteral("SELECT BName FROM SBook")), QStringList{A});
    QCOMPARE(f.db.rows(QStringLiteral("SELECT count(*) FROM UThing")), QStringList{QStringLiteral("0")});
    // The pick list of books must drop the name too, not just the grid and the table.
    QCOMPARE(f.db.dm->lookup(PickKind::SBook)->stringList(), QStringList{A});
    QVERIFY(f.seams.clean());
}

void TstBookAdmin::exitClosesTheChildWindow()
{
    GuiFixture f;
    QMdiArea area;
    // Made with new because the sub-window takes ownership. The area is declared after the
    // fixture, so it goes first and takes the window with it while f.context still exists.
    auto* window = new BookManagerWindow(f.context);
    QMdiSubWindow* sub = area.addSubWindow(window);
    area.show();
    sub->showMaximized();
    QVERIFY(sub->isVisible());
    click(window, "ButExit");
    QVERIFY(!sub->isVisible());
}

void TstBookAdmin::changePassword_data()
{
    QTest::addColumn<QString>("oldTyped");
    QTest::addColumn<QString>("newTyped");
    QTest::addColumn<QString>("confirmTyped");
    QTest::addColumn<QString>("message");
    // Object name of the box that must have the focus after a refusal; empty marks a row where the
    // change succeeds.
    QTest::addColumn<QString>("focus");
    QTest::newRow("changed") << "旧" << "新" << "新" << "密码修改成功！请重新登录！" << "";
    QTest::newRow("empty new password") << "旧" << "" << "" << "密码修改成功！请重新登录！" << "";
    // The new passwords agree here, so only the old one can be the cause; the next row turns this
    // round.
    QTest::newRow("wrong old") << "旧x" << "新" << "新" << "原密码错误！" << "EditOldPass";
    QTest::newRow("mismatch") << "旧" << "新" << "心" << "新密码与确认密码不一致！" << "EditNewPass2";
}

void TstBookAdmin::changePassword()
{
    QFETCH(QString, oldTyped);
    QFETCH(QString, newTyped);
    QFETCH(QString, confirmTyped);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    GuiFixture f;
    f.db.openBook(C);
    f.db.openBook(A);
    const QString before = makeVerifier(QStringLiteral("旧"));
    // No WHERE clause: both books get the same verifier, so C can show that only the open book's
    // password changes.
    Database::exec(QStringLiteral("UPDATE SBook SET BPass = ?"), {before});

    ChangePasswordDialog dialog(f.context);
    dialog.show();
    shot(&dialog, "ChangePass");
    QCOMPARE(dialog.windowTitle(), QStringLiteral("修改密码"));
    QVERIFY(child<QPushButton>(&dialog, "ButSave")->isDefault());
    const std::pair<const char*, QString> fields[] = {
        {"EditOldPass", oldTyped}, {"EditNewPass", newTyped}, {"EditNewPass2", confirmTyped}};
    for (const auto& [name, text] : fields) {
        auto* edit = child<QLineEdit>(&dialog, name);
        QVERIFY2(edit, name);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        QCOMPARE(edit->maxLength(), 20);
        edit->insert(text);
    }
    click(&dialog, "ButSave");

    QCOMPARE(f.seams.messages, QStringList{kAppTitle + u'|' + message});
    const QString after =
        Database::scalar(QStringLiteral("SELECT BPass FROM SBook WHERE BName = ?"), {A}).toString();
    QCOMPARE(Database::scalar(QStringLiteral("SELECT BPass FROM SBook WHERE BName = ?"), {C}).toString(), before);
    if (focus.isEmpty()) {
        QCOMPARE(f.hooks.ended, 1);
        QVERIFY(!dialog.isVisible());
        // Asks checkPassword whether the typed password fits the stored verifier, which also
        // covers the row with an empty new password.
        QCOMPARE(checkPassword(after, newTyped), PasswordCheck::Right);
    } else {
        QCOMPARE(f.hooks.ended, 0);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.focusWidget()->objectName(), focus);
        QCOMPARE(after, before);
    }
}

// The length limit of 20 counts UTF-16 units and this emoji takes two. After 19 letters it would
// need 21, so it is refused whole.
void TstBookAdmin::passwordBoxesKeepWholeCharacters()
{
    GuiFixture f;
    f.db.openBook(A);
    ChangePasswordDialog dialog(f.context);
    dialog.show();
    const QString emoji = QStringLiteral("😀");
    for (const char* name : {"EditOldPass", "EditNewPass", "EditNewPass2"}) {
        auto* edit = child<QLineEdit>(&dialog, name);
        QVERIFY2(edit, name);
        // The limit would cut the emoji in two: the box takes none of it.
        edit->insert(QString(19, u'a'));
        edit->insert(emoji);
        QCOMPARE(edit->text(), QString(19, u'a'));
        // The refused emoji has used up nothing: the twentieth place is still free for one letter.
        edit->insert(QStringLiteral("b"));
        QCOMPARE(edit->text(), QString(19, u'a') + u'b');
        edit->clear();
        // Ten emoji fill the 20 units exactly, and an eleventh must change nothing.
        edit->insert(emoji.repeated(10));
        edit->insert(emoji);
        QCOMPARE(edit->text(), emoji.repeated(10));
    }
    dialog.reject();
}

QTEST_MAIN(TstBookAdmin)
#include "tst_bookadmin.moc"
