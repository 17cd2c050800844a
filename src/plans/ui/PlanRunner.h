#pragma once
// "执行" of the execution window and the due-plan dialog: the question, the
// run with its progress bar, and the closing message.
#include "plans/Plans.h"
#include "store/ui/WindowContext.h"

class QProgressBar;

namespace zqb {

// False when the user said no or the engine failed outside any plan; the
// run (how far it got) is in run.
bool runPlans(const WindowContext& context, const ListQuery& listed, QProgressBar* bar, PlanRun& run);

} // namespace zqb
