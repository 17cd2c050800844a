// The notes diary through its two windows: writing notes one after another,
// finding them by title and content, editing and deleting from the list,
// and the export and print of the full texts.
#include "notes/ui/NoteEntryDialog.h"
#include "notes/ui/NoteQueryWindow.h"
#include "store/Database.h"
#include "store/ui/BookGrid.h"
#include "store/ui/FilterGroup.h"
#include "store/ui/LookupCombo.h"

#include "GuiTestBase.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace zqb;
using namespace zqb::test;

namespace {

// Opens the book 我家 and gives it one member, 妈妈. The row goes in by plain SQL, so refillAll comes
// last, once there is a member to read.
struct NotesFixture : GuiFixture {
    NotesFixture()
    {
        db.openBook(QStringLiteral("我家"));
        Database::exec(QStringLiteral("INSERT INTO SFamily (FName, BName) VALUES ('妈妈', '我家')"));
        db.dm->refillAll();
    }
};

// Sets title and content and presses save, but leaves date and member as they stand, which is what
// the tests rely on. A failed QVERIFY returns from this helper alone; the calling test runs on.
void write(NoteEntryDialog& dialog, const QString& title, const QString& text)
{
    child<QLineEdit>(&dialog, "EditTitle")->setText(title);
    child<QPlainTextEdit>(&dialog, "MemoDetail")->setPlainText(text);
    QVERIFY(clickEnabled(&dialog, "ButSave"));
}

} // namespace

class TstNotes : public QObject {
    Q_OBJECT
private slots:
    // Saves three times in one dialog: refused for the missing member, accepted, then refused for
    // the blank title. The one row read back at the end shows that neither refusal wrote anything.
    void newNotesKeepDateAndMemberForTheNext()
    {
        NotesFixture f;
        NoteEntryDialog dialog(f.context);
        dialog.show();
        checkLabelsNameFields(&dialog, { QStringLiteral("日        期："), QStringLiteral("家庭成员："),
                                         QStringLiteral("标        题："), QStringLiteral("内        容：") });
        write(dialog, QStringLiteral("买菜"), QStringLiteral("白菜 两颗"));
        // takeFirst removes the message as it checks it, so the next check sees what its own save
        // produced.
        QCOMPARE(f.seams.messages.takeFirst(), QStringLiteral("竹桥宝记账软件|家庭成员 不能为空！请重新选择！"));
        typeInto(&dialog, QStringLiteral("家庭成员："), QStringLiteral("妈妈"));
        child<QDateEdit>(&dialog, "DateTDate")->setDate(QDate(2026, 12, 1));
        write(dialog, QStringLiteral("买菜"), QStringLiteral("白菜 两颗\n萝卜 一根"));
        QCOMPARE(f.seams.messages.takeFirst(), QStringLiteral("竹桥宝记账软件|恭喜！恭喜！ 记事 保存成功！"));
        QVERIFY(dialog.isVisible());
        // After a save, title and content are empty for the next note while member and date stay.
        // That is why the third save below lacks nothing but a title.
        QCOMPARE(child<QLineEdit>(&dialog, "EditTitle")->text(), QString());
        QCOMPARE(child<QPlainTextEdit>(&dialog, "MemoDetail")->toPlainText(), QString());
        QCOMPARE(child<LookupCombo>(&dialog, "ComFamily")->text(), QStringLiteral("妈妈"));
        QCOMPARE(child<QDateEdit>(&dialog, "DateTDate")->date(), QDate(2026, 12, 1));
        saveShot(&dialog, QStringLiteral("notes-entry"));
        // Three spaces count as an empty title.
        write(dialog, QStringLiteral("   "), QStringLiteral("x"));
        QCOMPARE(f.seams.messages.takeFirst(), QStringLiteral("竹桥宝记账软件|标题 不能为空！请重新录入！"));
        // The summary is the content without its spaces and line break: "白菜 两颗\n萝卜 一根" becomes
        // 白菜两颗萝卜一根.
        QCOMPARE(f.db.rows(QStringLiteral("SELECT TDate, FName, Title, Summary FROM UThing")),
                 QStringList { QStringLiteral("2026-12-01|妈妈|买菜|白菜两颗萝卜一根") });
    }

    // Runs one window through three queries, the export, the print, an edit and a delete. Later
    // steps use the list the earlier ones left, so their order matters.
    void findEditDeleteExportAndPrint()
    {
        NotesFixture f;
        // The third note belongs to another book but shares date, member and title with the
        // second. If the query ignored the book, the unfiltered list further down would have three
        // rows instead of two.
        for (const char* sql : { "INSERT INTO UThing (BName, TDate, FName, Title, Detail, Summary) VALUES "
                                 "('我家', '2026-12-10', '妈妈', '生日 50%', '买蛋糕\n订餐厅', '买蛋糕订餐厅')",
                                 "INSERT INTO UThing (BName, TDate, FName, Title, Detail, Summary) VALUES "
                                 "('我家', '2026-12-12', '妈妈', '体检', '空腹', '空腹')",
                                 "INSERT INTO UThing (BName, TDate, FName, Title, Detail, Summary) VALUES "
                                 "('别家', '2026-12-12', '妈妈', '体检', '别家的', '别家的')" })
            Database::exec(QString::fromUtf8(sql));
        NoteQueryWindow window(f.context);
        window.resize(1024, 618);
        window.show();
        // Before the first query the grid offers no context menu; the edit and delete actions come
        // with the rows.
        QCOMPARE(window.grid()->contextMenuPolicy(), Qt::NoContextMenu);
        // setText also switches the condition on: the box is not ticked separately, yet one of the
        // book's two notes is left.
        window.filters().setText(QStringLiteral("标        题"), QStringLiteral("50%"));
        QVERIFY(clickEnabled(&window, "ButQuery"));
        QCOMPARE(window.grid()->rowCount(), 1);
        QCOMPARE(window.statusTexts(), QStringList { QStringLiteral("记录：1") });
        QCOMPARE(window.grid()->contextMenuPolicy(), Qt::ActionsContextMenu);

        // The title condition goes off first, because no note has both 50% in its title and 腹 in
        // its content.
        window.filters().setTicked(QStringLiteral("标        题"), false);
        window.filters().setText(QStringLiteral("内        容"), QStringLiteral("腹"));
        QVERIFY(clickEnabled(&window, "ButQuery"));
        QCOMPARE(window.grid()->cell(QStringLiteral("标题")).toString(), QStringLiteral("体检"));

        window.filters().setTicked(QStringLiteral("内        容"), false);
        QVERIFY(clickEnabled(&window, "ButQuery"));
        QCOMPARE(window.grid()->rowCount(), 2);
        saveShot(&window, QStringLiteral("notes-query"));
        // The sheet and the print carry the full text, lines and all.
        const ExcelReport report = window.excelReport();
        QCOMPARE(report.title(), QStringLiteral("我家-记事表（2026-11-20至2026-12-20）"));
        // value(0) gives an empty list when there are no rows, so the comparison fails instead of
        // reading past the end. The extra parentheses keep the commas inside the braces from
        // splitting the macro's arguments.
        QCOMPARE(report.rows.value(0), (QStringList { QStringLiteral("2026-12-10"), QStringLiteral("妈妈"),
                                                      QStringLiteral("生日 50%"), QStringLiteral("买蛋糕\n订餐厅") }));
        QVERIFY(!report.totals);
        QVERIFY(report.columns.last().wrap);
        QVERIFY(clickEnabled(&window, "ButPrint"));
        QCOMPARE(f.seams.printing.documents.size(), 1);
        const PrintDocument& printed = f.seams.printing.documents.first();
        QCOMPARE(printed.title(), QStringLiteral("我家记事报表"));
        QCOMPARE(printed.rows.size(), 2);
        QCOMPARE(printed.rows.first().last(), QStringLiteral("买蛋糕\n订餐厅"));

        // Edit from the list: the dialog closes and the list is run again.
        window.grid()->setCurrentRow(1);
        // Registered before the action is triggered, because the modal dialog holds up
        // triggerAction until it closes.
        whenModal("zqb::NoteEntryDialog", [](QWidget* dialog) {
            QCOMPARE(child<QLineEdit>(dialog, "EditTitle")->text(), QStringLiteral("体检"));
            child<QLineEdit>(dialog, "EditTitle")->setText(QStringLiteral("年度体检"));
            QVERIFY(clickEnabled(dialog, "ButSave"));
        });
        QVERIFY(triggerAction(&window, "N1"));
        // The date is unchanged, so the note is still in row 1 after the rerun.
        QCOMPARE(window.grid()->cell(1, QStringLiteral("标题")).toString(), QStringLiteral("年度体检"));

        // The answer must be waiting before N2 asks its question. Row 0 is the birthday note, so
        // the renamed one remains.
        f.seams.answers.enqueue(true);
        window.grid()->setCurrentRow(0);
        QVERIFY(triggerAction(&window, "N2"));
        QCOMPARE(window.grid()->rowCount(), 1);
        // Limited to 我家, since the other book's 体检 is still in the table.
        QCOMPARE(f.db.rows(QStringLiteral("SELECT Title FROM UThing WHERE BName = '我家'")),
                 QStringList { QStringLiteral("年度体检") });
        QVERIFY(f.seams.messages.contains(QStringLiteral("?删除|确认要删除吗？该删除将不可恢复！")));
    }
};

QTEST_MAIN(TstNotes)
#include "tst_notes.moc"
