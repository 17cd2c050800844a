#pragma once
// "退出" of a child window: it closes its frame in the main window (or
// itself when shown alone, as in the tests).
#include <QMdiSubWindow>

namespace zqb {

inline void closeChildWindow(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        sub->close();
    else
        window->close();
}

} // namespace zqb
