#pragma once
// The commands of the main window as data: where each sits in the menus and
// on the toolbar, and what it runs. A row without a name is a separator.
#include <span>

namespace zqb {

class MainWindow;
using CommandHandler = void (*)(MainWindow&);

enum CommandFlag : unsigned {
    NoFlags = 0,
    BookItem = 1u << 0, // only with an open book (book menus, toolbar, panel pictures)
    KeepsChildren = 1u << 1, // does not close the child windows first
    NeedsMembers = 1u << 2, // myCheckF and myCheckA before anything else
};

struct Command {
    const char* name; // object name of the QAction; nullptr for a separator
    const char* menu; // menu path, "报表中心【&R】/收支报表 &F"; nullptr: on no menu
    const char* text; // menu text with its accelerator
    const char* shortcut; // key sequence or nullptr
    const char* toolbar; // caption under the toolbar picture, nullptr: not on the toolbar
    const char* icon; // picture under :/icons, nullptr: none
    unsigned flags;
    CommandHandler handler; // nullptr only on a separator
};

struct MenuInfo {
    const char* path; // as in Command::menu
    const char* name; // object name of the QMenu
    bool bookMenu; // hidden while no book is open
};

std::span<const Command> mainCommands();
std::span<const MenuInfo> mainMenus();
const Command* findCommand(const char* name);

} // namespace zqb
