#include "reports/ui/QueryWindows.h"

#include "store/ui/FilterGroup.h"

namespace zqb {

TfrmA_Q::TfrmA_Q(const WindowContext& context, QWidget* parent)
    : QueryWindow(context, reports::accountQuery(), parent)
{
}

void TfrmA_Q::showType(const QString& type)
{
    filters().setText(reports::kAccountTypeFilter, type);
    run(false);
}

} // namespace zqb
