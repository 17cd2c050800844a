/*
 * Passes the parent to QDialog and sets m_context.
 */
#include "books/ui/TfrmRecover.h"

namespace zqb {

TfrmRecover::TfrmRecover(const AppContext& context, QWidget* parent) : QDialog(parent), m_context(context) {}

} // namespace zqb
