#pragma once
// The main window: a multi-document frame with the book menus, the toolbar,
// the overview panel behind the child windows and a status bar of three
// panels. It leads into a book at start-up and asks before the program ends.
#include "store/ui/WindowContext.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QPrinter;
class QStackedWidget;
class QToolBar;

namespace zqb {

class OverviewPanel;
struct Command;

class MainWindow : public QMainWindow, public MainFrame {
    Q_OBJECT
public:
    explicit MainWindow(const WindowContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The creation steps up to the window's size; false when the program must
    // end (database file missing or unreadable, or ended from a dialog).
    bool FormCreate();
    bool ended() const { return m_ending; }

    const WindowContext& context() const { return m_context; }
    BookState& state() const { return *m_context.state; }

    // Book menus, book items of the first menu and the toolbar on or off.
    void myShow(bool on);
    // Recomputes the overview panel and the income/expense status line.
    void mySum();
    // Closes every open child window, uncovering the overview panel.
    void myfrmClose();
    // The book has at least one member / account; otherwise the member or
    // account window opens with a message and the caller stops.
    bool myCheckF();
    bool myCheckA();

    // Shows a window as the (maximised) child window; it is deleted when closed.
    void openChild(QWidget* window);
    // Runs a command of the table as its menu item would; false when it is
    // missing or disabled.
    bool runCommand(const QString& name);
    QAction* action(const QString& name) const { return m_actions.value(name); }
    OverviewPanel* overview() const { return m_overview; }
    QLabel* statusPanel(int index) const;

    // "关闭账簿 &C": no current book, book menus hidden, panel at zero.
    void closeBook();
    // After a book dialog: a login that failed leaves no book open.
    void afterBookDialog();
    // The printer the print setup and the print previews share.
    QPrinter& printer();
    // What ending the program does; tests record it instead of quitting.
    void setQuit(std::function<void()> quit) { m_quit = std::move(quit); }

    // MainFrame
    void bookOpened() override;
    void refreshOverview() override;
    void endProgram() override;
    void openBookDialog() override;
    void openJournal(const JournalFilter& filter) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
    void buildCommands();
    void buildStatusBar();
    void placeWindow();
    void updateCommandStates();
    void updateCentral();
    void execute(const Command& command);

    WindowContext m_context;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QToolBar* m_toolBar = nullptr;
    QStackedWidget* m_stack = nullptr;
    QMdiArea* m_mdi = nullptr;
    OverviewPanel* m_overview = nullptr;
    QLabel* m_status[3] = { nullptr, nullptr, nullptr };
    std::unique_ptr<QPrinter> m_printer;
    std::function<void()> m_quit;
    bool m_bookShown = false;
    bool m_shown = false;
    bool m_ending = false;
};

} // namespace zqb
