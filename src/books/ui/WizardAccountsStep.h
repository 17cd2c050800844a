#pragma once
#include "books/ui/WizardStep.h"

namespace zqb {

// Wizard step 3: the book's accounts with their opening balances.
class WizardAccountsStep : public WizardStep {
    Q_OBJECT
public:
    WizardAccountsStep(const WindowContext& context, QWidget* parent = nullptr);

protected:
    void startNew() override;
    Checked saveRow(const EntryValues& typed) override;
    void finish() override;
};

} // namespace zqb
