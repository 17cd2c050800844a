#pragma once
// The button scheme shared by the wizard's member and account steps: a list
// of the book's rows, an entry form for one new row, 新增/保存/取消/删除 and
// a finishing button that leads to the next step.
#include "store/ui/EditButtons.h"
#include "store/ui/EntryForm.h"
#include "store/ui/WindowContext.h"
#include "books/Wizard.h"
#include "store/DataModule.h"

#include <QDialog>

class QPushButton;
class QVBoxLayout;

namespace zqb {

class BookGrid;

struct WizardStepTexts {
    QString caption;
    QString hint;
    QString groupTitle;
    QString editTitle;
    QList<EntryField> fields;
    QString finishText;
    QString finishObjectName;
    QString emptyMessage; // finishing with an empty list
    QString nameColumn; // grid column that must be filled for "删除"
    WizardTable table;
    PickKind lookup; // the shared list refilled after a save or delete
};

class WizardStep : public QDialog {
    Q_OBJECT
protected:
    WizardStep(const WindowContext& context, WizardStepTexts texts, QWidget* parent);

    // Called at the end of the subclass constructor, once the lists of its
    // boxes are read: the first load.
    void start();

    // "新增" has emptied the fields and focused the first: their defaults.
    virtual void startNew() { }
    // "保存": the refusal of the row typed, or nullopt once it is written.
    virtual Checked saveRow(const EntryValues& typed) = 0;
    // The finishing button, once the list is not empty: the next step.
    virtual void finish() = 0;

    EntryForm* form() const { return m_form; }

    WindowContext m_context;

private:
    void ButNewClick();
    void ButSaveClick();
    void ButCancelClick();
    void ButDeleteClick();
    void ButFinishClick();
    void setAdding(bool adding);
    void reload();
    void showRow(int row);
    QString cell(int row, const QString& column) const;

    WizardStepTexts m_texts;
    BookGrid* m_grid;
    EditButtons* m_buttons;
    EntryForm* m_form;
    QPushButton* m_finish;
};

} // namespace zqb
