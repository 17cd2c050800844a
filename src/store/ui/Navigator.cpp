/*
 * Turns a click on one of four buttons into a row number and makes that row current in the grid.
 * Each button carries a small function from the current row and the last row to the wanted one.
 * moveTo then drops targets outside the model, so the buttons need no disabling at either end.
 */
#include "store/ui/Navigator.h"

#include "store/ui/BookGrid.h"

#include <QHBoxLayout>
#include <QTableView>
#include <QStyle>
#include <QToolButton>

namespace zqb {

Navigator::Navigator(QTableView* grid, QWidget* parent) : QWidget(parent), m_grid(grid)
{
    setObjectName(QStringLiteral("DBNavigator1"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    struct Step {
        const char* name;
        QStyle::StandardPixmap icon;
        const char* hint;
        int (*target)(int current, int last);
    };
    // With row 4 of 0 to 9 current, the four targets are 0, 3, 5 and 9.
    static const Step steps[] = {
        { "NavFirst", QStyle::SP_MediaSkipBackward, "第一条", [](int, int) { return 0; } },
        { "NavPrior", QStyle::SP_MediaSeekBackward, "上一条", [](int current, int) { return current - 1; } },
        { "NavNext", QStyle::SP_MediaSeekForward, "下一条", [](int current, int) { return current + 1; } },
        { "NavLast", QStyle::SP_MediaSkipForward, "最后一条", [](int, int last) { return last; } },
    };
    for (const Step& step : steps) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(step.name));
        button->setIcon(style()->standardIcon(step.icon));
        button->setToolTip(QString::fromUtf8(step.hint));
        button->setAccessibleName(QString::fromUtf8(step.hint));
        button->setAutoRaise(false);
        layout->addWidget(button);
        const bool last = qstrcmp(step.name, "NavLast") == 0;
        connect(button, &QToolButton::clicked, this, [this, target = step.target, last] {
            // The last row of a list that comes in pages is the last of all.
            if (last) {
                if (auto* list = qobject_cast<ListModel*>(m_grid->model()))
                    list->fetchAll();
                while (m_grid->model()->canFetchMore({}))
                    m_grid->model()->fetchMore({});
            }
            // Read after the fetching, so the row count includes the rows just loaded. Without a
            // current row -1 stands in: next then gives 0, the first row, while previous gives -2,
            // which moveTo ignores. In an empty list the last row is -1 and is ignored too.
            const QModelIndex current = m_grid->currentIndex();
            moveTo(target(current.isValid() ? current.row() : -1, m_grid->model()->rowCount() - 1));
        });
    }
}

void Navigator::moveTo(int row)
{
    QAbstractItemModel* model = m_grid->model();
    if (!model || row < 0 || row >= model->rowCount())
        return;
    // The same column stays current, or the first one shown.
    int column = m_grid->currentIndex().isValid() ? m_grid->currentIndex().column() : 0;
    // A hidden column is passed over to the right, but the search stops at the last column.
    while (column < model->columnCount() - 1 && m_grid->isColumnHidden(column))
        ++column;
    const QModelIndex index = model->index(row, column);
    m_grid->setCurrentIndex(index);
    m_grid->selectRow(row);
    m_grid->scrollTo(index);
}

} // namespace zqb
