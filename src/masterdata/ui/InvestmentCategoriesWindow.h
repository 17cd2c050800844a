/*
 * Binds CategoryWindow to tzKind(), the only kind of the four that sets reloadAfterEdit.
 */
#pragma once
#include "masterdata/ui/CategoryWindow.h"

namespace zqb {

// The 投资类别 list.
class InvestmentCategoriesWindow final : public CategoryWindow {
    Q_OBJECT
public:
    explicit InvestmentCategoriesWindow(const WindowContext& context, QWidget* parent = nullptr)
        : CategoryWindow(context, tzKind(), parent)
    {
    }
};

} // namespace zqb
