#pragma once
#include <QIcon>
#include <QString>

namespace zqb {

// A picture of resources/icons (":/icons/<name>.svg") drawn sharp at the
// sizes the toolbar and the overview panel use.
QIcon svgIcon(const QString& name);

} // namespace zqb
