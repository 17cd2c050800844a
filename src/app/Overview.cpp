/*
 * Computes every figure of one book's overview from SQL sums and words the status line. mySum
 * drives the work: it fetches each sum through myRetSum or myRetQt as text with two decimals,
 * turns that text back into a number, and derives totals, balance and share from those numbers.
 * statusLine queries nothing and only formats figures it is handed. No figure is kept between
 * calls, so a fresh overview needs another mySum.
 */
#include "app/Overview.h"

#include "store/Database.h"
#include "store/DataModule.h"

#include <cmath>

namespace zqb {
namespace {

double cents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

QString sumText(const QVariant& value)
{
    // SQL's SUM over no rows is NULL, so a book without matching rows lands here.
    if (!value.isValid() || value.isNull() || value.toString().isEmpty())
        return QStringLiteral("0");
    return QString::number(value.toDouble(), 'f', 2);
}

double number(const QString& text)
{
    return text.toDouble();
}

} // namespace

QString myRetSum(const QString& book, const QString& type)
{
    return sumText(Database::scalar(
        QStringLiteral("SELECT ROUND(SUM(AMoney), 2) FROM SAccount WHERE BName = ? AND theType = ?"), { book, type }));
}

QString myRetQt(const QString& book, const QString& column, const QString& table)
{
    // Table and column names cannot be bound as parameters, so they go through checkedName into
    // the SQL text; the book name is bound.
    return sumText(Database::scalar(
        QStringLiteral("SELECT ROUND(SUM(%1), 2) FROM %2 WHERE BName = ?").arg(checkedName(column), checkedName(table)),
        { book }));
}

OverviewFigures mySum(const QString& book)
{
    OverviewFigures f;
    if (book.isEmpty()) {
        // Zero income equals zero expense, so the share here is 100 while the other figures stay
        // 0.
        f.percentage = expenseShare(0, 0);
        return f;
    }
    f.cash = number(myRetSum(book, QStringLiteral("现金")));
    f.bank = number(myRetSum(book, QStringLiteral("银行卡")));
    f.electronic = number(myRetSum(book, QStringLiteral("电子账户")));
    f.other = number(myRetSum(book, QStringLiteral("其它")));
    f.creditCard = number(myRetSum(book, QStringLiteral("信用卡")));
    f.credit = number(myRetQt(book, QStringLiteral("DMoney"), QStringLiteral("Debt")));
    f.debt = -number(myRetQt(book, QStringLiteral("BMoney"), QStringLiteral("Borrow")));
    f.investment = number(myRetQt(book, QStringLiteral("TMoney"), QStringLiteral("TTable")));

    f.fundTotal = cents(f.cash + f.bank + f.credit + f.investment + f.electronic + f.other);
    f.liabilityTotal = cents(f.debt + f.creditCard);
    // Debt is already negative, so the totals are added: funds 1000, debt -300 and cards -50 give
    // liabilities -350 and net 650.
    f.net = cents(f.fundTotal + f.liabilityTotal);

    f.income = number(myRetQt(book, QStringLiteral("IMoney"), QStringLiteral("InTable")));
    f.expense = number(myRetQt(book, QStringLiteral("OMoney"), QStringLiteral("OutTable")));
    f.balance = cents(f.income - f.expense);
    f.percentage = expenseShare(f.income, f.expense);
    return f;
}

double expenseShare(double income, double expense)
{
    // The sums are whole cents, so comparing them exactly is safe.
    if (income != 0 && expense != 0 && income > expense)
        return expense / income * 100.0;
    // Income 200 with expense 50 has returned 25 above. Equal sums, 0 and 0 included, give 100;
    // 100 against 150, or 100 against 0, falls through to 0.
    if (income == expense)
        return 100.0;
    return 0.0;
}

QString statusLine(const OverviewFigures& f)
{
    return QStringLiteral("收入：") + moneyText(f.income) + QStringLiteral(" 支出：") + moneyText(f.expense)
        + QStringLiteral(" 结余：") + moneyText(f.balance) + QStringLiteral(" 支出占收入：") + moneyText(f.percentage)
        + QStringLiteral("%");
}

} // namespace zqb
