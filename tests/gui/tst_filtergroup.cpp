// The filter rows every query window is built of: an input changed by the
// user ticks its box, the ticked rows give bound conditions in row order.
#include "store/ui/FilterGroup.h"
#include "store/Database.h"
#include "store/ui/LookupCombo.h"

#include "GuiTestBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace zqb;
using namespace zqb::test;

namespace {

// One row of each kind, listed in the order the conditions must come out. Only the date row starts
// ticked. The last string ends up in the widgets' object names: "Account" is found as CheckAccount
// and ComAccount, "Remark" as EditRemark.
QList<FilterSpec> specs()
{
    return {
        { QStringLiteral("收入日期"), FilterSpec::DateRange, QStringLiteral("IDate"), {}, {}, 0, true,
          QStringLiteral("Date") },
        { QStringLiteral("账户名称"), FilterSpec::Pick, QStringLiteral("AName"), PickKind::Account, {}, 20, false,
          QStringLiteral("Account") },
        { QStringLiteral("家庭成员"), FilterSpec::Lookup, QStringLiteral("FName"), PickKind::Family, {}, 0, false,
          QStringLiteral("Family") },
        { QStringLiteral("账户分类"), FilterSpec::Choice, QStringLiteral("theType"), {},
          { QStringLiteral("现金"), QStringLiteral("银行卡") }, 10, false, QStringLiteral("Type") },
        { QStringLiteral("备        注"), FilterSpec::Contains, QStringLiteral("Remark"), {}, {}, 0, false,
          QStringLiteral("Remark") },
    };
}

// Puts the SQL text and the bound values into one string, so a single compare checks the
// placeholders, the values and their order, as in "AName = ? | 现金".
QString describe(const QList<Condition>& conditions)
{
    QStringList values;
    for (const QVariant& v : joinedValues(conditions))
        values << v.toString();
    return joinedSql(conditions) + QStringLiteral(" | ") + values.join(QLatin1Char(','));
}

} // namespace

// Each test builds its own fixture and group, so no tick or text carries over. Calls on the group
// name a row by its caption, while child<> finds the widget by object name.
class TstFilterGroup : public QObject {
    Q_OBJECT
private slots:
    void startsWithTheDateRangeOfTheLastMonth()
    {
        GuiFixture f;
        FilterGroup group(f.context, specs());
        QCOMPARE(group.title(), QStringLiteral("查询条件"));
        QCOMPARE(group.from(), QDate(2026, 11, 20));
        QCOMPARE(group.to(), QDate(2026, 12, 20));
        // A single condition comes out bare; with two or more, each is put in brackets and joined
        // by AND.
        QCOMPARE(describe(group.conditions()), QStringLiteral("IDate BETWEEN ? AND ? | 2026-11-20,2026-12-20"));
        QCOMPARE(group.findChild<QCheckBox*>(QStringLiteral("CheckAccount"))->isChecked(), false);
    }

    void userInputTicksItsRowAndGivesBoundConditions()
    {
        GuiFixture f;
        f.db.openBook(QStringLiteral("家"));
        Database::exec(QStringLiteral("INSERT INTO SFamily (BName, FName) VALUES ('家', '爸爸')"));
        f.context.dm->refillAll();
        FilterGroup group(f.context, specs());
        // The date row starts ticked. Unticking it keeps it out of the conditions and lets the end
        // of the test show it being ticked again.
        group.setTicked(QStringLiteral("收入日期"), false);
        QSignalSpy edited(&group, &FilterGroup::edited);

        auto* remark = child<QLineEdit>(&group, "EditRemark");
        remark->setFocus();
        // % and _ would be wildcards in LIKE. The condition uses instr, so they are matched as
        // plain characters and bound just as typed.
        QTest::keyClicks(remark, QStringLiteral("50%_"));
        auto* type = child<QComboBox>(&group, "ComType");
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is sent by hand. Index 1 is 银行卡.
        type->activated(1);
        type->setCurrentIndex(1);
        QVERIFY(group.isTicked(QStringLiteral("账户分类")));
        QVERIFY(group.isTicked(QStringLiteral("备        注")));
        QVERIFY(!group.isTicked(QStringLiteral("家庭成员")));
        // A lower bound, since four keystrokes may each give a signal.
        QVERIFY(edited.count() >= 2);
        // The remark was typed first, yet theType leads: the order follows the rows, not the
        // edits.
        QCOMPARE(describe(group.conditions()),
                 QStringLiteral("(theType = ?) AND (instr(Remark, ?) > 0) | 银行卡,50%_"));

        // A picker moved by the user ticks the date row again.
        child<QDateEdit>(&group, "DateTo")->setDate(QDate(2026, 12, 1));
        // QDateEdit emits dateChanged for setDate from code too, but only when the date differs,
        // here from 2026-12-20.
        QVERIFY(group.isTicked(QStringLiteral("收入日期")));
        QCOMPARE(group.to(), QDate(2026, 12, 1));
    }

    // The whole code typed into a Pick row: the row ticks, the box keeps the
    // match and the condition names it, not the match with letters appended.
    void typingAWholeCodeTicksAndKeepsTheMatch()
    {
        GuiFixture f;
        f.db.openBook(QStringLiteral("家"));
        Database::exec(QStringLiteral("INSERT INTO SAccount (BName, AName, thePY, theState) "
                                      "VALUES ('家', '建设银行卡', 'JSYHK', '启用'), ('家', '现金', 'XJ', '启用')"));
        FilterGroup group(f.context, specs());
        group.setTicked(QStringLiteral("收入日期"), false);
        auto* account = child<QComboBox>(&group, "ComAccount");
        account->setFocus();
        // The letters go in one by one and in lower case, while the stored code is JSYHK, so the
        // match must ignore case.
        QTest::keyClicks(account->lineEdit(), QStringLiteral("jsyhk"));
        QCOMPARE(group.text(QStringLiteral("账户名称")), QStringLiteral("建设银行卡"));
        QCOMPARE(describe(group.conditions()), QStringLiteral("AName = ? | 建设银行卡"));
    }

    void setTextPicksAndTicksWhileSetRangeLeavesTheBox()
    {
        GuiFixture f;
        f.db.openBook(QStringLiteral("家"));
        Database::exec(QStringLiteral("INSERT INTO SFamily (BName, FName) VALUES ('家', '爸爸')"));
        // The refill has to follow the insert, because setText picks only names that are in the
        // list.
        f.context.dm->refillAll();
        FilterGroup group(f.context, specs(), nullptr, QStringLiteral("统计条件"));
        group.setTicked(QStringLiteral("收入日期"), false);
        // Presetting a period moves both pickers without switching the filter on, unlike a picker
        // changed directly.
        group.setRange(QDate(2024, 1, 1), QDate(2024, 12, 31));
        QVERIFY(!group.isTicked(QStringLiteral("收入日期")));
        QCOMPARE(group.from(), QDate(2024, 1, 1));

        group.setText(QStringLiteral("家庭成员"), QStringLiteral("爸爸"));
        QCOMPARE(group.text(QStringLiteral("家庭成员")), QStringLiteral("爸爸"));
        QCOMPARE(describe(group.conditions()), QStringLiteral("FName = ? | 爸爸"));
        // A name that is not in the list picks nothing (and matches nothing).
        group.setText(QStringLiteral("家庭成员"), QStringLiteral("陌生人"));
        // The earlier pick 爸爸 is dropped rather than kept.
        QCOMPARE(group.text(QStringLiteral("家庭成员")), QString());
    }

    void inputsAreNamedForScreenReaders()
    {
        GuiFixture f;
        FilterGroup group(f.context, specs());
        for (const FilterSpec& spec : specs()) {
            QWidget* input = group.input(spec.caption);
            QVERIFY(input);
            // The date row has two pickers, so its name is checked on DateFrom below instead.
            if (spec.kind != FilterSpec::DateRange)
                QCOMPARE(input->accessibleName(), spec.caption);
        }
        QCOMPARE(child<QDateEdit>(&group, "DateFrom")->accessibleName(), QStringLiteral("收入日期"));
        // An unknown caption gives -1 or an empty text, not a failure.
        QCOMPARE(group.rowOf(QStringLiteral("没有")), -1);
        QCOMPARE(group.text(QStringLiteral("没有")), QString());
    }
};

QTEST_MAIN(TstFilterGroup)
#include "tst_filtergroup.moc"
