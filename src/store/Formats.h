#pragma once
// The two text forms every window shares: dates and amounts.
#include <QString>

namespace zqb {

// Every date the program writes or reads as text: "yyyy-mm-dd".
inline const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// An amount with thousands separators and two decimals: 1,000.00, -500.00.
QString moneyText(double amount);

} // namespace zqb
