// The reminder edit dialog and the reminder messages a record window shows.
#include "masterdata/ui/ThresholdReachedDialog.h"
#include "masterdata/ui/ReminderEditDialog.h"

#include "GuiTestBase.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zqb;
using namespace zqb::test;

namespace {

// Exercises the reminder edit dialog and the messages for reached limits against a book opened in
// a test fixture. A test opens the book, puts rows into UWarn with reminder(), works on widgets
// found by label or object name, and then compares the stored rows, the recorded messages and the
// dialog result. The dialog tests click straight into a shown dialog. The message tests call
// showReminders, which stays inside modal boxes, so whatever answers or closes those boxes has to
// be set up before the call.
QString s(const char* text) { return QString::fromUtf8(text); }

// Recorded messages are compared as one string made of title, bar and text, so this prefix goes
// before the expected text.
const QString kInfo = kAppTitle + QLatin1Char('|');

void shot(QWidget* widget, const char* name) { saveShot(widget, QStringLiteral("reminders-") + QString::fromUtf8(name)); }

// The row goes to book 甲, so a test has to open that book. The ID returned is the highest in the
// table, which is the new row as long as IDs grow with each insert.
qint64 reminder(const QString& kind, const QString& member, double amount, const QString& hint,
                const QString& state = QStringLiteral("启用"))
{
    Database::exec(s("INSERT INTO UWarn (theType, FName, WMoney, Remark, BName, theState) VALUES (?, ?, ?, ?, '甲', ?)"),
                   {kind, member, amount, hint, state});
    return Database::scalar(s("SELECT MAX(ID) FROM UWarn")).toLongLong();
}

// Gives null when the labelled widget is not a line edit, because the cast fails.
QLineEdit* edit(QWidget* dialog, const char* label)
{
    return qobject_cast<QLineEdit*>(fieldByLabel(dialog, s(label)));
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data only supplies the
// rows for the test of the same name.
class TstReminders : public QObject {
    Q_OBJECT
private slots:
    void editShowsTheRowWhole();
    void editRefusesInOrder_data();
    void editRefusesInOrder();
    void editSavesAndAccepts();
    void editExitWritesNothing();
    void messagesComeOneAfterAnother();
    void nothingReachedShowsNothing();
};

void TstReminders::editShowsTheRowWhole()
{
    GuiFixture f;
    f.db.openBook(s("甲"));
    const QString longHint = QString(60, QChar(0x7701)); // longer than the field takes when typing
    // The stored hint has 63 characters with its three blanks. The 60 expected in the field just
    // fit its limit, so the blanks must go before the text is set, or the limit would cut off part
    // of the hint.
    const qint64 id = reminder(s("支出"), s("小红"), 1000, s("  ") + longHint + s(" "));
    ReminderEditDialog dialog(f.context, id);
    dialog.show();
    shot(&dialog, "UWarn_M");
    QCOMPARE(dialog.windowTitle(), s("预警修改"));
    QCOMPARE(child<QGroupBox>(&dialog, "GroupInfo")->title(), s("提醒信息"));
    QCOMPARE(child<QLabel>(&dialog, "LabelNote")->text(), s("说明：每月 记账金额 达到 提醒金额 就有提示。"));

    struct Expected {
        const char* label;
        QString text;
        int maxLength;
        bool enabled;
    };
    // Category and member are shown but disabled; only the amount and the hint can be changed.
    for (const Expected& e : {Expected{"提醒类别：", s("支出"), 4, false}, Expected{"家庭成员：", s("小红"), 20, false},
                              Expected{"提醒金额：", s("1000"), 10, true}, Expected{"提醒提示：", longHint, 60, true}}) {
        QLineEdit* field = edit(&dialog, e.label);
        QVERIFY2(field, e.label);
        QVERIFY(!field->objectName().isEmpty());
        // The accessible name has to match the visible label, colon included, so that assistive
        // tools announce the field as it is read on screen.
        QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Name), s(e.label));
        QCOMPARE(field->text(), e.text);
        QCOMPARE(field->maxLength(), e.maxLength);
        QCOMPARE(field->isEnabled(), e.enabled);
    }
    for (QWidget* widget : dialog.findChildren<QWidget*>())
        if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) || qobject_cast<QGroupBox*>(widget))
            QVERIFY(!widget->objectName().isEmpty());

    // Only digits and the point go into the amount, at most ten characters.
    QLineEdit* amount = edit(&dialog, "提醒金额：");
    amount->clear();
    // Letters and signs are dropped, which leaves 123.5 and eight nines. Five of the nines fill
    // the field to ten characters and the last three are refused.
    QTest::keyClicks(amount, "12a-b3.5e+99999999");
    QCOMPARE(amount->text(), s("123.599999"));
    // Backspace has to get past the key filter although it is neither a digit nor a point.
    QTest::keyClick(amount, Qt::Key_Backspace);
    QCOMPARE(amount->text(), s("123.59999"));

    // A save without a change keeps the long hint whole.
    amount->setText(s("1000"));
    QVERIFY(clickEnabled(&dialog, "ButSave"));
    // The hint comes back with all 60 characters but without the blanks around it.
    QCOMPARE(f.db.rows(s("SELECT WMoney, Remark FROM UWarn")), QStringList{s("1000|") + longHint});
}

void TstReminders::editRefusesInOrder_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Both fields are empty here, yet only the amount is reported, which fixes the order of the
    // checks.
    QTest::newRow("amount empty") << QString() << QString() << s("提醒金额 不能为空！请重新录入！") << s("EditWMoney");
    // A lone point passes the key filter, so the save itself has to find that it is no number.
    QTest::newRow("amount a point") << s(".") << s("x") << s("提醒金额 必须是数字！") << s("EditWMoney");
    // A hint of blanks counts as empty.
    QTest::newRow("hint empty") << s("5") << s("  ") << s("提醒提示 不能为空！请重新录入！") << s("EditRemark");
}

void TstReminders::editRefusesInOrder()
{
    QFETCH(QString, amount);
    QFETCH(QString, hint);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    GuiFixture f;
    f.db.openBook(s("甲"));
    const qint64 id = reminder(s("收入"), s("小明"), 50, s("旧"));
    ReminderEditDialog dialog(f.context, id);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    edit(&dialog, "提醒金额：")->setText(amount);
    edit(&dialog, "提醒提示：")->setText(hint);
    QVERIFY(clickEnabled(&dialog, "ButSave"));
    // Exactly one message is expected, so the save stops at the first field it refuses.
    QCOMPARE(f.seams.messages, QStringList{kInfo + message});
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.focusWidget()->objectName(), focus);
    QCOMPARE(f.db.rows(s("SELECT WMoney, Remark FROM UWarn")), QStringList{s("50|旧")});
}

void TstReminders::editSavesAndAccepts()
{
    GuiFixture f;
    f.db.openBook(s("甲"));
    const qint64 id = reminder(s("支出"), s("小红"), 1000, s("旧"));
    // A second reminder for the same member shows that the save changes only the row with the
    // edited ID.
    reminder(s("收入"), s("小红"), 7, s("别动"));
    // This test hands the dialog a row already read, while the others pass the ID.
    const std::optional<ReminderRow> row = readReminder(id);
    QVERIFY(row);
    ReminderEditDialog dialog(f.context, *row);
    dialog.show();
    edit(&dialog, "提醒金额：")->setText(s("999.99"));
    edit(&dialog, "提醒提示：")->setText(s(" 少花点 "));
    QVERIFY(clickEnabled(&dialog, "ButSave"));
    QCOMPARE(f.seams.messages, QStringList{kInfo + s("提醒修改 保存成功！")});
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.db.rows(s("SELECT theType, FName, WMoney, Remark FROM UWarn ORDER BY ID")),
             (QStringList{s("支出|小红|999.99|少花点"), s("收入|小红|7|别动")}));
    QVERIFY(f.seams.clean());
}

void TstReminders::editExitWritesNothing()
{
    GuiFixture f;
    f.db.openBook(s("甲"));
    const qint64 id = reminder(s("支出"), s("小红"), 1000, s("旧"));
    ReminderEditDialog dialog(f.context, id);
    dialog.show();
    edit(&dialog, "提醒金额：")->setText(s("1"));
    // Leaving with a changed amount asks nothing and drops the change: the row still says 1000 and
    // no message is recorded.
    QVERIFY(clickEnabled(&dialog, "ButExit"));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(f.db.rows(s("SELECT WMoney FROM UWarn")), QStringList{s("1000")});
    QVERIFY(f.seams.messages.isEmpty());
}

void TstReminders::messagesComeOneAfterAnother()
{
    GuiFixture f;
    f.db.openBook(s("甲"));
    for (const char* member : {"小红", "小明"})
        Database::exec(s("INSERT INTO SFamily (FName, BName) VALUES (?, '甲')"), {s(member)});
    reminder(s("支出"), s("小红"), 1000, s("少花点"));
    reminder(s("支出"), s("小明"), 10, s("零花钱"), s("停用"));
    // 小明 has no expense, so his sum is 0. That reaches a limit of 0 but not one of 10, and a box
    // appears even for a month without records.
    reminder(s("支出"), s("小明"), 0, s("月月看"));
    // The date has to lie in the month the boxes report, 2026-12. The sum of 1234.5 passes the
    // limit of 1000 set for 小红.
    Database::exec(s("INSERT INTO OutTable (BName, ODate, FName, OMoney) VALUES ('甲', '2026-12-03', '小红', 1234.5)"));
    QWidget owner;
    owner.resize(800, 600);
    owner.show();

    // Texts and flags are copied while a box is open, because the comparisons run after both boxes
    // have closed.
    struct Shown {
        QString caption;
        QStringList lines;
        bool onlyCloseBox = false;
        QString button;
    };
    QList<Shown> shown;
    // A named std::function lets the handler arm itself again. It captures by reference, so it and
    // the list must live until showReminders returns.
    std::function<void(QWidget*)> answer = [&](QWidget* box) {
        Shown one;
        one.caption = box->windowTitle();
        for (int i = 1; i <= 3; ++i)
            one.lines << child<QLabel>(box, QStringLiteral("Label%1").arg(i).toLatin1().constData())->text();
        const Qt::WindowFlags flags = box->windowFlags();
        one.onlyCloseBox = (flags & Qt::WindowCloseButtonHint) && !(flags & Qt::WindowMinMaxButtonsHint) &&
                           !(flags & Qt::WindowContextHelpButtonHint);
        auto* ok = child<QPushButton>(box, "ButOK");
        one.button = ok ? ok->text() : QString();
        if (shown.isEmpty())
            shot(box, "TXMes");
        shown << one;
        if (shown.size() == 1)
            whenModal("zqb::ThresholdReachedDialog", answer); // the second waits for the first to close
        // The click comes last because it closes the box; everything read from the box has to be
        // taken before it.
        QTest::mouseClick(ok, Qt::LeftButton);
    };
    // Armed before the call, since showReminders does not return until its boxes are answered.
    whenModal("zqb::ThresholdReachedDialog", answer);
    showReminders(f.context, s("支出"), &owner);

    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].caption, s("小红 2026-12 支出 提醒"));
    QCOMPARE(shown[0].lines, (QStringList{s("小红："), s("每月提醒金额：1,000.00，本月记账金额：1,234.50。"), s("少花点")}));
    QCOMPARE(shown[1].caption, s("小明 2026-12 支出 提醒"));
    QCOMPARE(shown[1].lines, (QStringList{s("小明："), s("每月提醒金额：0.00，本月记账金额：0.00。"), s("月月看")}));
    for (const Shown& one : shown) {
        QVERIFY(one.onlyCloseBox);
        QCOMPARE(one.button, s("知道了"));
    }
    QVERIFY(f.seams.clean());
    QVERIFY(f.seams.messages.isEmpty());
}

void TstReminders::nothingReachedShowsNothing()
{
    GuiFixture f;
    f.db.openBook(s("甲"));
    Database::exec(s("INSERT INTO SFamily (FName, BName) VALUES ('小红', '甲')"));
    reminder(s("支出"), s("小红"), 1000, s("少花点"));
    // One cent below the limit of 1000 must not count as reached.
    Database::exec(s("INSERT INTO OutTable (BName, ODate, FName, OMoney) VALUES ('甲', '2026-12-03', '小红', 999.99)"));
    // Any message that does show is closed again and counted.
    int appeared = 0;
    QTimer guard;
    // A modal box runs its own event loop, in which this timer still fires. Without it an
    // unexpected box would hold the test up instead of failing it.
    connect(&guard, &QTimer::timeout, &guard, [&] {
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            ++appeared;
            box->reject();
        }
    });
    guard.start(10);
    showReminders(f.context, s("支出"), nullptr);
    showReminders(f.context, s("收入"), nullptr);
    QCOMPARE(appeared, 0);
    QVERIFY(f.seams.clean());
}

// The Q_OBJECT class is defined in this source file, so the moc output is included right after the
// main function.
QTEST_MAIN(TstReminders)
#include "tst_reminders.moc"
