// The Account program: its program folder (the user's data folder when
// packaged), one instance per program folder, the data module with the
// shared connection, and the main window.
#include "store/ui/WindowContext.h"
#include "app/InstanceLock.h"
#include "app/Startup.h"
#include "app/ui/Icons.h"
#include "app/ui/QtSeams.h"
#include "app/ui/MainWindow.h"
#include "store/BookState.h"
#include "store/Database.h"
#include "store/DataModule.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>

#include <memory>

#include <unistd.h>

namespace {

// --- Test hook, for the end-to-end test and screenshots only. ---
// ZQB_AUTOTEST_QUIT_MS=<ms>: once the program is ready (a window shown, the
// login below accepted when asked for, and no window coming or going for a
// short while), list every visible window on stdout as "<objectName> <title>"
// (the class when it has no name),
// save the active one to $ZQB_AUTOTEST_SHOT (PNG) when set, close every
// dialog and end with exit code 0; after <ms> at the latest.
// ZQB_AUTOTEST_HOLD=1: once ready, stay until stdin ends (the test closes
// it), for a test that meets this run with another one.
// ZQB_AUTOTEST_ACCEPT_MS=<ms>: from that time on, click the default button
// of the first modal dialog shown (the login with its password filled in).
bool g_autotestDone = false;
// The login to accept: wanted, then clicked; done once that dialog has gone.
bool g_autotestAcceptWanted = false;
bool g_autotestAcceptClicked = false;
QPointer<QWidget> g_autotestAccepted;

bool autotestAcceptPending()
{
    return g_autotestAcceptWanted
        && (!g_autotestAcceptClicked || (g_autotestAccepted && g_autotestAccepted->isVisible()));
}

// How often the windows are looked at, and how long they must stay the same.
constexpr int kAutotestPollMs = 25;
constexpr int kAutotestSettleMs = 300;

void installAutotestAccept()
{
    bool set = false;
    const int ms = qEnvironmentVariableIntValue("ZQB_AUTOTEST_ACCEPT_MS", &set);
    if (!set)
        return;
    g_autotestAcceptWanted = true;
    auto* poll = new QTimer(qApp);
    poll->setInterval(100);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isDefault() && button->isEnabled()) {
                poll->stop();
                g_autotestAcceptClicked = true;
                g_autotestAccepted = dialog;
                button->click();
                return;
            }
    });
    QTimer::singleShot(ms, poll, qOverload<>(&QTimer::start));
}

QString windowLine(const QWidget* widget)
{
    return (widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                           : widget->objectName())
        + u' ' + widget->windowTitle();
}

QStringList visibleWindows()
{
    QStringList lines;
    for (const QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            lines << windowLine(widget);
    return lines;
}

void listWindowsAndQuit()
{
    if (g_autotestDone)
        return;
    g_autotestDone = true;
    QTextStream out(stdout);
    QWidget* shown = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        out << windowLine(widget) << '\n';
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
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            dialog->reject();
    QCoreApplication::exit(0);
}

void installAutotestQuit()
{
    bool set = false;
    const int ms = qEnvironmentVariableIntValue("ZQB_AUTOTEST_QUIT_MS", &set);
    if (!set)
        return;
    // Held: stdin's end (a read of nothing, or an error) lets go.
    auto held = std::make_shared<bool>(qEnvironmentVariableIntValue("ZQB_AUTOTEST_HOLD") != 0);
    if (*held) {
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
        QObject::connect(input, &QSocketNotifier::activated, qApp, [input, held] {
            char buffer[256];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                input->setEnabled(false);
                *held = false;
            }
        });
    }
    struct Seen {
        QStringList windows;
        QElapsedTimer since;
    };
    auto seen = std::make_shared<Seen>();
    seen->since.start();
    auto* poll = new QTimer(qApp);
    poll->setInterval(kAutotestPollMs);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, seen, held] {
        const QStringList windows = visibleWindows();
        if (windows != seen->windows) {
            seen->windows = windows;
            seen->since.restart();
            return;
        }
        if (windows.isEmpty() || autotestAcceptPending() || *held || seen->since.elapsed() < kAutotestSettleMs)
            return;
        poll->stop();
        listWindowsAndQuit();
    });
    poll->start();
    QTimer::singleShot(ms, qApp, &listWindowsAndQuit);
}
// --- End of the test hook. ---

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    installAutotestQuit();
    installAutotestAccept();
    zqb::useChineseLocale();
    // A packaged installation keeps the user's data in the desktop's data
    // folder; the lock needs that folder to exist, its contents come after.
    const QString programDir = QCoreApplication::applicationDirPath();
    const zqb::ProgramPlace place = zqb::locateProgramFolder(
        programDir, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const QString folder = place.folder;
    zqb::setPackagedInstall(place.packaged);
    if (place.packaged)
        QDir().mkpath(folder);

    zqb::QtSeams desktop;
    zqb::InstanceLock lock(folder);
    switch (lock.tryLock()) {
    case zqb::InstanceLock::Result::Acquired:
        break;
    case zqb::InstanceLock::Result::Held:
        desktop.warning(zqb::folderHeldText(folder), QStringLiteral("警告"));
        return 0;
    case zqb::InstanceLock::Result::FolderNotWritable:
        // Nothing could be saved here either; say so rather than pretend
        // another run has the folder.
        desktop.warning(QStringLiteral("竹桥宝 的 程序文件夹 不能写入，请检查文件夹的权限！"), QStringLiteral("警告"));
        return 1;
    }
    if (place.packaged) {
        zqb::fillUserFolder(folder, programDir);
        // Ties the windows to the menu entry, for the desktop's icon.
        QGuiApplication::setDesktopFileName(QStringLiteral("example.zhuqiaobao.Account"));
    }
    QApplication::setApplicationName(zqb::kAppTitle);
    QApplication::setWindowIcon(zqb::svgIcon(QStringLiteral("account")));

    zqb::BookState state;
    state.programFolder = folder;
    zqb::WindowContext context;
    context.seams = desktop.seams();
    context.state = &state;
    context.install = zqb::InstallSettings::load(folder);
    zqb::DataModule dm(state, *context.seams.clock);
    context.dm = &dm;

    int code = 0;
    {
        zqb::MainWindow main(context);
        if (main.FormCreate() && !main.ended() && !g_autotestDone) {
            main.show();
            code = QApplication::exec();
        }
    }
    zqb::Database::close();
    return code;
}
