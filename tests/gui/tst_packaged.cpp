// A packaged installation: the package manager owns the program files, so the
// upgrade command points to the system's software update and starts nothing.
#include "GuiTestBase.h"
#include "app/Startup.h"
#include "app/ui/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace zqb;
using namespace zqb::test;

class TestPackaged : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { setPackagedInstall(false); }

    void upgradeIsLeftToThePackageManager()
    {
        GuiFixture f;
        MainWindow main(f.context);
        int quits = 0;
        main.setQuit([&] { ++quits; });
        // Even an updater in the folder is not started.
        QFile updater(QDir(f.db.folder()).filePath(updaterFileName()));
        QVERIFY(updater.open(QIODevice::WriteOnly));
        updater.close();
        setPackagedInstall(true);

        QAction* upgrade = main.action(QStringLiteral("actUpgrade"));
        QVERIFY(upgrade && upgrade->isEnabled());
        upgrade->trigger();
        QCOMPARE(f.seams.messages,
            QStringList { QStringLiteral("竹桥宝记账软件|本软件由系统软件包管理，请用系统的软件更新升级。") });
        QVERIFY(f.seams.started.isEmpty());
        QVERIFY(f.seams.urls.isEmpty());
        QCOMPARE(quits, 0);
    }
};

QTEST_MAIN(TestPackaged)
#include "tst_packaged.moc"
