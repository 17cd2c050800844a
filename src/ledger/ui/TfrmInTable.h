/*
 * Runs the shared RecordWindow on incomeKind() and incomeWindow(), adding no behaviour of its own.
 */
#pragma once
#include "ledger/ui/RecordWindows.h"

namespace zqb {

// Money received.
class TfrmInTable final : public RecordWindow {
    Q_OBJECT
public:
    explicit TfrmInTable(const WindowContext& context, QWidget* parent = nullptr)
        : RecordWindow(context, incomeKind(), incomeWindow(), parent)
    {
    }
};

} // namespace zqb
