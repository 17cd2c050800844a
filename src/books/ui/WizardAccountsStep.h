#pragma once
#include "books/ui/WizardStep.h"

class QLineEdit;

namespace zqb {

class LookupCombo;

// Wizard step 3: the book's accounts with their opening balances.
class WizardAccountsStep : public WizardStep {
    Q_OBJECT
public:
    WizardAccountsStep(const WindowContext& context, QWidget* parent = nullptr);

protected:
    void showRow(int row) override;
    void startNew() override;
    bool saveRow() override;
    void finish() override;

private:
    LookupCombo* m_type;
    LookupCombo* m_member;
    QLineEdit* m_name;
    QLineEdit* m_amount;
    QLineEdit* m_remark;
};

} // namespace zqb
