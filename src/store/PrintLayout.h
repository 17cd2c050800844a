#pragma once
// A printed list as plain data: the layout (title word, columns), the rows as
// the window shows them, and the page breaks with their page sums. The
// painter in store/ui draws it; the pagination is pure so tests read page
// counts and page totals without a printer.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace zqb {

// How a column shows its texts beyond plain text (left-aligned).
enum class PrintKind {
    Text,
    Amount, // right-aligned, thousands separators, two decimals
    Count, // right-aligned whole number (笔数); its sums show no decimals
    Ratio, // right-aligned, two decimals, no separators
};

struct PrintColumn {
    QString head; // "收入金额"
    QString field; // the row field it shows: "IMoney"
    bool amount = false; // right-aligned, thousands separators, two decimals
    bool summed = false; // a page sum and a grand total under it
    double stretch = 1; // share of the page width
    PrintKind format = PrintKind::Text; // Count or Ratio; amount = true wins

    PrintKind kind() const { return amount ? PrintKind::Amount : format; }
};

struct PrintLayout {
    QString titleWord; // "收入报表"
    QList<PrintColumn> columns;
    bool landscape = true; // A4, 10 mm margins either way
    bool bookInTitle = true; // false: the title is the word alone ("收支月统计表")
    bool totals = true; // false: no "合计" line and no page footer (the notes)
};

struct PrintDocument {
    PrintLayout layout;
    QString book; // the title is book + title word
    QString footerAddress; // the maker's web address, right in the footer
    QDateTime printedAt;
    // One text per layout column, as stored (amounts as plain numbers).
    QList<QStringList> rows;

    QString title() const { return layout.bookInTitle ? book + layout.titleWord : layout.titleWord; }
};

struct PrintPage {
    int first = 0; // index of the page's first row
    int count = 0;
    QList<qint64> sumsCents; // one per summed column, in column order
};

// Rows per page as given; the last page also carries the grand totals.
// No rows still gives one (empty) page.
QList<PrintPage> paginate(const PrintDocument& document, int rowsPerPage);

// Sums in cents over rows [first, first + count) of one column.
qint64 columnSumCents(const PrintDocument& document, int column, int first, int count);

// The grand totals in cents, one per summed column, in column order.
QList<qint64> grandTotalsCents(const PrintDocument& document);

// A cell as printed: amounts 1,234.50, counts 12, ratios 0.35, text as it is.
// A number column whose text is not a number prints the text.
QString printCellText(const PrintColumn& column, const QString& text);
// A sum in cents as printed under its column.
QString printSumText(const PrintColumn& column, qint64 cents);

} // namespace zqb
