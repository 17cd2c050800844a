#pragma once
// "执行计划": the listed plans of one kind executed into records; plans dated
// after the start-up date stay listed.
#include "plans/ui/PlanListWindow.h"

namespace zqb {

class PlanRunWindow final : public PlanListWindow {
public:
    explicit PlanRunWindow(const WindowContext& context, QWidget* parent = nullptr)
        : PlanListWindow(context, Mode::Execute, QStringLiteral("TfrmPlan_EX"), QStringLiteral("执行计划"), parent)
    {
    }

protected:
    // The overview then shows what the executed plans booked.
    void closeEvent(QCloseEvent* event) override
    {
        if (m_context.main)
            m_context.main->refreshOverview();
        PlanListWindow::closeEvent(event);
    }
};

} // namespace zqb
