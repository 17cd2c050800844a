/*
 * Opens a CategoryWindow on inKind(); the list's behaviour comes from that base class.
 */
#pragma once
#include "masterdata/ui/CategoryWindow.h"

namespace zqb {

// The 收入类别 list.
class TfrmIn_Manage final : public CategoryWindow {
    Q_OBJECT
public:
    explicit TfrmIn_Manage(const WindowContext& context, QWidget* parent = nullptr)
        : CategoryWindow(context, inKind(), parent)
    {
    }
};

} // namespace zqb
