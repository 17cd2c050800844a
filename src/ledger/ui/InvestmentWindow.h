#pragma once
#include "ledger/ui/InvestWindows.h"

namespace zqb {

// Money put into investments, with their returns (profit or loss booked as
// income or expense) and the increases and decreases of the principal.
class InvestmentWindow final : public RecordWindow {
    Q_OBJECT
public:
    explicit InvestmentWindow(const WindowContext& context, QWidget* parent = nullptr);

private:
    void R1Click();
    void V1Click();
    void changeClick(bool increase);
    void B1Click();
};

} // namespace zqb
