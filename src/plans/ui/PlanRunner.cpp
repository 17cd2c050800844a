/*
 * Fills a grid and two labels from a plan query, and executes such a query with a progress bar and
 * a closing message. Totals and execution go through runRead().
 */
#include "plans/ui/PlanRunner.h"

#include "store/DataModule.h"
#include "store/ui/BookGrid.h"
#include "store/ui/RunAction.h"

#include <QLabel>

#include <QProgressBar>

namespace zqb {

void showPlans(const WindowContext& context, BookGrid& grid, const ListQuery& listed, QLabel& count, QLabel& sum)
{
    grid.showList(listed);
    // If the read fails, the labels show these initial totals.
    PlanTotals totals;
    runRead(context, [&] { totals = planTotals(listed, context.dm->book()); });
    count.setText(QStringLiteral("笔数：%1").arg(totals.count));
    sum.setText(QStringLiteral("合计金额：%1").arg(plainAmount(totals.sum)));
}

bool runPlans(const WindowContext& context, const ListQuery& listed, QProgressBar* bar, PlanRun& run)
{
    Messages& box = *context.seams.messages;
    if (!box.question(QStringLiteral("确认要执行全部计划吗？该执行将不可恢复！"), QStringLiteral("执行计划")))
        return false;
    // Busy display until the first callback supplies the total.
    bar->setRange(0, 0);
    bar->setValue(0);
    // Outside 0 to 100, so the first callback repaints even at 0 percent. With 250 plans, 1 and 2
    // done both give 0 and 3 gives 1: the second call skips the repaint.
    int shown = -1;
    const bool ran = runRead(context, [&] {
        run = executePlans(listed, context.state->startDate, *context.dm, [&](int done, int total) {
            if (bar->maximum() != total)
                bar->setRange(0, total);
            bar->setValue(done);
            // The run blocks the window: the bar is painted at once, about a
            // hundred times a run, however long.
            const int percent = total ? done * 100 / total : 100;
            if (percent != shown) {
                shown = percent;
                bar->repaint();
            }
        });
    });
    if (!ran)
        return false;
    // A plan's own failure arrives in run.error, so returning true does not mean that all plans
    // were executed.
    if (run.error)
        box.error(run.message(), kAppTitle, run.error->message());
    else if (run.stopped())
        box.warning(run.message());
    else
        box.information(run.message());
    return true;
}

} // namespace zqb
