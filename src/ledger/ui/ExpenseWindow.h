#pragma once
#include "ledger/ui/RecordWindows.h"

namespace zqb {

// Money spent; a new expense over its category's monthly cap is pointed out.
class ExpenseWindow final : public RecordWindow {
    Q_OBJECT
public:
    explicit ExpenseWindow(const WindowContext& context, QWidget* parent = nullptr)
        : RecordWindow(context, expenseKind(), expenseWindow(), parent)
    {
    }

protected:
    void afterNewSaved(const RecordValues& saved) override;
};

} // namespace zqb
