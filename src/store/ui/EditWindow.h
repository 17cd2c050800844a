#pragma once
// What the entry lists and the record windows share: the grid of rows with
// its context menu, the entry form bound to the current row, the navigator
// and the edit buttons, with the Browse / Adding / Editing states. A window
// supplies the commands of the buttons.
#include "store/ui/EditButtons.h"
#include "store/ui/EntryForm.h"
#include "store/ui/WindowContext.h"

#include <QWidget>

class QMenu;

namespace zqb {

class BookGrid;

struct EditWindowSpec {
    QString objectName, caption, groupCaption;
    QList<EntryField> fields;
    int columns = 1;            // fields a line of the form
    bool titleSort = false;     // a click on a column title sorts by it
    bool movesBalances = false; // the overview is recomputed when the window closes
    bool hasMenu = true;        // a context menu on the grid, with its hint line
};

class EditWindow : public QWidget {
    Q_OBJECT
public:
    using State = EditButtons::State;

    State state() const { return m_buttons->state(); }
    BookGrid* grid() const { return m_grid; }
    // The input of a field of the form.
    QWidget* input(Field key) const { return m_form->input(key); }
    const WindowContext& context() const { return m_context; }
    QVariant current(const QString& caption) const;

signals:
    void stateChanged(State state);

protected:
    EditWindow(const WindowContext& context, const EditWindowSpec& spec, const EditButtonsSpec& buttons,
               QWidget* parent);

    void setState(State state);
    // The current row in the form, while browsing.
    void showRow(int row);
    void closeEvent(QCloseEvent* event) override;

    virtual void ButNewClick() = 0;
    virtual void ButMedClick() { }
    virtual void ButSaveClick() = 0;
    virtual void ButSaveEditClick() { }
    virtual void ButDelClick() = 0;
    void ButCanClick();

    WindowContext m_context;
    BookGrid* m_grid;
    EntryForm* m_form;
    EditButtons* m_buttons;
    QMenu* m_menu;

private:
    bool m_movesBalances;
};

} // namespace zqb
