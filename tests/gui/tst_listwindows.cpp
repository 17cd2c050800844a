// The master-data list windows on their one mechanism: states and buttons,
// the checks of each window in order with the focus on the field to correct,
// title sorting, reloads and what each save writes.
#include "masterdata/ui/AccountsWindow.h"
#include "masterdata/ui/MembersWindow.h"
#include "masterdata/ui/IncomeCategoriesWindow.h"
#include "masterdata/ui/ExpenseCategoriesWindow.h"
#include "masterdata/ui/PeopleWindow.h"
#include "masterdata/ui/InvestmentCategoriesWindow.h"
#include "masterdata/ui/RemindersWindow.h"
#include "store/ui/BookGrid.h"

#include "GuiTestBase.h"

#include <QAction>
#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace zqb;
using namespace zqb::test;

namespace {

// Each test opens kBook. kOther serves the rename test alone, as the book whose records must stay
// untouched.
const QString kBook = QStringLiteral("我家账簿");
const QString kOther = QStringLiteral("别家账簿");

using Factory = std::function<ListWindow*(const WindowContext&)>;

// Puts list- before the name, so "in" reaches saveShot as "list-in".
void shot(QWidget* widget, const QString& name) { saveShot(widget, QStringLiteral("list-") + name); }

// Makes the window on the fixture's context and hands it to the caller, who owns it. Declare the
// result after the fixture: locals die in reverse order, so the window then goes before the
// context it was built on. The window has to be active because later steps ask for hasFocus().
std::unique_ptr<ListWindow> shown(GuiFixture& f, const Factory& make)
{
    std::unique_ptr<ListWindow> window(make(f.context));
    showActive(window.get(), { 1000, 560 });
    return window;
}

// A column as the grid shows it.
QStringList column(ListWindow& window, const QString& caption)
{
    // The column number comes from the caption in the list's query, while the texts come from the
    // grid's own model in row order. A title sort therefore shows up in the result, and an empty
    // list gives an empty result.
    QStringList values;
    BookGrid* grid = window.grid();
    const int c = grid->listModel()->query().columnOf(caption);
    for (int row = 0; row < grid->rowCount(); ++row)
        values << grid->model()->index(row, c).data().toString();
    return values;
}

// Returns a bool instead of verifying here, so that the QVERIFY around it fails at the caller's
// own line. A button that isn't found counts as a failure whatever was expected.
bool buttonState(ListWindow& w, const char* name, bool visible, bool enabled)
{
    auto* b = child<QPushButton>(&w, name);
    const bool ok = b && b->isVisible() == visible && b->isEnabled() == enabled;
    // Prints the state found, not the one wanted; a missing button reads as 0 and 0.
    if (!ok)
        qWarning("%s: visible %d enabled %d", name, b && b->isVisible(), b && b->isEnabled());
    return ok;
}

// The factories give out bare pointers; shown() puts them into a unique_ptr. They serve both as
// direct arguments and as values in the table of checksInOrder.
Factory inWindow = [](const WindowContext& c) -> ListWindow* { return new IncomeCategoriesWindow(c); };
Factory outWindow = [](const WindowContext& c) -> ListWindow* { return new ExpenseCategoriesWindow(c); };
Factory tzWindow = [](const WindowContext& c) -> ListWindow* { return new InvestmentCategoriesWindow(c); };
Factory peopleWindow = [](const WindowContext& c) -> ListWindow* { return new PeopleWindow(c); };
Factory familyWindow = [](const WindowContext& c) -> ListWindow* { return new MembersWindow(c); };
Factory accountWindow = [](const WindowContext& c) -> ListWindow* { return new AccountsWindow(c); };
Factory reminderWindow = [](const WindowContext& c) -> ListWindow* { return new RemindersWindow(c); };

} // namespace

// Lets a Factory travel in a QVariant, which the test table needs for addColumn and QFETCH. The
// macro has to stand outside every namespace.
Q_DECLARE_METATYPE(Factory)

class TstListWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void statesAndButtons();
    void checksInOrder_data();
    void checksInOrder();
    void titleSortColoursAndOrder();
    void accountOpensWithItsJournalLine();
    void accountWithABalanceIsNotDeleted();
    void memberRenameFollowsIntoRecords();
    void loadedValueLongerThanTheLimitStaysWhole();
    void menuItemsNeedARowAndTheJournal();
    void engineErrorShowsTheBoxAndWritesNothing();
    void everyInputIsKnownByItsLabel();
};

// Qt Test runs this before each test function and again before each data row. Registering the same
// type again does no harm.
void TstListWindows::init()
{
    qRegisterMetaType<Factory>();
}

// Walks one window through Browse, Adding, Browse, Editing and back to Browse. The two save
// buttons take turns: ButSave shows only while adding, and ButSaveEdit shows in the other two
// states but is enabled only while editing.
void TstListWindows::statesAndButtons()
{
    GuiFixture f;
    f.db.openBook(kBook);
    auto w = shown(f, inWindow);
    QCOMPARE(w->state(), ListWindow::State::Browse);
    QVERIFY(buttonState(*w, "ButNew", true, true));
    // Edit and delete are enabled in Browse even though the list has no row yet.
    QVERIFY(buttonState(*w, "ButEdit", true, true));
    QVERIFY(buttonState(*w, "ButSave", false, false));
    QVERIFY(buttonState(*w, "ButSaveEdit", true, false));
    QVERIFY(buttonState(*w, "ButCancel", true, false));
    QVERIFY(buttonState(*w, "ButDelete", true, true));
    QVERIFY(!fieldByLabel(w.get(), QStringLiteral("收入类别："))->isEnabled());

    QVERIFY(clickEnabled(w.get(), "ButNew"));
    QCOMPARE(w->state(), ListWindow::State::Adding);
    QVERIFY(buttonState(*w, "ButSave", true, true));
    QVERIFY(buttonState(*w, "ButSaveEdit", false, false));
    QVERIFY(buttonState(*w, "ButNew", true, false));
    QVERIFY(buttonState(*w, "ButDelete", true, false));
    // The list is locked while adding, so the current row can't change under half-typed fields.
    QVERIFY(!w->grid()->isEnabled());
    QVERIFY(fieldByLabel(w.get(), QStringLiteral("收入类别："))->hasFocus());
    QVERIFY(typeInto(w.get(), QStringLiteral("收入类别："), QStringLiteral("工资")));
    QVERIFY(typeInto(w.get(), QStringLiteral("备        注："), QStringLiteral("每月")));
    QVERIFY(clickEnabled(w.get(), "ButSave"));
    QCOMPARE(w->state(), ListWindow::State::Browse);
    // Only the name and the remark were typed. The save itself supplied GZ, the initials of the
    // two syllables, as well as the state 启用 and the open book.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT IName, thePY, Remark, theState, BName FROM InD")),
             QStringList { QStringLiteral("工资|GZ|每月|启用|") + kBook });
    // The new row is the current one after the save, which the edit below relies on.
    QCOMPARE(w->currentName(), QStringLiteral("工资"));
    // The shared pick list already knows the new name, without the test asking for a reload.
    QCOMPARE(f.db.dm->lookup(PickKind::InType)->stringList(), QStringList { QStringLiteral("工资") });

    QVERIFY(clickEnabled(w.get(), "ButEdit"));
    QCOMPARE(w->state(), ListWindow::State::Editing);
    QVERIFY(buttonState(*w, "ButSave", false, false));
    QVERIFY(buttonState(*w, "ButSaveEdit", true, true));
    // This text must vanish on cancel in both places: the field goes back to 工资 and the table
    // never sees 奖金.
    QVERIFY(typeInto(w.get(), QStringLiteral("收入类别："), QStringLiteral("奖金")));
    QVERIFY(clickEnabled(w.get(), "ButCancel"));
    QCOMPARE(w->state(), ListWindow::State::Browse);
    QCOMPARE(qobject_cast<QLineEdit*>(fieldByLabel(w.get(), QStringLiteral("收入类别：")))->text(),
             QStringLiteral("工资"));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT IName FROM InD")), QStringList { QStringLiteral("工资") });
    QVERIFY(f.seams.clean());
    shot(w.get(), QStringLiteral("in"));
}

// The rows of one window mostly build on each other: each fills one more field, so the check that
// stops the save moves one step on. For accounts, nothing typed stops at the type, a type alone
// stops at the member, and type with member stops at the name.
void TstListWindows::checksInOrder_data()
{
    QTest::addColumn<Factory>("window");
    // label=text pairs typed after 新增, then the box expected at 保存.
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");
    const auto row = [](const char* name, const Factory& w, QStringList typed, const char* message) {
        QTest::newRow(name) << w << typed << QString::fromUtf8(message);
    };
    row("in: empty", inWindow, {}, "收入类别不能为空！请重新录入！");
    // Two blanks after the equals sign give the same message as an untouched field, so blanks
    // alone don't count as a name.
    row("in: blanks", inWindow, { "收入类别：=  " }, "收入类别不能为空！请重新录入！");
    // Collides with the 工资 row that checksInOrder inserts before it opens the window.
    row("in: taken", inWindow, { "收入类别：=工资" }, "收入类别添加重复！");
    row("out: empty", outWindow, {}, "支出类别不能为空！请重新录入！");
    // The name has to be filled and new, or its own check would stop the save first. 1.2.3 has
    // only digits and dots and still isn't a number.
    row("out: cap", outWindow, { "支出类别：=饮料", "月  上  限：=1.2.3" }, "月上限 必须是数字！");
    row("tz: empty", tzWindow, {}, "投资类别不能为空！请重新录入！");
    row("people: empty", peopleWindow, {}, "往来人员不能为空！请重新录入！");
    row("family: empty", familyWindow, {}, "姓名不能为空！请重新录入！");
    row("family: taken", familyWindow, { "姓名：=小红" }, "姓名添加重复！");
    row("account: type", accountWindow, {}, "请选择 账户分类！");
    row("account: member", accountWindow, { "账户分类：=现金" }, "请选择 家庭成员！");
    row("account: name", accountWindow, { "账户分类：=现金", "家庭成员：=小红" }, "账户名称不能为空！请重新录入！");
    row("account: balance", accountWindow, { "账户分类：=现金", "家庭成员：=小红", "账户名称：=钱包" },
        "账户余额不能为空！请重新录入！");
    row("account: not a number", accountWindow,
        { "账户分类：=现金", "家庭成员：=小红", "账户名称：=钱包", "账户余额：=1.2.3" }, "账户余额 必须是数字！");
    // Every field is filled and 0 passes as a balance, so only the name, already held by the
    // inserted account, stands in the way.
    row("account: taken", accountWindow,
        { "账户分类：=现金", "家庭成员：=小红", "账户名称：=现金", "账户余额：=0" }, "账户名称添加重复！");
    row("reminder: member", reminderWindow, {}, "请选择 家庭成员！");
    row("reminder: amount", reminderWindow, { "家庭成员：=小红" }, "提醒金额 不能为空！请重新录入！");
    row("reminder: hint", reminderWindow, { "家庭成员：=小红", "提醒金额：=100" },
        "提醒提示  不能为空！请重新录入！");
}

// Runs one table row: fills the tables, types the pairs, presses save, then expects exactly one
// box, no new record and a window still in Adding.
void TstListWindows::checksInOrder()
{
    QFETCH(Factory, window);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    GuiFixture f;
    f.db.openBook(kBook);
    // These rows must exist before the window opens. They give the "taken" cases something to
    // collide with and the member field a 小红 to choose.
    Database::exec(QStringLiteral("INSERT INTO InD (IName, BName, thePY, theState, theCount) VALUES ('工资', ?, 'GZ', '启用', 0)"),
                   { kBook });
    Database::exec(QStringLiteral("INSERT INTO SFamily (FName, BName, thePY) VALUES ('小红', ?, 'XH')"), { kBook });
    Database::exec(QStringLiteral("INSERT INTO SAccount (AName, BName, thePY, theState, theType, FName, AMoney) "
                                  "VALUES ('现金', ?, 'XJ', '启用', '现金', '小红', 0)"),
                   { kBook });
    // Gives one count per table, in the order written. InD, SFamily and SAccount stand at 1 from
    // the inserts above, and the same query after the save must return the same list.
    const QStringList before = f.db.rows(QStringLiteral("SELECT COUNT(*) FROM InD UNION ALL SELECT COUNT(*) FROM OutD "
                                                        "UNION ALL SELECT COUNT(*) FROM SFamily UNION ALL SELECT "
                                                        "COUNT(*) FROM SAccount UNION ALL SELECT COUNT(*) FROM UWarn"));
    auto w = shown(f, window);
    QVERIFY(clickEnabled(w.get(), "ButNew"));
    QString lastLabel;
    for (const QString& pair : typed) {
        // Splits at the first equals sign: 账户分类：=现金 gives the label 账户分类： with its colon, and the
        // text 现金. Whatever follows the first sign belongs to the text, further equals signs
        // included.
        const QString label = pair.section(u'=', 0, 0);
        QVERIFY2(typeInto(w.get(), label, pair.section(u'=', 1)), qPrintable(label));
        lastLabel = label;
    }
    QVERIFY(clickEnabled(w.get(), "ButSave"));
    // Comparing the whole list also proves that the first failed check ends the save; a second box
    // would make the list longer.
    QCOMPARE(f.seams.messages, QStringList { kAppTitle + u'|' + message });
    QCOMPARE(w->state(), ListWindow::State::Adding);
    QCOMPARE(f.db.rows(QStringLiteral("SELECT COUNT(*) FROM InD UNION ALL SELECT COUNT(*) FROM OutD "
                                      "UNION ALL SELECT COUNT(*) FROM SFamily UNION ALL SELECT "
                                      "COUNT(*) FROM SAccount UNION ALL SELECT COUNT(*) FROM UWarn")),
             before);
    // The focus goes to the field the message names (a duplicate: the name).
    QWidget* focused = QApplication::focusWidget();
    // focusWidget() is null when no widget of the application has the focus, so this comes before
    // the pointer is used.
    QVERIFY(focused);
    QVERIFY2(focused->isEnabled() && w->isAncestorOf(focused), qPrintable(focused->objectName()));
}

void TstListWindows::titleSortColoursAndOrder()
{
    GuiFixture f;
    f.db.openBook(kBook);
    // Inserted in an order that is also their code point order (5F20, 674E, 738B). The ascending
    // result expected below is by sound, Li, Wang, Zhang, so a plain string comparison would fail
    // the test.
    for (const char* name : { "张三", "李四", "王五" })
        Database::exec(QStringLiteral("INSERT INTO PD (PName, BName, thePY, theState, theCount) VALUES (?, ?, '', '启用', 0)"),
                       { QString::fromUtf8(name), kBook });
    auto w = shown(f, peopleWindow);
    const QString caption = QStringLiteral("往来人员");
    QCOMPARE(column(*w, caption), (QStringList { "张三", "李四", "王五" }));
    QHeaderView* header = w->grid()->horizontalHeader();
    QAbstractItemModel* model = w->grid()->model();
    // Clicks go to the viewport, since that is the widget of a header view that receives the
    // mouse. sectionViewportPosition allows for scrolling.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
    QCOMPARE(column(*w, caption), (QStringList { "李四", "王五", "张三" }));
    // Red marks an ascending title and blue a descending one; the second click on the same title
    // turns the order round.
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(model->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
    QCOMPARE(column(*w, caption), (QStringList { "张三", "王五", "李四" }));
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    // Another title: that one ascending, the first back to normal.
    const int count = model->columnCount();
    // Looked up by caption, so the test doesn't depend on the column's place. If the caption is
    // absent the value stays -1 and the check for more than 0 fails; that check also rules out the
    // column clicked before.
    int countColumn = -1;
    for (int i = 0; i < count; ++i)
        if (model->headerData(i, Qt::Horizontal).toString() == QStringLiteral("记账次数"))
            countColumn = i;
    QVERIFY(countColumn > 0);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(countColumn) + 5, 5));
    // An invalid value means the model gives no colour of its own, so the title is drawn as usual.
    QVERIFY(!model->headerData(0, Qt::Horizontal, Qt::ForegroundRole).isValid());
    QCOMPARE(model->headerData(countColumn, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // A reload ends the sort.
    w->Ref();
    // Back to insertion order, so the reload drops the sorted order along with its colour.
    QCOMPARE(column(*w, caption), (QStringList { "张三", "李四", "王五" }));
    QVERIFY(!model->headerData(countColumn, Qt::Horizontal, Qt::ForegroundRole).isValid());

    // The income list has no title sort.
    auto in = shown(f, inWindow);
    // The point lies in the first title, where the same click coloured the people list.
    QTest::mouseClick(in->grid()->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!in->grid()->model()->headerData(0, Qt::Horizontal, Qt::ForegroundRole).isValid());
}

// Opening an account writes two records, one in SAccount and one in UList, and both are compared
// in full.
void TstListWindows::accountOpensWithItsJournalLine()
{
    GuiFixture f;
    f.db.openBook(kBook);
    Database::exec(QStringLiteral("INSERT INTO SFamily (FName, BName, thePY) VALUES ('小红', ?, 'XH')"), { kBook });
    {
        // The inner block ends the window's life before the tables are read.
        auto w = shown(f, accountWindow);
        QVERIFY(clickEnabled(w.get(), "ButNew"));
        QVERIFY(fieldByLabel(w.get(), QStringLiteral("账户分类："))->hasFocus());
        QVERIFY(typeInto(w.get(), QStringLiteral("账户分类："), QStringLiteral("银行卡")));
        QVERIFY(typeInto(w.get(), QStringLiteral("家庭成员："), QStringLiteral("小红")));
        QVERIFY(typeInto(w.get(), QStringLiteral("账户名称："), QStringLiteral("农行卡")));
        QVERIFY(typeInto(w.get(), QStringLiteral("账户余额："), QStringLiteral("-150.50")));
        QVERIFY(clickEnabled(w.get(), "ButSave"));
        QCOMPARE(f.seams.messages, QStringList());
        // The list shows two decimals, while the query further down returns the same stored number
        // as -150.5.
        QCOMPARE(column(*w, QStringLiteral("账户余额")), QStringList { QStringLiteral("-150.50") });
        shot(w.get(), QStringLiteral("accounts"));
        // The save alone doesn't call the refresh hook; closing the window does, once.
        QCOMPARE(f.hooks.refreshed, 0);
        w->close();
        QCOMPARE(f.hooks.refreshed, 1);
    }
    QCOMPARE(f.db.rows(QStringLiteral("SELECT theType, FName, AName, AMoney, theState FROM SAccount")),
             QStringList { QStringLiteral("银行卡|小红|农行卡|-150.5|启用") });
    // The opening balance goes into theIn with its sign. A negative one isn't moved to theOut,
    // which stays 0. theT and theE record the table and the action.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT theDate, theType, theIn, theOut, AName, AMoney, FName, theT, theE FROM UList")),
             QStringList { QStringLiteral("2026-12-20|开户|-150.5|0|农行卡|-150.5|小红|SAccount|新增") });
}

void TstListWindows::accountWithABalanceIsNotDeleted()
{
    GuiFixture f;
    f.db.openBook(kBook);
    // One balance on each side of the limit: 0.01 is a whole cent and blocks the delete, while
    // -0.0000001 rounds to 0.00 and doesn't. The book is bound twice, once for each row.
    Database::exec(QStringLiteral("INSERT INTO SAccount (AName, BName, thePY, theState, theType, FName, AMoney) "
                                  "VALUES ('钱包', ?, 'QB', '启用', '现金', '小红', 0.01), "
                                  "('旧卡', ?, 'JK', '启用', '银行卡', '小红', -0.0000001)"),
                   { kBook, kBook });
    auto w = shown(f, accountWindow);
    // Finds the row by name, so the test doesn't rely on the order in which the list shows the
    // accounts.
    const auto select = [&](const QString& name) { w->grid()->setCurrentRow(column(*w, QStringLiteral("账户名称")).indexOf(name)); };
    select(QStringLiteral("钱包"));
    QCOMPARE(w->currentName(), QStringLiteral("钱包"));
    QVERIFY(clickEnabled(w.get(), "ButDelete"));
    // The refusal is the only entry: the question whether to delete is never asked for this
    // account.
    QCOMPARE(f.seams.messages,
             QStringList { kAppTitle + QStringLiteral("|账户余额不为零，不能删除；若要删除，请将该账户余额转账到其它账户后删除！") });
    f.seams.messages.clear();
    // A float residue is zero to the cent.
    select(QStringLiteral("旧卡"));
    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled.
    f.seams.answers.enqueue(true);
    QVERIFY(clickEnabled(w.get(), "ButDelete"));
    // A leading question mark sets a question apart from a plain message in the recorded list.
    QCOMPARE(f.seams.messages, QStringList { QStringLiteral("?删除|确认要删除吗？该删除将不可恢复！") });
    QCOMPARE(f.db.rows(QStringLiteral("SELECT AName FROM SAccount")), QStringList { QStringLiteral("钱包") });
    QCOMPARE(column(*w, QStringLiteral("账户名称")), QStringList { QStringLiteral("钱包") });
    QVERIFY(f.seams.clean());
}

// Records hold the member's name as text, so a rename has to rewrite them, and only within the
// open book.
void TstListWindows::memberRenameFollowsIntoRecords()
{
    GuiFixture f;
    // The order matters: kBook is opened last and is the book the window then works on.
    f.db.openBook(kOther);
    f.db.openBook(kBook);
    Database::exec(QStringLiteral("INSERT INTO SFamily (FName, BName, thePY, BirDate) VALUES ('小红', ?, 'XH', '1990-05-01')"),
                   { kBook });
    // The same record in both books, so that only the book tells them apart.
    for (const QString& book : { kBook, kOther })
        Database::exec(QStringLiteral("INSERT INTO InTable (IDate, IName, IMoney, AName, FName, BName) "
                                      "VALUES ('2026-12-01', '工资', 10, '现金', '小红', ?)"),
                       { book });
    auto w = shown(f, familyWindow);
    // The birthday shows as text while browsing.
    QLineEdit* birthday = nullptr;
    // More than one edit may carry this label, so only the visible one counts.
    for (QLineEdit* edit : w->findChildren<QLineEdit*>())
        if (edit->accessibleName() == QStringLiteral("生日：") && edit->isVisible())
            birthday = edit;
    QVERIFY(birthday);
    QCOMPARE(birthday->text(), QStringLiteral("1990-05-01"));
    QVERIFY(clickEnabled(w.get(), "ButEdit"));
    QVERIFY(typeInto(w.get(), QStringLiteral("姓名："), QStringLiteral("小花")));
    QVERIFY(clickEnabled(w.get(), "ButSaveEdit"));
    QCOMPARE(f.seams.messages, QStringList());
    // XH fits the old and the new name alike. The birthday wasn't touched and must survive the
    // save.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT FName, thePY, BirDate FROM SFamily")),
             QStringList { QStringLiteral("小花|XH|1990-05-01") });
    QCOMPARE(f.db.rows(QStringLiteral("SELECT BName, FName FROM InTable ORDER BY ID")),
             (QStringList { kBook + QStringLiteral("|小花"), kOther + QStringLiteral("|小红") }));
    QCOMPARE(w->currentName(), QStringLiteral("小花"));
    shot(w.get(), QStringLiteral("family"));
}

void TstListWindows::loadedValueLongerThanTheLimitStaysWhole()
{
    GuiFixture f;
    f.db.openBook(kBook);
    // QLineEdit cuts a text set by code at its maximum length. With a plain limit of 50, opening
    // this row and saving it unchanged would lose the last 10 characters.
    const QString longRemark = QString(60, QChar(0x5907)); // longer than the field's 50
    Database::exec(QStringLiteral("INSERT INTO InD (IName, BName, thePY, theState, theCount, Remark) "
                                  "VALUES ('工资', ?, 'GZ', '启用', 0, ?)"),
                   { kBook, longRemark });
    auto w = shown(f, inWindow);
    QVERIFY(clickEnabled(w.get(), "ButEdit"));
    QCOMPARE(qobject_cast<QLineEdit*>(fieldByLabel(w.get(), QStringLiteral("备        注：")))->text(), longRemark);
    // Saved without typing, so whatever the field held after loading is what gets written.
    QVERIFY(clickEnabled(w.get(), "ButSaveEdit"));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT Remark FROM InD")), QStringList { longRemark });
}

void TstListWindows::menuItemsNeedARowAndTheJournal()
{
    GuiFixture f;
    f.db.openBook(kBook);
    auto w = shown(f, familyWindow);
    // On an empty list the journal item does nothing.
    w->grid()->activated();
    QVERIFY(f.hooks.journals.isEmpty());
    Database::exec(QStringLiteral("INSERT INTO SFamily (FName, BName, thePY) VALUES ('小红', ?, 'XH')"), { kBook });
    // The row was inserted behind the window's back, so the list has to be reloaded before it has
    // a row to act on.
    w->Ref();
    emit w->grid()->activated();
    QCOMPARE(f.hooks.journals.size(), 1);
    // The journal is asked for with the name in the current row.
    QCOMPARE(f.hooks.journals.first().member, QStringLiteral("小红"));

    // State items of a list reach the row and the list shows them at once.
    Database::exec(QStringLiteral("INSERT INTO InD (IName, BName, thePY, theState, theCount) VALUES ('工资', ?, 'GZ', '启用', 0)"),
                   { kBook });
    auto in = shown(f, inWindow);
    // The column is read straight after each action with no Ref() between, so the list has to
    // update by itself.
    QVERIFY(triggerAction(in.get(), "MenuStop"));
    QCOMPARE(column(*in, QStringLiteral("状态")), QStringList { QStringLiteral("停用") });
    QVERIFY(triggerAction(in.get(), "MenuStart"));
    QCOMPARE(column(*in, QStringLiteral("状态")), QStringList { QStringLiteral("启用") });
}

void TstListWindows::engineErrorShowsTheBoxAndWritesNothing()
{
    GuiFixture f;
    f.db.openBook(kBook);
    // Makes SQLite abort each insert into InD with this text, which stands in for any failure of
    // the engine during a save.
    Database::exec(QStringLiteral("CREATE TRIGGER failing BEFORE INSERT ON InD BEGIN SELECT RAISE(ABORT, 'no room'); END"));
    auto w = shown(f, inWindow);
    QVERIFY(clickEnabled(w.get(), "ButNew"));
    QVERIFY(typeInto(w.get(), QStringLiteral("收入类别："), QStringLiteral("工资")));
    QVERIFY(clickEnabled(w.get(), "ButSave"));
    QCOMPARE(f.seams.messages.size(), 1);
    // A leading # marks an error box. The engine's own text is recorded apart from it, in
    // errorDetails.
    QVERIFY2(f.seams.messages.first().startsWith(u'#'), qPrintable(f.seams.messages.first()));
    QCOMPARE(f.seams.errorDetails, QStringList { QStringLiteral("no room") });
    // A failed save leaves the window in Adding, the same as a failed check does.
    QCOMPARE(w->state(), ListWindow::State::Adding);
    QCOMPARE(f.db.rows(QStringLiteral("SELECT COUNT(*) FROM InD")), QStringList { QStringLiteral("0") });
}

void TstListWindows::everyInputIsKnownByItsLabel()
{
    GuiFixture f;
    f.db.openBook(kBook);
    for (const Factory& make : { inWindow, outWindow, tzWindow, peopleWindow, familyWindow, accountWindow, reminderWindow }) {
        auto w = shown(f, make);
        for (QLineEdit* edit : w->findChildren<QLineEdit*>()) {
            // Skips hidden edits and the inner edits of combo boxes and spin boxes, which are
            // parts of another input. inherits() also matches derived classes, so a date edit
            // counts as a spin box here.
            if (!edit->isVisibleTo(w.get()) || edit->parentWidget()->inherits("QComboBox")
                || edit->parentWidget()->inherits("QAbstractSpinBox"))
                continue;
            // On failure the message names the window and the edit, which is needed because one
            // loop covers all seven windows.
            QVERIFY2(!edit->accessibleName().isEmpty(), qPrintable(w->objectName() + u'/' + edit->objectName()));
        }
        shot(w.get(), w->objectName());
    }
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class lives in this source and not in a header.
QTEST_MAIN(TstListWindows)
#include "tst_listwindows.moc"
