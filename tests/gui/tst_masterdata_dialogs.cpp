// The four small dialogs of the lists: pinyin code, use count, account edit
// and balance adjustment, driven through their labelled fields.
#include "masterdata/ui/AccountEditDialog.h"
#include "masterdata/ui/AccountAdjustDialog.h"
#include "masterdata/ui/UseCountDialog.h"
#include "masterdata/ui/PinyinCodeDialog.h"

#include "GuiTestBase.h"
#include "store/ui/LookupCombo.h"

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zqb;
using namespace zqb::test;

namespace {

// Opens the small edit dialogs on seeded books and works them as a user would. A test shows the
// dialog, checks its captions and preset values, enters text through the field's label, presses
// ButSave and then compares the recorded message, the dialog's result, the focus and the stored
// rows. The dialogs are shown without a nested event loop, so the test keeps control throughout.
// The second book in the seed holds an account of the same name, which exposes a change that
// reaches beyond the open book.
QString s(const char* text) { return QString::fromUtf8(text); }

// The seams record a notice as caption, bar and text, so this prefix turns a message into its
// recorded form.
const QString kInfo = kAppTitle + QLatin1Char('|');

void shot(QWidget* widget, const char* name) { saveShot(widget, QStringLiteral("masterdata-") + QString::fromUtf8(name)); }


// Enters text character by character the way typing does (the field's
// validator and length limit apply to each), into the line edit a label
// names; a lookup box gets the name picked.
bool enter(QWidget* dialog, const QString& label, const QString& text)
{
    // The cast gives null for a lookup box, which is then left to typeInto.
    auto* edit = qobject_cast<QLineEdit*>(fieldByLabel(dialog, label));
    if (!edit)
        return typeInto(dialog, label, text);
    edit->clear();
    // A refused insert loses the whole inserted text, so characters go in singly and only the
    // offending ones are dropped: "1a-2.b" leaves "12" in a digits field. setText would not
    // consult the validator.
    for (const QChar c : text)
        edit->insert(QString(c));
    return true;
}

bool save(QWidget* dialog)
{
    return clickEnabled(dialog, "ButSave");
}

// Two books with the same account names; 甲 is open.
void seedAccounts(GuiFixture& f)
{
    // The order counts: the book opened last is the current one, and the dialogs must work on 甲.
    f.db.openBook(s("乙"));
    f.db.openBook(s("甲"));
    // Balances differ, 100 in 甲 and 5 in 乙, so a mix-up is visible. Each book also has one expense
    // naming the account, 甲's inserted first; accountEdit reads them back in that order.
    for (const char* sql : {"INSERT INTO SFamily (FName, BName) VALUES ('张伟', '甲')",
                            "INSERT INTO SFamily (FName, BName) VALUES ('李娜', '甲')",
                            "INSERT INTO SAccount (AName, BName, theState, AMoney, theType, FName, Remark) "
                            "VALUES ('现金', '甲', '启用', 100, '现金', '张伟', '')",
                            "INSERT INTO SAccount (AName, BName, theState, AMoney, theType, FName) "
                            "VALUES ('现金', '乙', '启用', 5, '现金', '张伟')",
                            "INSERT INTO OutTable (BName, AName, FName) VALUES ('甲', '现金', '张伟')",
                            "INSERT INTO OutTable (BName, AName, FName) VALUES ('乙', '现金', '张伟')"})
        Database::exec(s(sql));
}

// Finds the account by its name, so it no longer matches after a rename. Tests that change the
// name fetch the id beforehand or fall back to the book.
qint64 cashId()
{
    return Database::scalar(s("SELECT ID FROM SAccount WHERE BName = '甲' AND AName = '现金'")).toLongLong();
}

} // namespace

// Qt Test pairs each _data slot with the slot of the same name and runs that one once per row. In
// the rows an empty message or focus stands for a successful save, and the tests branch on it.
class TstMasterdataDialogs : public QObject {
    Q_OBJECT
private slots:
    void pinyinCode_data();
    void pinyinCode();
    void pinyinCodeLongerThanTheLimitIsKeptWhole();
    void useCount_data();
    void useCount();
    void accountEdit_data();
    void accountEdit();
    void accountEditKeepsALongRemarkWhole();
    void balanceAdjustment_data();
    void balanceAdjustment();
};

// The refused row must leave the old GZ in place. The last row types 26 letters, of which the
// field takes the first 20, up to t. Case is stored as typed.
void TstMasterdataDialogs::pinyinCode_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << QString() << kInfo + s("拼音码 不能为空！") << s("GZ");
    QTest::newRow("as typed") << s("gz1") << QString() << s("gz1");
    QTest::newRow("cut at 20") << s("abcdefghijklmnopqrstuvwxyz") << QString() << s("abcdefghijklmnopqrst");
}

void TstMasterdataDialogs::pinyinCode()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    GuiFixture f;
    f.db.openBook(s("甲"));
    Database::exec(s("INSERT INTO InD (IName, thePY, BName, theState) VALUES ('工资', 'GZ', '甲', '启用')"));
    const qint64 id = Database::scalar(s("SELECT ID FROM InD")).toLongLong();

    PinyinCodeDialog dialog(f.context, s("InD"), id, s("工资 拼音码 修改"), s("GZ"));
    dialog.show();
    shot(&dialog, "PY");
    QCOMPARE(dialog.windowTitle(), s("工资 拼音码 修改"));
    QCOMPARE(child<QGroupBox>(&dialog, "GroupPY")->title(), s("工资 拼音码 修改"));
    QCOMPARE(child<QPushButton>(&dialog, "ButSave")->text(), s("修改"));
    checkLabelsNameFields(&dialog, {s("拼  音  码：")});
    QCOMPARE(child<QLineEdit>(&dialog, "EditPY")->text(), s("GZ"));

    QVERIFY(enter(&dialog, s("拼  音  码："), typed));
    QVERIFY(save(&dialog));
    // A successful save is silent here, so the expected list is then empty.
    QCOMPARE(f.seams.messages, message.isEmpty() ? QStringList() : QStringList{message});
    // Rejected is also a dialog's result before it has been closed, so for a refused entry it
    // means that the dialog did not accept, and the focus check follows.
    QCOMPARE(dialog.result(), message.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (!message.isEmpty())
        QCOMPARE(dialog.focusWidget(), child<QLineEdit>(&dialog, "EditPY"));
    QCOMPARE(f.db.rows(s("SELECT thePY FROM InD")), QStringList{stored});
    QVERIFY(f.seams.clean());
}

void TstMasterdataDialogs::pinyinCodeLongerThanTheLimitIsKeptWhole()
{
    GuiFixture f;
    f.db.openBook(s("甲"));
    // A line edit cuts set text at its length limit. Were the field's 20 applied to this code,
    // opening and saving without any change would lose UVWXY.
    const QString code = s("ABCDEFGHIJKLMNOPQRSTUVWXY"); // 25, stored by an older edit
    Database::exec(s("INSERT INTO PD (PName, thePY, BName, theState) VALUES ('李四', ?, '甲', '启用')"), {code});
    PinyinCodeDialog dialog(f.context, s("PD"), Database::scalar(s("SELECT ID FROM PD")).toLongLong(), s("李四 拼音码 修改"), code);
    dialog.show();
    QCOMPARE(child<QLineEdit>(&dialog, "EditPY")->text(), code);
    QVERIFY(save(&dialog));
    QCOMPARE(f.db.rows(s("SELECT thePY FROM PD")), QStringList{code});
}

// Six digits are the most the field takes, and characters other than digits are dropped while
// typing. An empty field is refused only on saving, so the stored 3 stays.
void TstMasterdataDialogs::useCount_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << QString() << QString() << kInfo + s("记账次数 不能为空！") << s("3");
    QTest::newRow("six digits") << s("123456") << s("123456") << QString() << s("123456");
    QTest::newRow("no seventh digit") << s("1234567") << s("123456") << QString() << s("123456");
    QTest::newRow("letters and signs are not typed") << s("1a-2.b") << s("12") << QString() << s("12");
}

void TstMasterdataDialogs::useCount()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    GuiFixture f;
    seedAccounts(f);
    // Deliberately sets both books' accounts to 3, so that the other book's value can be checked
    // for change after the save.
    Database::exec(s("UPDATE SAccount SET theCount = 3"));

    UseCountDialog dialog(f.context, s("SAccount"), cashId(), s("现金 的记账次数"), s("3"));
    dialog.show();
    shot(&dialog, "JZCS");
    QCOMPARE(dialog.windowTitle(), s("修改记账次数"));
    QCOMPARE(child<QGroupBox>(&dialog, "GroupCount")->title(), s("现金 的记账次数"));
    QCOMPARE(child<QPushButton>(&dialog, "ButSave")->text(), s("修改"));
    checkLabelsNameFields(&dialog, {s("记账次数：")});
    auto* edit = child<QLineEdit>(&dialog, "EditCount");
    QCOMPARE(edit->text(), s("3"));

    QVERIFY(enter(&dialog, s("记账次数："), typed));
    // Compared before saving, so a row shows whether the typing or the save altered the text.
    QCOMPARE(edit->text(), shown);
    QVERIFY(save(&dialog));
    QCOMPARE(f.seams.messages, message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(dialog.focusWidget(), edit);
    QCOMPARE(f.db.rows(s("SELECT theCount FROM SAccount WHERE ID = ?"), {cashId()}), QStringList{stored});
    QCOMPARE(f.db.rows(s("SELECT theCount FROM SAccount WHERE BName = '乙'")), QStringList{s("3")});
    QVERIFY(f.seams.clean());
}

void TstMasterdataDialogs::accountEdit_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("stored"); // SAccount of 甲, then OutTable AName of both books
    // The first entry joins type, member, name, pinyin code and balance; the other two are the
    // account names in the expenses of 甲 and 乙.
    const QStringList unchanged{s("现金|张伟|现金|现金|100"), s("现金"), s("现金")};
    QTest::newRow("no type") << QString() << s("张伟") << s("现金") << kInfo + s("请选择 账户分类！") << s("ComType")
                             << unchanged;
    QTest::newRow("no member") << s("现金") << QString() << s("现金") << kInfo + s("请选择 家庭成员！")
                               << s("ComFamily") << unchanged;
    QTest::newRow("no name") << s("现金") << s("张伟") << QString() << kInfo + s("账户名称不能为空！请重新录入！")
                             << s("EditName") << unchanged;
    // Renaming 现金 to 钱包 also renews the pinyin code to QB and carries the new name into 甲's
    // expense, while 乙's expense keeps 现金. The balance stays 100.
    QTest::newRow("rename") << s("电子账户") << s("李娜") << s("钱包") << kInfo + s("账户修改 保存成功！") << QString()
                            << QStringList{s("电子账户|李娜|钱包|QB|100"), s("钱包"), s("现金")};
}

void TstMasterdataDialogs::accountEdit()
{
    QFETCH(QString, type);
    QFETCH(QString, member);
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QStringList, stored);
    GuiFixture f;
    seedAccounts(f);
    // A marker that is no pinyin code. It must survive a refused save and give way to QB when the
    // account is renamed.
    Database::exec(s("UPDATE SAccount SET thePY = '现金'"));

    AccountEditDialog dialog(f.context, cashId());
    dialog.show();
    shot(&dialog, "A_M");
    QCOMPARE(dialog.windowTitle(), s("修改账户"));
    checkLabelsNameFields(&dialog, {s("账户分类："), s("家庭成员："), s("账户名称："), s("备        注：")});
    QCOMPARE(child<QPushButton>(&dialog, "ButSave")->text(), s("保存"));
    QCOMPARE(child<QPushButton>(&dialog, "ButExit")->text(), s("退出"));
    QCOMPARE(child<LookupCombo>(&dialog, "ComType")->text(), s("现金"));
    QCOMPARE(child<LookupCombo>(&dialog, "ComFamily")->text(), s("张伟"));
    QCOMPARE(child<QLineEdit>(&dialog, "EditName")->text(), s("现金"));
    QCOMPARE(child<QLineEdit>(&dialog, "EditName")->maxLength(), 20);
    QCOMPARE(child<QLineEdit>(&dialog, "EditRemark")->maxLength(), 50);

    // An empty choice cannot be picked from a lookup box, so the missing type or member is
    // produced by clearing it.
    if (type.isEmpty())
        child<LookupCombo>(&dialog, "ComType")->clearText();
    else
        QVERIFY(typeInto(&dialog, s("账户分类："), type));
    if (member.isEmpty())
        child<LookupCombo>(&dialog, "ComFamily")->clearText();
    else
        QVERIFY(typeInto(&dialog, s("家庭成员："), member));
    QVERIFY(enter(&dialog, s("账户名称："), name));
    QVERIFY(save(&dialog));

    QCOMPARE(f.seams.messages, QStringList{message});
    // An empty focus column marks the row that saves; in the others the dialog must not accept and
    // must put the focus on the field at fault.
    QCOMPARE(dialog.result(), focus.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (!focus.isEmpty())
        QCOMPARE(dialog.focusWidget()->objectName(), focus);
    QStringList now = f.db.rows(s("SELECT theType, FName, AName, thePY, AMoney FROM SAccount WHERE ID = ?"), {cashId()});
    // After the rename cashId() finds nothing, so the row is read by its book instead, in which 甲
    // has just this one account.
    if (now.isEmpty())
        now = f.db.rows(s("SELECT theType, FName, AName, thePY, AMoney FROM SAccount WHERE BName = '甲'"));
    // Ordered by ID, that is 甲's expense and then 乙's, matching the last two entries of the
    // expected list.
    now += f.db.rows(s("SELECT AName FROM OutTable ORDER BY ID"));
    QCOMPARE(now, stored);
    QVERIFY(f.seams.clean());
}

void TstMasterdataDialogs::accountEditKeepsALongRemarkWhole()
{
    GuiFixture f;
    seedAccounts(f);
    // Both stored texts exceed the limits the fields normally have. Saving without an edit must
    // write them back complete, not cut to 50 and 20 characters.
    const QString remark = QString(60, QChar(0x5907)); // 60 characters, over the field's 50
    const QString name = QString(22, QChar(0x94B1));   // 22, over 20
    // Taken before the update, because cashId() searches by the name that is about to change.
    const qint64 id = cashId();
    Database::exec(s("UPDATE SAccount SET Remark = ?, AName = ? WHERE ID = ?"), {remark, name, id});
    AccountEditDialog dialog(f.context, id);
    dialog.show();
    QCOMPARE(child<QLineEdit>(&dialog, "EditRemark")->text(), remark);
    QCOMPARE(child<QLineEdit>(&dialog, "EditName")->text(), name);
    QVERIFY(save(&dialog));
    QCOMPARE(f.db.rows(s("SELECT Remark, AName FROM SAccount WHERE ID = ?"), {id}),
             QStringList{remark + QLatin1Char('|') + name});
    QCOMPARE(f.seams.messages, QStringList{kInfo + s("账户修改 保存成功！")});
}

// A line holds type, remark, money in, money out and new balance. From 100 down to 70 books 30 as
// out, up to 130 books 30 as in. A refused entry leaves the balance at 100 and writes no line.
void TstMasterdataDialogs::balanceAdjustment_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QStringList>("lines");
    const QString done = kInfo + s("恭喜！恭喜！ 调整账户余额 保存成功！");
    QTest::newRow("empty") << QString() << QString() << kInfo + s("实际余额 不能为空！请重新录入！") << s("100")
                           << QStringList();
    QTest::newRow("same text") << s("100") << s("100") << kInfo + s("实际余额 不能等于 账户余额！请重新录入！")
                               << s("100") << QStringList();
    // The field lets digits, signs and points through in any order, so "1-2" can be typed and is
    // caught only on saving.
    QTest::newRow("not a number") << s("1-2") << s("1-2") << kInfo + s("实际余额 必须是数字！") << s("100")
                                  << QStringList();
    QTest::newRow("down") << s("70") << s("70") << done << s("70") << QStringList{s("调账|调整账户余额|0|30|70")};
    QTest::newRow("up, letters not typed") << s("13a0") << s("130") << done << s("130")
                                           << QStringList{s("调账|调整账户余额|30|0|130")};
    // Equality is judged on the text: "100.00" differs from "100", so it is accepted and writes a
    // line with 0 in and 0 out.
    QTest::newRow("equal value, other text") << s("100.00") << s("100.00") << done << s("100")
                                             << QStringList{s("调账|调整账户余额|0|0|100")};
    // The eleventh character is not taken, leaving -12345.678, which is stored rounded as
    // -12345.68. The amount out is 100 + 12345.68 = 12445.68.
    QTest::newRow("ten characters") << s("-12345.6789") << s("-12345.678") << done << s("-12345.68")
                                    << QStringList{s("调账|调整账户余额|0|12445.68|-12345.68")};
}

void TstMasterdataDialogs::balanceAdjustment()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    QFETCH(QString, balance);
    QFETCH(QStringList, lines);
    GuiFixture f;
    seedAccounts(f);

    AccountAdjustDialog dialog(f.context, cashId());
    dialog.show();
    shot(&dialog, "A_TZ");
    QCOMPARE(dialog.windowTitle(), s("调整账户余额"));
    QCOMPARE(child<QGroupBox>(&dialog, "GroupOld")->title(), s("原账户信息"));
    QCOMPARE(child<QGroupBox>(&dialog, "GroupNew")->title(), s("调整账户余额"));
    checkLabelsNameFields(&dialog, {s("账户分类："), s("家庭成员："), s("账户名称："), s("账户余额："), s("备        注："),
                          s("实际余额：")});
    // The account's present data appear for reference and must be read-only; the actual balance is
    // the value to enter.
    const std::pair<const char*, QString> old[] = {
        {"账户分类：", s("现金")}, {"家庭成员：", s("张伟")}, {"账户名称：", s("现金")}, {"账户余额：", s("100")}};
    for (const auto& [label, value] : old) {
        auto* field = qobject_cast<QLineEdit*>(fieldByLabel(&dialog, s(label)));
        QVERIFY(field && field->isReadOnly());
        QCOMPARE(field->text(), value);
    }

    QVERIFY(enter(&dialog, s("实际余额："), typed));
    QCOMPARE(child<QLineEdit>(&dialog, "EditActual")->text(), shown);
    QVERIFY(save(&dialog));
    QCOMPARE(f.seams.messages, QStringList{message});
    // Success also shows a message in this dialog, so the result is decided by which message it
    // was, not by whether there was one.
    QCOMPARE(dialog.result(), message == kInfo + s("恭喜！恭喜！ 调整账户余额 保存成功！") ? int(QDialog::Accepted)
                                                                                   : int(QDialog::Rejected));
    if (dialog.result() != QDialog::Accepted)
        QCOMPARE(dialog.focusWidget(), child<QLineEdit>(&dialog, "EditActual"));
    QCOMPARE(f.db.rows(s("SELECT AMoney FROM SAccount WHERE ID = ?"), {cashId()}), QStringList{balance});
    // Reads the whole table without a filter, so an additional line or one written for the other
    // book would fail too.
    QCOMPARE(f.db.rows(s("SELECT theType, Remark, theIn, theOut, AMoney FROM UList")), lines);
    // The account of the same name in 乙 must keep its 5.
    QCOMPARE(f.db.rows(s("SELECT AMoney FROM SAccount WHERE BName = '乙'")), QStringList{s("5")});
    QVERIFY(f.seams.clean());
}

QTEST_MAIN(TstMasterdataDialogs)
#include "tst_masterdata_dialogs.moc"
