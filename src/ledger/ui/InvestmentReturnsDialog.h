#pragma once
#include "store/ui/WindowContext.h"

#include <QDialog>

class QMenu;

namespace zqb {

class BookGrid;

// "收益记录": the returns of one investment, newest first; right-click
// "删除 &D" undoes the selected one through undoReturn(). The investment
// window reloads when it closes.
class InvestmentReturnsDialog : public QDialog {
    Q_OBJECT
public:
    InvestmentReturnsDialog(const WindowContext& context, qint64 investmentId, QWidget* parent = nullptr);

    BookGrid* grid() const { return m_grid; }

private:
    void D1Click();

    WindowContext m_context;
    qint64 m_id;
    BookGrid* m_grid;
    QMenu* m_menu;
};

} // namespace zqb
