// The money-flow journal window and its edit dialog: the filtered openings
// (through the main window from the member and account windows), "查询" with
// its totals, the two deletes, the edit with a bad amount and a long remark,
// the recomputation in the order shown after a title click, export and print.
#include "app/ui/MainWindow.h"
#include "reports/ui/JournalWindow.h"
#include "reports/ui/JournalEditDialog.h"
#include "store/PrintLayout.h"
#include "store/ui/BookGrid.h"
#include "store/ui/FilterGroup.h"
#include "store/ui/LookupCombo.h"

#include "GuiTestBase.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace zqb;
using namespace zqb::test;

namespace {

const QString kBook = QStringLiteral("我家账簿");
// The leading "?" marks a confirmation among the recorded messages; the text before the bar is its
// title.
const QString kQuestion = QStringLiteral("?删除|确认要删除吗？该删除将不可恢复！");

// Stands in for the real printing and keeps a copy of each document, so a test can read the rows
// that would have been previewed without any preview window.
class RecordingPrinting final : public Printing {
public:
    QList<PrintDocument> documents;
    void preview(const PrintDocument& document) override { documents << document; }
};

// Seeds two books. The context keeps a pointer to the printing member, so the fixture must stay in
// place and outlive the windows opened from it.
struct JournalFixture : GuiFixture {
    JournalFixture()
    {
        context.seams.printing = &printing;
        // This other book gets the line with ID 1, for a member and an account whose names also
        // occur in the main book. If a query or a delete forgot the book condition, that line
        // would show up or vanish. The order matters, because line() writes into whichever book is
        // open.
        db.openBook(QStringLiteral("别家账簿"));
        line("2026-12-01", "工资", "别家", 700, 0, "现金", 700, "小红");
        db.openBook(kBook);
        for (const char* sql : {
                 "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) VALUES ('现金', ?, 'XJ', '启用', 949.9, '现金', '小红')",
                 "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) VALUES ('银行卡', ?, 'YHK', '启用', 5000, '银行卡', '小明')",
                 "INSERT INTO SFamily (FName, BName, thePY) VALUES ('小红', ?, 'XH')",
                 "INSERT INTO SFamily (FName, BName, thePY) VALUES ('小明', ?, 'XM')",
             })
            Database::exec(QString::fromUtf8(sql), { kBook });
        // IDs 2..6.
        line("2026-11-01", "开户", "", 1000, 0, "现金", 1000, "小红");
        line("2026-12-03", "餐饮", "午饭", 0, 30.1, "现金", 969.9, "小红");
        line("2026-12-05", "工资", "十二月", 5000, 0, "银行卡", 5000, "小明");
        // The balances run per account: cash 1000 - 30.1 = 969.9, then 969.9 - 20 = 949.9, which
        // is also the cash balance seeded above; the bank card 5000 - 12.5 = 4987.5.
        line("2026-12-10", "餐饮", "晚饭", 0, 20, "现金", 949.9, "小红");
        line("2026-12-12", "购物", "文具", 0, 12.5, "银行卡", 4987.5, "小明");
    }
    // Writes one journal line with exactly the balance given. Nothing is computed and the account
    // table is not touched, so a test can set up any state, even an inconsistent one.
    void line(const char* date, const char* kind, const char* remark, double in, double out, const char* account,
              double balance, const char* member)
    {
        Database::exec(QStringLiteral("INSERT INTO UList (theDate, theType, Remark, theIn, theOut, AName, AMoney, "
                                      "FName, BName, theT, theID, theE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'InTable', 1, '新增')"),
                       { QString::fromUtf8(date), QString::fromUtf8(kind), QString::fromUtf8(remark), in, out,
                         QString::fromUtf8(account), balance, QString::fromUtf8(member), db.state.bookName });
    }
    // Without a filter the window opens empty; with one it lists the matching lines straight away.
    // The caller owns the window.
    std::unique_ptr<JournalWindow> open(const JournalFilter* filter = nullptr)
    {
        auto window = filter ? std::make_unique<JournalWindow>(context, *filter) : std::make_unique<JournalWindow>(context);
        showActive(window.get());
        return window;
    }
    // Reads a column in the order the grid shows it, which is what the sorting tests compare. Use
    // table() for what is stored.
    QStringList listed(JournalWindow& w, const char* caption = "ID")
    {
        QStringList out;
        for (int row = 0; row < w.grid()->rowCount(); ++row)
            out << w.grid()->cell(row, QString::fromUtf8(caption)).toString();
        return out;
    }
    // Reads the main book's stored lines by ID, whatever the window has filtered or sorted. The
    // column list is pasted in, since SQL cannot bind column names, while the book name is bound.
    QStringList table(const char* columns)
    {
        return db.rows(QStringLiteral("SELECT %1 FROM UList WHERE BName = ? ORDER BY ID").arg(QLatin1String(columns)),
                       { kBook });
    }
    RecordingPrinting printing;
};

// Joins the conditions of the last listing as "sql=values", with " & " between them. The SQL part
// already ends in "= ?", so a member filter reads "FName = ?=小红".
QString kept(const JournalWindow& w)
{
    QStringList parts;
    for (const Condition& c : w.kept()) {
        QStringList values;
        for (const QVariant& v : c.values)
            values << v.toString();
        parts << c.sql + QLatin1Char('=') + values.join(u',');
    }
    return parts.join(QStringLiteral(" & "));
}

} // namespace

class TstJournal : public QObject {
    Q_OBJECT
private slots:
    // Closing the last visible window between tests would otherwise ask the application to quit
    // and disturb the event loops of later tests.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void opensEmptyThenQueriesEverything();
    void filteredOpening_data();
    void filteredOpening();
    void openingsThroughTheMainWindow();
    void columnsFitTheMainWindow();
    void deleteCurrentAndAllUnderAMemberFilter();
    void editRefusesABadAmountAndKeepsALongRemark();
    void recomputeFollowsTheTitleSort();
    void recomputeNeedsAnAccountShown();
    void exportAndPrintUseTheKeptConditions();
};

void TstJournal::opensEmptyThenQueriesEverything()
{
    JournalFixture f;
    auto w = f.open();
    saveShot(w.get(), QStringLiteral("journal-empty"));
    QCOMPARE(w->grid()->rowCount(), 0);
    QVERIFY(!child<QPushButton>(w.get(), "ButExcel")->isEnabled());
    QVERIFY(!child<QPushButton>(w.get(), "ButPrint")->isEnabled());
    QVERIFY(!child<QAction>(w.get(), "MenuDelete")->isEnabled());
    auto* from = child<QDateEdit>(w.get(), "DateFrom");
    // The pickers open on the month up to 2026-12-20, yet the date box stays unticked, so these
    // dates do not limit a query until somebody changes them.
    QCOMPARE(from->date(), QDate(2026, 11, 20));
    QCOMPARE(child<QDateEdit>(w.get(), "DateTo")->date(), QDate(2026, 12, 20));
    for (const char* caption : { "日        期", "账户名称", "家庭成员", "摘        要", "收支类别" })
        QVERIFY(!w->filters()->isTicked(QString::fromUtf8(caption)));

    // No box ticked: every line of the book in entry order.
    QVERIFY(clickEnabled(w.get(), "ButQuery"));
    // The line with ID 1 is absent because it belongs to the other book.
    QCOMPARE(f.listed(*w), (QStringList { "2", "3", "4", "5", "6" }));
    // Income is 1000 + 5000 and expense 30.1 + 20 + 12.5 = 62.60. The totals arrive after the
    // rows, so the check keeps trying.
    QTRY_COMPARE(w->totalsText(), QStringLiteral("记录：5 收入合计：6,000.00 支出合计：62.60"));
    QVERIFY(child<QAction>(w.get(), "MenuDelete")->isEnabled());
    QVERIFY(child<QPushButton>(w.get(), "ButExcel")->isEnabled());
    QCOMPARE(w->grid()->model()->headerData(6, Qt::Horizontal).toString(), QStringLiteral("本次余额"));
    QVERIFY(w->grid()->isColumnHidden(9));

    // A picker change ticks the date box; the sort choice orders the list.
    from->setDate(QDate(2026, 12, 4));
    QVERIFY(w->filters()->isTicked(QStringLiteral("日        期")));
    child<QCheckBox>(w.get(), "CheckSort")->setChecked(true);
    child<QComboBox>(w.get(), "ComSort")->setCurrentText(QStringLiteral("本次余额"));
    QVERIFY(clickEnabled(w.get(), "ButQuery"));
    QCOMPARE(f.listed(*w), (QStringList { "5", "6", "4" }));
    // The rows show at once; the totals follow, never the last listing's.
    QCOMPARE(w->totalsText(), QStringLiteral("记录： 收入合计： 支出合计："));
    QTRY_COMPARE(w->totalsText(), QStringLiteral("记录：3 收入合计：5,000.00 支出合计：32.50"));
    QApplication::processEvents();
    saveShot(w.get(), QStringLiteral("journal-listed"));
}

void TstJournal::filteredOpening_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("ids");
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    // Each row fills just one part of the filter and leaves the other null, and the box named here
    // is the single one that should end up ticked.
    QTest::newRow("member") << s("小明") << QString() << s("家庭成员") << QStringList { "4", "6" };
    QTest::newRow("account") << QString() << s("现金") << s("账户名称") << QStringList { "2", "3", "5" };
    // An account no longer offered still filters by its name.
    QTest::newRow("unlisted account") << QString() << s("旧卡") << s("账户名称") << QStringList {};
}

void TstJournal::filteredOpening()
{
    QFETCH(QString, member);
    QFETCH(QString, account);
    QFETCH(QString, box);
    QFETCH(QStringList, ids);
    JournalFixture f;
    const JournalFilter filter { member, account };
    auto w = f.open(&filter);
    QVERIFY(w->filters()->isTicked(box));
    // One condition in the filter boxes and one kept from the listing show that the empty half of
    // the filter added none.
    QCOMPARE(w->filters()->conditions().size(), 1);
    QCOMPARE(f.listed(*w), ids);
    QCOMPARE(w->kept().size(), 1);
    // The menu waits for "查询".
    QVERIFY(!child<QAction>(w.get(), "MenuDeleteAll")->isEnabled());
    // Export is on even for the account that matches no line, so it depends on a listing having
    // been made and not on rows being there.
    QVERIFY(child<QPushButton>(w.get(), "ButExcel")->isEnabled());
    QCOMPARE(f.seams.messages, QStringList());
}

void TstJournal::openingsThroughTheMainWindow()
{
    JournalFixture f;
    MainWindow main(f.context);
    // An empty function takes the place of quitting, so nothing the main window does can end the
    // test program.
    main.setQuit([] { });
    main.bookOpened();
    main.resize(1024, 618);
    main.show();
    // The page is looked up afresh on every call. Other commands replace it, and a stored pointer
    // would be left dangling.
    auto journal = [&main]() -> JournalWindow* {
        for (QMdiSubWindow* sub : main.findChild<QMdiArea*>()->subWindowList())
            if (auto* page = qobject_cast<JournalWindow*>(sub->widget()))
                return page;
        return nullptr;
    };

    QVERIFY(main.runCommand(QStringLiteral("actJournal")));
    QVERIFY(journal());
    QCOMPARE(journal()->grid()->rowCount(), 0);

    QVERIFY(main.runCommand(QStringLiteral("actFamily")));
    // The old page may go only once the event loop has run, so its absence is waited for. Checking
    // this first makes sure that the journal found below is a new one.
    QTRY_VERIFY(!journal());
    QWidget* members = main.findChild<QMdiArea*>()->activeSubWindow()->widget();
    QVERIFY(members->findChild<BookGrid*>()->selectId(1)); // 小红
    QVERIFY(triggerAction(members, "MenuView"));
    QVERIFY(journal());
    QCOMPARE(kept(*journal()), QStringLiteral("FName = ?=小红"));
    QCOMPARE(journal()->grid()->rowCount(), 3);

    QVERIFY(main.runCommand(QStringLiteral("actAccounts")));
    QTRY_VERIFY(!journal());
    QWidget* accounts = main.findChild<QMdiArea*>()->activeSubWindow()->widget();
    auto* grid = accounts->findChild<BookGrid*>();
    QVERIFY(grid->selectId(2)); // 银行卡
    QVERIFY(triggerAction(accounts, "MenuView"));
    QVERIFY(journal());
    QCOMPARE(kept(*journal()), QStringLiteral("AName = ?=银行卡"));
    // Only the bank card's lines are listed, and the member filter of the earlier opening has not
    // carried over.
    QCOMPARE(f.listed(*journal()), (QStringList { "4", "6" }));
}

void TstJournal::columnsFitTheMainWindow()
{
    JournalFixture f;
    // Enough lines for a scroll bar and three-digit row numbers.
    for (int i = 0; i < 120; ++i)
        f.line("2026-12-15", "孩子零食", "周末去超市给孩子买的零食和水果，还有两盒牛奶和一袋面包", 0, 1234567.89,
               "银行卡", -1229580.39, "小明");
    // The 120 lines added above join the fixture's five, 125 in all, so the row numbers reach
    // three digits and the list is taller than the window.
    MainWindow main(f.context);
    main.setQuit([] { });
    main.bookOpened();
    main.resize(1024, 618);
    main.show();
    // The window must be on screen before the column widths are checked, since the layout settles
    // only then.
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QVERIFY(main.runCommand(QStringLiteral("actJournal")));
    auto* journal = qobject_cast<JournalWindow*>(main.findChild<QMdiArea*>()->activeSubWindow()->widget());
    QVERIFY(journal);
    QVERIFY(clickEnabled(journal, "ButQuery"));
    // 事件 at the right edge is whole; the remark takes what is left.
    checkColumnsFit(journal->grid(), QStringLiteral("摘要"));
    saveShot(&main, QStringLiteral("journal-main"));
}

void TstJournal::deleteCurrentAndAllUnderAMemberFilter()
{
    JournalFixture f;
    const JournalFilter filter { QStringLiteral("小红"), {} };
    auto w = f.open(&filter);
    // The filtered opening already lists these lines, but the delete items stay off until a query
    // has been run.
    QVERIFY(clickEnabled(w.get(), "ButQuery"));
    QCOMPARE(f.listed(*w), (QStringList { "2", "3", "5" }));

    // "No" deletes nothing.
    w->grid()->setCurrentRow(1);
    // Row 1 is the line with ID 3. It stays current after the refusal, so the next delete acts on
    // the same line.
    f.seams.answers << false;
    QVERIFY(triggerAction(w.get(), "MenuDelete"));
    QCOMPARE(f.listed(*w), (QStringList { "2", "3", "5" }));

    f.seams.answers << true;
    QVERIFY(triggerAction(w.get(), "MenuDelete"));
    QCOMPARE(f.listed(*w), (QStringList { "2", "5" }));
    QTRY_COMPARE(w->totalsText(), QStringLiteral("记录：2 收入合计：1,000.00 支出合计：20.00"));

    f.seams.answers << true;
    QVERIFY(triggerAction(w.get(), "MenuDeleteAll"));
    QCOMPARE(w->grid()->rowCount(), 0);
    // Three questions for three deletes: the refused one, the single one and the one for all
    // lines. Deleting several lines asks once, not once per line.
    QCOMPARE(f.seams.messages, (QStringList { kQuestion, kQuestion, kQuestion }));
    // 小明's lines and the other book's 小红 stay; balances are not touched.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT ID FROM UList ORDER BY ID")), (QStringList { "1", "4", "6" }));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT AMoney FROM SAccount ORDER BY ID")), (QStringList { "949.9", "5000" }));

    // With nothing listed the deletes ask nothing.
    QVERIFY(triggerAction(w.get(), "MenuDelete"));
    QVERIFY(triggerAction(w.get(), "MenuDeleteAll"));
    QVERIFY(f.seams.clean());
}

void TstJournal::editRefusesABadAmountAndKeepsALongRemark()
{
    JournalFixture f;
    // Two different halves of 30 characters make a cut at the end visible, which a single repeated
    // character would show less plainly.
    const QString remark = QString(30, QChar(u'甲')) + QString(30, QChar(u'乙'));
    Database::exec(QStringLiteral("UPDATE UList SET Remark = ? WHERE ID = 3"), { remark });
    auto w = f.open();
    QVERIFY(clickEnabled(w.get(), "ButQuery"));
    QVERIFY(w->grid()->selectId(3));
    // All columns are kept, so the later comparison catches any write by the refused save, not
    // just one to the amount.
    const QStringList before = f.table("*");

    // The checks inside the handler do not run at all if the dialog never opens. This flag turns
    // that case into a failure.
    bool seen = false;
    whenModal("zqb::JournalEditDialog", [&](QWidget* dialog) {
        seen = true;
        // A failed check returns early: the dialog must not stay open.
        const std::unique_ptr<QWidget, void (*)(QWidget*)> closer(dialog, [](QWidget* d) {
            if (d->isVisible())
                static_cast<QDialog*>(d)->reject();
        });
        saveShot(dialog, QStringLiteral("journal-edit"));
        checkLabelsNameFields(dialog, { QStringLiteral("日        期："), QStringLiteral("收支类别："),
                                        QStringLiteral("摘        要："), QStringLiteral("收        入："),
                                        QStringLiteral("支        出："), QStringLiteral("账户名称："),
                                        QStringLiteral("家庭成员：") });
        QCOMPARE(qobject_cast<QLineEdit*>(fieldByLabel(dialog, QStringLiteral("摘        要：")))->text(), remark);
        QCOMPARE(qobject_cast<LookupCombo*>(fieldByLabel(dialog, QStringLiteral("账户名称：")))->text(),
                 QStringLiteral("现金"));
        auto* in = qobject_cast<QLineEdit*>(fieldByLabel(dialog, QStringLiteral("收        入：")));
        QVERIFY(typeInto(dialog, QStringLiteral("收        入："), QString()));
        QVERIFY(clickEnabled(dialog, "ButSave"));
        QCOMPARE(f.seams.lastMessage(), QStringLiteral("竹桥宝记账软件|收入 必须是数字！"));
        // The dialog's own focus widget is asked for, which works even when the window system has
        // not made the dialog active.
        QCOMPARE(dialog->focusWidget(), in);
        QCOMPARE(f.table("*"), before);
        // Letters cannot be typed into an amount.
        QVERIFY(typeInto(dialog, QStringLiteral("收        入："), QStringLiteral("abc")));
        // The field was empty before and stays empty, so the letters were refused while typing and
        // not merely at saving.
        QCOMPARE(in->text(), QString());
        QVERIFY(typeInto(dialog, QStringLiteral("收        入："), QStringLiteral("0")));
        QVERIFY(typeInto(dialog, QStringLiteral("支        出："), QStringLiteral("35.5")));
        QVERIFY(typeInto(dialog, QStringLiteral("收支类别："), QStringLiteral("交通")));
        QVERIFY(typeInto(dialog, QStringLiteral("家庭成员："), QStringLiteral("小明")));
        QVERIFY(clickEnabled(dialog, "ButSave"));
    });
    QVERIFY(triggerAction(w.get(), "MenuEdit"));
    QVERIFY(seen);
    QCOMPARE(f.seams.messages, (QStringList { QStringLiteral("竹桥宝记账软件|收入 必须是数字！"),
                                              QStringLiteral("竹桥宝记账软件|资金流动日志 修改成功！") }));
    // The remark whole, the balance column as it was, the list refilled.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT theType, Remark = ?, theIn, theOut, AName, AMoney, FName FROM UList "
                                      "WHERE ID = 3"),
                       { remark }),
             QStringList { "交通|1|0|35.5|现金|969.9|小明" });
    QCOMPARE(w->grid()->cell(QStringLiteral("支出")).toDouble(), 35.5);
    // The expense total follows the edit: 35.5 + 20 + 12.5 = 68.00.
    QTRY_COMPARE(w->totalsText(), QStringLiteral("记录：5 收入合计：6,000.00 支出合计：68.00"));
}

void TstJournal::recomputeFollowsTheTitleSort()
{
    JournalFixture f;
    const JournalFilter filter { {}, QStringLiteral("现金") };
    auto w = f.open(&filter);
    QVERIFY(clickEnabled(w.get(), "ButQuery"));

    // In entry order: +1000, -30.1, -20.
    Database::exec(QStringLiteral("UPDATE UList SET AMoney = 0 WHERE AName = '现金'"));
    QVERIFY(triggerAction(w.get(), "MenuRecompute"));
    QCOMPARE(f.table("ID, AMoney"), (QStringList { "2|1000", "3|969.9", "4|5000", "5|949.9", "6|4987.5" }));

    // Two clicks on "收入": descending, the title blue; then 1000 first, and
    // the expenses in their order of ID descending under equal income.
    QHeaderView* header = w->grid()->horizontalHeader();
    // The index of the 收入 column, used both to place the clicks and to read the title's colour.
    const int inColumn = 3;
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(inColumn) + 5, header->height() / 2));
    QCOMPARE(w->grid()->model()->headerData(inColumn, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
             QColor(Qt::blue));
    QCOMPARE(f.listed(*w), (QStringList { "2", "5", "3" }));
    QVERIFY(triggerAction(w.get(), "MenuRecompute"));
    QCOMPARE(f.table("ID, AMoney"), (QStringList { "2|1000", "3|949.9", "4|5000", "5|980", "6|4987.5" }));
    QCOMPARE(f.seams.messages, QStringList());
    // Recomputing rewrites the journal's balance column only; the accounts keep their own
    // balances.
    QCOMPARE(f.db.rows(QStringLiteral("SELECT AMoney FROM SAccount ORDER BY ID")), (QStringList { "949.9", "5000" }));

    // Lines of several accounts listed, the account box unticked but showing
    // one: the recomputation runs over all of them.
    w->filters()->setTicked(QStringLiteral("账户名称"), false);
    QVERIFY(clickEnabled(w.get(), "ButQuery"));
    QCOMPARE(w->grid()->rowCount(), 5);
    QVERIFY(triggerAction(w.get(), "MenuRecompute"));
    // The new query has put the list back in entry order, dropping the title sort. One sum runs
    // through both accounts: 969.9 + 5000 = 5969.9, less 20 is 5949.9, less 12.5 is 5937.4.
    QCOMPARE(f.table("ID, AMoney"), (QStringList { "2|1000", "3|969.9", "4|5969.9", "5|5949.9", "6|5937.4" }));
}

void TstJournal::recomputeNeedsAnAccountShown()
{
    JournalFixture f;
    // Filtering by member leaves the account field blank, which is the case the recomputation must
    // refuse.
    const JournalFilter filter { QStringLiteral("小明"), {} };
    auto w = f.open(&filter);
    QVERIFY(clickEnabled(w.get(), "ButQuery"));
    const QStringList before = f.table("AMoney");
    QVERIFY(triggerAction(w.get(), "MenuRecompute"));
    QCOMPARE(f.seams.messages, QStringList { QStringLiteral("竹桥宝记账软件|请选择 账户名称！") });
    // The focus goes to the missing field, so the user can choose an account right away.
    QCOMPARE(w->focusWidget(), w->filters()->input(QStringLiteral("账户名称")));
    QCOMPARE(f.table("AMoney"), before);
}

void TstJournal::exportAndPrintUseTheKeptConditions()
{
    JournalFixture f;
    auto w = f.open();
    // Setting the text is enough to make the condition count; the box is not ticked separately
    // here.
    w->filters()->setText(QStringLiteral("家庭成员"), QStringLiteral("小红"));
    QVERIFY(clickEnabled(w.get(), "ButQuery"));
    // Changed after the query: printing keeps the last query's conditions
    // but takes the sort as it is now.
    w->filters()->setText(QStringLiteral("家庭成员"), QStringLiteral("小明"));
    child<QCheckBox>(w.get(), "CheckSort")->setChecked(true);
    child<QComboBox>(w.get(), "ComSort")->setCurrentText(QStringLiteral("本次余额"));
    QVERIFY(clickEnabled(w.get(), "ButPrint"));
    QCOMPARE(f.printing.documents.size(), 1);
    const PrintDocument& doc = f.printing.documents.first();
    QCOMPARE(doc.title(), QStringLiteral("我家账簿资金流动日志"));
    QStringList ids;
    for (const QStringList& row : doc.rows)
        ids << row.first();
    QCOMPARE(ids, (QStringList { "5", "3", "2" }));
    // The sum is in cents, which avoids comparing fractions: 30.1 + 20 = 50.10, so 5010.
    QCOMPARE(columnSumCents(doc, 5, 0, int(doc.rows.size())), 5010);

    // The export title carries the pickers' dates, the date box unticked.
    QVERIFY(!w->filters()->isTicked(QStringLiteral("日        期")));
    QVERIFY(clickEnabled(w.get(), "ButExcel"));
    // The exported file is handed over as a link to open, which the fixture records; the link is
    // the only way for the test to learn the path.
    QCOMPARE(f.seams.urls.size(), 1);
    const QString path = QUrl(f.seams.urls.first()).toLocalFile();
    QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("我家账簿-资金流动日志-")));
    // The export leaves the last of the three listed lines current.
    QCOMPARE(w->grid()->currentRow(), 2);
    QVERIFY(f.seams.clean());
    // The export writes a real file, so it is removed to keep runs from piling them up.
    QFile::remove(path);
}

QTEST_MAIN(TstJournal)
#include "tst_journal.moc"
