/*
 * Turns a query window's description into the statements for its list, totals, printed report and
 * detail list. The list, the totals and the report start from the same base query and narrow it
 * with the same conditions, so they cover the same records. The list and the report also share
 * queryOrder, apart from name sorts, which the list hands to orderByName. queryTotals and
 * queryPrintDocument run their statements at once; queryList and queryDetail return a query for
 * the caller to run.
 */
#include "store/QuerySpec.h"

#include "store/Database.h"


#include <cstdlib>

namespace zqb {

int QuerySpec::sortIndex(const QString& sortCaption) const
{
    for (int i = 0; i < sorts.size(); ++i)
        if (sorts.at(i).caption == sortCaption)
            return i;
    return -1;
}

QString queryOrder(const QuerySpec& spec, const QString& sortCaption, bool descending)
{
    // Without sort choices the caption and direction are ignored.
    if (spec.sorts.isEmpty())
        return spec.fixedOrder;
    const int index = spec.sortIndex(sortCaption);
    if (index < 0)
        return QString();
    const SortChoice& sort = spec.sorts.at(index);
    QString key = sort.expression;
    if (sort.kind == Column::Name || sort.kind == Column::Text)
        key += QStringLiteral(" COLLATE PINYIN");
    // The direction goes on the tie-breaking ID as well, so descending is the exact reverse of
    // ascending: "IMoney DESC, ID DESC". With the ID left ascending, equal amounts would keep
    // their order when the user flips the direction.
    const QString direction = descending ? QStringLiteral(" DESC") : QString();
    return key + direction + QStringLiteral(", ") + spec.idExpression + direction;
}

ListQuery queryList(const QuerySpec& spec, const QList<Condition>& conditions, const QString& sortCaption,
                    bool descending)
{
    ListQuery list = spec.base.filtered(conditions);
    const int index = spec.sorts.isEmpty() ? -1 : spec.sortIndex(sortCaption);
    if (index >= 0 && spec.sorts.at(index).kind == Column::Name)
        list.orderByName(spec.sorts.at(index).expression, !descending, spec.idExpression);
    else
        list.order = queryOrder(spec, sortCaption, descending);
    return list;
}

QueryTotals queryTotals(const QuerySpec& spec, const QList<Condition>& conditions, const QString& book)
{
    ListQuery sums = spec.base.filtered(conditions);
    // The sums make a single row, so an order has no use here.
    sums.order.clear();
    // The count stands first, which puts sum i in result column i + 1 below.
    sums.columns = { Column { QStringLiteral("笔数"), QStringLiteral("COUNT(*)") } };
    // Each row to the cent first: the total is the sum of the listed amounts.
    for (const Column& sum : spec.sums)
        sums.columns << Column { sum.caption,
                                 QStringLiteral("SUM(CAST(ROUND(%1 * 100) AS INTEGER))").arg(sum.expression) };
    const QList<QVariantList> result = Database::table(sums.selectSql(), sums.values(book));
    QueryTotals totals;
    if (result.isEmpty())
        return totals;
    const QVariantList& row = result.first();
    totals.count = row.value(0).toLongLong();
    // SUM gives NULL when there was no value to add; emptySumIsZero decides whether that reads as
    // 0 or as no sum at all.
    for (int i = 0; i < spec.sums.size(); ++i) {
        const QVariant value = row.value(i + 1);
        if (!value.isNull())
            totals.cents << value.toLongLong();
        else if (spec.emptySumIsZero)
            totals.cents << qint64(0);
        else
            totals.cents << std::nullopt;
    }
    return totals;
}

QString centsText(qint64 cents, bool separators)
{
    // The sign is taken apart from the digits, because the whole part alone would lose it: -5
    // cents has the whole part 0 and must read "-0.05".
    const QString sign = cents < 0 ? QStringLiteral("-") : QString();
    const qint64 whole = std::llabs(cents) / 100;
    const qint64 rest = std::llabs(cents) % 100;
    QString units = QString::number(whole);
    if (separators)
        for (qsizetype at = units.size() - 3; at > 0; at -= 3)
            units.insert(at, QLatin1Char(','));
    return sign + units + QLatin1Char('.') + QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
}

PrintDocument queryPrintDocument(const QuerySpec& spec, const QList<Condition>& conditions,
                                 const QString& sortCaption, bool descending, const QString& book,
                                 const QString& footerAddress, const QDateTime& printedAt)
{
    PrintDocument document;
    document.book = book;
    document.footerAddress = footerAddress;
    document.printedAt = printedAt;
    // A query without a report gives a document with no columns and no rows.
    if (!spec.print)
        return document;
    const QueryPrint& print = *spec.print;
    document.layout = print.layout;

    // The base is kept for its fixed conditions, while table and columns are replaced by the
    // report's own. Result column i then belongs to layout column i, which the loop below relies
    // on.
    ListQuery rows = spec.base;
    rows.from = print.from;
    rows.columns.clear();
    for (const PrintColumn& column : print.layout.columns)
        rows.columns << Column { column.head, checkedName(column.field) };
    rows = rows.filtered(conditions);
    rows.order = print.ordered ? queryOrder(spec, sortCaption, descending) : QString();

    Rows result = Database::exec(rows.selectSql(), rows.values(book));
    const qsizetype columns = print.layout.columns.size();
    while (result.next()) {
        QStringList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            const QVariant value = result.value(i);
            // Written with two fixed decimals, a large amount does not turn into an exponent form.
            // A NULL amount takes the other branch and becomes an empty cell instead of "0.00".
            if (print.layout.columns.at(i).amount && !value.isNull())
                row << QString::number(value.toDouble(), 'f', 2);
            else
                row << value.toString();
        }
        document.rows << row;
    }
    return document;
}

ListQuery queryDetail(const QuerySpec& spec, qint64 recordId)
{
    if (!spec.detail)
        return {};
    ListQuery list = spec.detail->list;
    return list.filtered({ equalCondition(checkedName(spec.detail->key), recordId) });
}

} // namespace zqb
