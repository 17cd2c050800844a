#pragma once
// The monthly and yearly reports: one row per month (year) of a range with
// the income and expense sums and counts, the balance and the expense share,
// kept in SZTable for the list, the export and the print. The period sums
// come from one grouped statement per record table over the whole range,
// rolled up here, never a statement per period.
#include "store/ListQuery.h"
#include "store/Refusal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zqb {

enum class PeriodKind { Month, Year };

// Days ÷ 30.4375 (365.25) truncated, plus one, but never past the to-date's
// month (year): 2024-07-01 to 2024-08-31 is two months, 15 January to
// 10 February is January only. 0 when from lies after to.
int periodCount(PeriodKind kind, const QDate& from, const QDate& to);
// The period texts "yyyy-MM" ("yyyy") from the from-date's period on.
QStringList periodTexts(PeriodKind kind, const QDate& from, const QDate& to);

struct SZRow {
    QString theDate;
    qint64 smCents = 0; // income
    qint64 sc = 0;
    qint64 zmCents = 0; // expense
    qint64 zc = 0;
    qint64 jyCents() const { return smCents - zmCents; }
    // Expense over income as a plain fraction; 0 when either is 0.
    double bc() const { return smCents == 0 || zmCents == 0 ? 0.0 : double(zmCents) / double(smCents); }
};

struct SZTotals {
    qint64 rows = 0;
    qint64 smCents = 0, sc = 0, zmCents = 0, zc = 0, jyCents = 0;
};

inline const QString kDateOrderWrong = QStringLiteral("日期选择错误，请重新选择！");

// The rows of the range for the book under the conditions (on AName, FName:
// columns both record tables share). Throws DbError.
QList<SZRow> szRows(PeriodKind kind, const QDate& from, const QDate& to, const QList<Condition>& conditions,
                    const QString& book);

// "统计": refuses a wrong date order; otherwise SZTable holds exactly the rows
// of the range, numbered from 1. step(done) is told after the last row and
// about kSteps times before it: a progress bar repainted per row costs more
// than the rows. Run it in one transaction: a failure keeps the previous
// run's rows.
inline constexpr int kSteps = 20;
Checked fillSZTable(PeriodKind kind, const QDate& from, const QDate& to, const QList<Condition>& conditions,
                    const QString& book, const std::function<void(int)>& step = {});

// SZTable as stored, in insertion order. Throws DbError.
QList<SZRow> readSZTable(QList<qint64>* ids = nullptr);
SZTotals szTotals(const QList<SZRow>& rows);

// The texts shown for an amount in cents and for the ratio.
QString centsText(qint64 cents);
QString ratioText(double ratio);

} // namespace zqb
