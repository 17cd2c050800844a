/*
 * Reads the cross-tab for the current book, then builds its report and passes it to the export.
 */
#include "reports/ui/CrossTabCommands.h"

#include "store/ExcelReport.h"
#include "store/DataModule.h"
#include "store/ui/ExcelExport.h"
#include "store/ui/RunAction.h"

#include <QApplication>
#include <QCursor>

namespace zqb {

void mySumReport(const WindowContext& context, const CrossTabSpec& spec)
{
    const QString book = context.dm->book();
    CrossTab table;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool read = runRead(context, [&] { table = crossTab(spec, book); });
    // Restored before the result is tested, so that a failed read does not leave the wait cursor
    // behind.
    QApplication::restoreOverrideCursor();
    if (!read)
        return;
    exportReport(context, crossTabReport(spec, table, book, context.install.footerAddress()), nullptr);
}

} // namespace zqb
