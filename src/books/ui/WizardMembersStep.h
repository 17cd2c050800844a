#pragma once
#include "books/ui/WizardStep.h"

namespace zqb {

// Wizard step 2: the book's family members.
class WizardMembersStep : public WizardStep {
    Q_OBJECT
public:
    WizardMembersStep(const WindowContext& context, QWidget* parent = nullptr);

protected:
    Checked saveRow(const EntryValues& typed) override;
    void finish() override;
};

} // namespace zqb
