/*
 * Binds CategoryWindow to outKind(), the only kind of the four whose fields include a monthly cap.
 */
#pragma once
#include "masterdata/ui/CategoryWindow.h"

namespace zqb {

// The 支出类别 list.
class ExpenseCategoriesWindow final : public CategoryWindow {
    Q_OBJECT
public:
    explicit ExpenseCategoriesWindow(const WindowContext& context, QWidget* parent = nullptr)
        : CategoryWindow(context, outKind(), parent)
    {
    }
};

} // namespace zqb
