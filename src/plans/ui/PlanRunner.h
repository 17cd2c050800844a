#pragma once
// What the plan windows and the due-plan dialog share: the listed plans with
// their count and sum, and "执行" (the question, the run with its progress
// bar, and the closing message).
#include "plans/Plans.h"
#include "store/ui/WindowContext.h"

class QLabel;
class QProgressBar;

namespace zqb {

class BookGrid;

// Shows the listed plans in the grid, their count and sum in the labels.
void showPlans(const WindowContext& context, BookGrid& grid, const ListQuery& listed, QLabel& count, QLabel& sum);

// False when the user said no or the engine failed outside any plan; the
// run (how far it got) is in run.
bool runPlans(const WindowContext& context, const ListQuery& listed, QProgressBar* bar, PlanRun& run);

} // namespace zqb
