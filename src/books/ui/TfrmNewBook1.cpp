/*
 * Passes the parent to QDialog and keeps the context.
 */
#include "books/ui/TfrmNewBook1.h"

namespace zqb {

TfrmNewBook1::TfrmNewBook1(const AppContext& context, int, const QString&, QWidget* parent) : QDialog(parent), m_context(context) {}

} // namespace zqb
