#pragma once
#include <QString>

namespace zqb {

// Upper-case Mandarin initials of a name, letters and digits kept: 工资 -> GZ.
// A character without a reading leaves "?"; the result is cut to 255.
QString RetPY(const QString& name);

} // namespace zqb
