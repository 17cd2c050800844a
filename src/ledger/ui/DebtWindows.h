#pragma once
// The debt and credit windows: the record window with the steps around a
// record (repayment or collection and its list, increase, decrease and their
// list) and, for credits, the bad-debt write-off.
#include "ledger/ui/RecordWindow.h"

namespace zqb {

const RecordWindowSpec& debtWindow();
const RecordWindowSpec& creditWindow();

class DebtOrCreditWindow : public RecordWindow {
    Q_OBJECT
protected:
    DebtOrCreditWindow(
        const WindowContext& context, const RecordKind& kind, const RecordWindowSpec& spec, QWidget* parent);

private:
    bool hasCurrent() const;
    void R1Click();
    void V1Click();
    void changeClick(bool increase);
    void B1Click();
    void N4Click();
};

// Money the family owes a creditor.
class DebtWindow final : public DebtOrCreditWindow {
    Q_OBJECT
public:
    explicit DebtWindow(const WindowContext& context, QWidget* parent = nullptr);
};

// Money a debtor owes the family.
class CreditWindow final : public DebtOrCreditWindow {
    Q_OBJECT
public:
    explicit CreditWindow(const WindowContext& context, QWidget* parent = nullptr);
};

} // namespace zqb
