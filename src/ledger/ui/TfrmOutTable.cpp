/*
 * After a new record is saved, asks overMonthCap() about its month and category and shows the text
 * it returns, if there is one.
 */
#include "ledger/ui/TfrmOutTable.h"

#include "store/ui/RunAction.h"

namespace zqb {

void TfrmOutTable::afterNewSaved(const RecordValues& saved)
{
    std::optional<QString> over;
    runRead(m_context, [&] { over = overMonthCap(saved.date.left(7), saved.category, *m_context.dm); });
    if (over)
        m_context.seams.messages->information(*over);
}

} // namespace zqb
