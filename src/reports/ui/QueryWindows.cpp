/*
 * Sets up the account query window and lets a caller list the accounts of one type in a single
 * call.
 */
#include "reports/ui/QueryWindows.h"

#include "store/ui/FilterGroup.h"

namespace zqb {

AccountQueryWindow::AccountQueryWindow(const WindowContext& context, QWidget* parent)
    : QueryWindow(context, reports::accountQuery(), parent)
{
}

void AccountQueryWindow::showType(const QString& type)
{
    filters().setText(reports::kAccountTypeFilter, type);
    run(false);
}

} // namespace zqb
