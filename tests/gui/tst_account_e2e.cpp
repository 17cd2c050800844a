// The built Account program in a fresh program folder: it starts at the
// create-book dialog and ends cleanly; a second instance is refused.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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

// Account with the test hook that lists the windows and ends after ms.
void start(QProcess& process, const QString& folder, int ms)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZQB_AUTOTEST_QUIT_MS"), QString::number(ms));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(QDir(folder).filePath(QStringLiteral("Account")), {});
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
        start(account, dir.path(), 1500);
        QVERIFY(account.waitForFinished(60000));
        const QString out = QString::fromUtf8(account.readAllStandardOutput());
        QCOMPARE(account.exitStatus(), QProcess::NormalExit);
        QCOMPARE(account.exitCode(), 0);
        QCOMPARE(out, QStringLiteral("zqb::TfrmNewBook 新建账簿\n"));
        // Start-up went on after the dialog; the lock is released at the end.
        QVERIFY(QDir(dir.path()).exists(QStringLiteral("Backup")));
        QVERIFY(!QFile::exists(QDir(dir.path()).filePath(QStringLiteral("Account.lock"))));
    }

    void aSecondInstanceIsRefused()
    {
        QTemporaryDir dir;
        QVERIFY(makeProgramFolder(dir.path()));
        QProcess first;
        start(first, dir.path(), 8000);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("Account.lock"))), 20000);

        QProcess second;
        start(second, dir.path(), 1000);
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()), QStringLiteral("QMessageBox 警告\n"));

        QVERIFY(first.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(first.readAllStandardOutput()), QStringLiteral("zqb::TfrmNewBook 新建账簿\n"));
    }
};

QTEST_GUILESS_MAIN(TestAccountE2E)
#include "tst_account_e2e.moc"
