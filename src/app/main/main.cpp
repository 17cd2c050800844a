// The Account program: one instance per program folder, the data module with
// the shared connection, and the main window.
#include "store/ui/WindowContext.h"
#include "app/InstanceLock.h"
#include "app/ui/Icons.h"
#include "app/ui/QtSeams.h"
#include "app/ui/TfrmMain.h"
#include "store/BookState.h"
#include "store/Database.h"
#include "store/TfrmDM.h"

#include <QApplication>
#include <QDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

namespace {

// --- Test hook, for the end-to-end test and screenshots only. ---
// ZQB_AUTOTEST_QUIT_MS=<ms>: after that time list every visible window on
// stdout as "<class> <title>", save the active one to $ZQB_AUTOTEST_SHOT
// (PNG) when set, close every dialog and end with exit code 0.
bool g_autotestDone = false;

void installAutotestQuit()
{
    bool set = false;
    const int ms = qEnvironmentVariableIntValue("ZQB_AUTOTEST_QUIT_MS", &set);
    if (!set)
        return;
    QTimer::singleShot(ms, qApp, [] {
        QTextStream out(stdout);
        QWidget* shown = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible())
                continue;
            out << widget->metaObject()->className() << ' ' << widget->windowTitle() << '\n';
            shown = shown ? shown : widget;
        }
        out.flush();
        const QString shot = qEnvironmentVariable("ZQB_AUTOTEST_SHOT");
        QWidget* active
            = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
        if (!active)
            active = shown;
        if (!shot.isEmpty() && active)
            active->grab().save(shot, "PNG");
        g_autotestDone = true;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
                dialog->reject();
        QCoreApplication::exit(0);
    });
}
// --- End of the test hook. ---

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    installAutotestQuit();
    // The program speaks Chinese whatever the system's language, and so do
    // Qt's own dialogs where their translation is installed.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    const QString folder = QCoreApplication::applicationDirPath();

    zqb::QtSeams desktop;
    zqb::InstanceLock lock(folder);
    if (!lock.tryLock()) {
        desktop.warning(QStringLiteral("竹桥宝 已经打开了！"), QStringLiteral("警告"));
        return 0;
    }
    QApplication::setApplicationName(zqb::kAppTitle);
    QApplication::setWindowIcon(zqb::svgIcon(QStringLiteral("account")));

    zqb::BookState state;
    state.programFolder = folder;
    zqb::WindowContext context;
    context.seams = desktop.seams();
    context.state = &state;
    context.install = zqb::InstallSettings::load(folder);
    zqb::TfrmDM dm(state, *context.seams.clock);
    context.dm = &dm;

    int code = 0;
    {
        zqb::TfrmMain main(context);
        if (main.FormCreate() && !main.ended() && !g_autotestDone) {
            main.show();
            code = QApplication::exec();
        }
    }
    zqb::Database::close();
    return code;
}
