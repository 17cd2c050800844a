/*
 * Splits the rows of a printed list into pages, adds up its summed columns and turns cells and
 * sums into the text on paper. Page sums and grand totals both come from columnSumCents in whole
 * cents, so the page sums add up exactly to the grand total. Counts travel as hundredths too: a
 * cell of 12 enters a sum as 1200, and printSumText drops the decimals again.
 */
#include "store/PrintLayout.h"

#include "store/Amount.h"

#include <algorithm>

namespace zqb {
namespace {

// A stored number as cents; a text that is no number (an empty cell) adds 0.
qint64 cellCents(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QString plain = text;
    plain.remove(QLatin1Char(','));
    const std::optional<double> value = parseAmount(plain);
    return value ? toCents(*value) : 0;
}

// Cents written out exactly, so a page sum and the listed rows agree to the
// cent however large the total grows.
QString centsText(qint64 cents, bool separators, int decimals)
{
    const bool negative = cents < 0;
    // Adding 1 before the sign change keeps the lowest qint64 in range, where a plain -cents would
    // overflow: -1250 becomes 1249, then 1250.
    const quint64 magnitude = negative ? quint64(-(cents + 1)) + 1 : quint64(cents);
    const quint64 whole = magnitude / 100;
    const quint64 fraction = magnitude % 100;
    QString digits = QString::number(whole);
    if (separators)
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
            digits.insert(at, QLatin1Char(','));
    if (decimals > 0)
        digits += QLatin1Char('.') + QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
    // The minus goes when no shown digit is other than 0: -40 cents without decimals prints "0",
    // not "-0". Without decimals the cents are cut off, not rounded.
    const bool zero = decimals > 0 ? magnitude == 0 : whole == 0;
    return negative && !zero ? QLatin1Char('-') + digits : digits;
}

} // namespace

qint64 columnSumCents(const PrintDocument& document, int column, int first, int count)
{
    qint64 sum = 0;
    // The range is cut to the rows there are; a count reaching past the end adds nothing.
    const int end = std::min<int>(first + count, int(document.rows.size()));
    for (int row = std::max(first, 0); row < end; ++row) {
        const QStringList& cells = document.rows.at(row);
        if (column < cells.size())
            sum += cellCents(cells.at(column));
    }
    return sum;
}

QList<PrintPage> paginate(const PrintDocument& document, int rowsPerPage)
{
    // With 0 rows per page the loop below would not advance.
    rowsPerPage = std::max(rowsPerPage, 1);
    QList<int> summed;
    for (int c = 0; c < document.layout.columns.size(); ++c)
        if (document.layout.columns.at(c).summed)
            summed << c;

    const int rows = int(document.rows.size());
    QList<PrintPage> pages;
    pages.reserve(rows / rowsPerPage + 1);
    int first = 0;
    // The test comes last so that an empty document still gets its page. 45 rows at 20 a page give
    // counts of 20, 20 and 5.
    do {
        PrintPage page;
        page.first = first;
        page.count = std::min(rowsPerPage, rows - first);
        for (int c : summed)
            page.sumsCents << columnSumCents(document, c, page.first, page.count);
        pages << page;
        first += page.count;
    } while (first < rows);
    return pages;
}

QList<qint64> grandTotalsCents(const PrintDocument& document)
{
    QList<qint64> totals;
    for (int c = 0; c < document.layout.columns.size(); ++c)
        if (document.layout.columns.at(c).summed)
            totals << columnSumCents(document, c, 0, int(document.rows.size()));
    return totals;
}

QString printCellText(const PrintColumn& column, const QString& text)
{
    const PrintKind kind = column.kind();
    if (kind == PrintKind::Text || text.isEmpty())
        return text;
    QString plain = text;
    plain.remove(QLatin1Char(','));
    bool number = false;
    const double value = plain.toDouble(&number);
    if (!number)
        return text;
    switch (kind) {
    case PrintKind::Amount:
        return centsText(toCents(value), true, 2);
    case PrintKind::Count:
        return centsText(toCents(value), false, 0);
    case PrintKind::Ratio:
        return QString::number(value, 'f', 2);
    case PrintKind::Text:
        break;
    }
    return text;
}

QString printSumText(const PrintColumn& column, qint64 cents)
{
    switch (column.kind()) {
    case PrintKind::Count:
        return centsText(cents, false, 0);
    case PrintKind::Ratio:
        return centsText(cents, false, 2);
    case PrintKind::Amount:
    case PrintKind::Text:
        break;
    }
    return centsText(cents, true, 2);
}

} // namespace zqb
