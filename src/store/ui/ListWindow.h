#pragma once
// The list window of the master data: a grid of the book's entries, the entry
// form bound to the current row, the navigator and the edit buttons
// 新增 / 修改 / 保存 / 取消 / 删除 / 退出 with their Browse / Adding / Editing
// states. Each kind of entry is a description (ListWindowSpec) plus its
// save rules; the base runs every save and delete as one action.
#include "store/ListQuery.h"
#include "store/Refusal.h"
#include "store/DataModule.h"
#include "store/ui/EditButtons.h"
#include "store/ui/EntryForm.h"
#include "store/ui/RunAction.h"
#include "store/ui/WindowContext.h"

#include <QMap>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QMenu;

namespace zqb {

class BookGrid;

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

struct ListWindowSpec {
    QString objectName, caption, groupCaption;
    QString nameCaption;      // the column that must be filled for 修改, 删除 and some menu items
    QString editText;         // "修改（&E）"; empty: the window only adds (accounts, reminders)
    QList<EntryField> fields;
    std::optional<PickKind> lookup; // the shared pick list refilled after a change
    bool titleSort = false;
    bool reloadAfterEdit = false;   // reload in the list's own order after an edit
    bool movesBalances = false;     // the overview is recomputed when the window closes
    QString doubleClick;            // objectName of the menu item a double click runs
    bool hasMenu = true;
};

class ListWindow : public QWidget {
    Q_OBJECT
public:
    using State = EditButtons::State;
    using Typed = EntryValues;

    State state() const { return m_buttons->state(); }
    // Reloads the list in its own order, keeping the current entry.
    void Ref();
    BookGrid* grid() const { return m_grid; }
    QWidget* fieldWidget(Field key) const { return m_form->input(key); }
    const WindowContext& context() const { return m_context; }

    // Context menu items, each run with the window's action rules (never
    // while adding or editing; disabled on an empty list).
    QAction* addMenuItem(const MenuItemSpec& item, std::function<void()> run);
    QString currentName() const;
    QVariant current(const QString& caption) const;
    qint64 currentId() const;

signals:
    void stateChanged(State state);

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
    void closeEvent(QCloseEvent* event) override;

    WindowContext m_context;
    ListWindowSpec m_spec;

private:
    void setState(State state);
    void showRow(int row);
    void ButNewClick();
    void ButMedClick();
    void ButSaveClick();
    void ButSaveEditClick();
    void ButCanClick();
    void ButDelClick();
    void showMenu(const QPoint& at);
    bool itemAllowed(const MenuItemSpec& item) const;

    BookGrid* m_grid;
    EntryForm* m_form;
    EditButtons* m_buttons;
    QMenu* m_menu;
    QList<std::pair<QAction*, MenuItemSpec>> m_items;
    QString m_oldName;
    qint64 m_editId = 0;
};

} // namespace zqb
