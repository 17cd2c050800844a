#pragma once
// The button scheme shared by the wizard's member and account steps: a list
// of the book's rows, an edit group for one new row, 新增/保存/取消/删除 and
// a finishing button that leads to the next step.
#include "store/ui/WindowContext.h"
#include "books/Wizard.h"
#include "store/DataModule.h"

#include <QDialog>
#include <QMap>

class QGroupBox;
class QPushButton;
class QVBoxLayout;

namespace zqb {

class BookGrid;

struct WizardStepTexts {
    QString caption;
    QString hint;
    QString groupTitle;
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

    // Called at the end of the subclass constructor, once its fields exist.
    void start(QGroupBox* editGroup);

    // Browsing: show the grid's current row in the (disabled) fields.
    virtual void showRow(int row) = 0;
    // "新增": empty fields with their defaults, focus the first.
    virtual void startNew() = 0;
    // "保存": validate and write; false keeps the step in the adding state.
    virtual bool saveRow() = 0;
    // The finishing button, once the list is not empty: the next step.
    virtual void finish() = 0;

    // Grid cell of a row by column title; empty text for no row.
    QString cell(int row, const QString& column) const;
    void reload();
    BookGrid* grid() const { return m_grid; }
    // The box of a refusal; shows its message and focuses the field.
    void refuse(const QString& message, QWidget* field);

    WindowContext m_context;

private:
    void ButNewClick();
    void ButSaveClick();
    void ButCancelClick();
    void ButDeleteClick();
    void ButFinishClick();
    void setAdding(bool adding);
    int currentRow() const;

    WizardStepTexts m_texts;
    QVBoxLayout* m_groupLayout;
    QGroupBox* m_editGroup = nullptr;
    BookGrid* m_grid;
    QPushButton* m_new;
    QPushButton* m_save;
    QPushButton* m_cancel;
    QPushButton* m_delete;
    QPushButton* m_finish;
};

} // namespace zqb
