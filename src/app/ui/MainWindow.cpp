/*
 * Runs the main window from start to exit. It builds menus, toolbar and actions from the command
 * tables and shows either the overview panel or the MDI area with the child windows. Commands take
 * one path: runCommand finds the row by name, and execute does the checks, closes the child
 * windows unless told otherwise and calls the handler. FormCreate opens the database and must come
 * before the first showing, which runs FormShow and reads from it. The book itself is in the
 * shared BookState; m_bookShown records what the window displays, and m_ending marks an exit
 * already decided.
 */
#include "app/ui/MainWindow.h"

#include "app/Overview.h"
#include "app/Startup.h"
#include "app/ui/Icons.h"
#include "app/ui/MainCommands.h"
#include "app/ui/OverviewPanel.h"
#include "books/Backup.h"
#include "books/ui/NewBookDialog.h"
#include "books/ui/OpenBookDialog.h"
#include "reports/ui/JournalWindow.h"
#include "store/CNYear.h"
#include "store/Database.h"
#include "store/Formats.h"
#include "store/DataModule.h"
#include "store/ui/PrintPreview.h"
#include "store/ui/RunAction.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace zqb {

MainWindow::MainWindow(const WindowContext& context, QWidget* parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_quit([] { QCoreApplication::exit(0); })
{
    // Set before any dialog or child window receives the context.
    m_context.main = this;
    setObjectName(QStringLiteral("TfrmMain"));
    setWindowTitle(kAppTitle);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // Must come first: the overview panel is given m_actions, and myShow below needs the menus,
    // the toolbar and the actions.
    buildCommands();

    m_overview = new OverviewPanel(m_actions, this);
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setBackground(Qt::white);
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_overview);
    m_stack->addWidget(m_mdi);
    setCentralWidget(m_stack);

    buildStatusBar();
    myShow(false);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildCommands()
{
    for (const MenuInfo& info : mainMenus()) {
        const QString path = QString::fromUtf8(info.path);
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        // Submenus are placed when their first item comes up, so they keep
        // their place among the items.
        if (slash >= 0)
            continue;
        QMenu* menu = menuBar()->addMenu(path);
        menu->setObjectName(QString::fromLatin1(info.name));
        m_menus.insert(path, menu);
    }

    m_toolBar = new QToolBar(QStringLiteral("工具栏"), this);
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(64, 64));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->toggleViewAction()->setVisible(false);
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Fourteen 64-pixel pictures side by side must fit a 1024-pixel window.
    m_toolBar->setStyleSheet(
        QStringLiteral("QToolBar { spacing: 0px; padding: 0px 2px; border: none; border-bottom: 1px solid #d5deec; }"
                       "QToolButton { padding: 1px; margin: 0px; }"));
    addToolBar(Qt::TopToolBarArea, m_toolBar);

    for (const Command& command : mainCommands()) {
        QMenu* menu = nullptr;
        if (command.menu) {
            const QString path = QString::fromUtf8(command.menu);
            menu = m_menus.value(path);
            // The first row of a submenu creates it. For "报表中心【&R】/收支报表 &F" the part before the
            // slash finds the parent, and the rest, "收支报表 &F", becomes the title. The parent must
            // already be in m_menus.
            if (!menu) {
                const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
                QMenu* parentMenu = m_menus.value(path.left(slash));
                menu = parentMenu->addMenu(path.mid(slash + 1));
                for (const MenuInfo& info : mainMenus())
                    if (path == QString::fromUtf8(info.path))
                        menu->setObjectName(QString::fromLatin1(info.name));
                m_menus.insert(path, menu);
            }
        }
        if (!command.name) {
            QAction* separator = menu->addSeparator();
            separator->setProperty("bookItem", (command.flags & BookItem) != 0);
            continue;
        }
        auto* action = new QAction(QString::fromUtf8(command.text), this);
        action->setObjectName(QString::fromLatin1(command.name));
        action->setProperty("bookItem", (command.flags & BookItem) != 0);
        if (command.shortcut)
            action->setShortcut(QKeySequence(QString::fromLatin1(command.shortcut)));
        if (command.icon) {
            action->setIcon(svgIcon(QString::fromLatin1(command.icon)));
            // The pictures are meant for the toolbar and the panel; the menus show text alone.
            action->setIconVisibleInMenu(false);
        }
        // A toolbar button shows the icon text, so it can carry a shorter caption than the menu,
        // without the accelerator.
        if (command.toolbar)
            action->setIconText(QString::fromUtf8(command.toolbar));
        const QString name = action->objectName();
        // Captures the name by value and goes through runCommand, so a click passes the same
        // checks as a call from code.
        connect(action, &QAction::triggered, this, [this, name] { runCommand(name); });
        m_actions.insert(name, action);
        if (menu)
            menu->addAction(action);
        else
            addAction(action); // toolbar-only and panel commands belong to the window itself
        if (command.toolbar)
            m_toolBar->addAction(action);
    }
}

namespace {

// A status panel that keeps to its own space: it asks for its width (200 and
// 350 pixels for the first two, its text for the last), gives way when the
// window is narrow, and then ends its text in "…" with the whole text as
// tooltip, rather than running into its neighbour.
class StatusPanel final : public QLabel {
public:
    // A width of 0 means no set width: the panel then asks for the width of its text and has no
    // upper limit.
    StatusPanel(int width, QWidget* parent)
        : QLabel(parent)
        , m_width(width)
    {
        setContentsMargins(4, 0, 4, 0);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        if (width > 0)
            setMaximumWidth(width);
    }

    QSize sizeHint() const override
    {
        const QSize text = QLabel::sizeHint();
        return { m_width > 0 ? m_width : text.width(), text.height() };
    }
    // The first two give up their spare room before the income line gives
    // up text; their own text is cut only after that.
    QSize minimumSizeHint() const override
    {
        const QSize text = QLabel::sizeHint();
        // With a width of 200, a text of 120 pixels gives a minimum of 120 and one of 260 gives
        // 200. The last panel, with width 0, may shrink to 48.
        const int whole = m_width > 0 ? std::min(m_width, text.width()) : kMinimumWidth;
        return { std::max(kMinimumWidth, whole), QLabel::minimumSizeHint().height() };
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        const QString tip = shown == text() ? QString() : text();
        // Painting happens often, so the tooltip is touched only when it changes. It is empty
        // while the whole text fits.
        if (toolTip() != tip)
            setToolTip(tip);
        style()->drawItemText(
            &painter, area, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), shown, foregroundRole());
    }

private:
    static constexpr int kMinimumWidth = 48;
    int m_width;
};

} // namespace

void MainWindow::buildStatusBar()
{
    static const int widths[3] = { 200, 350, 0 };
    for (int i = 0; i < 3; ++i) {
        auto* panel = new StatusPanel(widths[i], this);
        panel->setObjectName(QStringLiteral("lblStatus%1").arg(i + 1));
        // No stretch: a stretching panel would be the first to give up room
        // in a narrow window. The income line takes what is left over.
        statusBar()->addWidget(panel);
        m_status[i] = panel;
    }
    m_status[0]->setText(kAppTitle);
}

QLabel* MainWindow::statusPanel(int index) const
{
    // Counts from 1, like the object names lblStatus1 to lblStatus3; any other index gives
    // nullptr.
    return index >= 1 && index <= 3 ? m_status[index - 1] : nullptr;
}

// Returns true only when the database was opened and nothing ended the program meanwhile. Every
// false means that start-up must not go on.
bool MainWindow::FormCreate()
{
    BookState& s = state();
    // The date is fixed here as text. The status line, the due-plan check and the exit backup use
    // this value, even if the program runs past midnight.
    s.startDate = m_context.seams.clock->today().toString(kDateFormat);

    const QString file = QDir(s.programFolder).filePath(kDataFile);
    if (!QFileInfo(file).isFile()) {
        m_context.seams.messages->information(QStringLiteral("竹桥宝 的 数据库文件 不存在，请尽快与我们联系！"));
        m_context.seams.shell->openUrl(m_context.install.homePage());
        return false;
    }
    // What an interrupted backup or restore left behind (tens of MB after
    // repeated kills) goes before the data file is opened.
    removeInterruptedLeftovers(s.programFolder);
    const bool opened = runRead(m_context, [&] {
        Database::open(file);
        s.version = QStringLiteral("5.3.0.6");
        myShow(false);
        // Placed already, so that the book dialog centres where the window
        // will appear.
        placeWindow();
        // No row in SBook means that no book exists yet, so the user is asked to create one
        // instead of choosing one.
        const bool noBook = Database::scalar(QStringLiteral("SELECT 1 FROM SBook LIMIT 1")).isNull();
        if (noBook) {
            NewBookDialog dialog(m_context, this);
            dialog.exec();
        } else {
            OpenBookDialog dialog(m_context, this);
            dialog.exec();
        }
        afterBookDialog();
    });
    // m_ending can be set by endProgram while one of the dialogs is open.
    if (!opened || m_ending)
        return false;

    tidyUpdaterLeftovers(s.programFolder);
    QDir(s.programFolder).mkpath(kBackupFolder);
    return true;
}

void MainWindow::placeWindow()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    if (opensMaximised(screen->geometry().height())) {
        // Gives the window its place on the screen before the maximised state is added to whatever
        // state it has.
        setGeometry(screen->availableGeometry());
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    resize(1024, 618);
    QRect frame(QPoint(0, 0), size());
    // With an available area of 1920 by 1040 at the origin, the window lands at 448, 211.
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window gets further show events, for example when it is shown again after hiding, but
    // FormShow must run once.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void MainWindow::FormShow()
{
    BookState& s = state();
    mySum();
    m_status[1]->setText(dateLine(QDate::fromString(s.startDate, kDateFormat)));
    runRead(m_context, [&] {
        // Comes before the reminder, whose sound and dialog depend on TX_M and TX_T in the same
        // state.
        readSBase(s);
        // The due-plan reminder, at this first showing only.
        if (hasDuePlans(s.bookName, s.startDate)) {
            const QString sound = QDir(s.programFolder).filePath(kSoundFile);
            if (s.TX_M && QFileInfo(sound).isFile())
                m_context.seams.sound->play(sound);
            // The due-plans dialog is the command "今日计划"; it runs here
            // once its window exists.
            if (s.TX_T)
                runCommand(QStringLiteral("actPlanToday"));
        }
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The exit is already decided, so there is no second question and no second backup.
    if (m_ending) {
        event->accept();
        return;
    }
    if (!m_context.seams.messages->question(
            QStringLiteral("确认要退出 竹桥宝记账软件 吗？  ^_^  "), QStringLiteral("确认退出"))) {
        event->ignore();
        return;
    }
    const BookState& s = state();
    if (s.autoBackupOn()) {
        // Failures are silent; the user's own backups remain.
        autoBackupAtExit(s.programFolder, s.startDate);
    }
    m_ending = true;
    myfrmClose();
    event->accept();
}

// Switches the window between having a book and having none. The book menu stays and hides its
// marked items one by one, while the other book menus vanish whole. Submenus are skipped because
// they disappear with their parent.
void MainWindow::myShow(bool on)
{
    m_bookShown = on;
    for (QAction* action : m_menus.value(QString::fromUtf8(mainMenus()[0].path))->actions())
        if (action->property("bookItem").toBool())
            action->setVisible(on);
    for (const MenuInfo& info : mainMenus())
        if (info.bookMenu && !QString::fromUtf8(info.path).contains(QLatin1Char('/')))
            m_menus.value(QString::fromUtf8(info.path))->menuAction()->setVisible(on);
    m_toolBar->setEnabled(on);
    updateCommandStates();
}

void MainWindow::updateCommandStates()
{
    for (const Command& command : mainCommands()) {
        if (!command.name)
            continue;
        const bool bookReady = !(command.flags & BookItem) || m_bookShown;
        // Disabling an action also stops its shortcut, and runCommand refuses it. Without a book,
        // actHelp stays enabled and actIn does not.
        m_actions.value(QString::fromLatin1(command.name))->setEnabled(command.handler && bookReady);
    }
}

void MainWindow::mySum()
{
    OverviewFigures figures;
    // The qualified name is needed: inside the class, plain mySum would mean this method. If the
    // read fails, the default figures are shown.
    runRead(m_context, [&] { figures = zqb::mySum(state().bookName); });
    m_overview->showFigures(figures);
    m_status[2]->setText(statusLine(figures));
}

void MainWindow::myfrmClose()
{
    m_mdi->closeAllSubWindows();
    updateCentral();
}

void MainWindow::updateCentral()
{
    bool childOpen = false;
    // Visibility decides, not the number of subwindows: a hidden one does not keep the overview
    // away.
    for (QMdiSubWindow* sub : m_mdi->subWindowList())
        childOpen = childOpen || sub->isVisible();
    m_stack->setCurrentWidget(childOpen ? static_cast<QWidget*>(m_mdi) : m_overview);
}

void MainWindow::openChild(QWidget* window)
{
    QMdiSubWindow* sub = m_mdi->addSubWindow(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // destroyed is sent while the subwindow is still being torn down. The zero timer puts off
    // updateCentral until control is back in the event loop, when the list no longer holds it.
    connect(sub, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &MainWindow::updateCentral); });
    m_stack->setCurrentWidget(m_mdi);
    sub->showMaximized();
}

bool MainWindow::myCheckF()
{
    const bool any
        = Database::scalar(QStringLiteral("SELECT 1 FROM SFamily WHERE BName = ? LIMIT 1"), { state().bookName })
              .isValid();
    if (any)
        return true;
    myfrmClose();
    // The row of actFamily lacks NeedsMembers, so this call does not come back into the check and
    // loop.
    runCommand(QStringLiteral("actFamily"));
    m_context.seams.messages->information(QStringLiteral("您还没有录入 家庭成员，请先录入 家庭成员！"));
    return false;
}

bool MainWindow::myCheckA()
{
    // Reached only when myCheckF has passed, and answers a missing account in the same way,
    // through actAccounts, which lacks NeedsMembers too.
    const bool any
        = Database::scalar(QStringLiteral("SELECT 1 FROM SAccount WHERE BName = ? LIMIT 1"), { state().bookName })
              .isValid();
    if (any)
        return true;
    myfrmClose();
    runCommand(QStringLiteral("actAccounts"));
    m_context.seams.messages->information(QStringLiteral("您还没有录入 账户名称，请先录入 账户名称！"));
    return false;
}

// False means that the name is unknown or the command is disabled. True means only that it was
// passed to execute, which may still stop at the member or account check.
bool MainWindow::runCommand(const QString& name)
{
    const Command* command = findCommand(name.toLatin1().constData());
    const QAction* action = m_actions.value(name);
    if (!command || !command->handler || !action || !action->isEnabled())
        return false;
    execute(*command);
    return true;
}

void MainWindow::execute(const Command& command)
{
    runRead(m_context, [&] {
        // The check must come before the handler. Without members, myCheckA is not run, so the
        // user sees one message at a time; the return leaves just the lambda.
        if ((command.flags & NeedsMembers) && (!myCheckF() || !myCheckA()))
            return;
        if (!(command.flags & KeepsChildren))
            myfrmClose();
        command.handler(*this);
    });
}

void MainWindow::closeBook()
{
    myShow(false);
    // The state must be cleared before mySum, which takes the book name from it.
    state().clearBook();
    myfrmClose();
    setWindowTitle(kAppTitle);
    mySum();
}

void MainWindow::afterBookDialog()
{
    // Acts only if the window still shows a book that the state no longer has, for example after
    // it was deleted. A cancelled dialog leaves both alone.
    if (!state().bookOpen() && m_bookShown)
        closeBook();
}

QPrinter& MainWindow::printer()
{
    // The desktop's previews own the shared printer; scripted seams have none.
    if (auto* desktop = dynamic_cast<PrintPreview*>(m_context.seams.printing))
        return desktop->printer();
    // Made on first use and then kept, so settings from the print dialog last as long as the
    // window.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

// The state must already hold the new book, since the title and the figures are read from it.
void MainWindow::bookOpened()
{
    setWindowTitle(state().bookName);
    myShow(true);
    mySum();
}

void MainWindow::refreshOverview()
{
    mySum();
}

void MainWindow::endProgram()
{
    // Must precede m_quit, so that a close event on the way out is accepted without a question.
    m_ending = true;
    m_quit();
}

void MainWindow::openBookDialog()
{
    runCommand(QStringLiteral("actOpenBook"));
}

// Over the member or account window that asked, which stays open below.
void MainWindow::openJournal(const JournalFilter& filter)
{
    // Calls openChild directly and not through execute, which would close the child windows first.
    openChild(new JournalWindow(m_context, filter));
}

} // namespace zqb
