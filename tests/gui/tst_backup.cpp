/*
 * Drives the backup and restore dialogs against a fixture database and checks the messages, files
 * and stored rows they leave. Each test builds its own GuiFixture and queues the answers for file
 * pickers and yes/no questions before the click that asks for them. The messages are then read
 * back as title and text joined by "|", with "!" in front for a warning and "?" for a question.
 * The auto-backup switch is held both in SBase.theB and in state.autoBackup, so closing tests
 * compare both. The later restore tests start from snapshotDatabase, and some then change the live
 * data or the backup file.
 */
#include "books/Backup.h"
#include "books/BookAdmin.h"
#include "books/OpenBook.h"
#include "books/PasswordVerifier.h"
#include "books/ui/BackupDialog.h"
#include "books/ui/RestoreDialog.h"

#include "GuiTestBase.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace zqb;
using namespace zqb::test;

namespace {

void shot(QWidget* widget, const char* name) { saveShot(widget, QStringLiteral("admin-") + QString::fromUtf8(name)); }

// A failed QVERIFY2 returns only from this helper. The test is marked as failed, but the calling
// slot runs on to its next line.
void click(QWidget* root, const char* name)
{
    auto* button = child<QAbstractButton>(root, name);
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// Reads the switch from the database itself, so a test can tell a saved value from one that
// changed only in state.
QString theB() { return Database::scalar(QStringLiteral("SELECT theB FROM SBase WHERE ID = 1")).toString(); }

// The switch as a backup file holds it.
QString theBIn(const QString& file)
{
    return fileRows(file, QStringLiteral("SELECT theB FROM SBase WHERE ID = 1")).value(0).value(0);
}

// Restores file through the dialog, answering yes.
void restoreThrough(RestoreDialog& dialog, GuiFixture& f, const QString& file)
{
    // The path click takes its answer from fileAnswers and the restore click takes the yes from
    // answers, so each must be queued before its click.
    f.seams.fileAnswers.enqueue(file);
    click(&dialog, "ButPath");
    f.seams.answers.enqueue(true);
    click(&dialog, "ButRecover");
}

const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");

} // namespace

class TstBackup : public QObject {
    Q_OBJECT
private slots:
    void showingReflectsTheSwitch_data();
    void showingReflectsTheSwitch();
    void choosingAFolderUnticksAndClosingSavesNo();
    void cancelledFolderLeavesAnEmptyPath();
    void everyWayOfClosingSavesTheSwitch_data();
    void everyWayOfClosingSavesTheSwitch();
    void backupWritesTheFileAndCloses_data();
    void backupWritesTheFileAndCloses();
    void restoreAsksAndRefusesANonDatabase();
    void restoreNeedsAFile();
    void restoreOfAnOlderBackup_data();
    void restoreOfAnOlderBackup();
    void hostileBackupLeavesNoTriggerAndEveryAccount();
    void restoreRefusedByARuleSaysWhy();
    void restoreKeepsServingEventsAndShowsProgress();
};

void TstBackup::showingReflectsTheSwitch_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("on") << kYes << true;
    QTest::newRow("off") << kNo << false;
    // A database that never stored the switch counts as off, the same as 否.
    QTest::newRow("unset") << QString() << false;
}

void TstBackup::showingReflectsTheSwitch()
{
    QFETCH(QString, word);
    QFETCH(bool, ticked);
    GuiFixture f;
    // The word is set before the dialog is built, so the box can take its tick from the state
    // alone; nothing is written to SBase here.
    f.db.state.autoBackup = word;
    BackupDialog dialog(f.context);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("数据备份"));
    QCOMPARE(child<QCheckBox>(&dialog, "CheckAuto")->isChecked(), ticked);
    QCOMPARE(child<QCheckBox>(&dialog, "CheckAuto")->text(), QStringLiteral("退出软件自动备份"));
    dialog.reject();
}

void TstBackup::choosingAFolderUnticksAndClosingSavesNo()
{
    GuiFixture f;
    // Starting from a stored yes makes the untick visible: with the switch off, the check after
    // the path click would pass without the dialog doing anything.
    saveAutoBackup(f.db.state, true);
    BackupDialog dialog(f.context);
    dialog.show();
    QVERIFY(child<QCheckBox>(&dialog, "CheckAuto")->isChecked());

    const QString folder = f.db.dir.filePath(QStringLiteral("U盘"));
    f.seams.fileAnswers.enqueue(folder);
    click(&dialog, "ButPath");
    shot(&dialog, "Backup");
    QVERIFY(!child<QCheckBox>(&dialog, "CheckAuto")->isChecked());
    // The dialog adds a dated file name to the chosen folder and shows the path with the
    // platform's own separators, hence the conversion of the expected text.
    QCOMPARE(child<QLineEdit>(&dialog, "EditPath")->text(),
             QDir::toNativeSeparators(folder + QStringLiteral("/2026-12-20.zqk")));

    dialog.close(); // the close box
    QVERIFY(!dialog.isVisible());
    // The untick caused by choosing a folder is saved on closing like one made by hand, to the
    // database and to the state.
    QCOMPARE(theB(), kNo);
    QCOMPARE(f.db.state.autoBackup, kNo);
    QVERIFY(f.seams.messages.isEmpty());
    QVERIFY(f.seams.clean());
}

void TstBackup::cancelledFolderLeavesAnEmptyPath()
{
    GuiFixture f;
    BackupDialog dialog(f.context);
    dialog.show();
    auto* path = child<QLineEdit>(&dialog, "EditPath");
    // Text is typed first so that the empty path afterwards proves the cancel cleared it. An empty
    // answer stands for a cancelled picker.
    QTest::keyClicks(path, QStringLiteral("/tmp/x.zqk"));
    f.seams.fileAnswers.enqueue(QString());
    click(&dialog, "ButPath");
    QCOMPARE(path->text(), QString());

    // With no path the backup only shows a message, and the dialog stays open so that the user can
    // choose a folder.
    click(&dialog, "ButBackup");
    QCOMPARE(f.seams.messages, QStringList{kAppTitle + QStringLiteral("|路径不能为空！")});
    QVERIFY(dialog.isVisible());
    dialog.reject();
    QVERIFY(f.seams.clean());
}

void TstBackup::everyWayOfClosingSavesTheSwitch_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("ticked");
    // Three ways of closing times two states of the box give six rows; addRow builds names such as
    // "escape ticked".
    for (const char* way : {"ButExit", "closeBox", "escape"}) {
        QTest::addRow("%s ticked", way) << QString::fromLatin1(way) << true;
        QTest::addRow("%s unticked", way) << QString::fromLatin1(way) << false;
    }
}

void TstBackup::everyWayOfClosingSavesTheSwitch()
{
    QFETCH(QString, way);
    QFETCH(bool, ticked);
    GuiFixture f;
    // The stored switch starts as the opposite of what the row expects, so the final comparison
    // holds only if closing really wrote it.
    saveAutoBackup(f.db.state, !ticked);
    BackupDialog dialog(f.context);
    dialog.show();
    child<QCheckBox>(&dialog, "CheckAuto")->setChecked(ticked);
    if (way == QLatin1String("ButExit"))
        click(&dialog, "ButExit");
    else if (way == QLatin1String("closeBox"))
        dialog.close();
    else
        QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    const QString word = ticked ? kYes : kNo;
    QCOMPARE(theB(), word);
    QCOMPARE(f.db.state.autoBackup, word);
}

void TstBackup::backupWritesTheFileAndCloses_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("message");
    // "." resolves to the temporary folder itself, which exists. "no/such" is never created, so
    // the backup has nowhere to write and must fail.
    QTest::newRow("existing folder") << "." << "数据备份成功！";
    QTest::newRow("missing folder") << "no/such" << "!数据备份失败！";
}

void TstBackup::backupWritesTheFileAndCloses()
{
    QFETCH(QString, folder);
    QFETCH(QString, message);
    GuiFixture f;
    f.db.openBook(QStringLiteral("要备份的"));
    QTemporaryDir target;
    const QString chosen = QDir::cleanPath(target.filePath(folder));
    const QString file = chosen + QStringLiteral("/2026-12-20.zqk");
    BackupDialog dialog(f.context);
    dialog.show();
    f.seams.fileAnswers.enqueue(chosen);
    click(&dialog, "ButPath");
    // Choosing a folder has just cleared the box, so it is ticked again here; without this the
    // stored switch would end as 否.
    child<QCheckBox>(&dialog, "CheckAuto")->setChecked(true);
    click(&dialog, "ButBackup");

    // A failure is a warning ("!"), a success an information box.
    const QString box = message.startsWith(u'!') ? QStringLiteral("!") : QString();
    // For "!数据备份失败！" box is "!", and mid(1) drops that mark from the text, so the expected entry
    // is "!", the title, "|" and 数据备份失败！. For a success box is empty and the text is used whole.
    QCOMPARE(f.seams.messages, QStringList{box + kAppTitle + u'|' + message.mid(box.size())});
    QVERIFY(!dialog.isVisible());
    // The switch is saved and the dialog closes in both rows, even when the backup itself fails.
    QCOMPARE(theB(), kYes);
    const bool written = message == QStringLiteral("数据备份成功！");
    // Success must leave a file recognised as a system database, and failure must leave no file at
    // all.
    QCOMPARE(isSystemDatabase(file), written);
    QCOMPARE(QFile::exists(file), written);
    // The switch was stored before the backup was taken.
    if (written)
        QCOMPARE(theBIn(file), kYes);
}

void TstBackup::restoreAsksAndRefusesANonDatabase()
{
    GuiFixture f;
    f.db.openBook(QStringLiteral("现有"));
    const QString junk = f.db.dir.filePath(QStringLiteral("junk.zqk"));
    {
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A block of one repeated byte has no SQLite header, so the file exists and can be chosen
        // but cannot be a database.
        file.write(QByteArray(4096, '\x5a'));
    }
    RestoreDialog dialog(f.context);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("数据恢复"));
    auto* path = child<QLineEdit>(&dialog, "EditPath");
    QVERIFY(path->isReadOnly());

    f.seams.fileAnswers.enqueue(junk);
    click(&dialog, "ButPath");
    shot(&dialog, "Recover");
    QCOMPARE(path->text(), QDir::toNativeSeparators(junk));

    // No: nothing happens.
    f.seams.answers.enqueue(false);
    click(&dialog, "ButRecover");
    const QString question = QStringLiteral("?恢复数据|确认要恢复数据吗?");
    QCOMPARE(f.seams.messages, QStringList{question});

    f.seams.answers.enqueue(true);
    click(&dialog, "ButRecover");
    // The message list grows over the whole test: the refused question, the accepted question,
    // then the warning.
    QCOMPARE(f.seams.messages, (QStringList{question, question, u'!' + kAppTitle + QStringLiteral("|数据恢复失败！")}));
    QVERIFY(dialog.isVisible());
    QCOMPARE(f.hooks.refreshed, 0);
    QCOMPARE(f.db.state.bookName, QStringLiteral("现有"));
    // Opening another book after the failed restore shows that the live database still takes
    // writes. The count of 2 is 现有 and 之后, so the old book was not lost.
    f.db.openBook(QStringLiteral("之后"));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT count(*) FROM SBook")), QStringList{QStringLiteral("2")});

    // Cancelling the file dialog empties the path.
    f.seams.fileAnswers.enqueue(QString());
    click(&dialog, "ButPath");
    QCOMPARE(path->text(), QString());
    QVERIFY(f.seams.clean());
}

void TstBackup::restoreNeedsAFile()
{
    GuiFixture f;
    RestoreDialog dialog(f.context);
    dialog.show();
    click(&dialog, "ButRecover");
    QCOMPARE(f.seams.messages, QStringList{kAppTitle + QStringLiteral("|请选择备份文件")});
    QVERIFY(f.seams.clean());
}

void TstBackup::restoreOfAnOlderBackup_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("lost");
    // 旧账簿 is in the snapshot; X is opened only after it was taken, so restoring removes X and
    // leaves the state without its book.
    QTest::newRow("current book kept") << "旧账簿" << false;
    QTest::newRow("current book gone") << "X" << true;
}

void TstBackup::restoreOfAnOlderBackup()
{
    QFETCH(QString, current);
    QFETCH(bool, lost);
    GuiFixture f;
    f.db.openBook(QStringLiteral("旧账簿"));
    const QString backup = f.db.dir.filePath(QStringLiteral("old.zqk"));
    QVERIFY(snapshotDatabase(backup));
    f.db.openBook(QStringLiteral("X"));
    // X is opened in both rows so that it always has to disappear, and only then is the row's own
    // book made the current one.
    f.db.openBook(current);
    // The lookup is filled with both books beforehand, so finding only 旧账簿 after the restore
    // proves that the dialog refilled it.
    f.db.dm->refillAll();
    QCOMPARE(f.db.dm->lookup(PickKind::SBook)->stringList(), (QStringList{QStringLiteral("旧账簿"), QStringLiteral("X")}));

    RestoreDialog dialog(f.context);
    dialog.show();
    f.seams.fileAnswers.enqueue(backup);
    click(&dialog, "ButPath");
    f.seams.answers.enqueue(true);
    click(&dialog, "ButRecover");

    QCOMPARE(f.seams.lastMessage(), kAppTitle + QStringLiteral("|数据恢复成功！"));
    QVERIFY(dialog.isVisible());
    QVERIFY(!bookExists(QStringLiteral("X")));
    QCOMPARE(f.db.dm->lookup(PickKind::SBook)->stringList(), QStringList{QStringLiteral("旧账簿")});
    QCOMPARE(f.hooks.refreshed, 1);
    // When the current book is missing from the restored data, its name is cleared and the user is
    // asked once to open another; otherwise the book stays current and nothing is asked.
    QCOMPARE(f.hooks.openBookAsked, lost ? 1 : 0);
    QCOMPARE(f.db.state.bookName, lost ? QString() : current);
    // A successful restore leaves one copy of the replaced data in the Backup folder.
    QCOMPARE(keptBeforeRestore(f.db.dir.filePath(QStringLiteral("Backup"))).size(), 1);
    QVERIFY(f.seams.clean());
}

void TstBackup::hostileBackupLeavesNoTriggerAndEveryAccount()
{
    GuiFixture f;
    const QString book = QStringLiteral("我家账簿");
    const QString password = QStringLiteral("密码");
    f.db.openBook(book);
    Database::exec(QStringLiteral("UPDATE SBook SET BPass = ?"), {makeVerifier(password)});
    // A row trigger fires only for rows that an UPDATE touches, so SMRX needs a row of this book
    // for the wipe trigger to have an effect.
    Database::exec(QStringLiteral("INSERT INTO SMRX (BName) VALUES (?)"), {book});
    for (const char* account : {"现金", "工资卡", "信用卡"})
        Database::exec(QStringLiteral("INSERT INTO SAccount (AName, BName, AMoney) VALUES (?, ?, 10)"),
                       {QString::fromUtf8(account), book});
    Database::exec(QStringLiteral("INSERT INTO UList (AName, BName, theIn) VALUES ('现金', ?, 10)"), {book});
    const QString backup = f.db.dir.filePath(QStringLiteral("hostile.zqk"));
    QVERIFY(snapshotDatabase(backup));
    {
        // The backup file is changed through a second, named connection, which leaves the default
        // connection on the live database. The inner block ends the QSqlDatabase object's life
        // before removeDatabase, because Qt warns about a connection still in use.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("attacker"));
        other.setDatabaseName(backup);
        QVERIFY(other.open());
        // The first trigger would delete the accounts and the UList rows and blank the password on
        // an update of SMRX; the second would abort any update of SBook. Both are written to the
        // backup only, so they can reach the live database just through the restore.
        for (const char* sql :
             {"CREATE TRIGGER wipe AFTER UPDATE ON SMRX BEGIN DELETE FROM SAccount; DELETE FROM UList; "
              "UPDATE SBook SET BPass = ''; END",
              "CREATE TRIGGER lockout BEFORE UPDATE ON SBook BEGIN SELECT RAISE(ABORT, '付款后解锁'); END"})
            QVERIFY(QSqlQuery(other).exec(QString::fromUtf8(sql)));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("attacker"));

    RestoreDialog dialog(f.context);
    dialog.show();
    f.seams.fileAnswers.enqueue(backup);
    click(&dialog, "ButPath");
    f.seams.answers.enqueue(true);
    click(&dialog, "ButRecover");
    QCOMPARE(f.seams.lastMessage(), kAppTitle + QStringLiteral("|数据恢复成功！"));

    QCOMPARE(f.db.rows(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger'")),
             QStringList{QStringLiteral("0")});
    // The login comes before the rows are counted, so anything a surviving trigger deleted during
    // it would show in the checks below.
    const LoginOutcome login = zqb::login({book, password, true, false}, f.db.state);
    QVERIFY2(login.opened(), qPrintable(login.message));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT AName FROM SAccount ORDER BY ID")),
             (QStringList{QStringLiteral("现金"), QStringLiteral("工资卡"), QStringLiteral("信用卡")}));
    QCOMPARE(f.db.rows(QStringLiteral("SELECT count(*) FROM UList")), QStringList{QStringLiteral("1")});
    const QString stored =
        Database::scalar(QStringLiteral("SELECT BPass FROM SBook WHERE BName = ?"), {book}).toString();
    QCOMPARE(checkPassword(stored, password), PasswordCheck::Right);
    QVERIFY(f.seams.clean());
}

// Two accounts of the same name in one book make the restore fail, and the message must name both
// the book and the account. The duplicates are inserted in the backup file alone.
void TstBackup::restoreRefusedByARuleSaysWhy()
{
    GuiFixture f;
    const QString book = QStringLiteral("我家账簿");
    f.db.openBook(book);
    const QString backup = f.db.dir.filePath(QStringLiteral("twice.zqk"));
    QVERIFY(snapshotDatabase(backup));
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("twice"));
        other.setDatabaseName(backup);
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(
            QStringLiteral("INSERT INTO SAccount (AName, BName) VALUES ('现金', '我家账簿'), ('现金', '我家账簿')")));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("twice"));
    // This book is not in the snapshot, so finding it after the refusal proves that the live data
    // was not replaced.
    f.db.openBook(QStringLiteral("之后"));

    RestoreDialog dialog(f.context);
    dialog.show();
    restoreThrough(dialog, f, backup);
    QCOMPARE(f.seams.lastMessage(), u'!' + kAppTitle +
                                        QStringLiteral("|数据恢复失败！\n备份文件的账簿 我家账簿 中有重复的账户名称 "
                                                       "现金，不能恢复。"));
    QVERIFY(bookExists(QStringLiteral("之后")));
    QCOMPARE(f.hooks.refreshed, 0);
    QVERIFY(f.seams.clean());
}

void TstBackup::restoreKeepsServingEventsAndShowsProgress()
{
    GuiFixture f;
    f.db.openBook(QStringLiteral("旧账簿"));
    const QString backup = f.db.dir.filePath(QStringLiteral("old.zqk"));
    QVERIFY(snapshotDatabase(backup));

    RestoreDialog dialog(f.context);
    dialog.show();
    // Queued before the click: it runs only if events are served while the
    // restore works, and then finds the progress on the way.
    bool served = false;
    bool progressShown = false;
    // A zero timer fires as soon as an event loop runs. The progress has to be looked up inside
    // it, since the click returns only when the restore is over and the progress may be gone by
    // then.
    QTimer::singleShot(0, &dialog, [&] {
        served = true;
        progressShown = dialog.findChild<QProgressDialog*>(QStringLiteral("RestoreProgress")) != nullptr;
    });
    restoreThrough(dialog, f, backup);
    QCOMPARE(f.seams.lastMessage(), kAppTitle + QStringLiteral("|数据恢复成功！"));
    // The two flags tell the failures apart: served stays false if the restore blocks events,
    // progressShown if events run but no progress dialog exists.
    QVERIFY(served);
    QVERIFY(progressShown);
    QVERIFY(f.seams.clean());
}

QTEST_MAIN(TstBackup)
#include "tst_backup.moc"
