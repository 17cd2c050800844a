#pragma once
// What every window is given: the seams, the data module with the open-book
// state, and the few things it may ask of the main window.
#include "app/Seams.h"
#include "store/InstallSettings.h"

namespace zqb {

class TfrmDM;
struct BookState;

// The main window as the other windows see it.
class MainHooks {
public:
    virtual ~MainHooks() = default;
    // After a successful login: caption = book name, book menus on (myShow),
    // overview recomputed (mySum).
    virtual void bookOpened() = 0;
    // Recompute the overview panel (a window that moved balances closed).
    virtual void refreshOverview() = 0;
    // End the program at once: no exit question, no automatic backup.
    virtual void endProgram() = 0;
    // Show the open-book dialog (e.g. after a restore lost the current book).
    virtual void openBookDialog() = 0;
};

struct AppContext {
    Seams seams;
    TfrmDM* dm = nullptr;
    BookState* state = nullptr;
    MainHooks* main = nullptr;
    InstallSettings install;
};

} // namespace zqb
