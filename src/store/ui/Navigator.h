#pragma once
// The record navigator under every list: first, previous, next, last row of
// a grid, each button known by its hint.
#include <QWidget>

namespace zqb {

class BookGrid;

class Navigator : public QWidget {
    Q_OBJECT
public:
    Navigator(BookGrid* grid, QWidget* parent = nullptr);

private:
    BookGrid* m_grid;
};

} // namespace zqb
