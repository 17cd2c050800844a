/*
 * Turns a list described as data into one SQL statement and the values to bind to it. selectSql()
 * writes the book's placeholder ahead of those in the extra condition, and values() returns the
 * values in that same order, so the two must change together. sortedBy() and filtered() work on
 * copies, so several orders and filters can be derived from one base list. The free functions
 * build the conditions that filtered() joins to the list's own.
 */
#include "store/ListQuery.h"

#include "store/Formats.h"
#include "store/DataModule.h"

namespace zqb {

QString shownText(const Column& column, const QVariant& value)
{
    if (column.kind == Column::Amount && !value.isNull() && !value.toString().isEmpty())
        return moneyText(value.toDouble());
    return value.toString();
}

QString ListQuery::selectSql() const
{
    QStringList parts;
    for (const Column& column : columns) {
        QString alias = column.caption;
        // A quote inside a quoted SQL name is written twice: the caption a"b becomes "a""b" and
        // does not end the alias early.
        alias.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        parts << column.expression + QStringLiteral(" AS \"") + alias + QLatin1Char('"');
    }
    // "+BName": the same condition, but no index can serve it.
    const QString book = (scanTable ? QStringLiteral("+") : QString()) + checkedName(bookColumn);
    // One arg() call with three texts replaces in a single pass, so a "%2" inside a caption stays
    // as it is; chained calls would replace it.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(parts.join(QStringLiteral(", ")), from, book);
    // AND binds tighter than OR: without the parentheses a condition "a OR b" would let in rows of
    // other books.
    if (!where.isEmpty())
        sql += QStringLiteral(" AND (") + where + QLatin1Char(')');
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    return sql;
}

QVariantList ListQuery::values(const QString& book) const
{
    QVariantList all { book };
    all += whereValues;
    return all;
}

int ListQuery::columnOf(const QString& caption) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).caption == caption)
            return i;
    return -1;
}

ListQuery ListQuery::sortedBy(int column, bool ascending) const
{
    ListQuery sorted = *this;
    if (column < 0 || column >= columns.size())
        return sorted;
    const Column& c = columns.at(column);
    // The ID can break ties when the list has it as a column or reads a single table, told by a
    // source text without a space. In a join a bare ID could be ambiguous.
    const bool hasId = columnOf(QStringLiteral("ID")) >= 0 || from.indexOf(QLatin1Char(' ')) < 0;
    if (c.kind == Column::Name && hasId) {
        sorted.orderByName(c.expression, ascending);
        return sorted;
    }
    // The copy may still carry the name order of an earlier sort, which would contradict the new
    // order text.
    sorted.nameOrder.clear();
    QString key = c.expression;
    // Amounts and counts are stored as numbers: sorted as stored, their
    // indexes give the order without a sort.
    if (c.kind == Column::Name || c.kind == Column::Text)
        key += QStringLiteral(" COLLATE PINYIN");
    const QString direction = ascending ? QString() : QStringLiteral(" DESC");
    // The ID follows the column's direction, so descending is the exact reverse of ascending:
    // "IDate DESC, ID DESC".
    sorted.order = key + direction + (hasId ? QStringLiteral(", ID") + direction : QString());
    return sorted;
}

void ListQuery::orderByName(const QString& expression, bool ascending, const QString& id)
{
    const QString direction = ascending ? QString() : QStringLiteral(" DESC");
    order = expression + QStringLiteral(" COLLATE PINYIN") + direction + QStringLiteral(", ") + id + direction;
    nameOrder = expression;
    nameDescending = !ascending;
}

ListQuery ListQuery::filtered(const QList<Condition>& conditions) const
{
    ListQuery out = *this;
    const QString extra = joinedSql(conditions);
    if (extra.isEmpty())
        return out;
    // The list's own condition is put in parentheses so that an OR in it stays together; its
    // values stay ahead of the added ones, as its text does.
    out.where = where.isEmpty() ? extra : QStringLiteral("(%1) AND %2").arg(where, extra);
    out.whereValues += joinedValues(conditions);
    return out;
}

Condition rangeCondition(const QString& expression, const QString& from, const QString& to)
{
    return { expression + QStringLiteral(" BETWEEN ? AND ?"), { from, to } };
}

Condition equalCondition(const QString& expression, const QVariant& value)
{
    return { expression + QStringLiteral(" = ?"), { value } };
}

Condition containsCondition(const QString& expression, const QString& text)
{
    // instr() rather than LIKE: a typed % or _ is text.
    return { QStringLiteral("instr(%1, ?) > 0").arg(expression), { text } };
}

QString joinedSql(const QList<Condition>& conditions)
{
    QStringList parts;
    for (const Condition& c : conditions)
        parts << (conditions.size() > 1 ? QStringLiteral("(%1)").arg(c.sql) : c.sql);
    return parts.join(QStringLiteral(" AND "));
}

QVariantList joinedValues(const QList<Condition>& conditions)
{
    QVariantList values;
    for (const Condition& c : conditions)
        values += c.values;
    return values;
}

QString pickOrder(const QString& thePX, const QString& nameColumn)
{
    const QString name = checkedName(nameColumn);
    if (thePX == QLatin1String("1"))
        return QStringLiteral("theCount, ID");
    if (thePX == QLatin1String("2"))
        return name + QStringLiteral(" COLLATE PINYIN, ID");
    // Only the count is reversed here: equal counts still go by ascending ID, unlike in
    // sortedBy().
    if (thePX == QLatin1String("3"))
        return QStringLiteral("theCount DESC, ID");
    if (thePX == QLatin1String("4"))
        return name + QStringLiteral(" COLLATE PINYIN DESC, ID");
    return QString();
}

} // namespace zqb
