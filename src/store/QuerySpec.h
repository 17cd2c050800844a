#pragma once
// A query window as data: its filter rows, the list it shows with its sort
// choices, the totals line, the spreadsheet export, the printed report and
// the detail list of the clicked record. QueryWindow (store/ui) shows one;
// the operations here turn it into statements, so a test runs exactly what
// the window runs.
#include "store/ExcelReport.h"
#include "store/FilterSpec.h"
#include "store/ListQuery.h"
#include "store/PrintLayout.h"
#include "store/DataModule.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zqb {

// A sort caption and the column it orders by (Name and Text sort in pinyin).
struct SortChoice {
    QString caption;
    QString expression;
    Column::Kind kind = Column::Text;
};

struct QueryExport {
    QString word;               // "-收入表"
    QList<ExcelColumn> columns; // after "序号", looked up by caption in the list
    QList<int> summed;          // sheet columns of the totals row, 1 being "序号"
    ExcelPageSetup page = ExcelPageSetup::landscape();
    bool range = true;          // the pickers' dates in the title
    bool moneyTotals = false;   // the sums as 1,234.50 rather than 1234.50
};

struct QueryPrint {
    PrintLayout layout;  // the fields are columns of the record table
    QString from;        // the record table
    bool ordered = true; // false: the table's own order whatever the sort boxes say
};

// The steps of the clicked record, newest first.
struct QueryDetail {
    ListQuery list;      // from, columns, order; the book column as usual
    QString key;         // the column holding the record's ID: "BID"
};

struct QuerySpec {
    QString objectName, caption;
    // from, columns (hidden ones, widths) and any fixed condition; no order.
    ListQuery base;
    // What breaks ties in every order, so pages and prints agree.
    QString idExpression = QStringLiteral("ID");
    QList<Column> sums;             // caption and expression of each sum
    bool emptySumIsZero = false;    // a sum over no rows shows 0, not nothing
    QList<FilterSpec> filters;
    QList<SortChoice> sorts;        // empty: no sort boxes, fixedOrder always
    QString fixedOrder;             // "ORDER BY" text without the words
    QString countLabel = QStringLiteral("笔数：");
    QStringList sumLabels { QStringLiteral("合计金额：") };
    bool moneyStatus = false;       // the sums with thousands separators
    QueryExport excel;
    std::optional<QueryPrint> print;
    std::optional<QueryDetail> detail;

    int sortIndex(const QString& sortCaption) const; // -1 for a text that names no column
};

// The "ORDER BY" text of a sort choice (empty when the caption names none).
QString queryOrder(const QuerySpec& spec, const QString& sortCaption, bool descending);

// The list of a run: the base under the conditions in the chosen order.
ListQuery queryList(const QuerySpec& spec, const QList<Condition>& conditions, const QString& sortCaption,
                    bool descending);

// COUNT(*) and each sum in cents (every row rounded to the cent first, so the
// sum is that of the listed amounts); nullopt for a sum over no rows.
struct QueryTotals {
    qint64 count = 0;
    QList<std::optional<qint64>> cents;
};
QueryTotals queryTotals(const QuerySpec& spec, const QList<Condition>& conditions, const QString& book);

// "1234.50"; with separators "1,234.50".
QString centsText(qint64 cents, bool separators = false);

// The printed report: every record of the book under the conditions, in
// the chosen order (unless the report is unordered), one text per layout
// column, amounts as plain numbers.
PrintDocument queryPrintDocument(const QuerySpec& spec, const QList<Condition>& conditions,
                                 const QString& sortCaption, bool descending, const QString& book,
                                 const QString& footerAddress, const QDateTime& printedAt);

// The detail list of one record.
ListQuery queryDetail(const QuerySpec& spec, qint64 recordId);

} // namespace zqb
