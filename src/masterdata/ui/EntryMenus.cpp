/*
 * Adds shared context-menu items to a list window, each acting on the row that is current when the
 * item is clicked. The handlers capture the window by reference, so it must outlive its items, and
 * hold copies of the other values they use. State changes reload the list after a successful
 * action, the two dialogs after being accepted; the journal item only opens another view.
 */
#include "masterdata/ui/EntryMenus.h"

#include "masterdata/ui/UseCountDialog.h"
#include "masterdata/ui/PinyinCodeDialog.h"

#include <QDialog>

namespace zqb {

void addStateItems(ListWindow& window, const QString& table)
{
    const auto setState = [&window, table](const QString& word) {
        // Read at the click, not when the menu is built, so the action hits the row selected now.
        const qint64 id = window.currentId();
        if (runAction(window.context(), [&] { window.context().dm->myState(table, word, id); }) == Outcome::Done)
            window.Ref();
    };
    // Both items hold their own copy of setState, since the local one is gone once this function
    // returns.
    window.addMenuItem({ QStringLiteral("启用 &S"), QStringLiteral("MenuStart") },
                       [setState] { setState(QStringLiteral("启用")); });
    window.addMenuItem({ QStringLiteral("停用 &E"), QStringLiteral("MenuStop") },
                       [setState] { setState(QStringLiteral("停用")); });
}

void addPinyinItem(ListWindow& window, const QString& table, bool separatorBefore)
{
    window.addMenuItem({ QStringLiteral("修改拼音码 &P"), QStringLiteral("MenuPY"), false, separatorBefore }, [&window, table] {
        PinyinCodeDialog dialog(window.context(), table, window.currentId(),
                      window.currentName() + QStringLiteral(" 拼音码 修改"),
                      window.current(QStringLiteral("拼音码")).toString(), &window);
        if (dialog.exec() == QDialog::Accepted)
            window.Ref();
    });
}

void addUseCountItem(ListWindow& window, const QString& table)
{
    window.addMenuItem({ QStringLiteral("修改记账次数 &A"), QStringLiteral("MenuCount"), true }, [&window, table] {
        UseCountDialog dialog(window.context(), table, window.currentId(),
                        window.currentName() + QStringLiteral(" 的记账次数"),
                        window.current(QStringLiteral("记账次数")).toString(), &window);
        if (dialog.exec() == QDialog::Accepted)
            window.Ref();
    });
}

void addJournalItem(ListWindow& window, const QString& text, bool member)
{
    MenuItemSpec item { text, QStringLiteral("MenuView"), true };
    // Taken once while the menu is built; the availability test and the handler then use the same
    // pointer.
    MainFrame* main = window.context().main;
    item.available = [main] { return main != nullptr; };
    window.addMenuItem(item, [&window, main, member] {
        // Only one side of the filter is set, the member or the account, and the other keeps its
        // default.
        JournalFilter filter;
        (member ? filter.member : filter.account) = window.currentName();
        // Relies on the availability test above, as there is no null check here.
        main->openJournal(filter);
    });
}

} // namespace zqb
