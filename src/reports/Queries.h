#pragma once
// The ten record queries as data: income, expenses, transfers, debts,
// credits, investments, the repayments, collections and returns joined to
// their record, and the enabled accounts. Their windows show them on the
// one query mechanism (store/QuerySpec.h, store/ui/QueryWindow.h).
#include "store/QuerySpec.h"

namespace zqb::reports {

const QuerySpec& incomeQuery();        // IncomeQueryWindow, InTable
const QuerySpec& expenseQuery();       // ExpenseQueryWindow, OutTable
const QuerySpec& transferQuery();      // TransferQueryWindow, ChangeT
const QuerySpec& debtQuery();          // DebtQueryWindow, Borrow with BorrowR
const QuerySpec& creditQuery();        // CreditQueryWindow, Debt with DebtR
const QuerySpec& investmentQuery();    // InvestmentQueryWindow, TTable with TTableR
const QuerySpec& repaymentQuery();     // DebtRepayQueryWindow, BorrowR joined to Borrow
const QuerySpec& collectionQuery();    // CreditRepayQueryWindow, DebtR joined to Debt
const QuerySpec& returnQuery();        // ReturnQueryWindow, TTableR joined to TTable
const QuerySpec& accountQuery();       // AccountQueryWindow, enabled accounts of SAccount

// The ten in the order of the query menu's windows above.
QList<const QuerySpec*> allQueries();

// The account query's type filter and its choices.
inline const QString kAccountTypeFilter = QStringLiteral("账户分类");

} // namespace zqb::reports
