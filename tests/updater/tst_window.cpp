// The updater's window, driven as a user drives it, against a real web
// server on 127.0.0.1; and the built program's single instance.
#include "UpdaterTestKit.h"
#include "updater/ProgramLock.h"
#include "updater/UpdateSession.h"
#include "updater/ui/UpdaterWindow.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace zqb::updater;
using namespace zqb::updater::test;

namespace {

// Messages as "caption|text", warnings "!", errors "#", questions "?".
class Scripted final : public Messages, public Shell, public Clock {
public:
    // Calls are kept in the order they came. Tests compare the whole list, so an extra or missing
    // message fails as much as a wrong one.
    QStringList shown, opened, started;
    // The reply to each question. A test that wants a refusal sets it to false before the upgrade
    // starts, as the question comes up while BitBtn2Click is still running.
    bool answer = true;
    // All three roles point at this one object, so it has to outlive the window that is given
    // them. The test class holds it as a member, and windows are locals of the test methods.
    Seams seams() { return { this, this, this }; }
    void information(const QString& text, const QString& caption) override { shown << caption + u'|' + text; }
    void warning(const QString& text, const QString& caption) override { shown << u'!' + caption + u'|' + text; }
    void error(const QString& text, const QString& caption) override { shown << u'#' + caption + u'|' + text; }
    bool question(const QString& text, const QString& caption) override
    {
        shown << u'?' + caption + u'|' + text;
        return answer;
    }
    // Reports success without opening a browser; the test looks at the address afterwards.
    bool openUrl(const QString& address) override
    {
        opened << address;
        return true;
    }
    // Keeps just the program path and starts nothing, so an archive may hold plain text such as
    // "sibling" in place of a real program.
    bool startDetached(const QString& program, const QStringList&, const QString&) override
    {
        started << program;
        return true;
    }
    // A fixed day makes the name of the backup predictable: 20261220db.zqk.
    QDate today() override { return QDate(2026, 12, 20); }
};

// Builds the archive in a temporary folder and reads it back before that folder is deleted on
// return. If the archive can't be made the result is empty, which callers don't check.
QByteArray zipOf(const QList<ZipEntry>& entries)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.zip"));
    return makeZip(file, entries) ? readAll(file) : QByteArray();
}

// Does nothing unless ZQB_SHOTS is set, so ordinary runs leave no pictures behind.
void saveShot(QWidget* widget, const QString& name)
{
    if (!qEnvironmentVariableIsSet("ZQB_SHOTS"))
        return;
    QDir().mkpath(QStringLiteral("/tmp/shots"));
    widget->grab().save(QStringLiteral("/tmp/shots/%1.png").arg(name));
}

// The space at the end belongs to the message and is compared with it. The end-to-end test trims
// the program's output and so expects the text without it.
const QString kCongratulations = QStringLiteral("信息|恭喜！恭喜！ 竹桥宝 升级完成！ ^_^ ");

} // namespace

// Each test works on a fresh site, program folder and message record, made in init. A test
// publishes an index, opens a window on the folder, presses the buttons or calls their slots, then
// looks at the rows, the messages and the files on disk.
class TstUpdaterWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<MakerSite> site;
    std::unique_ptr<Installation> folder;
    Scripted seams;

    std::unique_ptr<UpdaterWindow> open()
    {
        auto window = std::make_unique<UpdaterWindow>(folder->path(), seams.seams());
        window->show();
        return window;
    }
    // Searches by object name at any depth below root. A wrong name or type gives null, and most
    // callers use the result unchecked, so renaming a widget in the window crashes these tests
    // rather than failing them politely.
    template <class T> static T* child(QWidget* root, const char* name) { return root->findChild<T*>(QString::fromLatin1(name)); }
    // The text of one column, top row first. Columns count from 0: 0 is Name, 2 is Date and 4 is
    // State.
    static QStringList column(QWidget* window, int n)
    {
        QStringList values;
        auto* list = child<QTreeWidget>(window, "ListView1");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            values << list->topLevelItem(i)->text(n);
        return values;
    }
    static QString status(QMainWindow* window) { return window->statusBar()->currentMessage(); }

private slots:
    // Qt Test runs this before each test method, so nothing carries over from one to the next.
    void init()
    {
        site = std::make_unique<MakerSite>();
        QVERIFY(site->server().started());
        folder = std::make_unique<Installation>();
        // The folder names this site's address and public key, so an index signed by the site
        // verifies and one signed by another key would not.
        folder->setup(site->server().base(), site->key.publicBase64());
        folder->makeDatabase(QStringLiteral("family"));
        // A known old content, so that a test can tell whether Account was replaced or left alone.
        writeAll(folder->file(QStringLiteral("Account")), "old program");
        // Empties the lists and puts answer back to true. The object itself stays where it is.
        seams = {};
    }

    void layoutAndLink()
    {
        auto window = open();
        QCOMPARE(window->windowTitle(), QStringLiteral("竹桥宝升级程序"));
        QCOMPARE(window->size(), QSize(650, 350));
        QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(child<QLabel>(window.get(), "Label1")->text(), QStringLiteral("注意：竹桥宝升级前，请将 竹桥宝 数据备份！"));
        QCOMPARE(child<QLabel>(window.get(), "Label2")->text(), QStringLiteral("如有疑问请与我们联系。"));
        auto* list = child<QTreeWidget>(window.get(), "ListView1");
        QStringList heads;
        QList<int> widths;
        for (int i = 0; i < list->columnCount(); ++i) {
            heads << list->headerItem()->text(i);
            widths << list->columnWidth(i);
        }
        QCOMPARE(heads, (QStringList { "Name", "Size", "Date", "URL", "State" }));
        QCOMPARE(widths, (QList<int> { 80, 70, 80, 150, 80 }));
        QCOMPARE(child<QPushButton>(window.get(), "BitBtn1")->text(), QStringLiteral("检测"));
        QCOMPARE(child<QPushButton>(window.get(), "BitBtn2")->text(), QStringLiteral("升级"));
        QCOMPARE(child<QPushButton>(window.get(), "BitBtn3")->text(), QStringLiteral("退出"));
        // The upgrade button is the default one from the start, yet stays disabled until a check
        // has found rows to install.
        QVERIFY(child<QPushButton>(window.get(), "BitBtn2")->isDefault());
        QVERIFY(!child<QPushButton>(window.get(), "BitBtn2")->isEnabled());
        const QImage picture = child<QLabel>(window.get(), "Image1")->pixmap().toImage();
        QVERIFY(picture.pixelColor(picture.width() / 2, picture.height() / 2).alpha() > 0);
        QVERIFY(child<QProgressBar>(window.get(), "ProgressBar1"));
        QVERIFY(child<QProgressBar>(window.get(), "ProgressBar2"));
        QCOMPARE(status(window.get()), QStringLiteral("就绪..."));
        auto* link = child<QLabel>(window.get(), "Label3");
        QVERIFY(link->text().contains(site->server().base()));
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        // Emits the link's signal directly, so the test doesn't depend on where the text lies in
        // the label. The address opened is the site's home page, not the "home" passed here.
        emit link->linkActivated(QStringLiteral("home"));
        QCOMPARE(seams.opened, QStringList { site->server().url(QStringLiteral("/zqb/")) });
        // Every part of the window fits inside it.
        for (QWidget* widget : window->findChildren<QWidget*>())
            if (widget->isVisible() && widget->parentWidget() == window->centralWidget())
                QVERIFY2(window->centralWidget()->rect().contains(widget->geometry()), qPrintable(widget->objectName()));
    }

    void checkAndUpgradeThroughTheWindow()
    {
        // Kept in a variable because its size is needed later as the expected maximum of the first
        // bar.
        const QByteArray accountZip = zipOf({ { QStringLiteral("Account"), "new program", 0755 } });
        site->publish({ { QStringLiteral("Account.zip"), QStringLiteral("2024-05-01"), accountZip },
            { QStringLiteral("Pelican.zip"), QStringLiteral("2024-05-02"), zipOf({ { QStringLiteral("Pelican"), "sibling", 0755 } }) } });
        auto window = open();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The click returns when the check is over, so the rows can be compared at once without
        // waiting.
        QTest::mouseClick(child<QPushButton>(window.get(), "BitBtn1"), Qt::LeftButton);
        QCOMPARE(column(window.get(), 0), (QStringList { "Account.zip", "Pelican.zip" }));
        QCOMPARE(column(window.get(), 2), (QStringList { "2024-05-01", "2024-05-02" }));
        // "No update" is the state of a listed row that has not been installed yet, not a sign
        // that there is nothing to do. It turns into "Finish" or "Error" during the upgrade.
        QCOMPARE(column(window.get(), 4), (QStringList { "No update", "No update" }));
        QCOMPARE(status(window.get()), QStringLiteral("就绪..."));
        QVERIFY(child<QPushButton>(window.get(), "BitBtn2")->isEnabled());
        QVERIFY(seams.shown.isEmpty());
        saveShot(window.get(), QStringLiteral("updater_checked"));

        // The first bar follows the transfer under way, the second the rows.
        auto* bar1 = child<QProgressBar>(window.get(), "ProgressBar1");
        auto* bar2 = child<QProgressBar>(window.get(), "ProgressBar2");
        QList<QPair<int, int>> seen;
        // The maxima are recorded while data arrives, since both bars are back at 0 once the click
        // returns.
        connect(&window->transfer(), &Transfer::work, window.get(), [&] { seen << qMakePair(bar1->maximum(), bar2->maximum()); });
        QTest::mouseClick(child<QPushButton>(window.get(), "BitBtn2"), Qt::LeftButton);
        // At some moment the first bar must run to the byte size of Account.zip and the second to
        // 2, one for each row.
        QVERIFY(seen.contains(qMakePair(int(accountZip.size()), 2)));
        QCOMPARE(bar1->value(), 0);
        QCOMPARE(bar2->value(), 0);
        QCOMPARE(seams.shown, QStringList { kCongratulations });
        QCOMPARE(column(window.get(), 4), (QStringList { "Finish", "Finish" }));
        QCOMPARE(readAll(folder->file(QStringLiteral("Account"))), QByteArray("new program"));
        // The sibling program is started from the program folder, where its archive has just been
        // unpacked.
        QCOMPARE(seams.started, QStringList { QDir(folder->path()).filePath(QStringLiteral("Pelican")) });
        QVERIFY(window->ended());
        QVERIFY(!window->isVisible());
        // The record of installed dates has a section per archive, with the dot turned into an
        // underscore: Pelican.zip becomes Pelican_zip.
        QCOMPARE(folder->record().value(QStringLiteral("Pelican_zip"), QStringLiteral("Date")), QStringLiteral("2024-05-02"));
    }

    void failedAndEmptyChecks()
    {
        auto window = open();
        QTest::mouseClick(child<QPushButton>(window.get(), "BitBtn1"), Qt::LeftButton); // nothing published
        QCOMPARE(status(window.get()), QStringLiteral("检测升级文件失败!"));
        QVERIFY(child<QPushButton>(window.get(), "BitBtn1")->isEnabled());
        QVERIFY(seams.shown.isEmpty());
        // The database is backed up even when the check fails, so the copy doesn't depend on an
        // index arriving.
        QVERIFY(QFile::exists(folder->file(QStringLiteral("Backup/20261220db.zqk"))));

        // A signed index with no entries is a successful check, unlike the absent one above: it
        // brings a message and the ready status, but leaves nothing to upgrade.
        site->publish({});
        QTest::mouseClick(child<QPushButton>(window.get(), "BitBtn1"), Qt::LeftButton);
        QCOMPARE(seams.shown, QStringList { QStringLiteral("信息|没有升级文件列表，竹桥宝不用升级！") });
        QVERIFY(!child<QPushButton>(window.get(), "BitBtn2")->isEnabled());
        QCOMPARE(status(window.get()), QStringLiteral("就绪..."));
    }

    void aFailedRowSaysSoAndPelicanMissingIsSilent()
    {
        // The first archive is sound. The second row's address leads to a file the site does not
        // have, so one row succeeds and the other fails in the same run.
        site->publish({ { QStringLiteral("InDate.zip"), QStringLiteral("2024-05-01"), zipOf({ { QStringLiteral("InDate/a.txt"), "a" } }) },
            { QStringLiteral("Account.zip"), QStringLiteral("2024-05-01"), "x", site->archiveUrl(QStringLiteral("gone.zip")) } });
        auto window = open();
        // Calling the slots directly skips the mouse and the enabled state of the buttons; the
        // work is the same as for a click.
        window->BitBtn1Click();
        window->BitBtn2Click();
        QCOMPARE(column(window.get(), 4), (QStringList { "Finish", "Error" }));
        QCOMPARE(seams.shown, QStringList { QStringLiteral("信息|部分升级文件下载失败，请稍后重新升级！") });
        QVERIFY(seams.started.isEmpty());
        // A failed download still ends the updater after its message, whereas a refused archive
        // keeps the window open.
        QVERIFY(window->ended());
    }

    void theReplaceQuestionAndARefusedArchive()
    {
        writeAll(folder->file(QStringLiteral("InDate/a.txt")), "old");
        // Pelican.zip has a good entry followed by one whose path climbs out of the program
        // folder. One such entry refuses the whole archive, so Pelican must not appear either.
        site->publish({ { QStringLiteral("InDate.zip"), QStringLiteral("2024-05-01"), zipOf({ { QStringLiteral("InDate/a.txt"), "new" } }) },
            { QStringLiteral("Pelican.zip"), QStringLiteral("2024-05-01"),
                zipOf({ { QStringLiteral("Pelican"), "x", 0755 }, { QStringLiteral("../zqb-escaped"), "x" } }) } });
        auto window = open();
        window->BitBtn1Click();
        seams.answer = false;
        window->BitBtn2Click();
        QCOMPARE(seams.shown,
            (QStringList { QStringLiteral("?File Exists Alert|Replace existing file InDate/a.txt?"),
                QStringLiteral("#错误|升级文件 Pelican.zip 已损坏或含有不安全的内容，没有安装！请稍后重新升级。") }));
        QCOMPARE(readAll(folder->file(QStringLiteral("InDate/a.txt"))), QByteArray("old"));
        // Declining to replace a file keeps the old one but does not fail the row: InDate.zip
        // still reads "Finish".
        QCOMPARE(column(window.get(), 4), (QStringList { "Finish", "Error" }));
        QVERIFY(!QFile::exists(folder->file(QStringLiteral("Pelican"))));
        QVERIFY(seams.started.isEmpty());
        // After a refusal the window stays, and the exit button has to be usable so that the user
        // can leave.
        QVERIFY(!window->ended());
        QVERIFY(child<QPushButton>(window.get(), "BitBtn3")->isEnabled());
    }

    void aMoveThatFailsIsToldAsSuchAndNamesOnlyListedArchives()
    {
        // With this file in it, Music is a folder that is not empty. The archive below brings a
        // plain file of the same name, which can't take its place.
        writeAll(folder->file(QStringLiteral("Music/1.mp3")), "tune");
        // A leftover of an earlier run, not on this list, that is refused.
        QDir(folder->path()).mkpath(QStringLiteral("Update"));
        // The leftover is itself bad, so it would show up in the message if the upgrade looked at
        // archives outside the index.
        QVERIFY(makeZip(folder->file(QStringLiteral("Update/InDate.zip")), { { QStringLiteral("../zqb-escaped"), "x" } }));
        site->publish({ { QStringLiteral("Account.zip"), QStringLiteral("2024-05-01"),
            zipOf({ { QStringLiteral("Account"), "new program", 0755 }, { QStringLiteral("Music"), "a file where a folder stands" } }) } });
        auto window = open();
        window->BitBtn1Click();
        window->BitBtn2Click();
        QCOMPARE(seams.shown,
            QStringList { QStringLiteral("#错误|升级文件 Account.zip 不能放入程序文件夹，没有安装！原来的文件没有改动，请检查程序文件夹后重新升级。") });
        // Account comes before Music in the archive and could be replaced by itself. It must still
        // hold the old program, as an archive goes in whole or not at all.
        QCOMPARE(readAll(folder->file(QStringLiteral("Account"))), QByteArray("old program"));
        QCOMPARE(column(window.get(), 4), QStringList { "Error" });
        QVERIFY(!window->ended());
    }

    void aTricklingSiteTimesOutWithAClearStatus()
    {
        // With the host set to this path, the index itself arrives too slowly, so the check fails
        // before there are any rows.
        folder->setup(site->server().url(QStringLiteral("/trickle")), site->key.publicBase64());
        auto window = open();
        // Lowered before the check starts, so the test does not sit through the normal time-out.
        window->transfer().setReadTimeout(1000);
        window->BitBtn1Click();
        QCOMPARE(status(window.get()), QStringLiteral("检测升级文件失败：服务器响应太慢，已超时!"));
        QVERIFY(child<QPushButton>(window.get(), "BitBtn1")->isEnabled());

        // An archive that trickles: the upgrade says why its row failed.
        folder->setup(site->server().base(), site->key.publicBase64());
        site->publish({ { QStringLiteral("Account.zip"), QStringLiteral("2024-05-01"), "x",
            site->server().url(QStringLiteral("/trickle/Account.zip")) } });
        auto second = open();
        // The limit belongs to one window's transfer, so the second window needs it set again.
        second->transfer().setReadTimeout(1000);
        second->BitBtn1Click();
        second->BitBtn2Click();
        QCOMPARE(column(second.get(), 4), QStringList { "Error" });
        // A time-out has its own wording, different from the general download failure, so the user
        // learns that the server was slow.
        QCOMPARE(seams.shown, QStringList { QStringLiteral("信息|部分升级文件下载超时（服务器响应太慢），请稍后重新升级！") });
    }

    void refusesWhileAccountRuns()
    {
        site->publish({ { QStringLiteral("Account.zip"), QStringLiteral("2024-05-01"), zipOf({ { QStringLiteral("Account"), "new" } }) } });
        // Holding Account's lock in the test stands for a running Account. The lock has to last
        // until the end of the method, or the upgrade would go ahead.
        ProgramLock account(folder->path(), QStringLiteral("Account"));
        QCOMPARE(account.tryLock(), ProgramLock::Result::Acquired);
        auto window = open();
        window->BitBtn1Click();
        window->BitBtn2Click();
        QCOMPARE(seams.shown, QStringList { QStringLiteral("!警告|竹桥宝 正在运行，请先退出竹桥宝再升级！") });
        // The check works while Account runs; it is the upgrade that stops, before touching a row.
        // The button stays enabled so that the user can quit Account and try again.
        QCOMPARE(column(window.get(), 4), QStringList { "No update" });
        QCOMPARE(readAll(folder->file(QStringLiteral("Account"))), QByteArray("old program"));
        QVERIFY(child<QPushButton>(window.get(), "BitBtn2")->isEnabled());
    }

    void closingCancelsAStalledTransfer()
    {
        // The fourth value replaces the usual archive address with one that stalls.
        MakerSite::Section stalled { QStringLiteral("Account.zip"), QStringLiteral("2024-05-01"), "x",
            site->server().url(QStringLiteral("/stall")) };
        site->publish({ stalled });
        auto window = open();
        window->BitBtn1Click();
        QElapsedTimer clock;
        clock.start();
        // BitBtn2Click does not return while the transfer stalls, so the close must come from a
        // timer set beforehand, which fires in the event loop running inside that call.
        QTimer::singleShot(300, window.get(), [&] {
            QVERIFY(window->transfer().busy());
            window->close();
        });
        window->BitBtn2Click();
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(clock.elapsed() < 10000); // not the read time-out
        // Closing is the user's own choice, so no failure is reported. No archive and no record of
        // an installed date may remain either.
        QVERIFY(seams.shown.isEmpty());
        QVERIFY(!QFile::exists(folder->file(QStringLiteral("Update/Account.zip"))));
        QVERIFY(!folder->record().hasSection(QStringLiteral("Account_zip")));
    }

    void aSecondUpdaterEnds()
    {
        // The program gets a folder of its own, because the lock is looked up by folder and name.
        // The test takes the "Update" lock there first, and the copy started afterwards finds it
        // held.
        QTemporaryDir programFolder;
        const QString program = programFolder.filePath(updaterFileName());
        QVERIFY(QFile::copy(QStringLiteral(ZQB_UPDATER_EXE), program));
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ProgramLock running(programFolder.path(), QStringLiteral("Update"));
        QCOMPARE(running.tryLock(), ProgramLock::Result::Acquired);
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With this variable set, the program's message can be read from its standard output, in
        // the same form as Scripted records it.
        env.insert(QStringLiteral("ZQB_AUTOTEST_UPGRADE"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.start(program, {});
        QVERIFY(second.waitForFinished(20000));
        // Finding another updater open is a normal end, so the exit code is 0 and the message
        // alone tells the difference.
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()).trimmed(), QStringLiteral("!警告|竹桥宝升级程序 已经打开了！"));
    }
};

QTEST_MAIN(TstUpdaterWindow)
#include "tst_window.moc"
