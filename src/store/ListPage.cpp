#include "store/ListPage.h"

#include "store/Database.h"
#include "store/DataModule.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace zqb {
namespace {

// Past this many names an IN list stops paying for itself.
constexpr qsizetype kMaxNames = 2000;

QString descending(const ListQuery& query) { return query.nameDescending ? QStringLiteral(" DESC") : QString(); }

// "OName COLLATE PINYIN DESC": the order's first key, before the row ID.
QString nameKey(const ListQuery& query)
{
    return query.nameOrder + QStringLiteral(" COLLATE ") + QLatin1String(Database::kCollation) + descending(query);
}

bool nameOrdered(const ListQuery& query)
{
    return !query.nameOrder.isEmpty() && query.order.startsWith(nameKey(query) + QStringLiteral(", "));
}

// Whether an index of the table starts with these columns (one: any index
// that starts with it).
bool indexLeadsWith(const QString& table, const QString& first, const QString& second = QString())
{
    static QHash<QString, bool> known;
    const QString key = Database::fileName() + QLatin1Char('|') + table + QLatin1Char('|') + first + QLatin1Char('|')
        + second;
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;
    bool indexed = false;
    for (const QStringList& index : Database::rows(QStringLiteral("PRAGMA index_list(%1)").arg(checkedName(table)))) {
        QList<QStringList> columns
            = Database::rows(QStringLiteral("PRAGMA index_info(%1)").arg(checkedName(index.value(1))));
        std::sort(columns.begin(), columns.end(),
                  [](const QStringList& a, const QStringList& b) { return a.value(0).toInt() < b.value(0).toInt(); });
        if (!columns.isEmpty() && columns.at(0).value(2) == first
            && (second.isEmpty() || (columns.size() >= 2 && columns.at(1).value(2) == second))) {
            indexed = true;
            break;
        }
    }
    known.insert(key, indexed);
    return indexed;
}

// Whether the name column is NOT NULL and an index of the table starts with
// (book column, name column): then the next name after another is one seek
// and no row is left out of the names.
bool indexedByName(const ListQuery& query)
{
    if (query.from.contains(QLatin1Char(' ')))
        return false;
    const QString table = checkedName(query.from);
    bool notNull = false;
    for (const QStringList& column : Database::rows(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        if (column.value(1) == query.nameOrder)
            notNull = column.value(3) == QLatin1String("1");
    return notNull && indexLeadsWith(query.from, query.bookColumn, query.nameOrder);
}

// Every name of the book's rows, one index seek each, in pinyin order; the
// counts come later, name by name.
NameCounts seekNames(const ListQuery& query, const QString& book)
{
    const QString table = checkedName(query.from);
    const QString name = checkedName(query.nameOrder);
    const QString bookColumn = checkedName(query.bookColumn);
    const QString first = QStringLiteral("SELECT MIN(%1) FROM %2 WHERE %3 = ?").arg(name, table, bookColumn);
    const QString next = QStringLiteral("SELECT MIN(%1) FROM %2 WHERE %3 = ? AND %1 > ?").arg(name, table, bookColumn);
    NameCounts out;
    QVariant at = Database::scalar(first, { book });
    while (!at.isNull() && at.isValid()) {
        out.names << at.toString();
        if (out.names.size() > kMaxNames)
            return {};
        at = Database::scalar(next, { book, at });
    }
    std::stable_sort(out.names.begin(), out.names.end(), [&query](const QString& a, const QString& b) {
        const int order = comparePinyin(a, b);
        return query.nameDescending ? order > 0 : order < 0;
    });
    out.counts.resize(out.names.size());
    return out;
}

// The names of the listed rows with their counts, in one grouped read.
NameCounts groupNames(const ListQuery& query, const QString& book)
{
    ListQuery counts = query;
    counts.order.clear();
    counts.columns = { Column { QStringLiteral("名称"), query.nameOrder },
        Column { QStringLiteral("笔数"), QStringLiteral("COUNT(*)") } };
    const QString sql
        = counts.selectSql() + QStringLiteral(" GROUP BY ") + query.nameOrder + QStringLiteral(" ORDER BY ") + nameKey(query);
    NameCounts out;
    for (const QVariantList& row : Database::table(sql, query.values(book))) {
        // A NULL matches no IN list: such a list is read the plain way.
        if (row.value(0).isNull())
            return {};
        out.names << row.value(0).toString();
        out.counts << row.value(1).toLongLong();
    }
    return out;
}

qint64 countOf(const ListQuery& query, const QString& book, NameCounts& names, qsizetype i)
{
    std::optional<qint64>& count = names.counts[i];
    if (!count) {
        ListQuery counting = query.filtered({ equalCondition(query.nameOrder, names.names.at(i)) });
        counting.order.clear();
        counting.columns = { Column { QStringLiteral("笔数"), QStringLiteral("COUNT(*)") } };
        count = Database::scalar(counting.selectSql(), counting.values(book)).toLongLong();
    }
    return *count;
}

// One key of a list's order.
struct SortKey {
    QString expression;
    QString collation; // empty: the column's own
    bool descending = false;
};

bool plainName(const QString& text)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return name.match(text).hasMatch();
}

// The order as plain columns ("ODate DESC, ID DESC", "Remark COLLATE PINYIN,
// ID"), the last one the row ID so that no two rows share a key; empty for
// any other order, which is then read by offset.
QList<SortKey> seekKeys(const ListQuery& query)
{
    QList<SortKey> keys;
    for (const QString& part : query.order.split(QLatin1Char(','))) {
        const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || !plainName(words.at(0)))
            return {};
        SortKey key;
        key.expression = words.at(0);
        qsizetype i = 1;
        if (i + 1 < words.size() && words.at(i).compare(QLatin1String("COLLATE"), Qt::CaseInsensitive) == 0
            && plainName(words.at(i + 1))) {
            key.collation = words.at(i + 1);
            i += 2;
        }
        if (i < words.size() && words.at(i).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) {
            key.descending = true;
            ++i;
        } else if (i < words.size() && words.at(i).compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0) {
            ++i;
        }
        if (i != words.size())
            return {};
        keys << key;
    }
    const QString& id = keys.isEmpty() ? QString() : keys.last().expression;
    if (id != QLatin1String("ID") && !id.endsWith(QLatin1String(".ID")))
        return {};
    return keys;
}

// Whether the engine would find the book's rows by a book index only to sort
// every one of them for the page: the list has no filter of its own and its
// order starts with a key no index serves (a collation, or no index that
// leads with the book and that column).
bool sortsEveryRow(const ListQuery& query)
{
    if (!query.where.isEmpty() || query.from.contains(QLatin1Char(' '))
        || !indexLeadsWith(query.from, query.bookColumn))
        return false;
    const QList<SortKey> keys = seekKeys(query);
    // Rows in ID order come in order from the book index.
    if (keys.isEmpty() || keys.first().expression == keys.last().expression)
        return false;
    const SortKey& first = keys.first();
    return !first.collation.isEmpty() || !indexLeadsWith(query.from, query.bookColumn, first.expression);
}

// Whether the book holds most of the table's rows, judged from rows spread
// evenly over the row IDs. Then reading the table through beats looking up
// every row of the book from its index (about twice as fast per row); with
// many books the index stays the way.
bool bookHoldsMost(const ListQuery& query, const QString& book)
{
    const QString table = checkedName(query.from);
    const QVariant low = Database::scalar(QStringLiteral("SELECT MIN(rowid) FROM %1").arg(table));
    const QVariant high = Database::scalar(QStringLiteral("SELECT MAX(rowid) FROM %1").arg(table));
    if (low.isNull() || high.isNull())
        return false;
    const QString probe = QStringLiteral("SELECT %1 = ? FROM %2 WHERE rowid >= ? ORDER BY rowid LIMIT 1")
                              .arg(checkedName(query.bookColumn), table);
    constexpr qint64 kProbes = 32;
    const qint64 first = low.toLongLong();
    const qint64 span = high.toLongLong() - first;
    int held = 0;
    for (qint64 i = 0; i < kProbes; ++i)
        held += Database::scalar(probe, { book, first + span * (2 * i + 1) / (2 * kProbes) }).toInt();
    return held * 2 > kProbes;
}

ListRows plainPage(const ListQuery& query, const QString& book, qsizetype offset, qsizetype limit)
{
    QVariantList values = query.values(book);
    // Every row without a LIMIT: with one the engine sorts into a temporary
    // b-tree that spills to disk, several times slower than its plain sorter.
    if (limit < 0 && offset == 0)
        return ListRows::read(query.selectSql(), values);
    values << qlonglong(limit) << qlonglong(offset);
    ListQuery read = query;
    read.scanTable = sortsEveryRow(query) && bookHoldsMost(query, book);
    // Prepared once per list text: a window runs the same list again and again.
    return ListRows::read(read.selectSql() + QStringLiteral(" LIMIT ? OFFSET ?"), values);
}

ListRows offsetPage(const ListQuery& query, const QString& book, qsizetype offset, qsizetype limit,
                               std::optional<NameCounts>& names)
{
    if (limit < 0 || !nameOrdered(query))
        return plainPage(query, book, offset, limit);
    if (!names)
        names = query.where.isEmpty() && indexedByName(query) ? seekNames(query, book) : groupNames(query, book);
    const qsizetype n = names->names.size();
    if (n == 0 || n > kMaxNames)
        return plainPage(query, book, offset, limit);

    // The run of names whose rows cover the page, widened over neighbours
    // that order as equal (their rows interleave by ID).
    qsizetype first = 0;
    qint64 before = 0;
    while (first < n && before + countOf(query, book, *names, first) <= offset)
        before += countOf(query, book, *names, first++);
    if (first == n)
        return {};
    qsizetype last = first;
    qint64 through = before + countOf(query, book, *names, first);
    while (last + 1 < n && through < offset + limit)
        through += countOf(query, book, *names, ++last);
    while (first > 0 && comparePinyin(names->names.at(first - 1), names->names.at(first)) == 0)
        before -= countOf(query, book, *names, --first);
    while (last + 1 < n && comparePinyin(names->names.at(last + 1), names->names.at(last)) == 0)
        ++last;

    QStringList marks;
    QVariantList covered;
    for (qsizetype i = first; i <= last; ++i) {
        marks << QStringLiteral("?");
        covered << names->names.at(i);
    }
    const Condition within { query.nameOrder + QStringLiteral(" IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
        covered };
    ListQuery window = query.filtered({ within });
    // One name: its rows in ID order come straight from the index.
    if (first == last)
        window.order = window.order.mid(nameKey(query).size() + 2);
    return plainPage(window, book, offset - before, limit);
}

// "+OMoney": the same value, but no index can serve it.
QString unindexed(const QString& expression, bool plain)
{
    return plain ? QLatin1Char('+') + expression : expression;
}

// The rows after the one whose keys are `last`, in the engine's order (NULL
// before every value ascending, after every value descending). For a page
// the first key's bound comes first so the engine can start its index range
// there. For the whole rest (`rest`) no index serves the keys: the rows come
// in table order and are sorted once, which beats fetching them one by one in
// the order of an index on a column unrelated to entry order (an amount).
Condition afterCondition(const QList<SortKey>& keys, const QVariantList& last, bool rest)
{
    const auto keyed = [rest](const SortKey& key) {
        const QString expression = unindexed(key.expression, rest);
        return key.collation.isEmpty() ? expression : expression + QStringLiteral(" COLLATE ") + key.collation;
    };
    Condition out;
    QStringList alternatives;
    QStringList equal;
    QVariantList equalValues;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const SortKey& key = keys.at(i);
        const QVariant& value = last.at(i);
        QString beyond;
        QVariantList beyondValues;
        if (value.isNull())
            beyond = key.descending ? QString() : key.expression + QStringLiteral(" IS NOT NULL");
        else if (key.descending) {
            beyond = QStringLiteral("(%1 < ? OR %2 IS NULL)").arg(keyed(key), key.expression);
            beyondValues << value;
        } else {
            beyond = keyed(key) + QStringLiteral(" > ?");
            beyondValues << value;
        }
        if (!beyond.isEmpty()) {
            alternatives << QStringList(equal + QStringList { beyond }).join(QStringLiteral(" AND "));
            out.values += equalValues + beyondValues;
        }
        if (value.isNull())
            equal << key.expression + QStringLiteral(" IS NULL");
        else {
            equal << keyed(key) + QStringLiteral(" = ?");
            equalValues << value;
        }
    }
    if (alternatives.isEmpty())
        return { QStringLiteral("0"), {} };
    out.sql = QStringLiteral("((") + alternatives.join(QStringLiteral(") OR (")) + QStringLiteral("))");
    const SortKey& first = keys.first();
    if (!rest && !last.first().isNull() && !first.descending) {
        out.sql = keyed(first) + QStringLiteral(" >= ? AND (") + out.sql + QLatin1Char(')');
        out.values.prepend(last.first());
    }
    return out;
}

// The listed column of that expression; -1 for none.
qsizetype expressionColumn(const ListQuery& query, const QString& expression)
{
    for (qsizetype at = 0; at < query.columns.size(); ++at)
        if (query.columns.at(at).expression == expression)
            return at;
    return -1;
}

// The keys as orders of the columns they are read from; none when a key
// has a collation other than PINYIN or the column's own.
std::optional<std::vector<ListRows::Order>> rowOrders(const QList<SortKey>& keys, const QList<qsizetype>& keyColumns)
{
    std::vector<ListRows::Order> orders;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString& collation = keys.at(i).collation;
        const bool pinyin = collation.compare(QLatin1String(Database::kCollation), Qt::CaseInsensitive) == 0;
        if (!pinyin && !collation.isEmpty() && collation.compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
            return std::nullopt;
        orders.push_back({ int(keyColumns.at(i)), pinyin, keys.at(i).descending });
    }
    return orders;
}

// The rest of a list in `seek`'s order, read in table order and sorted here:
// the engine's sorter compares whole records pair by pair, and names through
// the collation each time, where here each distinct name is placed once. A
// list without a filter of its own goes through the table when the book holds
// most of it. A key in any other collation is left to the engine.
ListRows sortedRest(ListQuery seek, const QString& book, const QList<SortKey>& keys, const QList<qsizetype>& keyColumns,
                    bool unfiltered)
{
    const std::optional<std::vector<ListRows::Order>> orders = rowOrders(keys, keyColumns);
    if (!orders)
        return plainPage(seek, book, 0, -1);
    ListQuery read = seek;
    read.order.clear();
    read.scanTable = unfiltered && !read.from.contains(QLatin1Char(' ')) && bookHoldsMost(read, book);
    ListRows rows = ListRows::read(read.selectSql(), read.values(book));
    if (rows.sort(*orders))
        return rows;
    return plainPage(seek, book, 0, -1);
}

} // namespace

ListRows readListPage(const ListQuery& query, const QString& book, qsizetype offset, qsizetype limit,
                                 std::optional<NameCounts>& names, QVariantList* after)
{
    const QList<SortKey> keys = after ? seekKeys(query) : QList<SortKey> {};
    if (keys.isEmpty()) {
        if (after)
            after->clear();
        return offsetPage(query, book, offset, limit, names);
    }
    // Each key is read from the listed column of that expression, or rides
    // along as an extra column of each row, taken off again below.
    ListQuery keyed = query;
    QList<qsizetype> keyColumns;
    for (const SortKey& key : keys) {
        qsizetype at = expressionColumn(query, key.expression);
        if (at < 0) {
            at = keyed.columns.size();
            keyed.columns << Column { QStringLiteral("\x1f%1").arg(at), key.expression };
        }
        keyColumns << at;
    }
    ListRows rows;
    if (!after->isEmpty() && after->size() == keys.size() && (limit < 0 || !nameOrdered(query))) {
        const bool rest = limit < 0 && keys.size() > 1; // a list in ID order reads the rest by rowid
        ListQuery seek = keyed.filtered({ afterCondition(keys, *after, rest) });
        if (rest) {
            QStringList order;
            for (const SortKey& key : keys)
                order << unindexed(key.expression, &key == &keys.first())
                        + (key.collation.isEmpty() ? QString() : QStringLiteral(" COLLATE ") + key.collation)
                        + (key.descending ? QStringLiteral(" DESC") : QString());
            seek.order = order.join(QStringLiteral(", "));
            rows = sortedRest(seek, book, keys, keyColumns, query.where.isEmpty());
        } else
            rows = plainPage(seek, book, 0, limit);
    } else
        rows = offsetPage(keyed, book, offset, limit, names);
    if (rows.isEmpty())
        return rows;
    after->clear();
    for (const qsizetype at : keyColumns)
        *after << rows.value(rows.size() - 1, int(at));
    rows.keepColumns(int(query.columns.size()));
    return rows;
}

bool sortListRows(ListRows& rows, const ListQuery& query)
{
    const QList<SortKey> keys = seekKeys(query);
    if (keys.isEmpty())
        return false;
    QList<qsizetype> keyColumns;
    for (const SortKey& key : keys) {
        const qsizetype at = expressionColumn(query, key.expression);
        if (at < 0 || at >= rows.columnCount())
            return false;
        keyColumns << at;
    }
    const std::optional<std::vector<ListRows::Order>> orders = rowOrders(keys, keyColumns);
    return orders && rows.sort(*orders);
}

} // namespace zqb
