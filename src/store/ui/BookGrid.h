#pragma once
// The read-only grid of every list window: it shows a ListQuery of the
// current book, hides its columns and sizes them to their content (the free
// text takes the room the others leave), shows amounts as money, keeps
// the current row across a reload, and sorts on a title click (first click
// ascending with the title red and bold, the next descending in blue, the
// other titles normal) until the next reload: a list whose rows are all
// loaded is sorted where it is, the current record staying current; one that
// comes in pages is read again in that order.
#include "store/ListPage.h"
#include "store/ListQuery.h"
#include "store/ui/WindowContext.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <QVariant>

namespace zqb {

// The rows of one list, every value as the engine gave it. Rows come a page
// at a time as the grid scrolls to them, so a list of half a million records
// opens as fast as one of ten.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPage = 500;
    // Each further page is as long as the rows already read (up to this), so
    // scrolling to the end of a long list takes a few reads, not hundreds.
    static constexpr int kLargestPage = 50000;

    explicit ListModel(QObject* parent = nullptr);

    // The first page; throws DbError.
    void load(const ListQuery& query, const QString& book);
    // Every row still to come (the navigator's "最后一条").
    void fetchAll();
    const ListQuery& query() const { return m_query; }
    QVariant value(int row, int column) const { return m_rows.value(row, column); }
    const ListRows& rows() const { return m_rows; }
    // The list in the order of `sorted` (the same columns) without reading it
    // again, when every row is here: the title click's sort of the loaded
    // rows. False, when they must be read again.
    bool sortLoaded(const ListQuery& sorted);
    void setSort(int column, bool ascending);
    void clearSort() { setSort(-1, true); }
    int sortColumn() const { return m_sortColumn; }
    bool sortAscending() const { return m_ascending; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // A later page could not be read: the list ends where it is, and whoever
    // shows it says so (the message and code of the engine's error).
    void pageFailed(const QString& message, int code, int systemErrno);

private:
    ListRows page(qsizetype offset, qsizetype limit); // throws DbError; limit -1: all
    void fetch(qsizetype limit);

    ListQuery m_query;
    QString m_book;
    std::optional<NameCounts> m_names; // of this listing, for its later pages
    QVariantList m_after;              // sort key of the last row read, where the next page starts
    ListRows m_rows;
    bool m_more = false;
    int m_sortColumn = -1;
    bool m_ascending = true;
};

class BookGrid : public QTableView {
    Q_OBJECT
public:
    BookGrid(const WindowContext& context, QWidget* parent = nullptr);

    // Loads the list in its own order (a title sort ends); the row with the
    // current ID stays current, else keepRow, else the first. False after an
    // error box.
    bool showList(const ListQuery& query, int keepRow = -1);
    // Runs the shown list again in its current sort.
    bool reload();
    void setTitleSort(bool on) { m_titleSort = on; }

    ListModel* listModel() const { return m_model; }
    int rowCount() const { return m_model->rowCount(); }
    int currentRow() const;
    void setCurrentRow(int row);
    // The current row's value in the column of that caption; invalid for none.
    QVariant cell(const QString& caption) const;
    QVariant cell(int row, const QString& caption) const;
    qint64 currentId() const { return cell(QStringLiteral("ID")).toLongLong(); }
    // Makes the row of that ID current; false when it is not listed.
    bool selectId(qint64 id);

    // The column that takes the width the others leave: the remark the user
    // typed, else the last text column shown; -1 when nothing is shown.
    int fillColumn() const;

signals:
    void currentRowChanged(int row);
    void activated(); // a double click on a row

protected:
    bool viewportEvent(QEvent* event) override;

private:
    void titleClicked(int column);
    // Every shown column as wide as its title and the rows read (at least the
    // width its list asks for), then the fill column the rest.
    void fitColumns();
    void fillRest();
    // keepPlace: the rows up to the current one are read again, so that it
    // can come back.
    bool load(const ListQuery& query, qint64 keepId, int keepRow, bool keepPlace = true);

    WindowContext m_context;
    ListModel* m_model;
    ListQuery m_base;
    bool m_titleSort = false;
};

} // namespace zqb
