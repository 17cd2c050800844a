#pragma once
// The ten record queries as data: income, expenses, transfers, debts,
// credits, investments, the repayments, collections and returns joined to
// their record, and the enabled accounts. Their windows show them on the
// one query mechanism (store/QuerySpec.h, store/ui/QueryWindow.h).
#include "store/QuerySpec.h"

namespace zqb::reports {

const QuerySpec& incomeQuery();        // TfrmP_In, InTable
const QuerySpec& expenseQuery();       // TfrmP_Out, OutTable
const QuerySpec& transferQuery();      // TfrmP_A, ChangeT
const QuerySpec& debtQuery();          // TfrmP_B, Borrow with BorrowR
const QuerySpec& creditQuery();        // TfrmP_D, Debt with DebtR
const QuerySpec& investmentQuery();    // TfrmTZ_Qu, TTable with TTableR
const QuerySpec& repaymentQuery();     // TfrmBR_Q, BorrowR joined to Borrow
const QuerySpec& collectionQuery();    // TfrmDR_Q, DebtR joined to Debt
const QuerySpec& returnQuery();        // TfrmTR_Q, TTableR joined to TTable
const QuerySpec& accountQuery();       // TfrmA_Q, enabled accounts of SAccount

// The ten in the order of the query menu's windows above.
QList<const QuerySpec*> allQueries();

// The account query's type filter and its choices.
inline const QString kAccountTypeFilter = QStringLiteral("账户分类");

} // namespace zqb::reports
