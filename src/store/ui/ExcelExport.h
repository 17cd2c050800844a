#pragma once
// The "Excel" button of every window: the footer address from the
// installation's one setting, a progress dialog while a long list is
// written, then the shared export.
#include "store/ExcelReport.h"
#include "store/ui/WindowContext.h"

class QWidget;

namespace zqb {

bool exportReport(const WindowContext& context, ExcelReport report, QWidget* window);

} // namespace zqb
