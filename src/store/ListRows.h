#pragma once
// The rows of a list, packed: a number per value and every text's UTF-8 in
// one buffer. A list of 300,000 rows is then a few allocations rather than
// millions, and a text becomes a QString only when it is asked for (the few
// dozen rows on screen).
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace zqb {

class ListRows {
public:
    ListRows() = default;
    explicit ListRows(int columns)
        : m_columns(columns)
    {
    }

    // Every row of a statement run through Database::exec. Throws DbError.
    static ListRows read(const QString& sql, const QVariantList& values = {});

    qsizetype size() const { return m_rows; }
    bool isEmpty() const { return m_rows == 0; }
    int columnCount() const { return m_columns; }

    // A value the way Rows::value gives it (an integer as qlonglong, a real as
    // double, a text as QString, a blob as QByteArray, NULL as a null
    // QString); an invalid QVariant outside the rows.
    QVariant value(qsizetype row, int column) const;
    // The value as QVariant::toLongLong gives it; an integer without making a
    // QVariant.
    qint64 integer(qsizetype row, int column) const;

    // The statement's current row, its first columnCount() values.
    void appendRow(sqlite3_stmt* statement);
    // Rows of as many columns, after these.
    void append(ListRows&& other);
    // Only the first `columns` values of each row are kept.
    void keepColumns(int columns);

    // One key of an order: a column's values the engine's way (NULL, then
    // numbers by value, then texts, then blobs), texts by their bytes or in
    // pinyin order.
    struct Order {
        int column = 0;
        bool pinyin = false;
        bool descending = false;
    };
    // Puts the rows in that order; rows equal on every key keep theirs.
    // False, changing nothing, when the pinyin order cannot be had.
    bool sort(const std::vector<Order>& keys);

private:
    enum Type : std::uint8_t { Null, Integer, Real, Text, Blob };
    qsizetype at(qsizetype row, int column) const { return row * m_columns + column; }
    QByteArrayView bytes(qsizetype cell) const;
    std::string_view textAt(size_t cell) const;
    int compareCells(size_t a, size_t b) const; // the engine's order, texts by bytes
    std::vector<std::uint64_t> sortValues(const Order& key, bool& ok) const;
    std::vector<std::uint64_t> placeTexts(int column, bool pinyin, bool& ok) const;

    int m_columns = 0;
    qsizetype m_rows = 0;
    std::vector<std::uint8_t> m_types;
    std::vector<std::uint64_t> m_cells; // the integer's or real's bits, or where the text starts in m_text
    std::string m_text; // each text or blob: its length in 4 bytes, then its bytes
};

} // namespace zqb
