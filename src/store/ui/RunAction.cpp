#include "store/ui/RunAction.h"

namespace zqb {

void showRefusal(Messages& box, const Refusal& refusal, const FieldWidgets& fields)
{
    // Every refusal of input is the same kind of box.
    box.information(refusal.message);
    if (QWidget* widget = fields.value(refusal.field))
        widget->setFocus();
}

void showDbError(Messages& box, const DbError& error)
{
    box.error(userMessage(error), kAppTitle, error.code() ? error.message() : QString());
}

} // namespace zqb
