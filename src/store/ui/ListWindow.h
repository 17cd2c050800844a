#pragma once
// The list window of the master data: a grid of the book's entries, the entry
// form bound to the current row, the navigator and the edit buttons
// 新增 / 修改 / 保存 / 取消 / 删除 / 退出 with their Browse / Adding / Editing
// states. Each kind of entry is a description (ListWindowSpec) plus its
// save rules; the base runs every save and delete as one action.
#include "store/ListQuery.h"
#include "store/Refusal.h"
#include "store/DataModule.h"
#include "store/ui/EditWindow.h"
#include "store/ui/RunAction.h"

#include <functional>
#include <optional>

class QAction;

namespace zqb {

struct MenuItemSpec {
    MenuItemSpec(QString text_, QString objectName_, bool needsName_ = false, bool separatorBefore_ = false)
        : text(std::move(text_)), objectName(std::move(objectName_)), needsName(needsName_),
          separatorBefore(separatorBefore_)
    {
    }
    QString text, objectName; // "启用 &S", "MenuStart"
    bool needsName = false;   // only when the current row has a name
    bool separatorBefore = false;
    std::function<bool()> available; // empty: always; false leaves the item disabled
};

struct ListWindowSpec : EditWindowSpec {
    QString nameCaption;      // the column that must be filled for 修改, 删除 and some menu items
    QString editText;         // "修改（&E）"; empty: the window only adds (accounts, reminders)
    std::optional<PickKind> lookup; // the shared pick list refilled after a change
    bool reloadAfterEdit = false;   // reload in the list's own order after an edit
    QString doubleClick;            // objectName of the menu item a double click runs
};

class ListWindow : public EditWindow {
    Q_OBJECT
public:
    using Typed = EntryValues;

    // Reloads the list in its own order, keeping the current entry.
    void Ref();

    // Context menu items, each run with the window's action rules (never
    // while adding or editing; disabled on an empty list).
    QAction* addMenuItem(const MenuItemSpec& item, std::function<void()> run);
    QString currentName() const;
    qint64 currentId() const;

protected:
    ListWindow(const WindowContext& context, ListWindowSpec spec, QWidget* parent = nullptr);
    // Called at the end of the subclass constructor: the first load.
    void start();

    // What each kind supplies; the base runs each inside runAction().
    virtual ListQuery listQuery() const = 0;
    virtual Checked saveNew(const Typed& typed) = 0;
    virtual Checked saveEdit(const Typed& typed, qint64 id, const QString& oldName);
    // A refusal before the delete question (an account with a balance).
    virtual Checked checkRemove() { return std::nullopt; }
    virtual void removeRow(qint64 id) = 0;
    // After "新增" has emptied the fields: defaults and the focus.
    virtual void startNew();

    bool listEmpty() const;
    // The item a double click or Enter runs, by object name.
    void runMenuItem(const QString& objectName);
    // Refills the shared pick list of the window's kind.
    void refillLookup();

    ListWindowSpec m_spec;

private:
    void ButNewClick() override;
    void ButMedClick() override;
    void ButSaveClick() override;
    void ButSaveEditClick() override;
    void ButDelClick() override;
    bool itemAllowed(const MenuItemSpec& item) const;

    QList<std::pair<QAction*, MenuItemSpec>> m_items;
    QString m_oldName;
    qint64 m_editId = 0;
};

} // namespace zqb
