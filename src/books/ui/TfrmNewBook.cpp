/*
 * Passes the parent to QDialog and keeps the context.
 */
#include "books/ui/TfrmNewBook.h"

namespace zqb {

TfrmNewBook::TfrmNewBook(const AppContext& context, QWidget* parent) : QDialog(parent), m_context(context) {}

} // namespace zqb
