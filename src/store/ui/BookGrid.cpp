#include "store/ui/BookGrid.h"

#include <algorithm>
#include <utility>

#include "store/Database.h"
#include "store/Formats.h"
#include "store/ListPage.h"
#include "store/DataModule.h"
#include "store/ui/RunAction.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QMouseEvent>

namespace zqb {
namespace {

// A current row within this many pages is reached page by page.
constexpr int kFewPages = 4;

} // namespace

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) { }

ListRows ListModel::page(qsizetype offset, qsizetype limit)
{
    return readListPage(m_query, m_book, offset, limit, m_names, &m_after);
}

void ListModel::load(const ListQuery& query, const QString& book)
{
    const ListQuery before = m_query;
    const QString beforeBook = m_book;
    m_query = query;
    m_book = book;
    m_names.reset();
    const QVariantList afterBefore = std::exchange(m_after, {});
    ListRows rows;
    try {
        rows = page(0, kPage);
    } catch (const DbError&) {
        m_query = before;
        m_book = beforeBook;
        m_after = afterBefore;
        throw;
    }
    // No page is offered while the reset is announced: rows read then would
    // come inside the reset.
    const bool more = rows.size() == kPage;
    beginResetModel();
    m_more = false;
    m_rows = std::move(rows);
    endResetModel();
    m_more = more;
}

bool ListModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_more;
}

void ListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    fetch(std::clamp<qsizetype>(m_rows.size(), kPage, kLargestPage));
}

void ListModel::fetch(qsizetype limit)
{
    ListRows rows;
    const QVariantList after = m_after;
    try {
        rows = page(m_rows.size(), limit);
    } catch (const DbError& e) {
        // A page that cannot be read ends the list where it is, and the user
        // is told it does: it is not the whole list.
        m_after = after;
        m_more = false;
        emit pageFailed(e.message(), e.code(), e.systemErrno());
        return;
    }
    const bool more = limit > 0 && rows.size() == limit;
    if (rows.isEmpty()) {
        m_more = more;
        return;
    }
    // No page is offered while these rows are announced: a read asked for
    // then would start after them and land before them.
    m_more = false;
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size() + rows.size() - 1));
    m_rows.append(std::move(rows));
    endInsertRows();
    m_more = more;
}

void ListModel::fetchAll()
{
    // The rest in one read, from right after the last row read.
    if (canFetchMore({}))
        fetch(-1);
}

bool ListModel::sortLoaded(const ListQuery& sorted)
{
    if (m_more || sorted.columns.size() != m_query.columns.size() || sorted.from != m_query.from
        || sorted.where != m_query.where || sorted.whereValues != m_query.whereValues)
        return false;
    for (qsizetype i = 0; i < sorted.columns.size(); ++i)
        if (sorted.columns.at(i).expression != m_query.columns.at(i).expression)
            return false;
    beginResetModel();
    const bool done = sortListRows(m_rows, sorted);
    if (done)
        m_query = sorted;
    endResetModel();
    return done;
}

void ListModel::setSort(int column, bool ascending)
{
    m_sortColumn = column;
    m_ascending = ascending;
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int ListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int ListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_query.columns.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const Column::Kind kind = m_query.columns.at(index.column()).kind;
    const QVariant v = value(index.row(), index.column());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return shownText(m_query.columns.at(index.column()), v);
    if (role == Qt::TextAlignmentRole && (kind == Column::Amount || kind == Column::Count))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_query.columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_query.columns.at(section).caption;
    if (section != m_sortColumn)
        return {};
    if (role == Qt::FontRole) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role == Qt::ForegroundRole)
        return QColor(m_ascending ? Qt::red : Qt::blue);
    return {};
}

BookGrid::BookGrid(const WindowContext& context, QWidget* parent)
    : QTableView(parent), m_context(context), m_model(new ListModel(this))
{
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setMinimumWidth(24);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &BookGrid::titleClicked);
    // A column the user widens takes its room from the fill column.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
        if (section != fillColumn())
            fillRest();
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { emit currentRowChanged(current.isValid() ? current.row() : -1); });
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            emit activated();
    });
    // After the scroll or paint that asked for the page, not inside it.
    connect(
        m_model, &ListModel::pageFailed, this,
        [this](const QString& message, int code, int systemErrno) {
            showDbError(*m_context.seams.messages, DbError(message, code, systemErrno));
        },
        Qt::QueuedConnection);
}

bool BookGrid::showList(const ListQuery& query, int keepRow)
{
    m_base = query;
    const qint64 keepId = m_model->columnCount() > 0 ? currentId() : 0;
    const bool ok = load(query, keepId, keepRow);
    m_model->clearSort();
    fitColumns();
    return ok;
}

bool BookGrid::reload()
{
    const bool ok = load(m_model->query(), currentId(), currentRow());
    fitColumns();
    return ok;
}

bool BookGrid::load(const ListQuery& query, qint64 keepId, int keepRow, bool keepPlace)
{
    const int previousRow = currentRow();
    const bool ok = runRead(m_context, [&] { m_model->load(query, m_context.dm->book()); });
    for (int i = 0; i < query.columns.size(); ++i)
        setColumnHidden(i, query.columns.at(i).hidden);
    if (m_model->rowCount() == 0) {
        emit currentRowChanged(-1);
        return ok;
    }
    // The row that was current comes back even when it lies past the first
    // page: the pages up to where it was are read again. Past a few pages the
    // rest in one read is quicker: a page in an order no index gives sorts
    // every row after it.
    const int reach = keepPlace ? std::max(keepRow, previousRow) : keepRow;
    if (reach >= kFewPages * ListModel::kPage)
        m_model->fetchAll();
    while (reach >= m_model->rowCount() && m_model->canFetchMore({}))
        m_model->fetchMore({});
    if (keepId == 0 || !selectId(keepId))
        setCurrentRow(keepRow >= 0 && keepRow < m_model->rowCount() ? keepRow : 0);
    return ok;
}

int BookGrid::currentRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void BookGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    int column = 0;
    while (column < m_model->columnCount() && isColumnHidden(column))
        ++column;
    const QModelIndex index = m_model->index(row, column < m_model->columnCount() ? column : 0);
    if (index == currentIndex())
        emit currentRowChanged(row);
    else
        setCurrentIndex(index);
    scrollTo(index);
}

QVariant BookGrid::cell(const QString& caption) const { return cell(currentRow(), caption); }

QVariant BookGrid::cell(int row, const QString& caption) const
{
    return m_model->value(row, m_model->query().columnOf(caption));
}

bool BookGrid::selectId(qint64 id)
{
    const int column = m_model->query().columnOf(QStringLiteral("ID"));
    if (column < 0)
        return false;
    const ListRows& rows = m_model->rows();
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (rows.integer(row, column) == id) {
            setCurrentRow(row);
            return true;
        }
    return false;
}

void BookGrid::titleClicked(int column)
{
    if (!m_titleSort || column < 0 || column >= m_base.columns.size())
        return;
    const bool ascending = !(m_model->sortColumn() == column && m_model->sortAscending());
    const ListQuery sorted = m_base.sortedBy(column, ascending);
    const qint64 keepId = currentId();
    // The loaded rows sorted where they are, the current one staying
    // current; a list that comes in pages is read again in the new order.
    if (m_model->sortLoaded(sorted)) {
        if (m_model->rowCount() == 0)
            emit currentRowChanged(-1);
        else if (keepId == 0 || !selectId(keepId))
            setCurrentRow(0);
    } else
        load(sorted, keepId, -1, false);
    m_model->setSort(column, ascending);
    fitColumns(); // the bold title is wider
}

int BookGrid::fillColumn() const
{
    const QList<Column>& columns = m_model->query().columns;
    int lastText = -1;
    for (int i = int(columns.size()) - 1; i >= 0; --i) {
        if (isColumnHidden(i))
            continue;
        const Column& c = columns.at(i);
        if (c.expression.section(QLatin1Char('.'), -1) == QLatin1String("Remark"))
            return i;
        if (lastText < 0 && (c.kind == Column::Text || c.kind == Column::Name))
            lastText = i;
    }
    return lastText;
}

void BookGrid::fitColumns()
{
    const QList<Column>& columns = m_model->query().columns;
    const int fill = fillColumn();
    const int air = fontMetrics().averageCharWidth(); // text does not touch the grid lines
    for (int i = 0; i < columns.size(); ++i) {
        if (isColumnHidden(i) || i == fill)
            continue;
        const int content = std::max(sizeHintForColumn(i), horizontalHeader()->sectionSizeHint(i)) + air;
        setColumnWidth(i, std::max(content, columns.at(i).width));
    }
    fillRest();
}

void BookGrid::fillRest()
{
    const int fill = fillColumn();
    if (fill < 0)
        return;
    int used = 0;
    for (int i = 0; i < m_model->columnCount(); ++i)
        if (i != fill && !isColumnHidden(i))
            used += columnWidth(i);
    // Too narrow a window scrolls rather than squeezing the title away.
    setColumnWidth(fill, std::max(viewport()->width() - used, horizontalHeader()->sectionSizeHint(fill)));
}

bool BookGrid::viewportEvent(QEvent* event)
{
    // A scroll bar coming or going changes the room too.
    if (event->type() == QEvent::Resize)
        fillRest();
    return QTableView::viewportEvent(event);
}

} // namespace zqb
