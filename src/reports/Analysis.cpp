/*
 * Sums a book's income or expense records per group with one SQL statement. An AnalysisKind
 * supplies the table, the columns and the captions, so analyse() serves both kinds with the same
 * code. Date groupings fetch day sums and fold them into months or years while reading; the others
 * take the database's groups as they come.
 */
#include "reports/Analysis.h"

#include "store/Amount.h"
#include "store/Database.h"
#include "store/DataModule.h"

namespace zqb {

const AnalysisKind& incomeAnalysis()
{
    // Built on the first call and shared afterwards. The fields are filled by position, so their
    // order must follow the struct.
    static const AnalysisKind kind {
        QStringLiteral("TfrmE_I"), QStringLiteral("收入分析"), QStringLiteral("InTable"), QStringLiteral("IDate"),
        QStringLiteral("IMoney"), QStringLiteral("IName"), QStringLiteral("-收入分析表"), QStringLiteral("收入日期"),
        QStringLiteral("收入类别"),
        { QStringLiteral("日收入"), QStringLiteral("月收入"), QStringLiteral("年收入"), QStringLiteral("家庭成员"),
          QStringLiteral("收入类别"), QStringLiteral("账户名称") },
    };
    return kind;
}

const AnalysisKind& expenseAnalysis()
{
    static const AnalysisKind kind {
        QStringLiteral("TfrmE_O"), QStringLiteral("支出分析"), QStringLiteral("OutTable"), QStringLiteral("ODate"),
        QStringLiteral("OMoney"), QStringLiteral("OName"), QStringLiteral("-支出分析表"), QStringLiteral("支出日期"),
        QStringLiteral("支出类别"),
        { QStringLiteral("日支出"), QStringLiteral("月支出"), QStringLiteral("年支出"), QStringLiteral("家庭成员"),
          QStringLiteral("支出类别"), QStringLiteral("账户名称") },
    };
    return kind;
}

AnalysisResult analyse(const AnalysisKind& kind, Grouping grouping, const QList<Condition>& conditions,
                       const QString& book)
{
    int prefix = 0; // the date groupings: characters of the date that name the group
    QString group;
    switch (grouping) {
    case Grouping::Day:
        // In a date such as "2024-03-15", 10 characters name the day, 7 the month and 4 the year.
        prefix = 10;
        break;
    case Grouping::Month:
        prefix = 7;
        break;
    case Grouping::Year:
        prefix = 4;
        break;
    case Grouping::Member:
        group = QStringLiteral("FName");
        break;
    case Grouping::Category:
        group = kind.typeColumn;
        break;
    case Grouping::Account:
        group = QStringLiteral("AName");
        break;
    }
    const bool byDate = prefix > 0;
    // Column and table names cannot be bound as parameters and go into the SQL text, hence
    // checkedName().
    const QString key = checkedName(byDate ? kind.dateColumn : group);
    QString sql = QStringLiteral("SELECT %1, SUM(%2) FROM %3 WHERE BName = ?")
                      .arg(key, checkedName(kind.amountColumn), checkedName(kind.table));
    const QString extra = joinedSql(conditions);
    if (!extra.isEmpty())
        sql += QStringLiteral(" AND ") + extra;
    // Dates group in the order of the (book, date) index; the day sums are
    // then added up per month or year in that same order.
    sql += byDate ? QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(key)
                  : QStringLiteral(" GROUP BY %1 ORDER BY %1 COLLATE PINYIN, %1").arg(key);
    // Bound in the order of the placeholders: the book, then the conditions.
    QVariantList values { book };
    values += joinedValues(conditions);

    AnalysisResult result;
    Rows query = Database::exec(sql, values);
    while (query.next()) {
        QString item = query.value(0).toString();
        const qint64 cents = toCents(query.value(1).toDouble());
        if (byDate) {
            item = item.left(prefix);
            // Date order brings equal prefixes together, so comparing with the last row is enough.
            // By month, 2024-01-05 with 100 cents and 2024-01-20 with 250 become one row "2024-01"
            // with 350.
            if (!result.rows.isEmpty() && result.rows.last().item == item) {
                result.rows.last().cents += cents;
                result.totalCents += cents;
                continue;
            }
        }
        result.rows << AnalysisRow { item, cents };
        result.totalCents += cents;
    }
    return result;
}

} // namespace zqb
