// The built Account program in a fresh program folder: it starts at the
// create-book dialog and ends cleanly; a second instance is refused, a
// leftover lock is not; a due plan with its sound on starts on a machine
// without sound.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>

namespace {

// A program folder as the installer lays it out: Account and Data/db.zqk.
bool makeProgramFolder(const QString& folder)
{
    QDir(folder).mkpath(QStringLiteral("Data"));
    if (!QFile::copy(QStringLiteral(ZQB_ACCOUNT_EXE), QDir(folder).filePath(QStringLiteral("Account"))))
        return false;
    return QProcess::execute(QStringLiteral(ZQB_INITDB_EXE), { QDir(folder).filePath(QStringLiteral("Data/db.zqk")) })
        == 0;
}

// Account with the test hook that lists the windows and ends once they have
// settled, after ms at the latest.
void start(QProcess& process, const QString& folder, int ms, const QProcessEnvironment& extra = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZQB_AUTOTEST_QUIT_MS"), QString::number(ms));
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(QDir(folder).filePath(QStringLiteral("Account")), {});
}

// Statements on the program folder's database, as an older run left it.
bool execAll(const QString& file, const QStringList& statements)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e"));
        db.setDatabaseName(file);
        ok = db.open();
        for (const QString& sql : statements) {
            QSqlQuery query(db);
            if (ok && !query.exec(sql)) {
                qWarning() << sql << query.lastError().text();
                ok = false;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e"));
    return ok;
}

} // namespace

class TestAccountE2E : public QObject {
    Q_OBJECT
private slots:
    void startsAtTheCreateBookDialogAndEndsCleanly()
    {
        QTemporaryDir dir;
        QVERIFY(makeProgramFolder(dir.path()));
        QProcess account;
        start(account, dir.path(), 10000);
        QVERIFY(account.waitForFinished(60000));
        const QString out = QString::fromUtf8(account.readAllStandardOutput());
        QCOMPARE(account.exitStatus(), QProcess::NormalExit);
        QCOMPARE(account.exitCode(), 0);
        QCOMPARE(out, QStringLiteral("TfrmNewBook 新建账簿\n"));
        // Start-up went on after the dialog; the lock is released at the end.
        QVERIFY(QDir(dir.path()).exists(QStringLiteral("Backup")));
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath(QStringLiteral("Account.lock"))));
    }

    void aSecondInstanceIsRefused()
    {
        QTemporaryDir dir;
        QVERIFY(makeProgramFolder(dir.path()));
        // The first run stays until its stdin ends.
        QProcess first;
        QProcessEnvironment hold;
        hold.insert(QStringLiteral("ZQB_AUTOTEST_HOLD"), QStringLiteral("1"));
        start(first, dir.path(), 30000, hold);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("Account.lock"))), 20000);

        QProcess second;
        start(second, dir.path(), 10000);
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()), QStringLiteral("QMessageBox 警告\n"));

        first.closeWriteChannel();
        QVERIFY(first.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(first.readAllStandardOutput()), QStringLiteral("TfrmNewBook 新建账簿\n"));
    }

    void aLeftoverLockDoesNotBlock_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("\x01\x02 not a lock \xff", 18);
        QTest::newRow("another computer's run") << QByteArray("1\nAccount\nanother-computer\n");
    }

    void aLeftoverLockDoesNotBlock()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QVERIFY(makeProgramFolder(dir.path()));
        QFile lock(QDir(dir.path()).filePath(QStringLiteral("Account.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(content);
        lock.close();
        QProcess account;
        start(account, dir.path(), 10000);
        QVERIFY(account.waitForFinished(60000));
        QCOMPARE(account.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(account.readAllStandardOutput()), QStringLiteral("TfrmNewBook 新建账簿\n"));
    }

    // A program folder on a read-only medium is told apart from a second
    // run: another box, and the program ends with a failure code.
    void aFolderThatCannotBeWrittenIsNotASecondRun()
    {
        QTemporaryDir dir;
        const QByteArray mountPoint = QFile::encodeName(dir.path());
        if (mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=512m") != 0)
            QSKIP("cannot mount here");
        const bool made = makeProgramFolder(dir.path());
        const bool readOnly = mount("tmpfs", mountPoint.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=512m") == 0;
        QProcess account;
        if (made && readOnly) {
            start(account, dir.path(), 10000);
            account.waitForFinished(60000);
        }
        umount2(mountPoint.constData(), MNT_DETACH);
        QVERIFY(made && readOnly);
        QCOMPARE(account.exitStatus(), QProcess::NormalExit);
        QCOMPARE(account.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(account.readAllStandardOutput()), QStringLiteral("QMessageBox 警告\n"));
    }

    void aDuePlanWithItsSoundOnStartsWithoutSound_data()
    {
        QTest::addColumn<bool>("realSound");
        QTest::addColumn<bool>("mediaPlugins");
        QTest::newRow("no audio device") << true << true;
        QTest::newRow("no audio device, no media plugins") << true << false;
        QTest::newRow("a sound file that is not one") << false << false;
    }

    // The login of a remembered book with an empty password is accepted by
    // the test hook; the main window then plays the reminder at its first
    // showing. It must appear, and the program end normally.
    void aDuePlanWithItsSoundOnStartsWithoutSound()
    {
        QFETCH(bool, realSound);
        QFETCH(bool, mediaPlugins);
        QTemporaryDir dir;
        QVERIFY(makeProgramFolder(dir.path()));
        const QDir folder(dir.path());
        QVERIFY(folder.mkpath(QStringLiteral("Music")));
        const QString sound = folder.filePath(QStringLiteral("Music/1.mp3"));
        if (realSound) {
            const QString shipped = QFINDTESTDATA("../../resources/Music/1.mp3");
            QVERIFY(!shipped.isEmpty());
            QVERIFY(QFile::copy(shipped, sound));
        } else {
            QFile bad(sound);
            QVERIFY(bad.open(QIODevice::WriteOnly));
            bad.write(QByteArray(4096, '\x5a'));
        }
        QVERIFY(execAll(folder.filePath(QStringLiteral("Data/db.zqk")),
            { QStringLiteral("INSERT INTO SBook (BName, BPass, BDate, thePX, theJZPX) "
                             "VALUES ('我家账簿', '', '2020-01-01', 5, 3)"),
                QStringLiteral("INSERT INTO SMRB (BName) VALUES ('我家账簿')"),
                QStringLiteral("INSERT INTO SMRX (BName, TX_M, TX_T) VALUES ('我家账簿', 1, 0)"),
                QStringLiteral("INSERT INTO UPlan (BName, PType, PDate, PName, PState) "
                               "VALUES ('我家账簿', '支出', '2020-01-01', '房租', '否')") }));

        QProcessEnvironment env;
        // No sound server to reach, whatever this machine has.
        env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/zqb-pulse"));
        env.insert(QStringLiteral("ALSA_CONFIG_PATH"), folder.filePath(QStringLiteral("no-alsa.conf")));
        if (!mediaPlugins) {
            QVERIFY(folder.mkpath(QStringLiteral("no-plugins")));
            env.insert(QStringLiteral("GST_PLUGIN_SYSTEM_PATH_1_0"), folder.filePath(QStringLiteral("no-plugins")));
            env.insert(QStringLiteral("GST_PLUGIN_PATH_1_0"), folder.filePath(QStringLiteral("no-plugins")));
            env.insert(QStringLiteral("GST_REGISTRY_1_0"), folder.filePath(QStringLiteral("registry.bin")));
        }
        env.insert(QStringLiteral("ZQB_AUTOTEST_ACCEPT_MS"), QStringLiteral("300"));
        QProcess account;
        start(account, dir.path(), 10000, env);
        QVERIFY(account.waitForFinished(60000));
        const QString out = QString::fromUtf8(account.readAllStandardOutput());
        QCOMPARE(account.exitStatus(), QProcess::NormalExit);
        QCOMPARE(account.exitCode(), 0);
        QCOMPARE(out, QStringLiteral("TfrmMain 我家账簿\n"));
    }
};

QTEST_GUILESS_MAIN(TestAccountE2E)
#include "tst_account_e2e.moc"
