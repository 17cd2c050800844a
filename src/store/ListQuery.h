#pragma once
// A list as data: what a grid shows, in what order, for the current book.
// Windows describe it; the operations turn it into one statement. A title
// click re-runs it in another order rather than sorting rows in memory, so a
// list of a million rows stays as lazy as the first load.
#include <QList>
#include <QString>
#include <QVariantList>

namespace zqb {

struct Column {
    QString caption;    // the alias windows address: "姓名"
    QString expression; // a program constant: "FName", "theMC"
    // Name sorts in pinyin order, Amount and Count as stored (numbers), Date as text.
    enum Kind { Text, Name, Date, Amount, Count } kind = Text;
    bool hidden = false;
    int width = 0;      // pixels; 0 leaves the grid's own width
};

// A value as the grid shows it: amounts as money ("1,234.50"), the rest as text.
QString shownText(const Column& column, const QVariant& value);

// One filter condition: a program-constant text with "?" for each value.
struct Condition {
    QString sql;          // "IDate BETWEEN ? AND ?", "instr(Remark, ?) > 0"
    QVariantList values;
};
// Date range, both ends included (texts compare as dates).
Condition rangeCondition(const QString& expression, const QString& from, const QString& to);
Condition equalCondition(const QString& expression, const QVariant& value);
// The text anywhere in the column; % and _ are text, not wildcards.
Condition containsCondition(const QString& expression, const QString& text);

struct ListQuery {
    QString from;                             // table or join, a program constant
    QString bookColumn = QStringLiteral("BName");
    QList<Column> columns;
    QString where;                            // extra condition, a program constant with "?" values
    QVariantList whereValues;
    QString order;                            // "ORDER BY" text without the words; empty: none
    // Set when the order is one name column in pinyin order, then the row
    // ID: that column, so a page is read from the few names it covers.
    QString nameOrder;
    bool nameDescending = false;
    // The book's rows are read by going through the table rather than by its
    // book index (for a book that holds most of the table and an order no
    // index serves).
    bool scanTable = false;

    QString selectSql() const;
    QVariantList values(const QString& book) const;
    int columnOf(const QString& caption) const; // -1 when absent
    // The same list in the order of one column; the row ID breaks ties so the
    // order is the same at every run.
    ListQuery sortedBy(int column, bool ascending) const;
    // The order "expression COLLATE PINYIN, id" (each DESC when not
    // ascending) with nameOrder set.
    void orderByName(const QString& expression, bool ascending, const QString& id = QStringLiteral("ID"));
    // The same list with the conditions ANDed to its own.
    ListQuery filtered(const QList<Condition>& conditions) const;
};

// The conditions joined with AND ("" for none) and their values in order.
QString joinedSql(const QList<Condition>& conditions);
QVariantList joinedValues(const QList<Condition>& conditions);

// The pick-list order of the book (thePX) on a list with a use count:
// 1 count ascending, 2 name ascending, 3 count descending, 4 name
// descending; anything else (5, "不排序") the database's own order.
QString pickOrder(const QString& thePX, const QString& nameColumn);

} // namespace zqb
