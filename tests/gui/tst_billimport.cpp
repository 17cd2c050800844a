// The bill import window: a WeChat bill booked into the chosen account, the
// same bill again marked 重复 and booking nothing, a rule learnt from the
// grid, and a bank's layout mapped once and remembered.
#include "import/ui/BillImportDialog.h"
#include "store/Database.h"

#include "BillFixtures.h"
#include "GuiTestBase.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace zqb;
using namespace zqb::test;

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// Reads one grid column through the model, so rows scrolled out of view are included. The tests
// use column 1 for the kind, 2 for the category, 4 for the account and 7 for the state of a row.
QStringList column(const BillImportDialog& dialog, int c)
{
    QStringList out;
    QAbstractItemModel* model = dialog.grid()->model();
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->index(r, c).data().toString();
    return out;
}

// Gives the book the default categories and the member that imported rows fall back on. The member
// is inserted by plain SQL, so the pick lists must be refilled before a dialog is built.
void prepare(GuiFixture& f)
{
    f.db.openBook(u("我家"));
    f.db.state.OName = u("餐饮");
    f.db.state.IName = u("工资");
    f.db.state.FName = u("妈妈");
    Database::exec(u("INSERT INTO SFamily (BName, FName) VALUES ('我家', '妈妈')"));
    f.context.dm->refillAll();
}

} // namespace

class TstBillImport : public QObject {
    Q_OBJECT
private slots:
    void aWeChatBillIsBookedOnceIntoItsAccount()
    {
        GuiFixture f;
        prepare(f);
        const QString path = writeBill(QDir(f.db.folder()), u("微信支付账单.csv"), weChatBill());
        {
            // The block destroys the first dialog before the second opens, so what the second one
            // knows of the bill must come from the database.
            BillImportDialog dialog(f.context);
            dialog.show();
            QCOMPARE(dialog.windowTitle(), u("账单导入"));
            checkLabelsNameFields(child<QGroupBox>(&dialog, "GroupBox2"), { u("账户名称："), u("家庭成员："), u("转账账户：") });
            f.seams.fileAnswers.enqueue(path);
            QVERIFY(clickEnabled(&dialog, "ButOpen"));
            QCOMPARE(child<QLabel>(&dialog, "LabelFile")->text(), u("微信支付账单：微信支付账单.csv  共有 7 条交易"));
            // The file's account is proposed, and the member is the book's default.
            QCOMPARE(child<QComboBox>(&dialog, "ComboAccount")->currentText(), u("微信零钱"));
            // Three new and four ignored rows make up the seven transactions in the file label,
            // and the summary below must agree.
            QCOMPARE(column(dialog, 7), (QStringList { u("新"), u("新"), u("新"), u("忽略"), u("忽略"), u("忽略"), u("忽略") }));
            QCOMPARE(child<QLabel>(&dialog, "LabelSummary")->text(), u("新 3 条，重复 0 条，可能重复 0 条，忽略 4 条"));

            // A category changed in the grid is offered as a rule, and the rule
            // then gives every matching row its category.
            f.seams.answers.enqueue(true);
            // The edit is passed straight to the dialog instead of through a cell editor. It asks
            // its question during the call, so the answer is queued first.
            dialog.categoryEdited(0, u("外出就餐"));
            QCOMPARE(f.seams.messages.value(0), u("?记住规则|以后 交易对方 或 商品 含“美团”的支出都记为“外出就餐”吗？"));
            QCOMPARE(column(dialog, 2).value(0), u("外出就餐"));
            QCOMPARE(f.db.rows(u("SELECT theKind, theText, theValue FROM UBillRule")), QStringList { u("支出|美团|外出就餐") });

            saveShot(&dialog, u("bill-import"));
            QVERIFY(clickEnabled(&dialog, "ButImport"));
            QCOMPARE(f.seams.lastMessage(), u("账单导入|已导入 3 条，重复 0 条未导入，忽略 4 条。"));
            QVERIFY(!dialog.isVisible());
        }
        // Only two of the three booked rows are expenses, 35.5 and 18. With an opening balance of
        // zero, the 146.5 below means the third brought in 200. The second expense keeps the
        // default category, as the rule matches only 美团.
        QCOMPARE(f.db.rows(u("SELECT ODate, OName, OMoney, AName, FName FROM OutTable ORDER BY ID")),
                 (QStringList { u("2024-05-01|外出就餐|35.5|微信零钱|妈妈"), u("2024-05-03|餐饮|18|微信零钱|妈妈") }));
        QCOMPARE(f.db.rows(u("SELECT AName, AMoney FROM SAccount")), QStringList { u("微信零钱|146.5") });
        QCOMPARE(f.hooks.refreshed, 1);
        // The new names are in the pick lists at once.
        QVERIFY(f.context.dm->pickList(PickKind::Account).contains(u("微信零钱")));
        QVERIFY(f.context.dm->pickList(PickKind::OutType).contains(u("外出就餐")));

        BillImportDialog again(f.context);
        again.show();
        again.openFile(path);
        // The four rows ignored the first time are 重复 now as well, so an import remembers what it
        // skipped; hence seven duplicates and none ignored in the message.
        QCOMPARE(column(again, 7), QStringList(7, u("重复")));
        QVERIFY(clickEnabled(&again, "ButImport"));
        QCOMPARE(f.seams.lastMessage(), u("账单导入|已导入 0 条，重复 7 条未导入，忽略 0 条。"));
        QCOMPARE(f.db.rows(u("SELECT count(*) FROM OutTable")), QStringList { u("2") });
        QVERIFY(f.seams.clean());
    }

    void anAlipayBillMovesToItsFundAndIsNotBookedTwice()
    {
        GuiFixture f;
        prepare(f);
        const QString path = writeBill(QDir(f.db.folder()), u("支付宝交易明细.csv"), alipayBill());
        // The second run imports the same file into the same database. The balances are read only
        // after both, so a row booked twice would change them.
        for (int run = 0; run < 2; ++run) {
            BillImportDialog dialog(f.context);
            dialog.show();
            // The other side of transfers is chosen before the file is opened, and the second row
            // then shows it as 支付宝余额->余额宝.
            child<QComboBox>(&dialog, "ComboTransfer")->setCurrentText(u("余额宝"));
            dialog.openFile(path);
            QCOMPARE(child<QComboBox>(&dialog, "ComboAccount")->currentText(), u("支付宝余额"));
            if (run == 0) {
                QCOMPARE(column(dialog, 1), (QStringList { u("支出"), u("转账"), u("支出"), u("不记账"), u("收入") }));
                QCOMPARE(column(dialog, 4).value(1), u("支付宝余额->余额宝"));
                // The third row is an expense and still ignored, so the kind alone does not decide
                // whether a row is booked.
                QCOMPARE(column(dialog, 7), (QStringList { u("新"), u("新"), u("忽略"), u("忽略"), u("新") }));
            } else {
                QCOMPARE(column(dialog, 7), QStringList(5, u("重复")));
            }
            QVERIFY(clickEnabled(&dialog, "ButImport"));
        }
        QCOMPARE(f.db.rows(u("SELECT AName, AMoney FROM SAccount ORDER BY AName")),
                 (QStringList { u("余额宝|100"), u("支付宝余额|368") }));
        QCOMPARE(f.seams.lastMessage(), u("账单导入|已导入 0 条，重复 5 条未导入，忽略 0 条。"));
    }

    void aBanksLayoutIsAskedOnceAndRemembered()
    {
        GuiFixture f;
        prepare(f);
        const QString path = writeBill(QDir(f.db.folder()), u("bank.csv"), bankBill());
        int asked = 0;
        // The handler is set up before any file is opened, because openFile shows the mapping
        // dialog and waits for it to be closed. It counts its runs in asked, which later proves
        // that the second file did not ask.
        whenModal("zqb::BillMapDialog", [&](QWidget* map) {
            ++asked;
            // The guess names every column; the user only confirms.
            QCOMPARE(child<QComboBox>(map, "ComboIncome")->currentText(), u("收入金额"));
            QCOMPARE(child<QComboBox>(map, "ComboExpense")->currentText(), u("支出金额"));
            checkLabelsNameFields(map, { u("日期："), u("金额："), u("收入金额："), u("支出金额：") });
            saveShot(map, u("bill-map"));
            clickEnabled(map, "ButOK");
        });
        {
            BillImportDialog dialog(f.context);
            dialog.show();
            child<QComboBox>(&dialog, "ComboAccount")->setCurrentText(u("工资卡"));
            dialog.openFile(path);
            QCOMPARE(asked, 1);
            QCOMPARE(column(dialog, 1), (QStringList { u("收入"), u("支出") }));
            QCOMPARE(column(dialog, 4), (QStringList { u("工资卡"), u("工资卡") }));
            QVERIFY(clickEnabled(&dialog, "ButImport"));
        }
        QCOMPARE(f.db.rows(u("SELECT AName, AMoney FROM SAccount")), QStringList { u("工资卡|7879.5") });

        // A second statement of that bank opens without asking.
        QByteArray next = bankBill();
        // Dates and transaction numbers are both changed so that the rows are not taken for the
        // ones already imported. The rest of the bill, including its layout, stays as it was, so
        // the remembered mapping can apply.
        next.replace("20240801", "20240901").replace("20240802", "20240902").replace("B001", "B101").replace("B002", "B102");
        BillImportDialog dialog(f.context);
        dialog.show();
        dialog.openFile(writeBill(QDir(f.db.folder()), u("bank-9.csv"), next));
        QCOMPARE(asked, 1);
        QCOMPARE(column(dialog, 7), (QStringList { u("新"), u("新") }));
    }

    void rulesAreAddedAndRemovedInTheirDialog()
    {
        GuiFixture f;
        prepare(f);
        Database::exec(u("INSERT INTO OutD (BName, OName, theState) VALUES ('我家', '交通', '启用')"));
        BillRuleDialog dialog(f.context);
        dialog.show();
        checkLabelsNameFields(&dialog, { u("种类："), u("文字："), u("记为：") });
        auto* value = child<QComboBox>(&dialog, "ComboValue");
        // An empty form is refused for its text first and, once that is filled, for its value. The
        // refused click keeps the typed text, so choosing 交通 is enough for the next one to store
        // the rule.
        QVERIFY(clickEnabled(&dialog, "ButAdd"));
        QCOMPARE(f.seams.lastMessage(), u("账单规则|请输入 文字！"));
        QVERIFY(typeInto(&dialog, u("文字："), u("滴滴")));
        QVERIFY(clickEnabled(&dialog, "ButAdd"));
        QCOMPARE(f.seams.lastMessage(), u("账单规则|请选择 记为！"));
        value->setCurrentText(u("交通"));
        QVERIFY(clickEnabled(&dialog, "ButAdd"));
        // An account rule offers the accounts.
        child<QComboBox>(&dialog, "ComboKind")->setCurrentText(u("账户"));
        QVERIFY(typeInto(&dialog, u("文字："), u("招商银行")));
        value->setCurrentText(u("工资卡"));
        QVERIFY(clickEnabled(&dialog, "ButAdd"));
        // Exactly two rules are stored, so neither of the refused clicks left a row.
        QCOMPARE(f.db.rows(u("SELECT theKind, theText, theValue FROM UBillRule ORDER BY ID")),
                 (QStringList { u("支出|滴滴|交通"), u("账户|招商银行|工资卡") }));
        auto* table = child<QTableWidget>(&dialog, "GridRules");
        QCOMPARE(table->rowCount(), 2);
        saveShot(&dialog, u("bill-rules"));
        // The first grid row is the rule added first. Deleting asks for a yes, which is queued
        // below, and only the 招商银行 rule remains.
        table->setCurrentCell(0, 0);
        f.seams.answers.enqueue(true);
        QVERIFY(clickEnabled(&dialog, "ButDelete"));
        QCOMPARE(f.db.rows(u("SELECT theText FROM UBillRule")), QStringList { u("招商银行") });
        QVERIFY(f.seams.clean());
    }

    void aFileOfAnotherKindBooksNothing()
    {
        GuiFixture f;
        prepare(f);
        BillImportDialog dialog(f.context);
        dialog.show();
        // The message quotes the file name without its folder and lists the accepted kinds. With
        // no bill loaded, the import button stays disabled, so nothing can be booked.
        dialog.openFile(writeBill(QDir(f.db.folder()), u("note.txt"), "hello"));
        QCOMPARE(f.seams.lastMessage(), u("账单导入|无法打开文件 note.txt，账单应是 CSV、xlsx 或 xls 文件。"));
        QVERIFY(!child<QPushButton>(&dialog, "ButImport")->isEnabled());
    }
};

QTEST_MAIN(TstBillImport)
#include "tst_billimport.moc"
