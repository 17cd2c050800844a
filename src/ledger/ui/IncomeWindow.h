/*
 * Ties the record window to the income kind and its texts; all other behaviour is inherited from
 * RecordWindow.
 */
#pragma once
#include "ledger/ui/RecordWindows.h"

namespace zqb {

// Money received.
class IncomeWindow final : public RecordWindow {
    Q_OBJECT
public:
    explicit IncomeWindow(const WindowContext& context, QWidget* parent = nullptr)
        : RecordWindow(context, incomeKind(), incomeWindow(), parent)
    {
    }
};

} // namespace zqb
