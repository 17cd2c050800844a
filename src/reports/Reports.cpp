/*
 * Turns a book's income and expense records into one row per month or year and stores these rows
 * in SZTable. The range is first cut into period texts, which bound one grouped statement per
 * record table; the day sums that come back are gathered per period and matched to the texts
 * again, so a period without records still gets a row of zeros. Amounts are added as whole cents
 * and become decimal money only at the database and in the shown texts. Reading back returns what
 * the last fill stored.
 */
#include "reports/Reports.h"

#include "store/Amount.h"
#include "store/Database.h"
#include "store/DataModule.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace zqb {

namespace {

// Length of the text periodText gives, "2024-07" or "2024", and so of the part of a stored date
// that names its period.
int prefixLength(PeriodKind kind) { return kind == PeriodKind::Month ? 7 : 4; }

QString periodText(PeriodKind kind, const QDate& date)
{
    return date.toString(kind == PeriodKind::Month ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy"));
}

struct Sums {
    qint64 cents = 0;
    qint64 count = 0;
};

// One statement per table: the day sums of the whole range in index order,
// added up per period here. The range runs from the first period's text to
// the text after the last period, so exactly the dates that begin with one of
// the period texts are in it.
QHash<QString, Sums> periodSums(PeriodKind kind, const QStringList& periods, const QString& table,
                                const QString& dateColumn, const QString& amountColumn,
                                const QList<Condition>& conditions, const QString& book)
{
    QHash<QString, Sums> sums;
    if (periods.isEmpty())
        return sums;
    const QString date = checkedName(dateColumn);
    QString sql = QStringLiteral("SELECT %1, SUM(%2), COUNT(*) FROM %3 WHERE BName = ? AND %1 >= ?")
                      .arg(date, checkedName(amountColumn), checkedName(table));
    // The values must stand in the order of the question marks: book, first period, the text after
    // the last one, then the conditions.
    QVariantList values { book, periods.first() };
    // The last period's text is completed to its first day so that the calendar can give the next
    // period: "2024-12" becomes 2024-12-01, then 2025-01-01, and the bound is "2025-01". The text
    // "2024-12-31" sorts before it, "2025-01-01" after it.
    const QDate last = QDate::fromString(periods.last() + (kind == PeriodKind::Month ? QStringLiteral("-01")
                                                                                      : QStringLiteral("-01-01")),
                                         QStringLiteral("yyyy-MM-dd"));
    const QDate after = kind == PeriodKind::Month ? last.addMonths(1) : last.addYears(1);
    if (after.year() <= 9999) { // a five-digit year would sort before "9999"
        sql += QStringLiteral(" AND %1 < ?").arg(date);
        values << periodText(kind, after);
    }
    const QString extra = joinedSql(conditions);
    if (!extra.isEmpty())
        sql += QStringLiteral(" AND ") + extra;
    values += joinedValues(conditions);
    sql += QStringLiteral(" GROUP BY %1").arg(date);

    Rows query = Database::exec(sql, values);
    const int length = prefixLength(kind);
    QString current;
    Sums* into = nullptr;
    while (query.next()) {
        const QString day = query.value(0).toString();
        // A new period looks up its own entry, so the sums stay right even if the days of one
        // period do not come together. The insertion that could move the entries also renews the
        // pointer.
        if (!into || !day.startsWith(current)) {
            current = day.left(length);
            into = &sums[current];
        }
        into->cents += toCents(query.value(1).toDouble());
        into->count += query.value(2).toLongLong();
    }
    return sums;
}

} // namespace

int periodCount(PeriodKind kind, const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid() || from > to)
        return 0;
    const qint64 days = from.daysTo(to);
    if (kind == PeriodKind::Month) {
        // 2023-12-01 to 2024-01-31 is 61 days: 61 / 30.4375 is just over 2, so walked is 3, while
        // calendar is 12 - 11 + 1 = 2, and 2 is returned.
        const int walked = int(std::floor(double(days) / 30.4375)) + 1;
        const int calendar = (to.year() - from.year()) * 12 + (to.month() - from.month()) + 1;
        return std::min(walked, calendar);
    }
    const int walked = int(std::floor(double(days) / 365.25)) + 1;
    return std::min(walked, to.year() - from.year() + 1);
}

QStringList periodTexts(PeriodKind kind, const QDate& from, const QDate& to)
{
    QStringList texts;
    const int count = periodCount(kind, from, to);
    texts.reserve(count);
    QDate date = from;
    for (int i = 0; i < count; ++i) {
        texts << periodText(kind, date);
        // Counted from the first date, not from the previous one: from the 31st of January the
        // steps are the end of February and then the 31st of March, not a day stuck at 28.
        date = kind == PeriodKind::Month ? from.addMonths(i + 1) : from.addYears(i + 1);
    }
    return texts;
}

QList<SZRow> szRows(PeriodKind kind, const QDate& from, const QDate& to, const QList<Condition>& conditions,
                    const QString& book)
{
    const QStringList periods = periodTexts(kind, from, to);
    const QHash<QString, Sums> income = periodSums(kind, periods, QStringLiteral("InTable"), QStringLiteral("IDate"),
                                                   QStringLiteral("IMoney"), conditions, book);
    const QHash<QString, Sums> expense = periodSums(kind, periods, QStringLiteral("OutTable"),
                                                    QStringLiteral("ODate"), QStringLiteral("OMoney"), conditions, book);
    QList<SZRow> rows;
    rows.reserve(periods.size());
    for (const QString& period : periods) {
        SZRow row;
        row.theDate = period;
        const Sums in = income.value(period);
        const Sums out = expense.value(period);
        row.smCents = in.cents;
        row.sc = in.count;
        row.zmCents = out.cents;
        row.zc = out.count;
        rows << row;
    }
    return rows;
}

Checked fillSZTable(PeriodKind kind, const QDate& from, const QDate& to, const QList<Condition>& conditions,
                    const QString& book, const std::function<void(int)>& step)
{
    if (from > to)
        return Refusal { kDateOrderWrong, Field::Date };
    // Both tables are read before anything is deleted, so a failing read leaves SZTable as it was.
    const QList<SZRow> rows = szRows(kind, from, to, conditions, book);
    Database::run(QStringLiteral("DELETE FROM SZTable"));
    // Numbered from 1 at every run, as the print shows them.
    Database::run(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'SZTable'"));
    const QString insert = QStringLiteral("INSERT INTO SZTable (theDate, theSM, theSC, theZM, theZC, theJY, theBC) "
                                          "VALUES (?, ?, ?, ?, ?, ?, ?)");
    int done = 0;
    // 120 rows give a step every 6 rows. Below 20 rows the division gives 0, and the lower bound
    // of 1 keeps the remainder below from dividing by zero.
    const qsizetype every = std::max<qsizetype>(1, rows.size() / kSteps);
    for (const SZRow& row : rows) {
        Database::run(insert, { row.theDate, double(row.smCents) / 100, row.sc, double(row.zmCents) / 100, row.zc,
                                double(row.jyCents()) / 100, row.bc() });
        ++done;
        if (step && (done == rows.size() || done % every == 0))
            step(done);
    }
    return std::nullopt;
}

QList<SZRow> readSZTable(QList<qint64>* ids)
{
    Rows query = Database::exec(
        QStringLiteral("SELECT ID, theDate, theSM, theSC, theZM, theZC FROM SZTable ORDER BY ID"));
    QList<SZRow> rows;
    while (query.next()) {
        // The ids are appended in step with the rows; a list that is not empty keeps its entries
        // in front.
        if (ids)
            *ids << query.value(0).toLongLong();
        // The stored balance and share are not read: SZRow derives both from the two sums.
        SZRow row;
        row.theDate = query.value(1).toString();
        row.smCents = toCents(query.value(2).toDouble());
        row.sc = query.value(3).toLongLong();
        row.zmCents = toCents(query.value(4).toDouble());
        row.zc = query.value(5).toLongLong();
        rows << row;
    }
    return rows;
}

SZTotals szTotals(const QList<SZRow>& rows)
{
    SZTotals totals;
    totals.rows = rows.size();
    for (const SZRow& row : rows) {
        totals.smCents += row.smCents;
        totals.sc += row.sc;
        totals.zmCents += row.zmCents;
        totals.zc += row.zc;
        totals.jyCents += row.jyCents();
    }
    return totals;
}

QString centsText(qint64 cents)
{
    return QString::number(double(cents) / 100, 'f', 2);
}

QString ratioText(double ratio)
{
    // Up to 15 significant digits without trailing zeros: 0.5 stays "0.5", one third becomes
    // "0.333333333333333".
    return QString::number(ratio, 'g', 15);
}

} // namespace zqb
