#pragma once
// The monthly cross-tab of a book's whole income or expense history: one row
// per month, one column per category, account or member, the sums in cents
// with row and column totals. One grouped statement gives every cell; the
// totals are added up from the cells, so they always equal them. Months and
// groups stay texts from first to last ("001" and "2024-01" are no numbers).
#include "store/ExcelReport.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace zqb {

// The five values of one report; table and columns are program constants.
struct CrossTabSpec {
    QString title;        // "收入月报表-按收入类别"
    QString dateColumn;   // "IDate"
    QString table;        // "InTable"
    QString groupColumn;  // "IName"
    QString amountColumn; // "IMoney"
};

// The six menu reports.
const CrossTabSpec& crossInType();
const CrossTabSpec& crossInAccount();
const CrossTabSpec& crossInMember();
const CrossTabSpec& crossOutType();
const CrossTabSpec& crossOutAccount();
const CrossTabSpec& crossOutMember();

struct CrossTab {
    QStringList months; // "yyyy-MM", ascending
    QStringList groups; // values that occur in records, in pinyin order
    // cents[month][group]; 0 where there are no records.
    QList<QList<qint64>> cents;
    qint64 cell(int month, int group) const { return cents.at(month).at(group); }
    qint64 monthTotal(int month) const;
    qint64 groupTotal(int group) const;
    qint64 total() const;
};

// Throws DbError.
CrossTab crossTab(const CrossTabSpec& spec, const QString& book);

// The sheet column letter(s) of a 1-based column: 1 "A", 27 "AA".
QString columnLetter(int column);
// The last formatted column: "H" up to 5 groups, else the totals column.
int crossTabLastColumn(int groups);

// The workbook layout: title book + "-" + title, heads 序号 / 月份 / groups /
// 合计, one row per month, the totals row, widths 4, 8, then 10 to column 8;
// formats and borders up to crossTabLastColumn.
ExcelReport crossTabReport(const CrossTabSpec& spec, const CrossTab& table, const QString& book,
                           const QString& footerAddress);

} // namespace zqb
