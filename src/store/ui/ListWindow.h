#pragma once
// The list window of the master data: a grid of the book's entries, the group
// of fields bound to the current row, the navigator and the button bar
// 新增 / 修改 / 保存 / 取消 / 删除 / 退出 with its Browse / Adding / Editing
// states. Each kind of entry is a description (ListWindowSpec) plus its
// save rules; the base runs every save and delete as one action.
#include "store/ListQuery.h"
#include "store/Refusal.h"
#include "store/DataModule.h"
#include "store/ui/RunAction.h"
#include "store/ui/WindowContext.h"

#include <QMap>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;

namespace zqb {

class BookGrid;
class LookupCombo;

struct FieldSpec {
    Field key;
    QString label;           // "收入类别：", "备        注："
    QString caption;         // the grid column it shows while browsing; empty: not bound
    // Date: text while browsing, a picker while adding or editing.
    // Amount: digits, "-" and "."; Digits: digits only; Pick: a lookup of the
    // book; Choice: radio buttons, not bound to the row.
    enum Kind { Text, Amount, Digits, Date, Pick, Choice } kind = Text;
    PickKind pick = PickKind::Family;
    int maxLength = 0;       // 0: no limit
    QString note;            // shown beside the field
    QStringList choices;     // Choice: the captions
    int defaultChoice = 0;   // Choice: picked at start

    static FieldSpec text(Field key, QString label, QString caption, int maxLength = 0, QString note = {});
    static FieldSpec amount(Field key, QString label, QString caption, int maxLength = 0, QString note = {});
    static FieldSpec digits(Field key, QString label, QString caption, int maxLength = 0);
    static FieldSpec date(Field key, QString label, QString caption);
    static FieldSpec lookup(Field key, QString label, QString caption, PickKind pick, QString note = {});
    static FieldSpec choice(Field key, QString label, QStringList choices, int defaultChoice = 0);
};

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
    QList<FieldSpec> fields;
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
    enum class State { Browse, Adding, Editing };
    using Typed = QMap<Field, QString>;

    State state() const { return m_state; }
    // Reloads the list in its own order, keeping the current entry.
    void Ref();
    BookGrid* grid() const { return m_grid; }
    QWidget* fieldWidget(Field key) const { return m_widgets.value(key); }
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

    QString typed(Field key) const;
    void setTyped(Field key, const QString& text);
    bool listEmpty() const;
    // The item a double click or Enter runs, by object name.
    void runMenuItem(const QString& objectName);
    // Refills the shared pick list of the window's kind.
    void refillLookup();
    void closeEvent(QCloseEvent* event) override;

    WindowContext m_context;
    ListWindowSpec m_spec;

private:
    void buildFields(QGroupBox* group);
    void setState(State state);
    void showRow(int row);
    void clearFields();
    Typed typedValues() const;
    void ButNewClick();
    void ButMedClick();
    void ButSaveClick();
    void ButSaveEditClick();
    void ButCanClick();
    void ButDelClick();
    void ButExitClick();
    void showMenu(const QPoint& at);
    bool itemAllowed(const MenuItemSpec& item) const;

    State m_state = State::Browse;
    BookGrid* m_grid;
    QWidget* m_navigator;
    QGroupBox* m_group;
    QMenu* m_menu;
    QList<std::pair<QAction*, MenuItemSpec>> m_items;
    QMap<Field, QWidget*> m_widgets;       // the input of each field (the picker for dates)
    QMap<Field, QLineEdit*> m_dateTexts;   // the browsing text of a date field
    QMap<Field, QStackedWidget*> m_dateStacks;
    QMap<Field, QButtonGroup*> m_choices;
    QMap<Field, int> m_limits;
    QString m_oldName;
    qint64 m_editId = 0;
    QPushButton* m_new;
    QPushButton* m_med = nullptr;
    QPushButton* m_save;
    QPushButton* m_saveEdit;
    QPushButton* m_cancel;
    QPushButton* m_delete;
    QPushButton* m_exit;
};

// Shows text whole in a field with a typing limit: a longer loaded value
// raises the limit rather than being cut (and lost at the next save).
void setLimitedText(QLineEdit* edit, const QString& text, int limit);

} // namespace zqb
