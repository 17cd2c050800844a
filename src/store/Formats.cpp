#include "store/Formats.h"

#include <cmath>

namespace zqb {

QString moneyText(double amount)
{
    const double rounded = std::round(amount * 100.0) / 100.0;
    QString digits = QString::number(std::fabs(rounded), 'f', 2);
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    for (qsizetype at = point - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    // A value that rounds to zero shows as 0.00, never -0.00.
    return rounded < 0 ? QLatin1Char('-') + digits : digits;
}

} // namespace zqb
