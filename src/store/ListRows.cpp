/*
 * Holds a query's rows packed in memory and sorts them without asking the database again. The
 * value at a row and column sits at row * columns + column in two parallel arrays, one for its
 * type and one for 64 bits; for a text or blob those bits are an offset into one shared buffer.
 * Moving a row therefore moves only fixed-size cells. read() fills the arrays through appendRow(),
 * and append() joins two blocks by shifting the offsets of the second. sort() turns key columns
 * into unsigned numbers where it can and compares cell by cell where it cannot.
 */
#include "store/ListRows.h"

#include "store/Database.h"
#include "store/PinyinOrder.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <numeric>
#include <stdexcept>
#include <unordered_map>

namespace zqb {

ListRows ListRows::read(const QString& sql, const QVariantList& values)
{
    Rows rows = Database::exec(sql, values);
    // The width is taken before the first next(), so a result without rows still knows its
    // columns.
    ListRows out(rows.columnCount());
    while (rows.next())
        out.appendRow(rows.handle());
    return out;
}

// The cell must be a text or blob, since the bits of any other type are no offset. The view points
// into m_text and is good only until that buffer changes.
std::string_view ListRows::textAt(size_t cell) const
{
    const std::uint64_t start = m_cells[cell];
    std::uint32_t length = 0;
    // Copied rather than read through a pointer, because lengths are not aligned: after a 3-byte
    // text at 0 the next one starts at 7.
    std::memcpy(&length, m_text.data() + start, sizeof length);
    return std::string_view(m_text.data() + start + sizeof length, length);
}

QByteArrayView ListRows::bytes(qsizetype cell) const
{
    const std::string_view text = textAt(size_t(cell));
    return QByteArrayView(text.data(), qsizetype(text.size()));
}

QVariant ListRows::value(qsizetype row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return {};
    const qsizetype cell = at(row, column);
    switch (m_types[size_t(cell)]) {
    case Integer:
        return QVariant(qlonglong(m_cells[size_t(cell)]));
    case Real:
        return QVariant(std::bit_cast<double>(m_cells[size_t(cell)]));
    case Text:
        return QString::fromUtf8(bytes(cell));
    case Blob:
        // A deep copy, so the result does not depend on the buffer.
        return bytes(cell).toByteArray();
    default:
        return QVariant(QMetaType::fromType<QString>());
    }
}

qint64 ListRows::integer(qsizetype row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return 0;
    const qsizetype cell = at(row, column);
    // Other types convert through value(): the text "12" gives 12, a NULL gives 0.
    return m_types[size_t(cell)] == Integer ? qint64(m_cells[size_t(cell)]) : value(row, column).toLongLong();
}

void ListRows::appendRow(sqlite3_stmt* statement)
{
    for (int i = 0; i < m_columns; ++i) {
        // The type is asked for before the value is fetched: once SQLite has converted a value,
        // the type it reports is undefined.
        const int type = sqlite3_column_type(statement, i);
        switch (type) {
        case SQLITE_INTEGER:
            m_types.push_back(Integer);
            m_cells.push_back(std::uint64_t(sqlite3_column_int64(statement, i)));
            break;
        case SQLITE_FLOAT:
            m_types.push_back(Real);
            m_cells.push_back(std::bit_cast<std::uint64_t>(sqlite3_column_double(statement, i)));
            break;
        case SQLITE_NULL:
            m_types.push_back(Null);
            m_cells.push_back(0);
            break;
        default: {
            const bool blob = type == SQLITE_BLOB;
            // The pointer is fetched before the length: sqlite3_column_text() may convert the
            // value to UTF-8, and sqlite3_column_bytes() then counts the bytes of that form.
            const void* data = blob ? sqlite3_column_blob(statement, i) : sqlite3_column_text(statement, i);
            const auto length = std::uint32_t(sqlite3_column_bytes(statement, i));
            m_types.push_back(blob ? Blob : Text);
            // The offset is the buffer's size before the length is written. With an empty buffer
            // "ab" starts at 0 and takes 4 + 2 bytes, so the next text starts at 6.
            m_cells.push_back(m_text.size());
            m_text.append(reinterpret_cast<const char*>(&length), sizeof length);
            // SQLite gives a null pointer for an empty blob; only its zero length is stored.
            if (length > 0)
                m_text.append(static_cast<const char*>(data), length);
        }
        }
    }
    ++m_rows;
}

void ListRows::append(ListRows&& other)
{
    if (other.m_rows == 0)
        return;
    // Without rows of its own this list takes over the other whole, width included, so a
    // default-made list can collect blocks. The width is compared only when both sides have rows.
    if (m_rows == 0) {
        *this = std::move(other);
        return;
    }
    if (other.m_columns != m_columns)
        throw std::logic_error("rows of another width");
    // Taken before the other's texts are added: with 10 bytes here, its offset 6 becomes 16.
    const std::uint64_t base = m_text.size();
    m_text += other.m_text;
    const size_t from = m_cells.size();
    m_types.insert(m_types.end(), other.m_types.begin(), other.m_types.end());
    m_cells.insert(m_cells.end(), other.m_cells.begin(), other.m_cells.end());
    // Only offsets are shifted; adding the base to a number's bits would change the number.
    for (size_t i = from; i < m_cells.size(); ++i)
        if (m_types[i] == Text || m_types[i] == Blob)
            m_cells[i] += base;
    m_rows += other.m_rows;
    other = ListRows();
}

void ListRows::keepColumns(int columns)
{
    if (columns < 0 || columns >= m_columns)
        return;
    // In place, row by row: each row's first values move up over the values
    // dropped from the rows before it. The texts of the dropped stay unread.
    for (qsizetype row = 0; row < m_rows; ++row)
        for (int column = 0; column < columns; ++column) {
            // The target is never past the source, so nothing is overwritten before it is read:
            // keeping 2 of 3 columns, row 1 moves from cells 3 and 4 to cells 2 and 3.
            m_types[size_t(row * columns + column)] = m_types[size_t(at(row, column))];
            m_cells[size_t(row * columns + column)] = m_cells[size_t(at(row, column))];
        }
    // Set only after the loop, because at() needs the old width to find the source cells.
    m_columns = columns;
    m_types.resize(size_t(m_rows * columns));
    m_cells.resize(size_t(m_rows * columns));
}

} // namespace zqb

namespace zqb {
namespace {

template <class T> int threeWay(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

// Relies on the order of the Type values, which is SQLite's order of kinds; Real counts as Integer
// so that the two compare by value. Cells of different kinds are settled by kind alone, and two
// NULLs are equal.
int ListRows::compareCells(size_t a, size_t b) const
{
    // NULL, numbers, texts, blobs.
    const auto kind = [](std::uint8_t type) { return type == Real ? int(Integer) : int(type); };
    const std::uint8_t ta = m_types[a];
    const std::uint8_t tb = m_types[b];
    if (const int c = threeWay(kind(ta), kind(tb)))
        return c;
    switch (ta) {
    case Integer:
    case Real: {
        if (ta == Integer && tb == Integer)
            return threeWay(qint64(m_cells[a]), qint64(m_cells[b]));
        if (ta == Real && tb == Real)
            return threeWay(std::bit_cast<double>(m_cells[a]), std::bit_cast<double>(m_cells[b]));
        // An integer against a real: exact in the wider type.
        const auto wide = [this](size_t cell) {
            return m_types[cell] == Integer ? (long double)(qint64(m_cells[cell]))
                                            : (long double)(std::bit_cast<double>(m_cells[cell]));
        };
        return threeWay(wide(a), wide(b));
    }
    case Text:
    case Blob:
        // Reduced to -1, 0 or 1 like the other results; sort() negates it for a descending key.
        return threeWay(textAt(a).compare(textAt(b)), 0);
    default:
        return 0;
    }
}

// Gives ranks for the Text rows only. Other rows keep 0, which is no rank, so a caller with a
// mixed column must check the type first.
std::vector<std::uint64_t> ListRows::placeTexts(int column, bool pinyin, bool& ok) const
{
    // Each row's text by its place among the column's distinct texts: one
    // comparison (or collation key) per distinct text, not per pair of rows.
    const auto rows = size_t(m_rows);
    const auto stride = size_t(m_columns);
    std::vector<std::uint64_t> place(rows);
    std::unordered_map<std::string_view, std::uint32_t> seen;
    std::vector<std::string_view> texts;
    for (size_t row = 0; row < rows; ++row) {
        const size_t cell = row * stride + size_t(column);
        if (m_types[cell] != Text)
            continue;
        // A new text gets the next number in order of appearance. The map's keys are views into
        // m_text, so no text is copied.
        const auto [at, added] = seen.try_emplace(textAt(cell), std::uint32_t(texts.size()));
        if (added)
            texts.push_back(at->first);
        place[row] = at->second;
    }
    std::vector<std::uint32_t> rank(texts.size());
    if (pinyin) {
        std::vector<std::pair<std::string, std::uint32_t>> sorted;
        sorted.reserve(texts.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            std::optional<std::string> key = pinyinSortKey(texts[i]);
            if (!key) {
                // An empty result alone would not tell the caller of the failure, hence the flag.
                ok = false;
                return {};
            }
            sorted.emplace_back(std::move(*key), std::uint32_t(i));
        }
        std::sort(sorted.begin(), sorted.end());
        // Texts with equal sort keys share a rank, so the next key of the order decides between
        // them: keys k1, k1, k2 get ranks 0, 0, 1.
        for (size_t i = 0, r = 0; i < sorted.size(); ++i) {
            if (i > 0 && sorted[i].first != sorted[i - 1].first)
                ++r;
            rank[sorted[i].second] = std::uint32_t(r);
        }
    } else {
        std::vector<std::uint32_t> sorted(texts.size());
        std::iota(sorted.begin(), sorted.end(), std::uint32_t(0));
        std::sort(
            sorted.begin(), sorted.end(), [&texts](std::uint32_t a, std::uint32_t b) { return texts[a] < texts[b]; });
        for (size_t i = 0; i < sorted.size(); ++i)
            rank[sorted[i]] = std::uint32_t(i); // distinct bytes: no two equal
    }
    // Numbers of appearance become ranks. The texts b, a, b were numbered 0, 1, 0; a ranks 0 and b
    // ranks 1, so the rows end as 1, 0, 1.
    for (size_t row = 0; row < rows; ++row)
        if (m_types[row * stride + size_t(column)] == Text)
            place[row] = rank[place[row]];
    return place;
}

std::vector<std::uint64_t> ListRows::sortValues(const Order& key, bool& ok) const
{
    // Values of one kind only become numbers that compare as unsigned the way
    // the engine orders them; a column of mixed kinds is compared cell by
    // cell instead (empty).
    const auto rows = size_t(m_rows);
    const auto stride = size_t(m_columns);
    // The first row's type stands for the column until another row differs. This needs at least
    // one row; sort() returns early with fewer than two.
    const std::uint8_t type = m_types[size_t(key.column)];
    for (size_t row = 1; row < rows; ++row)
        if (m_types[row * stride + size_t(key.column)] != type)
            return {};
    std::vector<std::uint64_t> out;
    switch (type) {
    case Integer:
        out.resize(rows);
        // Flipping the sign bit puts negatives below the rest when compared as unsigned: -1
        // becomes 0x7FFF... and 0 becomes 0x8000...
        for (size_t row = 0; row < rows; ++row)
            out[row] = m_cells[row * stride + size_t(key.column)] ^ (std::uint64_t(1) << 63);
        break;
    case Real:
        out.resize(rows);
        for (size_t row = 0; row < rows; ++row) {
            double value = std::bit_cast<double>(m_cells[row * stride + size_t(key.column)]);
            if (value == 0)
                value = 0; // -0.0 equals 0.0
            const auto bits = std::bit_cast<std::uint64_t>(value);
            // A positive real gets its top bit set; a negative one has all bits flipped, so that a
            // larger magnitude comes out smaller. -2.0 gives 0x3FFF..., -1.0 gives 0x400F... and
            // 1.0 gives 0xBFF0...
            out[row] = bits >> 63 ? ~bits : bits | (std::uint64_t(1) << 63);
        }
        break;
    case Text:
        out = placeTexts(key.column, key.pinyin, ok);
        break;
    case Null:
        // All rows are equal on this key. Zeros are returned because an empty result would mean
        // comparing the cells.
        out.assign(rows, 0);
        break;
    default:
        return {};
    }
    // The complement reverses an unsigned order, as 5 < 7 but ~5 > ~7. The direction is then part
    // of the numbers and must not be applied again.
    if (key.descending)
        for (std::uint64_t& v : out)
            v = ~v;
    return out;
}

bool ListRows::sort(const std::vector<Order>& keys)
{
    if (m_rows < 2 || keys.empty())
        return true;
    // Row numbers are held in 32 bits below.
    if (m_rows > qsizetype(std::numeric_limits<std::uint32_t>::max()))
        return false;
    for (const Order& key : keys)
        if (key.column < 0 || key.column >= m_columns)
            return false;
    const auto rows = size_t(m_rows);
    const auto stride = size_t(m_columns);

    bool ok = true;
    std::vector<std::vector<std::uint64_t>> values;
    std::vector<std::vector<std::uint64_t>> places; // the texts of a mixed column in pinyin order
    bool allValues = true;
    for (const Order& key : keys) {
        values.push_back(sortValues(key, ok));
        places.emplace_back();
        // No numbers for a pinyin key means mixed kinds or blobs; the texts among them still need
        // their pinyin ranks.
        if (values.back().empty() && key.pinyin)
            places.back() = placeTexts(key.column, true, ok);
        // The cells have not been touched yet, so a failure leaves the rows in their old order.
        if (!ok)
            return false;
        allValues = allValues && !values.back().empty();
    }

    std::vector<std::uint32_t> order(rows);
    if (allValues && keys.size() <= 2) {
        // The usual order, a column then the row ID: the keys side by side
        // with the row, sorted as plain numbers.
        struct Entry {
            std::uint64_t first;
            std::uint64_t second;
            std::uint32_t row;
        };
        std::vector<Entry> entries(rows);
        for (size_t row = 0; row < rows; ++row)
            entries[row] = { values[0][row], keys.size() > 1 ? values[1][row] : 0, std::uint32_t(row) };
        // std::sort() is not stable; the row number as last comparison keeps rows with equal keys
        // in their old order. With a single key the second value is 0 throughout.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.first != b.first ? a.first < b.first : a.second != b.second ? a.second < b.second : a.row < b.row;
        });
        for (size_t row = 0; row < rows; ++row)
            order[row] = entries[row].row;
    } else {
        std::iota(order.begin(), order.end(), std::uint32_t(0));
        std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            for (size_t k = 0; k < keys.size(); ++k) {
                int c = 0;
                if (!values[k].empty())
                    c = threeWay(values[k][a], values[k][b]);
                else {
                    const size_t ca = a * stride + size_t(keys[k].column);
                    const size_t cb = b * stride + size_t(keys[k].column);
                    // Pinyin ranks count only between two texts. A text against a number or NULL
                    // goes to compareCells(), where the kind decides.
                    c = !places[k].empty() && m_types[ca] == Text && m_types[cb] == Text
                        ? threeWay(places[k][a], places[k][b])
                        : compareCells(ca, cb);
                    // Only results from cells are turned round; the numbers in values already
                    // carry the direction.
                    if (keys[k].descending)
                        c = -c;
                }
                if (c != 0)
                    return c < 0;
            }
            return a < b;
        });
    }

    std::vector<std::uint8_t> types(m_types.size());
    std::vector<std::uint64_t> cells(m_cells.size());
    // order[row] is the old row that moves to this place: with 3 columns and order[0] = 2, the
    // first new row is copied from cell 6 on. m_text stays as it is, so the copied offsets still
    // hold.
    for (size_t row = 0; row < rows; ++row) {
        const size_t from = size_t(order[row]) * stride;
        std::copy_n(m_types.begin() + std::ptrdiff_t(from), stride, types.begin() + std::ptrdiff_t(row * stride));
        std::copy_n(m_cells.begin() + std::ptrdiff_t(from), stride, cells.begin() + std::ptrdiff_t(row * stride));
    }
    m_types = std::move(types);
    m_cells = std::move(cells);
    return true;
}

} // namespace zqb
