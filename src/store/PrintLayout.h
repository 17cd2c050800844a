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

struct PrintColumn {
    QString head;          // "收入金额"
    QString field;         // the row field it shows: "IMoney"
    bool amount = false;   // right-aligned, thousands separators, two decimals
    bool summed = false;   // a page sum and a grand total under it
    double stretch = 1;    // share of the page width
};

struct PrintLayout {
    QString titleWord;     // "收入报表"
    QList<PrintColumn> columns;
    bool landscape = true; // A4, 10 mm margins either way
};

struct PrintDocument {
    PrintLayout layout;
    QString book;          // the title is book + title word
    QString footerAddress; // the maker's web address, right in the footer
    QDateTime printedAt;
    // One text per layout column, as stored (amounts as plain numbers).
    QList<QStringList> rows;

    QString title() const { return book + layout.titleWord; }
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

} // namespace zqb
