#pragma once
// The record navigator under every list: first, previous, next, last row of
// a grid, each button known by its hint.
#include <QWidget>

class QTableView;

namespace zqb {

class Navigator : public QWidget {
    Q_OBJECT
public:
    Navigator(QTableView* grid, QWidget* parent = nullptr);

private:
    void moveTo(int row);

    QTableView* m_grid;
};

} // namespace zqb
