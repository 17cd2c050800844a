/*
 * Turns the text of a money field into an amount kept to whole cents.
 */
#include "store/Amount.h"

#include <cmath>

namespace zqb {

std::optional<double> parseAmount(const QString& text)
{
    bool number = false;
    const double value = text.trimmed().toDouble(&number);
    // The limit keeps parsed amounts within 1e17 cents, well inside qint64, when toCents converts
    // them.
    if (!number || !std::isfinite(value) || std::fabs(value) > kLargestAmount)
        return std::nullopt;
    return static_cast<double>(toCents(value)) / 100.0;
}

qint64 toCents(double amount)
{
    return static_cast<qint64>(std::llround(amount * 100.0));
}

QString notANumberMessage(const QString& fieldWord)
{
    return fieldWord + QStringLiteral(" 必须是数字！");
}

} // namespace zqb
