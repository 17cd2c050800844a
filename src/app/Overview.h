#pragma once
// The overview of the current book: balances by account type, credits,
// investments, debts, credit cards, their totals, and the income and expense
// line of the status bar.
#include "store/Formats.h"

#include <QString>

namespace zqb {

struct OverviewFigures {
    // Left block "资金".
    double cash = 0, bank = 0, electronic = 0, other = 0, investment = 0, credit = 0;
    double fundTotal = 0, net = 0;
    // Right block "负债": debts are shown negative.
    double debt = 0, creditCard = 0, liabilityTotal = 0;
    // Status line.
    double income = 0, expense = 0, balance = 0, percentage = 0;
};

// Sum of AMoney of the book's accounts of the given type, as text; "0" for none.
QString myRetSum(const QString& book, const QString& type);
// Sum of column over the book's rows of table, as text; "0" for none. Table
// and column must be the program's own names.
QString myRetQt(const QString& book, const QString& column, const QString& table);

// Every figure of the book; all 0 for an empty book name.
OverviewFigures mySum(const QString& book);

// Expense as a share of income: expense ÷ income × 100 when both are non-zero
// and income is greater, 100 when they are equal, else 0.
double expenseShare(double income, double expense);

// "收入：… 支出：… 结余：… 支出占收入：…%".
QString statusLine(const OverviewFigures& figures);

} // namespace zqb
