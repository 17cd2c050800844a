#pragma once
// The six monthly cross-tab commands of the main window: no window of their
// own, the workbook is written and opened.
#include "reports/CrossTab.h"
#include "store/ui/WindowContext.h"

namespace zqb {

// Builds the report of the current book and opens it; an engine error ends
// it with the error box, a workbook that cannot be written with the export's
// message.
void mySumReport(const WindowContext& context, const CrossTabSpec& spec);

} // namespace zqb
