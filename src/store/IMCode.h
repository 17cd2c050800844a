#pragma once
#include <QString>

namespace zqb {

// Upper-case Mandarin initials of a name, letters and digits kept: 工资 -> GZ.
// A character without a reading leaves "?"; the result is cut to 255.
QString RetPY(const QString& name);

// The whole toneless syllable of one Chinese character ("zhang" for 账, ü
// written "v"), or empty text for a character without a reading.
QString fullPinyin(QChar ch);

} // namespace zqb
