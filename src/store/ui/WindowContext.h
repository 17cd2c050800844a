#pragma once
// What every window is given: the seams, the data module with the open-book
// state, and the few things it may ask of the main window.
#include "store/InstallSettings.h"
#include "store/Seams.h"

namespace zqb {

class DataModule;
struct BookState;

// The money-flow journal opened on one member or one account.
struct JournalFilter {
    QString member;
    QString account;
};

// The main window as the other windows see it. Declared here and implemented
// by the main window, so a window opens one of a higher subsystem without
// including it.
class MainFrame {
public:
    virtual ~MainFrame() = default;
    // After a successful login: caption = book name, book menus on (myShow),
    // overview recomputed (mySum).
    virtual void bookOpened() = 0;
    // Recompute the overview panel (a window that moved balances closed).
    virtual void refreshOverview() = 0;
    // End the program at once: no exit question, no automatic backup.
    virtual void endProgram() = 0;
    // Show the open-book dialog (e.g. after a restore lost the current book).
    virtual void openBookDialog() = 0;
    // The journal window on one member or account.
    virtual void openJournal(const JournalFilter& filter) = 0;
};

struct WindowContext {
    Seams seams;
    DataModule* dm = nullptr;
    BookState* state = nullptr;
    MainFrame* main = nullptr;
    InstallSettings install;
};

} // namespace zqb
