/*
 * Looks up the cap for the saved expense's month and category, and shows a message only if one
 * comes back.
 */
#include "ledger/ui/ExpenseWindow.h"

#include "store/ui/RunAction.h"

namespace zqb {

void ExpenseWindow::afterNewSaved(const RecordValues& saved)
{
    std::optional<QString> over;
    runRead(m_context, [&] { over = overMonthCap(saved.date.left(7), saved.category, *m_context.dm); });
    if (over)
        m_context.seams.messages->information(*over);
}

} // namespace zqb
