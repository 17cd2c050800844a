// The updater program: one per program folder, its window, and the end of
// the program when the upgrade has handed over.
#include "updater/ProgramLock.h"
#include "updater/UpdaterSeams.h"
#include "updater/ui/QtUpdaterSeams.h"
#include "updater/ui/UpdaterWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QTextStream>
#include <QTimer>

namespace {

// --- Test hook, for the end-to-end test only. ---
// ZQB_AUTOTEST_UPGRADE=1: check, then upgrade when something is listed;
// every message goes to stdout as "caption|text" (questions answered Yes)
// instead of a box, and a program to start is named there too.
class AutotestSeams final : public zqb::updater::Messages {
public:
    void information(const QString& text, const QString& caption) override { say(caption, text); }
    void warning(const QString& text, const QString& caption) override { say(u'!' + caption, text); }
    void error(const QString& text, const QString& caption) override { say(u'#' + caption, text); }
    bool question(const QString& text, const QString& caption) override
    {
        say(u'?' + caption, text);
        return true;
    }

private:
    static void say(const QString& caption, const QString& text)
    {
        QTextStream(stdout) << caption << '|' << text << Qt::endl;
    }
};

void runAutotest(zqb::updater::UpdaterWindow& window)
{
    QTimer::singleShot(0, &window, [&window] {
        window.BitBtn1Click();
        auto* upgrade = window.findChild<QPushButton*>(QStringLiteral("BitBtn2"));
        if (upgrade && upgrade->isEnabled())
            window.BitBtn2Click();
        if (!window.ended())
            window.close();
    });
}
// --- End of the test hook. ---

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString folder = QCoreApplication::applicationDirPath();
    zqb::updater::QtUpdaterSeams desktop;
    AutotestSeams autotest;
    const bool autotesting = qEnvironmentVariableIsSet("ZQB_AUTOTEST_UPGRADE");
    zqb::updater::Seams seams = desktop.seams();
    if (autotesting)
        seams.messages = &autotest;

    // A packaged install belongs to the system's package manager: the marker
    // file beside the programs says so, and nothing here may replace them.
    if (QFileInfo(QDir(folder).filePath(QStringLiteral("packaged"))).isFile()) {
        seams.messages->information(QStringLiteral("本软件由系统软件包管理，请用系统的软件更新升级。"),
                                    zqb::updater::kUpdaterTitle);
        return 0;
    }

    zqb::updater::ProgramLock lock(folder, zqb::updater::kUpdaterLock);
    switch (lock.tryLock()) {
    case zqb::updater::ProgramLock::Result::Acquired:
        break;
    case zqb::updater::ProgramLock::Result::Held:
        seams.messages->warning(QStringLiteral("竹桥宝升级程序 已经打开了！"), QStringLiteral("警告"));
        return 0;
    case zqb::updater::ProgramLock::Result::FolderNotWritable:
        seams.messages->warning(
            QStringLiteral("竹桥宝升级程序 的 程序文件夹 不能写入，请检查文件夹的权限！"), QStringLiteral("警告"));
        return 1;
    }
    QApplication::setApplicationName(zqb::updater::kUpdaterTitle);

    zqb::updater::UpdaterWindow window(folder, seams);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
    if (autotesting)
        runAutotest(window);
    return QApplication::exec();
}
