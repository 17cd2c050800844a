#pragma once
#include "ledger/ui/RecordWindows.h"

namespace zqb {

// Money moved from one account of the book to another.
class TransferWindow final : public RecordWindow {
    Q_OBJECT
public:
    explicit TransferWindow(const WindowContext& context, QWidget* parent = nullptr)
        : RecordWindow(context, transferKind(), transferWindow(), parent)
    {
    }
};

} // namespace zqb
