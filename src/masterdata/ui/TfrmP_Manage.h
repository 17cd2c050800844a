/*
 * Opens a CategoryWindow on peopleKind(); the list's behaviour comes from that base class.
 */
#pragma once
#include "masterdata/ui/CategoryWindow.h"

namespace zqb {

// The 往来人员 list.
class TfrmP_Manage final : public CategoryWindow {
    Q_OBJECT
public:
    explicit TfrmP_Manage(const WindowContext& context, QWidget* parent = nullptr)
        : CategoryWindow(context, peopleKind(), parent)
    {
    }
};

} // namespace zqb
