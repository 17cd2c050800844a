/*
 * Lists, totals, exports, prints, edits and deletes the lines of the UList journal, and recomputes
 * their running balances. journalQuery() builds a ListQuery from the filters and the sort choice,
 * and the functions working on a whole list take that query, so they share its conditions through
 * whereOf(). Those working on one line go by its ID and the book. Sums and balances are handled in
 * whole cents and turned back into decimal amounts when a balance is stored.
 */
#include "reports/Journal.h"

#include "store/Amount.h"
#include "store/Database.h"
#include "store/DataModule.h"


#include <vector>

namespace zqb::reports {
namespace {

const QString kTable = QStringLiteral("UList");

// The FROM ... WHERE part of a listed query: its book and its conditions.
QString whereOf(const ListQuery& listed)
{
    // The book's placeholder stands before those of the conditions. Callers bind
    // listed.values(book), which must follow the same order.
    QString sql = QStringLiteral(" FROM %1 WHERE %2 = ?").arg(checkedName(listed.from), checkedName(listed.bookColumn));
    // The brackets keep an OR inside the conditions from reaching past the book test.
    if (!listed.where.isEmpty())
        sql += QStringLiteral(" AND (") + listed.where + QLatin1Char(')');
    return sql;
}

QString orderOf(const ListQuery& listed)
{
    return listed.order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + listed.order;
}

} // namespace

QStringList journalSortCaptions()
{
    // Each caption must also be a column caption in journalQuery(), which looks the sort column up
    // by it.
    return { QStringLiteral("日期"), QStringLiteral("收支类别"), QStringLiteral("账户名称"), QStringLiteral("本次余额"),
             QStringLiteral("家庭成员") };
}

ListQuery journalQuery(const QList<Condition>& kept, const QString& sortCaption)
{
    ListQuery q;
    q.from = kTable;
    q.columns = {
        { QStringLiteral("日期"), QStringLiteral("theDate"), Column::Date },
        { QStringLiteral("收支类别"), QStringLiteral("theType"), Column::Name, false, 100 },
        { QStringLiteral("摘要"), QStringLiteral("Remark"), Column::Text, false, 260 },
        { QStringLiteral("收入"), QStringLiteral("theIn"), Column::Amount, false, 100 },
        { QStringLiteral("支出"), QStringLiteral("theOut"), Column::Amount, false, 100 },
        { QStringLiteral("账户名称"), QStringLiteral("AName"), Column::Name, false, 100 },
        { QStringLiteral("本次余额"), QStringLiteral("AMoney"), Column::Amount, false, 100 },
        { QStringLiteral("家庭成员"), QStringLiteral("FName"), Column::Name, false, 100 },
        { QStringLiteral("事件"), QStringLiteral("theE"), Column::Text, false, 40 },
        { QStringLiteral("ID"), QStringLiteral("ID"), Column::Count, true },
    };
    // The order by ID remains when sortCaption is not one of the sort captions, for instance when
    // it is empty.
    q.order = QStringLiteral("ID");
    q = q.filtered(kept);
    // Tested first, so columnOf() is asked for captions that exist among the columns above.
    if (journalSortCaptions().contains(sortCaption))
        q = q.sortedBy(q.columnOf(sortCaption), true);
    return q;
}

// TOTAL() gives 0.0 where SUM() would give NULL, so an empty list needs no special case.
JournalTotals journalTotals(const ListQuery& listed, const QString& book)
{
    // Rounded to the cent, so the sums agree with the listed amounts and
    // never show a float's tail.
    Rows result = Database::exec(
        QStringLiteral("SELECT COUNT(*), ROUND(TOTAL(theIn), 2), ROUND(TOTAL(theOut), 2)") + whereOf(listed),
        listed.values(book));
    JournalTotals totals;
    if (result.next()) {
        totals.count = result.value(0).toLongLong();
        totals.inCents = toCents(result.value(1).toDouble());
        totals.outCents = toCents(result.value(2).toDouble());
    }
    return totals;
}

// Moving 收入 or 支出 here also means changing the sheet columns that journalExcel() passes for its
// totals.
QList<ExcelColumn> journalExcelColumns()
{
    return {
        { QStringLiteral("日期"), 10 },
        { QStringLiteral("收支类别"), 12 },
        { QStringLiteral("摘要"), 40 },
        { QStringLiteral("收入"), 10, ExcelKind::Amount },
        { QStringLiteral("支出"), 10, ExcelKind::Amount },
        { QStringLiteral("账户名称"), 12 },
        { QStringLiteral("本次余额"), 10, ExcelKind::Amount },
        { QStringLiteral("家庭成员"), 12 },
    };
}

ExcelReport journalExcel(const ListQuery& listed, const QString& book, const QDate& from, const QDate& to)
{
    ExcelReport report;
    report.book = book;
    report.word = QStringLiteral("资金流动日志");
    report.range = std::pair { from, to };
    report.columns = journalExcelColumns();
    // The row number has a sheet column of its own ahead of these, which is why 收入, fourth in the
    // list, is sheet column 5 in the totals.
    report.numberWidth = 4;
    report.boldHeads = true;
    report.page = ExcelPageSetup::landscape();
    // Streamed from the list's statement: a long journal is never held in
    // memory. "合计" and the sums of 收入 and 支出 (sheet columns 5 and 6),
    // no count.
    report.source = excelListSource(listed, book, journalTotals(listed, book).count, report.columns,
        ExcelTotals(report.columns, { 5, 6 }, false));
    return report;
}

PrintLayout journalPrintLayout()
{
    PrintLayout layout;
    layout.titleWord = QStringLiteral("资金流动日志");
    layout.landscape = true;
    // The fields double as the SELECT list of journalPrintRows(), so heads and values stay in
    // step. 序号 prints the line's ID, not a running count.
    layout.columns = {
        { QStringLiteral("序号"), QStringLiteral("ID"), false, false, 0.6 },
        { QStringLiteral("日期"), QStringLiteral("theDate"), false, false, 1 },
        { QStringLiteral("收支类别"), QStringLiteral("theType"), false, false, 1 },
        { QStringLiteral("摘要"), QStringLiteral("Remark"), false, false, 2.4 },
        { QStringLiteral("收入"), QStringLiteral("theIn"), true, true, 1.1 },
        { QStringLiteral("支出"), QStringLiteral("theOut"), true, true, 1.1 },
        { QStringLiteral("账户名称"), QStringLiteral("AName"), false, false, 1 },
        { QStringLiteral("账户余额"), QStringLiteral("AMoney"), true, false, 1.1 },
        { QStringLiteral("家庭成员"), QStringLiteral("FName"), false, false, 0.9 },
    };
    return layout;
}

QList<QStringList> journalPrintRows(const ListQuery& listed, const QString& book)
{
    const PrintLayout layout = journalPrintLayout();
    QStringList fields;
    // Field names become part of the SQL text, so each passes checkedName() first.
    for (const PrintColumn& column : layout.columns)
        fields << checkedName(column.field);
    Rows result = Database::exec(
        QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + whereOf(listed) + orderOf(listed),
        listed.values(book));
    QList<QStringList> rows;
    const int columns = int(fields.size());
    // Unlike the streamed export, this gathers all rows in memory, each value as the text the
    // result gives.
    while (result.next()) {
        QStringList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << result.value(i).toString();
        rows << row;
    }
    return rows;
}

void deleteJournalLine(qint64 id, const QString& book)
{
    // The book is tested along with the ID, so an ID belonging to another book deletes nothing.
    Database::run(QStringLiteral("DELETE FROM UList WHERE ID = ? AND BName = ?"), { id, book });
}

int deleteListedJournal(const ListQuery& listed, const QString& book)
{
    // The same FROM and WHERE as the list, so lines the filters leave out stay.
    Database::run(QStringLiteral("DELETE") + whereOf(listed), listed.values(book));
    // changes() reports the connection's latest INSERT, UPDATE or DELETE, so no other write may
    // come between these two statements.
    return Database::scalar(QStringLiteral("SELECT changes()")).toInt();
}

std::optional<JournalLine> loadJournalLine(qint64 id, const QString& book)
{
    Rows result = Database::exec(QStringLiteral("SELECT theDate, theType, Remark, theIn, theOut, AName, FName "
                                                     "FROM UList WHERE ID = ? AND BName = ?"),
                                      { id, book });
    // No row means that the ID does not exist or belongs to another book.
    if (!result.next())
        return std::nullopt;
    JournalLine line;
    line.id = id;
    line.date = result.value(0).toString();
    line.kind = result.value(1).toString();
    line.remark = result.value(2).toString();
    // The amounts are kept as text, the form that saveJournalLine() parses.
    line.in = result.value(3).toString();
    line.out = result.value(4).toString();
    line.account = result.value(5).toString();
    line.member = result.value(6).toString();
    return line;
}

Checked saveJournalLine(const JournalLine& line, const QString& book)
{
    // Both amounts are parsed before the update, so a refusal leaves the stored line unchanged. If
    // both are wrong, 收入 is the one reported.
    const std::optional<double> in = parseAmount(line.in);
    if (!in)
        return Refusal { notANumberMessage(QStringLiteral("收入")), Field::Amount };
    const std::optional<double> out = parseAmount(line.out);
    if (!out)
        return Refusal { notANumberMessage(QStringLiteral("支出")), Field::Extra };
    // AMoney is not among the columns set; recomputeBalances() is what rewrites it.
    Database::run(QStringLiteral("UPDATE UList SET theDate = ?, theType = ?, Remark = ?, theIn = ?, theOut = ?, "
                                 "AName = ?, FName = ? WHERE ID = ? AND BName = ?"),
                  { line.date, line.kind, line.remark, *in, *out, line.account, line.member, line.id, book });
    return {};
}

Checked recomputeBalances(const ListQuery& listed, const QString& shownAccount, const QString& book, int* rewritten)
{
    // Zeroed first, so the early returns below report 0 lines.
    if (rewritten)
        *rewritten = 0;
    struct Line {
        qint64 id;
        qint64 in, out;
    };
    // Read first, write after: an update must not move a line under a cursor
    // that is ordered by the column being rewritten.
    std::vector<Line> lines;
    {
        Rows result = Database::exec(QStringLiteral("SELECT ID, theIn, theOut") + whereOf(listed) + orderOf(listed),
                                          listed.values(book));
        while (result.next())
            lines.push_back({ result.value(0).toLongLong(), toCents(result.value(1).toDouble()),
                              toCents(result.value(2).toDouble()) });
    }
    // Tested ahead of the account, so an empty list succeeds even when no account is chosen.
    if (lines.empty())
        return {};
    if (shownAccount.isEmpty())
        return Refusal { QStringLiteral("请选择 账户名称！"), Field::Account };

    // The sum starts at 0 and runs through the lines in listed order, so filter and sort order
    // both affect the balances written.
    qint64 balance = 0;
    int done = 0;
    for (const Line& line : lines) {
        // In 10000, out 2500, in 500 cents store 100, 75 and 80. A line with both amounts at zero
        // takes the first branch and gets the balance so far. One with both non-zero is skipped:
        // it keeps its AMoney and does not change the sum.
        if (line.out == 0)
            balance += line.in;
        else if (line.in == 0)
            balance -= line.out;
        else
            continue;
        // The sum stays in cents and is divided for storing alone, so rounding does not build up
        // from line to line.
        Database::run(QStringLiteral("UPDATE UList SET AMoney = ? WHERE ID = ?"),
                      { double(balance) / 100.0, line.id });
        ++done;
    }
    if (rewritten)
        *rewritten = done;
    return {};
}

} // namespace zqb::reports
