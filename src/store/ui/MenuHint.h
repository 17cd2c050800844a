#pragma once
// A grid with a context menu says so: its tool tip and a red line under it.
#include <QLabel>

namespace zqb {

inline const QString kMenuHint = QStringLiteral("亲，鼠标右键 有惊喜哟！");

// Sets the grid's tool tip and returns the line to lay out under the grid.
inline QLabel* menuHint(QWidget* grid, QWidget* parent)
{
    grid->setToolTip(kMenuHint);
    auto* hint = new QLabel(kMenuHint, parent);
    hint->setObjectName(QStringLiteral("LabelHint"));
    hint->setStyleSheet(QStringLiteral("color: #c00000;"));
    return hint;
}

} // namespace zqb
