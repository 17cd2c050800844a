#pragma once
#include "books/ui/WizardStep.h"

class QLineEdit;

namespace zqb {

class LookupCombo;

// Wizard step 3: the book's accounts with their opening balances.
class TfrmNewA : public WizardStep {
    Q_OBJECT
public:
    TfrmNewA(const WindowContext& context, QWidget* parent = nullptr);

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
