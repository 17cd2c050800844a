/*
 * Passes the parent to QDialog and sets m_context.
 */
#include "books/ui/TfrmBackup.h"

namespace zqb {

TfrmBackup::TfrmBackup(const AppContext& context, QWidget* parent) : QDialog(parent), m_context(context) {}

} // namespace zqb
