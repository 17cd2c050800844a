#pragma once
#include "books/ui/WizardStep.h"

class QDateEdit;
class QLineEdit;
class QStackedWidget;

namespace zqb {

// Wizard step 2: the book's family members.
class WizardMembersStep : public WizardStep {
    Q_OBJECT
public:
    WizardMembersStep(const WindowContext& context, QWidget* parent = nullptr);

protected:
    void showRow(int row) override;
    void startNew() override;
    bool saveRow() override;
    void finish() override;

private:
    QLineEdit* m_name;
    QLineEdit* m_relation;
    QStackedWidget* m_birthday; // the text while browsing, the picker while adding
    QLineEdit* m_birthdayText;
    QDateEdit* m_birthdayPicker;
    QLineEdit* m_remark;
};

} // namespace zqb
