#pragma once
// The texts of each record window, beside the operations' RecordKind.
#include "ledger/ui/RecordWindow.h"

namespace zqb {

const RecordWindowSpec& incomeWindow();
const RecordWindowSpec& expenseWindow();
const RecordWindowSpec& transferWindow();

} // namespace zqb
