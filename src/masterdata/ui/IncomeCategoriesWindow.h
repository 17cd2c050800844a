/*
 * Binds CategoryWindow to inKind(), so its list, captions and lookup come from that one
 * description.
 */
#pragma once
#include "masterdata/ui/CategoryWindow.h"

namespace zqb {

// The 收入类别 list.
class IncomeCategoriesWindow final : public CategoryWindow {
    Q_OBJECT
public:
    explicit IncomeCategoriesWindow(const WindowContext& context, QWidget* parent = nullptr)
        : CategoryWindow(context, inKind(), parent)
    {
    }
};

} // namespace zqb
