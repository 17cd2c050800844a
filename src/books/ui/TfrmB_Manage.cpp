/*
 * Passes the parent to QWidget and keeps the context.
 */
#include "books/ui/TfrmB_Manage.h"

namespace zqb {

TfrmB_Manage::TfrmB_Manage(const AppContext& context, QWidget* parent) : QWidget(parent), m_context(context) {}

} // namespace zqb
