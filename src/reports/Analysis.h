#pragma once
// Income and expense analysis: the records of the book summed per day,
// month, year, member, category or account under the window's conditions.
// One result set feeds the list, the three charts and the export.
#include "store/ListQuery.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zqb {

struct AnalysisKind {
    QString objectName;   // "TfrmE_I"
    QString caption;      // "收入分析", also the charts' title
    QString table;        // "InTable"
    QString dateColumn;   // "IDate"
    QString amountColumn; // "IMoney"
    QString typeColumn;   // "IName"
    QString word;         // "-收入分析表"
    QString dateFilter;   // "收入日期"
    QString typeFilter;   // "收入类别"
    QStringList groupings; // the six choices, in Grouping order
};

const AnalysisKind& incomeAnalysis();
const AnalysisKind& expenseAnalysis();

enum class Grouping { Day, Month, Year, Member, Category, Account };

struct AnalysisRow {
    QString item;    // "统计的项"
    qint64 cents = 0; // "金额"
};

struct AnalysisResult {
    QList<AnalysisRow> rows; // ascending by the group
    qint64 totalCents = 0;   // the sum of the rows
};

// Throws DbError. The date groupings add up the day sums of one statement;
// names come in pinyin order.
AnalysisResult analyse(const AnalysisKind& kind, Grouping grouping, const QList<Condition>& conditions,
                       const QString& book);

} // namespace zqb
