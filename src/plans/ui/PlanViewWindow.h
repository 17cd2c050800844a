#pragma once
// "查看计划": the unexecuted plans of one kind, their export "-计划表" and
// the deletes of the grid's menu.
#include "plans/ui/PlanListWindow.h"

namespace zqb {

class PlanViewWindow final : public PlanListWindow {
public:
    explicit PlanViewWindow(const WindowContext& context, QWidget* parent = nullptr)
        : PlanListWindow(context, Mode::List, QStringLiteral("TfrmPlan_V"), QStringLiteral("查看计划"), parent)
    {
    }
};

} // namespace zqb
