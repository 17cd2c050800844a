// The two programs together in one program folder: the updater refuses to
// install under a running Account, installs a new Account and a new updater
// from a signed index once Account has ended, starts the sibling program,
// and the next Account start moves the new updater into place.
#include "UpdaterTestKit.h"
#include "updater/UpdateSession.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace zqb::updater;
using namespace zqb::updater::test;

namespace {

QProcessEnvironment offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// A program file with a marker after its end, which changes nothing in how
// it runs but tells the copies apart.
QByteArray marked(const QString& program, const QByteArray& marker)
{
    return readAll(program) + marker;
}

bool executable(const QString& file)
{
    return QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString runUpdater(const QString& folder)
{
    QProcess updater;
    QProcessEnvironment env = offscreen();
    env.insert(QStringLiteral("ZQB_AUTOTEST_UPGRADE"), QStringLiteral("1"));
    updater.setProcessEnvironment(env);
    updater.setWorkingDirectory(folder);
    updater.start(QDir(folder).filePath(updaterFileName()), {});
    if (!updater.waitForFinished(60000))
        return QStringLiteral("(did not end)");
    return QString::fromUtf8(updater.readAllStandardOutput()).trimmed();
}

} // namespace

class TstUpdaterE2E : public QObject {
    Q_OBJECT
private slots:
    void accountUpdaterAndBackAgain()
    {
        MakerSite site;
        QVERIFY(site.server().started());
        Installation folder;
        const QDir dir(folder.path());
        QVERIFY(QFile::copy(QStringLiteral(ZQB_ACCOUNT_EXE), folder.file(QStringLiteral("Account"))));
        QVERIFY(QFile::copy(QStringLiteral(ZQB_UPDATER_EXE), folder.file(updaterFileName())));
        QVERIFY(executable(folder.file(updaterFileName())));
        QCOMPARE(QProcess::execute(QStringLiteral(ZQB_INITDB_EXE), { folder.file(QStringLiteral("Data/db.zqk")) }), 0);
        folder.setup(site.server().base(), site.key.publicBase64());

        const QByteArray newAccount = marked(QStringLiteral(ZQB_ACCOUNT_EXE), "new Account");
        const QByteArray newUpdater = marked(QStringLiteral(ZQB_UPDATER_EXE), "new updater");
        QTemporaryDir work;
        auto zipOne = [&](const QString& name, const QByteArray& bytes) {
            const QString file = work.filePath(name + QStringLiteral(".zip"));
            return makeZip(file, { { name, bytes, 0755 } }) ? readAll(file) : QByteArray();
        };
        site.publish({ { QStringLiteral("Account.zip"), QStringLiteral("2026-12-01"), zipOne(QStringLiteral("Account"), newAccount) },
            { QStringLiteral("Update.zip"), QStringLiteral("2026-12-01"), zipOne(updaterFileName(), newUpdater) },
            { QStringLiteral("Pelican.zip"), QStringLiteral("2026-12-01"),
                zipOne(QStringLiteral("Pelican"), "#!/bin/sh\necho ran > pelican-ran\n") } });

        // While Account runs, nothing is installed; it stays until its stdin
        // ends.
        QProcess account;
        QProcessEnvironment env = offscreen();
        env.insert(QStringLiteral("ZQB_AUTOTEST_QUIT_MS"), QStringLiteral("30000"));
        QProcessEnvironment held = env;
        held.insert(QStringLiteral("ZQB_AUTOTEST_HOLD"), QStringLiteral("1"));
        account.setProcessEnvironment(held);
        account.setWorkingDirectory(folder.path());
        account.start(folder.file(QStringLiteral("Account")), {});
        QVERIFY(account.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.file(QStringLiteral("Account.lock"))), 10000);
        QCOMPARE(runUpdater(folder.path()), QStringLiteral("!警告|竹桥宝 正在运行，请先退出竹桥宝再升级！"));
        account.closeWriteChannel();
        QVERIFY(account.waitForFinished(30000));
        QVERIFY(!readAll(folder.file(QStringLiteral("Account"))).endsWith("new Account"));

        // Account has ended (as 软件升级 ends it): the upgrade goes through.
        QCOMPARE(runUpdater(folder.path()), QStringLiteral("信息|恭喜！恭喜！ 竹桥宝 升级完成！ ^_^"));
        QVERIFY(readAll(folder.file(QStringLiteral("Account"))).endsWith("new Account"));
        QVERIFY(readAll(folder.file(QStringLiteral("Update/") + updaterFileName())).endsWith("new updater"));
        QVERIFY(!readAll(folder.file(updaterFileName())).endsWith("new updater"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.file(QStringLiteral("pelican-ran"))), 10000);
        QVERIFY(QFile::exists(folder.file(QStringLiteral("Backup/") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))
            + QStringLiteral("db.zqk"))));

        // The next start of the new Account puts the new updater in place and
        // tidies the rest.
        QProcess next;
        env.insert(QStringLiteral("ZQB_AUTOTEST_QUIT_MS"), QStringLiteral("10000"));
        next.setProcessEnvironment(env);
        next.setWorkingDirectory(folder.path());
        next.start(folder.file(QStringLiteral("Account")), {});
        QVERIFY(next.waitForFinished(60000));
        QCOMPARE(next.exitCode(), 0);
        QVERIFY(readAll(folder.file(updaterFileName())).endsWith("new updater"));
        QVERIFY(QFileInfo(folder.file(updaterFileName())).isExecutable());
        for (const QString& gone : { QStringLiteral("Update/") + updaterFileName(), QStringLiteral("Update/Account.zip"),
                 QStringLiteral("Update/Update.zip"), QStringLiteral("Update/Pelican.zip"), QStringLiteral("Pelican") })
            QVERIFY2(!QFile::exists(folder.file(gone)), qPrintable(gone));

        // The installed updater runs and finds nothing newer.
        QCOMPARE(runUpdater(folder.path()), QStringLiteral("信息|没有升级文件列表，竹桥宝不用升级！"));
    }
};

QTEST_MAIN(TstUpdaterE2E)
#include "tst_e2e.moc"
