/*
 * Shows the books in a grid and deletes or renames the selected one. The grid is a copy of SBook
 * held in m_model, so each change is followed by a refill of the book lookup and a reload through
 * myRef(). Books are identified by name, read from the first column, as the row ID is not loaded.
 * moveTo() restores a selection after each reload.
 */
#include "books/ui/BookManagerWindow.h"

#include "books/BookAdmin.h"
#include "books/OpenBook.h"
#include "books/ui/BookRenameDialog.h"
#include "store/DataModule.h"
#include "store/ui/ChildWindow.h"
#include "store/ui/MenuHint.h"
#include "store/ui/Navigator.h"
#include "store/ui/RunAction.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace zqb {
namespace {

// Must match both the place of BName in myRef()'s SELECT and the first header label.
constexpr int kNameColumn = 0;

} // namespace

BookManagerWindow::BookManagerWindow(const WindowContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("TfrmB_Manage"));
    setWindowTitle(QStringLiteral("账簿管理"));

    m_model = new QStandardItemModel(0, 3, this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("账簿名称"), QStringLiteral("创建日期"), QStringLiteral("备注")});
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(0, 200);
    m_grid->setColumnWidth(1, 120);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    m_modify = menu->addAction(QStringLiteral("修改 &M"));
    m_modify->setObjectName(QStringLiteral("MenuModify"));
    connect(m_modify, &QAction::triggered, this, &BookManagerWindow::MenuModifyClick);
    // For a scroll area such as the grid the position arrives in viewport coordinates, so it is
    // the viewport that maps it to the screen.
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->exec(m_grid->viewport()->mapToGlobal(at)); });

    auto* navigator = new QHBoxLayout;
    navigator->addWidget(new Navigator(m_grid, this));
    navigator->addStretch();

    auto* remove = new QPushButton(QStringLiteral("删除（&D）"), this);
    remove->setObjectName(QStringLiteral("ButDelete"));
    auto* quit = new QPushButton(QStringLiteral("退出（&X）"), this);
    quit->setObjectName(QStringLiteral("ButExit"));
    navigator->addWidget(remove);
    navigator->addWidget(quit);
    connect(remove, &QPushButton::clicked, this, &BookManagerWindow::ButDelClick);
    connect(quit, &QPushButton::clicked, this, &BookManagerWindow::ButExitClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(menuHint(m_grid, this));
    layout->addLayout(navigator);

    // Comes last because loading needs the model, the grid and its selection to exist.
    runRead(m_context, [this] { myRef(); });
}

void BookManagerWindow::myRef(const QString& select)
{
    // Removes the rows only; clear() would drop the header labels as well.
    m_model->removeRows(0, m_model->rowCount());
    int selectRow = 0;
    // The three columns fill the model from left to right, so their order has to follow the header
    // labels.
    const auto books =
        Database::rows(QStringLiteral("SELECT BName, BDate, Remark FROM SBook ORDER BY ID DESC"));
    for (const QStringList& book : books) {
        QList<QStandardItem*> row;
        for (const QString& value : book)
            row << new QStandardItem(value);
        // Read before the row is appended, the row count is the index this book is about to get: 2
        // for the third book. With no match selectRow stays 0.
        if (book.value(kNameColumn) == select)
            selectRow = m_model->rowCount();
        m_model->appendRow(row);
    }
    moveTo(selectRow);
}

void BookManagerWindow::moveTo(int row)
{
    if (m_model->rowCount() == 0)
        return;
    // A row past the end lands on the last one: after deleting row 4 of five, four rows remain and
    // 4 becomes 3. The return above matters, since with no rows the upper bound would be -1, below
    // the lower one.
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    // Sets both the current index, from which ButDelClick() takes its row, and the selection, from
    // which selectedBook() takes the name.
    m_grid->setCurrentIndex(m_model->index(row, kNameColumn));
    m_grid->selectRow(row);
}

QString BookManagerWindow::selectedBook() const
{
    const QModelIndexList rows = m_grid->selectionModel()->selectedRows(kNameColumn);
    return rows.isEmpty() ? QString() : rows.first().data().toString();
}

void BookManagerWindow::ButDelClick()
{
    const QString book = selectedBook();
    if (book.isEmpty())
        return;
    Messages& messages = *m_context.seams.messages;
    // The open book is turned away before the user is asked to confirm anything.
    if (book == m_context.state->bookName) {
        messages.information(deleteMessage(DeleteCheck::CurrentBook));
        return;
    }
    if (!messages.question(QStringLiteral("确认要删除吗？该删除将将删除该账簿所有记账数据！"), QStringLiteral("删除")))
        return;
    // Remembered now, because the reload empties the model and the index with it.
    const int row = m_grid->currentIndex().row();
    // The credential store is asked after the commit, not inside the action.
    if (runAction(m_context, [&] { deleteBook(book, m_context.state->bookName, nullptr); }) != Outcome::Done)
        return;
    // Reached only when the deletion succeeded, so a failed one keeps the remembered password.
    m_context.seams.secrets->remove(rememberedPasswordKey(book));
    runRead(m_context, [&] {
        m_context.dm->refill(PickKind::SBook);
        myRef();
        moveTo(row);
    });
}

void BookManagerWindow::ButExitClick()
{
    closeChildWindow(this);
}

void BookManagerWindow::MenuModifyClick()
{
    const QString book = selectedBook();
    if (book.isEmpty())
        return;
    BookRenameDialog dialog(m_context, book, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog is closed but still in scope, so its name box can be read. It has already called
    // endProgram() by this point.
    runRead(m_context, [&] {
        m_context.dm->refill(PickKind::SBook);
        myRef(dialog.newName());
    });
}

} // namespace zqb
