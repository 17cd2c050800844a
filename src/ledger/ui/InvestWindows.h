#pragma once
// The texts of the investment window, beside the operations' RecordKind.
#include "ledger/ui/RecordWindow.h"

namespace zqb {

const RecordWindowSpec& investmentWindow();

} // namespace zqb
