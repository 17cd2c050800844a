/*
 * Passes the parent to QDialog and sets m_context.
 */
#include "books/ui/TfrmChangePass.h"

namespace zqb {

TfrmChangePass::TfrmChangePass(const AppContext& context, QWidget* parent) : QDialog(parent), m_context(context) {}

} // namespace zqb
