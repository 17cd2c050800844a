#pragma once
// The one reader of every money field: only finite numbers, kept to the cent.
// (A text like "nan" would read as a number, and a NaN stored by the engine
// becomes NULL and wipes out a balance for good.)
#include <QString>

#include <optional>

namespace zqb {

// The largest amount, in either sign, that any money field takes.
inline constexpr double kLargestAmount = 1e15;

// nullopt when the text is not a finite number; the value rounded to cents.
std::optional<double> parseAmount(const QString& text);

// Amounts compared as whole cents, so 0.1 + 0.2 equals 0.3 and -0.0000001 is 0.
qint64 toCents(double amount);
inline bool isZeroAmount(double amount) { return toCents(amount) == 0; }

// The message of a money field that is not a number: "账户余额 必须是数字！".
QString notANumberMessage(const QString& fieldWord);

} // namespace zqb
