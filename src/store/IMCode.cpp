#include "store/IMCode.h"

namespace zqb {

// Placeholder until the reading table lands.
QString RetPY(const QString& name) { return name.left(0); }

} // namespace zqb
