/*
 * Passes the parent to QDialog and keeps the context.
 */
#include "books/ui/TfrmOpenBook.h"

namespace zqb {

TfrmOpenBook::TfrmOpenBook(const AppContext& context, QWidget* parent) : QDialog(parent), m_context(context) {}

} // namespace zqb
