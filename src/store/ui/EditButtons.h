#pragma once
// The button bar of a window that browses, adds and edits rows:
// 新增 / 修改 / 保存 / 取消 / 删除 / 退出 and the Browse / Adding / Editing
// states. The bar enables its buttons for the state, the form while
// entering and the browsing widgets (grid, navigator) only while browsing.
#include <QList>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace zqb {

class EntryForm;
class Messages;

struct EditButtonsSpec {
    QString editText;        // "修改（&E）"; empty: the window only adds
    // While browsing one of the two saves stands in their place: the edit's,
    // or the new row's.
    bool editSaveWhileBrowsing = true;
    // Browsing commands of the window before 退出: { caption, object name }.
    QList<std::pair<QString, QString>> extra;
    bool exit = true;        // 退出 closes the window
};

class EditButtons : public QWidget {
    Q_OBJECT
public:
    enum class State { Browse, Adding, Editing };

    EditButtons(const EditButtonsSpec& spec, QWidget* parent);

    State state() const { return m_state; }
    void setState(State state);
    // Enabled while entering (and shown as entering); disabled while browsing.
    void setForm(EntryForm* form) { m_form = form; }
    // Enabled only while browsing.
    void addBrowseOnly(QWidget* widget) { m_browseOnly << widget; }

    QPushButton* newButton() const { return m_new; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* extraButton(int index) const { return m_extra.at(index); }
    // Buttons go at the end of this row; the caller may put widgets before them.
    QHBoxLayout* row() const { return m_row; }

signals:
    void newClicked();
    void editClicked();
    void saveNewClicked();
    void saveEditClicked();
    void cancelClicked();
    void deleteClicked();

private:
    State m_state = State::Browse;
    bool m_editSaveWhileBrowsing;
    EntryForm* m_form = nullptr;
    QList<QWidget*> m_browseOnly;
    QHBoxLayout* m_row;
    QPushButton* m_new;
    QPushButton* m_edit = nullptr;
    QPushButton* m_save;
    QPushButton* m_saveEdit;
    QPushButton* m_cancel;
    QPushButton* m_delete;
    QList<QPushButton*> m_extra;
};

// The question before a delete that cannot be undone.
bool confirmDelete(Messages& box);

} // namespace zqb
