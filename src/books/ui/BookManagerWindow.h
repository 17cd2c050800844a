#pragma once
#include "store/ui/WindowContext.h"

#include <QWidget>

class QAction;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace zqb {

// The book administration window: every book, newest first; rename from the
// grid's context menu, delete with its button.
class BookManagerWindow : public QWidget {
    Q_OBJECT
public:
    explicit BookManagerWindow(const WindowContext& context, QWidget* parent = nullptr);

    // Reloads the grid and selects the book of that name (else the first).
    void myRef(const QString& select = {});

private:
    QString selectedBook() const;
    void moveTo(int row);
    void ButDelClick();
    void ButExitClick();
    void MenuModifyClick();

    WindowContext m_context;
    QStandardItemModel* m_model;
    QTableView* m_grid;
    QAction* m_modify;
};

} // namespace zqb
