// The plan windows through their real widgets: the new-plan dialog's lists,
// presets and checks in order with the focus; the plan list's filters, the
// deletes and the export; the execution window leaving future plans listed;
// the due-plan dialog over all five kinds; a run that stops at a failing
// plan; and the start-up reminder by the book's two switches.
#include "app/ui/MainWindow.h"
#include "plans/ui/PlanRunWindow.h"
#include "plans/ui/NewPlanDialog.h"
#include "plans/ui/DuePlansDialog.h"
#include "plans/ui/PlanViewWindow.h"
#include "store/ui/BookGrid.h"
#include "store/ui/FilterGroup.h"
#include "store/ui/LookupCombo.h"

#include "GuiTestBase.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace zqb;
using namespace zqb::test;

namespace {

const QString kBook = QStringLiteral("我家账簿");

// Takes text held in const char* tables and parameters, where QStringLiteral accepts nothing but a
// literal.
QString u(const char* text) { return QString::fromUtf8(text); }

// A book whose today is 2026-12-20, with 500 in 现金 and 100 in 银行卡. The dates and balances the
// tests expect are worked out from these figures, so changing one here changes results throughout.
struct PlanFixture : GuiFixture {
    PlanFixture()
    {
        db.openBook(kBook);
        db.state.startDate = QStringLiteral("2026-12-20");
        // Each statement has one placeholder, the book's name. The use counts start at 0, which
        // lets the tests see whether planning or running a plan raises them.
        for (const char* sql : {
                 "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName, theCount) VALUES ('现金', ?, 'XJ', '启用', 500, '现金', '小红', 0)",
                 "INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName, theCount) VALUES ('银行卡', ?, 'YHK', '启用', 100, '银行卡', '小红', 0)",
                 "INSERT INTO SFamily (FName, BName, thePY) VALUES ('小红', ?, 'XH')",
                 "INSERT INTO InD (IName, BName, thePY, theState, theCount) VALUES ('工资', ?, 'GZ', '启用', 0)",
                 "INSERT INTO OutD (OName, BName, thePY, theState, theCount) VALUES ('餐饮', ?, 'CY', '启用', 0)",
                 "INSERT INTO OutD (OName, BName, thePY, theState, theCount) VALUES ('房租', ?, 'FZ', '启用', 0)",
                 "INSERT INTO TD (TName, BName, thePY, theState, theCount) VALUES ('股票', ?, 'GP', '启用', 0)",
                 "INSERT INTO PD (PName, BName, thePY, theState, theCount) VALUES ('老王', ?, 'LW', '启用', 0)",
             })
            Database::exec(u(sql), { kBook });
        // The names last used in the book. The new-plan dialog opens on them, so they must be in
        // place before it is built.
        db.state.FName = u("小红");
        db.state.AName = u("现金");
        db.state.IName = u("工资");
        db.state.OName = u("餐饮");
        db.state.TName = u("股票");
        db.state.PName = u("老王");
    }
    // Writes an unexecuted plan, PState 否, straight into UPlan for the member 小红. Nothing is
    // checked on the way, so a plan can name an account that does not exist, as the tests of
    // failing runs need.
    qint64 plan(const char* kind, const char* date, const char* name, double amount, const char* account = "现金",
                const char* remark = "计划")
    {
        Database::exec(u("INSERT INTO UPlan (BName, PType, PDate, PName, PMoney, AName, FName, PState, Remark) "
                         "VALUES (?, ?, ?, ?, ?, ?, '小红', '否', ?)"),
            { kBook, u(kind), u(date), u(name), amount, u(account), u(remark) });
        return Database::lastInsertId();
    }
    // Builds the window on the fixture's context and makes it active, which the focus checks
    // depend on. The window must not outlive the fixture; a local declared after the fixture is
    // destroyed before it.
    template <class Window> std::unique_ptr<Window> open(QSize size = { 1024, 618 })
    {
        auto window = std::make_unique<Window>(context);
        showActive(window.get(), size);
        return window;
    }
    // Puts each row into the form 支出|2026-11-01|餐饮|10.5. The fourth column is found by position
    // because its caption changes with the kind of plan. The amount goes through a double, so
    // 800.00 reads as 800; QString::number keeps six significant digits, which the amounts listed
    // here stay within.
    QStringList listed(BookGrid* grid)
    {
        QStringList rows;
        for (int row = 0; row < grid->rowCount(); ++row)
            rows << QStringList { grid->cell(row, u("类别")).toString(), grid->cell(row, u("日期")).toString(),
                        grid->cell(row, grid->listModel()->query().columns.at(3).caption).toString(),
                        QString::number(grid->cell(row, u("金额")).toDouble()) }
                        .join(u'|');
        return rows;
    }
};

// Used for column 3, whose caption follows the kind shown.
QString header(BookGrid* grid, int column)
{
    return grid->model()->headerData(column, Qt::Horizontal).toString();
}

// QAbstractButton::click does nothing on a disabled button, and does so silently, so that state is
// checked first. A failure ends this helper and not the test that called it.
void click(QWidget* root, const char* name)
{
    auto* button = child<QAbstractButton>(root, name);
    QVERIFY2(button && button->isEnabled(), name);
    button->click();
}

// Switches a radio button as a screen reader does, through its accessible
// toggle action: no click.
bool toggleAccessibly(QWidget* root, const char* name)
{
    auto* button = child<QAbstractButton>(root, name);
    // Each step may yield null: no such button, no accessible object, no actions. The chain passes
    // the null on to the one check below.
    QAccessibleInterface* accessible = button ? QAccessible::queryAccessibleInterface(button) : nullptr;
    QAccessibleActionInterface* actions = accessible ? accessible->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::toggleAction())) {
        // The warning names the button, since the caller's QVERIFY would show no more than a
        // false.
        qWarning("toggleAccessibly: %s has no toggle action", name);
        return false;
    }
    // This changes the checked state without a clicked signal. A window that listened for clicks
    // alone would not notice, and the checks after the call would fail.
    actions->doAction(QAccessibleActionInterface::toggleAction());
    return button->isChecked();
}

} // namespace

// Each test builds its own fixture and states its plans at the top, so the tests can run alone or
// in any order.
class TstPlans : public QObject {
    Q_OBJECT
private slots:
    // The tests close windows again and again. By default closing the last one asks the
    // application to quit, which could cut short the event loops that later dialogs need.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void newPlanOpensOnTheBookDefaults();
    void kindsSwitchWithoutAClick();
    void newPlanChecksInOrder_data();
    void newPlanChecksInOrder();
    void newPlanSavesASeries();
    void planListFiltersDeletesAndExports();
    void executionLeavesFuturePlansListed();
    void dueDialogExecutesEveryKind();
    void aRunStopsAtTheFailingPlan();
    void aPlanThatCannotRunIsPassedOver();
    void startUpWithDuePlans_data();
    void startUpWithDuePlans();
    void theFourCommandsOpenTheirWindows();
};

// Goes through the dialog before anything is saved: the presets, the list for each kind, the end
// date for each repetition, and what the amount box accepts.
void TstPlans::newPlanOpensOnTheBookDefaults()
{
    PlanFixture f;
    auto d = f.open<NewPlanDialog>(QSize(600, 420));
    QCOMPARE(d->windowTitle(), u("新建计划"));
    checkLabelsNameFields(d.get(), { u("收入类别："), u("账户名称："), u("家庭成员："), u("金        额："),
                                       u("备        注："), u("开始日期："), u("结束日期：") });
    // Income is the kind chosen at the start, and the end date is one month after the start:
    // 2026-12-20 gives 2027-01-20.
    QVERIFY(child<QRadioButton>(d.get(), "RB1")->isChecked());
    QCOMPARE(d->nameList()->text(), u("工资"));
    QVERIFY(d->nameList()->hasFocus());
    QCOMPARE(qobject_cast<LookupCombo*>(fieldByLabel(d.get(), u("账户名称：")))->text(), u("现金"));
    QCOMPARE(qobject_cast<LookupCombo*>(fieldByLabel(d.get(), u("家庭成员：")))->text(), u("小红"));
    auto* start = qobject_cast<QDateEdit*>(fieldByLabel(d.get(), u("开始日期：")));
    auto* end = qobject_cast<QDateEdit*>(fieldByLabel(d.get(), u("结束日期：")));
    QCOMPARE(start->date(), QDate(2026, 12, 20));
    QCOMPARE(end->date(), QDate(2027, 1, 20));
    QVERIFY(child<QPushButton>(d.get(), "ButSave")->isDefault());
    saveShot(d.get(), u("plan-new"));

    // Each kind shows its list with its label and focuses it.
    const std::pair<const char*, const char*> kinds[] { { "RB2", "支出类别：" }, { "RB3", "债  权  人：" },
        { "RB4", "债  务  人：" }, { "RB5", "投资类别：" }, { "RB1", "收入类别：" } };
    const char* shown[] { "餐饮", "老王", "老王", "股票", "工资" };
    for (int i = 0; i < 5; ++i) {
        click(d.get(), kinds[i].first);
        QCOMPARE(child<QLabel>(d.get(), "LabelName")->text(), u(kinds[i].second));
        // fieldByLabel must lead from the new label to the list now showing, so label and list
        // have to change together.
        QCOMPARE(fieldByLabel(d.get(), u(kinds[i].second)), static_cast<QWidget*>(d->nameList()));
        QCOMPARE(d->nameList()->text(), u(shown[i]));
        QVERIFY(d->nameList()->hasFocus());
    }

    // Each repetition presets its end date from the start.
    start->setDate(QDate(2025, 1, 31));
    // RBRepeat1 is last for the same reason as RB1 above. The other spans are a year for RBRepeat3
    // and RBRepeat5 and five years for RBRepeat4.
    const std::pair<const char*, QDate> presets[] { { "RBRepeat2", QDate(2025, 4, 30) },
        { "RBRepeat3", QDate(2026, 1, 31) }, { "RBRepeat4", QDate(2030, 1, 31) }, { "RBRepeat5", QDate(2026, 1, 31) },
        { "RBRepeat1", QDate(2025, 2, 28) } };
    for (const auto& [radio, date] : presets) {
        click(d.get(), radio);
        QCOMPARE(end->date(), date);
    }
    // Only digits and "." can be typed, at most 10.
    QVERIFY(typeInto(d.get(), u("金        额："), u("-12a3.5x")));
    QCOMPARE(child<QLineEdit>(d.get(), "EditMoney")->text(), u(""));
    // Too long a number is cut instead: of eleven digits the first ten remain.
    QVERIFY(typeInto(d.get(), u("金        额："), u("12345678901")));
    QCOMPARE(child<QLineEdit>(d.get(), "EditMoney")->text(), u("1234567890"));
    QVERIFY(f.seams.clean());
}

// Switches kind and repetition by the accessible action, first in the new-plan dialog and then in
// the plan list. Both must react to the changed state of the button, as they do to a click.
void TstPlans::kindsSwitchWithoutAClick()
{
    PlanFixture f;
    f.plan("收入", "2026-12-05", "工资", 800);
    f.plan("支出", "2026-12-25", "房租", 2000);
    auto d = f.open<NewPlanDialog>(QSize(600, 420));
    QVERIFY(toggleAccessibly(d.get(), "RB2"));
    QCOMPARE(child<QLabel>(d.get(), "LabelName")->text(), u("支出类别："));
    QCOMPARE(fieldByLabel(d.get(), u("支出类别：")), static_cast<QWidget*>(d->nameList()));
    QVERIFY(d->nameList()->isVisible());
    QCOMPARE(d->nameList()->text(), u("餐饮"));
    d->findChild<QDateEdit*>(QStringLiteral("DateStart"))->setDate(QDate(2025, 1, 31));
    QVERIFY(toggleAccessibly(d.get(), "RBRepeat3"));
    QCOMPARE(d->findChild<QDateEdit*>(QStringLiteral("DateEnd"))->date(), QDate(2026, 1, 31));

    auto w = f.open<PlanViewWindow>();
    // The list runs its query on the switch itself, with ButQuery never pressed. With one income
    // and one expense in the book, the row shown tells which kind was asked for.
    QVERIFY(toggleAccessibly(w.get(), "RB2"));
    QCOMPARE(f.listed(w->grid()), QStringList { u("支出|2026-12-25|房租|2000") });
    QVERIFY(w->filters().check(u("支出类别"))->isVisible());
    QVERIFY(!w->filters().check(u("收入类别"))->isVisible());
    QVERIFY(f.seams.clean());
}

// The rows follow the order of the checks: name, amount, account, member, dates. Several leave
// later fields wrong too, so the single message shows which check comes first. The first row, for
// instance, has no category, amount, account or member and ends on its start date, yet just the
// category is reported.
void TstPlans::newPlanChecksInOrder_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("clearName");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("clearAccount");
    QTest::addColumn<bool>("clearMember");
    // Added to the start date: 0 puts the end on the start, which is refused, and 9 is a valid
    // end.
    QTest::addColumn<int>("endDays"); // from the start
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // object name
    // What the amount box holds afterwards. An amount that counts as empty is wiped; one that is
    // not a number stays for the user to correct.
    QTest::addColumn<QString>("amountAfter");

    QTest::newRow("income without category") << "RB1" << true << "" << true << true << 0 << u("请选择 收入类别！") << "ComIn" << "";
    QTest::newRow("expense without category") << "RB2" << true << "" << true << true << 0 << u("请选择 支出类别！") << "ComOut" << "";
    QTest::newRow("debt without creditor") << "RB3" << true << "5" << false << false << 9 << u("请选择 债权人！") << "ComP" << "5";
    QTest::newRow("credit without debtor") << "RB4" << true << "5" << false << false << 9 << u("请选择 债务人！") << "ComP" << "5";
    QTest::newRow("investment without category") << "RB5" << true << "5" << false << false << 9 << u("请选择 投资类别！") << "ComT" << "5";
    // "0.", ".0" and "0" count as no amount. "0.00" does not: in the row "end on start" it gets
    // past this check, reaches the dates and stays in the box.
    QTest::newRow("amount 0. is empty, cleared") << "RB1" << false << "0." << true << true << 0 << u("金额不能为空！请重新录入！") << "EditMoney" << "";
    QTest::newRow("amount .0 is empty") << "RB2" << false << ".0" << false << false << 9 << u("金额不能为空！请重新录入！") << "EditMoney" << "";
    QTest::newRow("amount 0 is empty") << "RB1" << false << "0" << false << false << 9 << u("金额不能为空！请重新录入！") << "EditMoney" << "";
    // The typing filter lets this through, as it holds nothing but digits and points, so the save
    // has to find out that it is no number.
    QTest::newRow("amount not a number") << "RB1" << false << "1.2.3" << true << true << 0 << u("金额 必须是数字！") << "EditMoney" << "1.2.3";
    QTest::newRow("no account") << "RB1" << false << "5" << true << true << 0 << u("请选择 账户名称！") << "ComAccount" << "5";
    QTest::newRow("no member") << "RB1" << false << "5" << false << true << 0 << u("请选择 家庭成员！") << "ComMember" << "5";
    QTest::newRow("end on start") << "RB1" << false << "0.00" << false << false << 0 << u("结束日期 不能小于或等于 开始日期，请重新选择日期！") << "DateEnd" << "0.00";
    // A hundred years from 2026-12-20 are 36524 days, since 2100 is no leap year; 36600 is 76 days
    // too many.
    QTest::newRow("end over 100 years") << "RB1" << false << "5" << false << false << 36600 << u("结束日期 不能超过 开始日期 100 年！") << "DateEnd" << "5";
}

// Spoils the fields the row names, presses save once and expects one message, the focus in the
// field at fault and no plan stored.
void TstPlans::newPlanChecksInOrder()
{
    QFETCH(QString, radio);
    QFETCH(bool, clearName);
    QFETCH(QString, amount);
    QFETCH(bool, clearAccount);
    QFETCH(bool, clearMember);
    QFETCH(int, endDays);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, amountAfter);
    PlanFixture f;
    auto d = f.open<NewPlanDialog>(QSize(600, 420));
    // The kind comes first because it decides which list nameList() returns, and that is the list
    // to be cleared.
    click(d.get(), radio.toLatin1().constData());
    if (clearName)
        d->nameList()->clearText();
    QVERIFY(typeInto(d.get(), u("金        额："), amount));
    if (clearAccount)
        qobject_cast<LookupCombo*>(fieldByLabel(d.get(), u("账户名称：")))->clearText();
    if (clearMember)
        qobject_cast<LookupCombo*>(fieldByLabel(d.get(), u("家庭成员：")))->clearText();
    auto* start = child<QDateEdit>(d.get(), "DateStart");
    child<QDateEdit>(d.get(), "DateEnd")->setDate(start->date().addDays(endDays));
    click(d.get(), "ButSave");
    // Comparing the whole list proves that the checks stop at the first failure.
    QCOMPARE(f.seams.messages, QStringList { u("竹桥宝记账软件|") + message });
    // This asks the application, not the dialog, so it needs the active window that open()
    // provides.
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(child<QLineEdit>(d.get(), "EditMoney")->text(), amountAfter);
    QVERIFY(d->isVisible());
    QCOMPARE(f.db.rows(u("SELECT COUNT(*) FROM UPlan")), QStringList { u("0") });
}

// Saves a debt repeated every 4 months on the 8th and reads back the plans made from it.
void TstPlans::newPlanSavesASeries()
{
    PlanFixture f;
    auto d = f.open<NewPlanDialog>(QSize(600, 420));
    click(d.get(), "RB3");
    // Eight characters, within the limit of ten. The amount is rounded to two places: 1000.456 is
    // stored as 1000.46.
    QVERIFY(typeInto(d.get(), u("金        额："), u("1000.456")));
    QVERIFY(typeInto(d.get(), u("备        注："), u("借款")));
    // Also presets the end a year after the start, on 2027-12-20. That limits the series to three
    // dates, 2027-04-08, 2027-08-08 and 2027-12-08; the next one would fall in 2028.
    click(d.get(), "RBRepeat5");
    child<QSpinBox>(d.get(), "SpinMonths")->setValue(4);
    child<QSpinBox>(d.get(), "SpinMonthsDay")->setValue(8);
    click(d.get(), "ButSave");
    QCOMPARE(f.seams.messages, QStringList { u("竹桥宝记账软件|计划保存成功！") });
    QVERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(f.db.rows(u("SELECT PType, PDate, PName, PMoney, AName, FName, PState, Remark FROM UPlan ORDER BY ID")),
        (QStringList { u("债务|2027-04-08|老王|1000.46|现金|小红|否|借款"), u("债务|2027-08-08|老王|1000.46|现金|小红|否|借款"),
            u("债务|2027-12-08|老王|1000.46|现金|小红|否|借款") }));
    // Nothing else: no balance, no line, no use count.
    QCOMPARE(f.db.rows(u("SELECT COUNT(*) FROM UList")), QStringList { u("0") });
    QCOMPARE(f.db.rows(u("SELECT SUM(theCount) FROM PD")), QStringList { u("0") });
}

// One window from its first query to the last delete. The filters keep their text and ticks
// between queries, so each step has to switch off what it no longer wants.
void TstPlans::planListFiltersDeletesAndExports()
{
    PlanFixture f;
    // The expenses differ in date, category, account and remark, so each filter below leaves a
    // different set of rows. The income and the credit must survive the deletes at the end.
    f.plan("收入", "2026-12-05", "工资", 800);
    f.plan("支出", "2026-11-01", "餐饮", 10.5, "现金", "早饭");
    f.plan("支出", "2026-12-25", "房租", 2000, "银行卡");
    f.plan("支出", "2027-03-01", "餐饮", 20);
    f.plan("债权", "2026-12-22", "老王", 300);
    auto w = f.open<PlanViewWindow>();
    QCOMPARE(w->windowTitle(), u("查看计划"));
    FilterGroup& filters = w->filters();
    // The date box starts unticked on today .. today + 1 month.
    QVERIFY(!filters.isTicked(u("计划日期")));
    QCOMPARE(filters.from(), QDate(2026, 12, 20));
    QCOMPARE(filters.to(), QDate(2027, 1, 20));
    // Export and context menu become available with the first query.
    QVERIFY(!child<QPushButton>(w.get(), "ButExcel")->isEnabled());
    QCOMPARE(w->grid()->contextMenuPolicy(), Qt::DefaultContextMenu);

    click(w.get(), "ButQuery");
    QCOMPARE(f.listed(w->grid()), QStringList { u("收入|2026-12-05|工资|800") });
    QCOMPARE(header(w->grid(), 3), u("收入类别"));
    QVERIFY(child<QPushButton>(w.get(), "ButExcel")->isEnabled());
    QCOMPARE(w->grid()->contextMenuPolicy(), Qt::CustomContextMenu);

    // A kind change switches the name box and its caption and reruns at once.
    click(w.get(), "RB2");
    QCOMPARE(f.listed(w->grid()),
        (QStringList { u("支出|2026-11-01|餐饮|10.5"), u("支出|2026-12-25|房租|2000"), u("支出|2027-03-01|餐饮|20") }));
    QCOMPARE(header(w->grid(), 3), u("支出类别"));
    // 10.5, 2000 and 20 make 2030.5.
    QCOMPARE(w->statusTexts(), (QStringList { u("笔数：3"), u("合计金额：2030.5") }));
    QVERIFY(filters.check(u("支出类别"))->isVisible());
    QVERIFY(!filters.check(u("收入类别"))->isVisible());
    saveShot(w.get(), u("plan-list"));

    filters.setText(u("支出类别"), u("餐饮"));
    click(w.get(), "ButQuery");
    QCOMPARE(f.listed(w->grid()), (QStringList { u("支出|2026-11-01|餐饮|10.5"), u("支出|2027-03-01|餐饮|20") }));
    // Part of a remark is enough: 早 finds 早饭. The account sits in the second filter group, and
    // conditions from both groups apply together.
    filters.setText(u("备        注"), u("早"));
    w->moreFilters().setText(u("账户名称"), u("现金"));
    click(w.get(), "ButQuery");
    QCOMPARE(f.listed(w->grid()), QStringList { u("支出|2026-11-01|餐饮|10.5") });
    // Unticking drops a condition although its text stays. What remains is the date range
    // 2026-12-20 to 2027-01-20, which holds just the plan of 25 December.
    filters.setTicked(u("备        注"), false);
    w->moreFilters().setTicked(u("账户名称"), false);
    filters.setTicked(u("支出类别"), false);
    filters.setTicked(u("计划日期"), true);
    click(w.get(), "ButQuery");
    QCOMPARE(f.listed(w->grid()), QStringList { u("支出|2026-12-25|房租|2000") });

    // Credits: the counterparty box captioned 债务人, the tick carried over.
    filters.setTicked(u("计划日期"), false);
    // setText ticks the expense box again, which gives the switch of kind a tick to carry over. In
    // this window RB5 stands for credits, while in the new-plan dialog it is RB4.
    filters.setText(u("支出类别"), u("餐饮"));
    click(w.get(), "RB5");
    // The box is still looked up as 债权人, its fixed name in the group; the switch changes just the
    // caption shown.
    QCOMPARE(filters.check(u("债权人"))->text(), u("债务人"));
    QVERIFY(filters.isTicked(u("债权人")));
    QVERIFY(!filters.isTicked(u("支出类别")));
    QCOMPARE(header(w->grid(), 3), u("债务人"));
    // The condition is on but 老王 has not been chosen yet, so the rerun finds nothing.
    QCOMPARE(f.listed(w->grid()), QStringList());
    filters.setText(u("债权人"), u("老王"));
    click(w.get(), "ButQuery");
    QCOMPARE(f.listed(w->grid()), QStringList { u("债权|2026-12-22|老王|300") });

    // The export: "-计划表" with the name column's caption.
    click(w.get(), "ButExcel");
    // The export hands its file over as a URL, which the fixture records. The file is removed so
    // that runs do not pile up.
    QCOMPARE(f.seams.urls.size(), 1);
    const QString file = QUrl(f.seams.urls.first()).toLocalFile();
    QVERIFY(QFileInfo(file).fileName().startsWith(kBook + u("--计划表")) ||
            QFileInfo(file).fileName().startsWith(kBook + u("-计划表")));
    QFile::remove(file);

    // 删除选中计划 deletes the current plan without a question.
    click(w.get(), "RB2");
    // The name condition goes off so that all three expenses are listed. Row 1 is then 房租, the one
    // missing from the list afterwards.
    filters.setTicked(u("支出类别"), false);
    click(w.get(), "ButQuery");
    w->grid()->setCurrentRow(1);
    QVERIFY(triggerAction(w.get(), "N1"));
    QCOMPARE(f.seams.lastMessage(), u("竹桥宝记账软件|数据删除成功！"));
    QCOMPARE(f.listed(w->grid()), (QStringList { u("支出|2026-11-01|餐饮|10.5"), u("支出|2027-03-01|餐饮|20") }));

    // 全部删除: asked first; No keeps everything, Yes deletes the kind only.
    f.seams.answers << false << true;
    QVERIFY(triggerAction(w.get(), "N2"));
    QCOMPARE(f.listed(w->grid()).size(), 2);
    QVERIFY(triggerAction(w.get(), "N2"));
    // Two questions and one success: the refused delete adds nothing after its question.
    QCOMPARE(f.seams.messages.mid(f.seams.messages.size() - 3),
        (QStringList { u("?删除|确认要全部删除吗？该删除将不可恢复！"), u("?删除|确认要全部删除吗？该删除将不可恢复！"),
            u("竹桥宝记账软件|数据删除成功！") }));
    QCOMPARE(f.listed(w->grid()), QStringList());
    QCOMPARE(f.db.rows(u("SELECT PType FROM UPlan ORDER BY ID")), (QStringList { u("收入"), u("债权") }));
    QVERIFY(f.seams.clean());
}

// Runs the expense plans on 2026-12-20. The one due that day and the overdue one are carried out,
// the one for 28 December stays listed, and the income plan is not touched although it is due.
void TstPlans::executionLeavesFuturePlansListed()
{
    PlanFixture f;
    f.plan("支出", "2026-12-20", "餐饮", 30);
    f.plan("支出", "2026-12-28", "房租", 2000);
    f.plan("支出", "2026-12-01", "餐饮", 12, "银行卡");
    f.plan("收入", "2026-12-20", "工资", 800);
    {
        // The inner block destroys the window before the last check of the fixture.
        auto w = f.open<PlanRunWindow>();
        QCOMPARE(w->windowTitle(), u("执行计划"));
        // Nothing is listed yet, so there is nothing to execute. Choosing a kind fills the list
        // and enables the button.
        QVERIFY(!child<QPushButton>(w.get(), "ButExecute")->isEnabled());
        click(w.get(), "RB2");
        QVERIFY(child<QPushButton>(w.get(), "ButExecute")->isEnabled());
        // The sum covers the future plan as well: 30, 2000 and 12 make 2042.
        QCOMPARE(w->statusTexts(), (QStringList { u("笔数：3"), u("合计金额：2042") }));
        saveShot(w.get(), u("plan-execute"));

        // No: nothing happens.
        f.seams.answers << false << true;
        click(w.get(), "ButExecute");
        QCOMPARE(f.listed(w->grid()).size(), 3);
        click(w.get(), "ButExecute");
        QCOMPARE(f.seams.messages,
            (QStringList { u("?执行计划|确认要执行全部计划吗？该执行将不可恢复！"), u("?执行计划|确认要执行全部计划吗？该执行将不可恢复！"),
                u("竹桥宝记账软件|计划执行成功！") }));
        QCOMPARE(f.listed(w->grid()), QStringList { u("支出|2026-12-28|房租|2000") });
        auto* bar = child<QProgressBar>(w.get(), "ProgressBar1");
        // The bar counts the listed plans, not the executed ones: it runs to 3 although just two
        // were carried out.
        QCOMPARE(bar->maximum(), 3);
        QCOMPARE(bar->value(), 3);
        // Each plan is paid from its own account: 500 less 30 leaves 470 in cash, 100 less 12
        // leaves 88 on the card.
        QCOMPARE(f.db.rows(u("SELECT AName, AMoney FROM SAccount ORDER BY ID")),
            (QStringList { u("现金|470"), u("银行卡|88") }));
        QCOMPARE(f.db.rows(u("SELECT ODate, OName, OMoney FROM OutTable ORDER BY ODate")),
            (QStringList { u("2026-12-01|餐饮|12"), u("2026-12-20|餐饮|30") }));
        QCOMPARE(f.db.rows(u("SELECT PType, PState FROM UPlan WHERE PType = '收入'")), QStringList { u("收入|否") });
        // Executing does not refresh the main window by itself; closing this window does, once.
        QCOMPARE(f.hooks.refreshed, 0);
        w->close();
        QCOMPARE(f.hooks.refreshed, 1);
    }
    QVERIFY(f.seams.clean());
}

// One due plan of each kind and an income for tomorrow, 2026-12-21, which must be neither listed
// nor run.
void TstPlans::dueDialogExecutesEveryKind()
{
    PlanFixture f;
    f.plan("收入", "2026-12-20", "工资", 100);
    f.plan("支出", "2026-12-01", "餐饮", 30);
    f.plan("投资", "2026-11-15", "股票", 200);
    f.plan("债务", "2025-06-01", "老王", 1000);
    f.plan("债权", "2026-12-19", "老王", 50, "银行卡");
    f.plan("收入", "2026-12-21", "工资", 999);
    auto d = f.open<DuePlansDialog>();
    QCOMPARE(d->windowTitle(), u("到今天未执行的计划"));
    QCOMPARE(header(d->grid(), 3), u("计划名称"));
    // Newest first, and the plans run in this order too, as the ledger rows read by ID further
    // down show.
    QCOMPARE(f.listed(d->grid()),
        (QStringList { u("收入|2026-12-20|工资|100"), u("债权|2026-12-19|老王|50"), u("支出|2026-12-01|餐饮|30"),
            u("投资|2026-11-15|股票|200"), u("债务|2025-06-01|老王|1000") }));
    // 100, 50, 30, 200 and 1000 make 1380; incoming and outgoing amounts are simply added up here.
    QCOMPARE(d->statusTexts(), (QStringList { u("笔数：5"), u("合计金额：1380") }));
    d->resize(860, 440);
    saveShot(d.get(), u("plan-due"));

    f.seams.answers << true;
    click(d.get(), "ButExecute");
    QCOMPARE(f.seams.messages,
        (QStringList { u("?执行计划|确认要执行全部计划吗？该执行将不可恢复！"), u("竹桥宝记账软件|计划执行成功！") }));
    // With no due plan left the dialog closes itself and asks for one refresh.
    QVERIFY(!d->isVisible());
    QCOMPARE(f.hooks.refreshed, 1);
    // Income and debt come in, while credit, expense and investment go out. theT names the table
    // that holds the matching record.
    QCOMPARE(f.db.rows(u("SELECT theType, theIn, theOut, AName, theT FROM UList ORDER BY ID")),
        (QStringList { u("工资|100|0|现金|InTable"), u("债权|0|50|银行卡|Debt"), u("餐饮|0|30|现金|OutTable"),
            u("股票|0|200|现金|TTable"), u("债务|1000|0|现金|Borrow") }));
    // Cash: 500 + 100 - 30 - 200 + 1000 = 1370. Card: 100 - 50 = 50. The use counts stay at 0.
    QCOMPARE(f.db.rows(u("SELECT AName, AMoney, theCount FROM SAccount ORDER BY ID")),
        (QStringList { u("现金|1370|0"), u("银行卡|50|0") }));
    QCOMPARE(f.db.rows(u("SELECT PDate FROM UPlan WHERE PState = '否'")), QStringList { u("2026-12-21") });
}

// Two kinds of failure in one dialog. A database error ends the run where it happens; after it is
// cured, a second run meets a plan whose account is missing.
void TstPlans::aRunStopsAtTheFailingPlan()
{
    PlanFixture f;
    f.plan("收入", "2026-12-20", "工资", 100);
    f.plan("收入", "2026-12-10", "工资", 13);
    f.plan("支出", "2026-12-05", "餐饮", 7, "旧卡");
    // Refuses the income of 13 and nothing else, so the plan of 100 before it goes through. As a
    // TEMP trigger it belongs to this connection and vanishes with it.
    Database::exec(u("CREATE TEMP TRIGGER refuse BEFORE INSERT ON InTable WHEN NEW.IMoney = 13 "
                     "BEGIN SELECT RAISE(ABORT, 'disk says no'); END"));
    auto d = f.open<DuePlansDialog>();
    f.seams.answers << true;
    click(d.get(), "ButExecute");
    // The message counts the plans done and names the one that failed. The database's own words
    // are kept apart, as error details.
    QCOMPARE(f.seams.messages,
        (QStringList { u("?执行计划|确认要执行全部计划吗？该执行将不可恢复！"),
            u("#竹桥宝记账软件|已执行 1 个计划，计划 2026-12-10 收入 工资 13.00 未执行：数据库操作失败，本次操作没有保存！") }));
    QCOMPARE(f.seams.errorDetails, QStringList { u("disk says no") });
    // The dialog stays with the plans still due.
    QVERIFY(d->isVisible());
    // The plan of 100 is gone for good, so plans are saved one by one and not as a single unit.
    // The third was not reached.
    QCOMPARE(f.listed(d->grid()), (QStringList { u("收入|2026-12-10|工资|13"), u("支出|2026-12-05|餐饮|7") }));

    Database::exec(u("DROP TRIGGER refuse"));
    // Emptied for the second run, whose outcome is the last message. It is marked "!" where the
    // database error had "#".
    f.seams.messages.clear();
    f.seams.answers << true;
    click(d.get(), "ButExecute");
    QCOMPARE(f.seams.messages.last(),
        u("!竹桥宝记账软件|已执行 1 个计划，计划 2026-12-05 支出 餐饮 7.00 未执行：账户 旧卡 已不存在，计划未执行。"));
    QCOMPARE(f.listed(d->grid()), QStringList { u("支出|2026-12-05|餐饮|7") });
    // The missing account must not be created by the attempt.
    QCOMPARE(f.db.rows(u("SELECT AName FROM SAccount ORDER BY ID")), (QStringList { u("现金"), u("银行卡") }));
    QVERIFY(f.seams.clean());
}

// A plan on a deleted account listed before a valid one: the valid one goes,
// the dialog stays with the one left and says why.
void TstPlans::aPlanThatCannotRunIsPassedOver()
{
    PlanFixture f;
    // The later date puts this plan first in the list, so the run meets the missing account before
    // it reaches the valid plan.
    f.plan("收入", "2026-12-20", "工资", 100, "已删账户");
    f.plan("收入", "2026-12-10", "工资", 40);
    auto d = f.open<DuePlansDialog>();
    f.seams.answers << true;
    click(d.get(), "ButExecute");
    // One plan is counted as done although the failing one came first. Here the run goes on,
    // whereas the database error in the test above stopped it.
    QCOMPARE(f.seams.messages,
        (QStringList { u("?执行计划|确认要执行全部计划吗？该执行将不可恢复！"),
            u("!竹桥宝记账软件|已执行 1 个计划，计划 2026-12-20 收入 工资 100.00 未执行：账户 已删账户 已不存在，计划未执行。") }));
    QVERIFY(d->isVisible());
    QCOMPARE(f.listed(d->grid()), QStringList { u("收入|2026-12-20|工资|100") });
    // Just the valid plan reached the balance: 500 + 40 = 540.
    QCOMPARE(f.db.rows(u("SELECT AName, AMoney FROM SAccount ORDER BY ID")),
        (QStringList { u("现金|540"), u("银行卡|100") }));
    QVERIFY(f.seams.clean());
}

void TstPlans::startUpWithDuePlans_data()
{
    QTest::addColumn<bool>("sound");
    QTest::addColumn<bool>("dialog");
    QTest::newRow("both") << true << true;
    QTest::newRow("sound only") << true << false;
    QTest::newRow("dialog only") << false << true;
    QTest::newRow("neither") << false << false;
}

// Opens the main window on a book with one overdue plan. The two switches are independent, so the
// four rows cover their combinations.
void TstPlans::startUpWithDuePlans()
{
    QFETCH(bool, sound);
    QFETCH(bool, dialog);
    PlanFixture f;
    f.plan("支出", "2026-12-01", "房租", 2000);
    // Set before the main window exists, so that its start-up finds them.
    f.db.state.TX_M = sound;
    f.db.state.TX_T = dialog;
    const QString music = QDir(f.db.state.programFolder).filePath(u("Music/1.mp3"));
    QVERIFY(QDir().mkpath(QFileInfo(music).absolutePath()));
    // An empty file will do, as the test compares the path handed over for playing and not the
    // sound.
    QFile file(music);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    MainWindow main(f.context);
    main.setQuit([] { });
    main.bookOpened();
    QStringList seen;
    // Registered before show, and just for the rows that expect a dialog. In the others an
    // unexpected dialog would have nobody to close it.
    if (dialog)
        whenModal("zqb::DuePlansDialog", [&](QWidget* due) {
            seen << due->windowTitle();
            auto* now = qobject_cast<DuePlansDialog*>(due);
            // A dialog of another type gives -1, so the comparison below fails instead of the test
            // crashing on a null pointer.
            seen << QString::number(now ? now->grid()->rowCount() : -1);
            due->findChild<QAbstractButton*>(u("ButExit"))->click();
        });
    main.show();
    // The reminder may come after show has returned, hence the retries.
    QTRY_COMPARE(seen, dialog ? (QStringList { u("到今天未执行的计划"), u("1") }) : QStringList());
    QCOMPARE(f.seams.played, sound ? QStringList { music } : QStringList());
    main.hide();
}

// The commands of the plan menu through the main window: the two child
// windows one at a time, the two dialogs modal over it.
void TstPlans::theFourCommandsOpenTheirWindows()
{
    PlanFixture f;
    f.plan("支出", "2026-12-01", "房租", 2000);
    MainWindow main(f.context);
    main.setQuit([] { });
    main.bookOpened();
    main.resize(1024, 618);
    main.show();
    for (const char* name : { "actPlanNew", "actPlanView", "actPlanExec", "actPlanToday" })
        QVERIFY2(main.action(u(name)) && main.action(u(name))->isEnabled(), name);

    // Looks for the common type PlanListWindow, so it finds the list and the execution window
    // alike, and their titles tell them apart.
    const auto children = [&] {
        QStringList titles;
        for (QWidget* w : main.findChildren<PlanListWindow*>())
            titles << w->windowTitle();
        return titles;
    };
    QVERIFY(main.runCommand(u("actPlanView")));
    QCOMPARE(children(), QStringList { u("查看计划") });
    saveShot(&main, u("plan-main-list"));
    QVERIFY(main.runCommand(u("actPlanExec")));
    // The second window replaces the first. The old one may need a turn of the event loop to
    // disappear, so the titles are polled.
    QTRY_COMPARE(children(), QStringList { u("执行计划") });

    QStringList seen;
    // Set up before the command, which does not return until its modal dialog is closed. Pressing
    // ButExit in the handler is what lets the test go on.
    whenModal("zqb::NewPlanDialog", [&](QWidget* d) {
        seen << d->windowTitle();
        d->findChild<QAbstractButton*>(u("ButExit"))->click();
    });
    QVERIFY(main.runCommand(u("actPlanNew")));
    whenModal("zqb::DuePlansDialog", [&](QWidget* d) {
        seen << d->windowTitle();
        d->findChild<QAbstractButton*>(u("ButExit"))->click();
    });
    QVERIFY(main.runCommand(u("actPlanToday")));
    QCOMPARE(seen, (QStringList { u("新建计划"), u("到今天未执行的计划") }));
    // By now the execution window is gone too: after the dialog commands no plan list is left
    // open.
    QTRY_COMPARE(children(), QStringList());
    QVERIFY(f.seams.clean());
    main.hide();
}

// Supplies the main function with a QApplication, which widgets need. The moc file follows because
// the test class is declared in a source file and not in a header.
QTEST_MAIN(TstPlans)
#include "tst_plans.moc"
