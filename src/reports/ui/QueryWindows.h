#pragma once
// The ten query windows of the query menu, each its description on the one
// query mechanism.
#include "reports/Queries.h"
#include "store/ui/QueryWindow.h"

namespace zqb {

// 收入查询
class IncomeQueryWindow final : public QueryWindow {
public:
    explicit IncomeQueryWindow(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::incomeQuery(), parent) { }
};

// 支出查询
class ExpenseQueryWindow final : public QueryWindow {
public:
    explicit ExpenseQueryWindow(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::expenseQuery(), parent) { }
};

// 转帐查询
class TransferQueryWindow final : public QueryWindow {
public:
    explicit TransferQueryWindow(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::transferQuery(), parent) { }
};

// 债务查询, with the repayments of the clicked debt
class DebtQueryWindow final : public QueryWindow {
public:
    explicit DebtQueryWindow(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::debtQuery(), parent) { }
};

// 债权查询, with the collections of the clicked credit
class CreditQueryWindow final : public QueryWindow {
public:
    explicit CreditQueryWindow(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::creditQuery(), parent) { }
};

// 投资查询, with the returns of the clicked investment
class InvestmentQueryWindow final : public QueryWindow {
public:
    explicit InvestmentQueryWindow(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::investmentQuery(), parent) { }
};

// 还债记录查询
class DebtRepayQueryWindow final : public QueryWindow {
public:
    explicit DebtRepayQueryWindow(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::repaymentQuery(), parent) { }
};

// 收债记录查询
class CreditRepayQueryWindow final : public QueryWindow {
public:
    explicit CreditRepayQueryWindow(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::collectionQuery(), parent) { }
};

// 收益记录查询
class ReturnQueryWindow final : public QueryWindow {
public:
    explicit ReturnQueryWindow(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::returnQuery(), parent) { }
};

// 账户查询; the overview panel opens it on one account type.
class AccountQueryWindow final : public QueryWindow {
public:
    explicit AccountQueryWindow(const WindowContext& context, QWidget* parent = nullptr);
    // The type set and ticked, the list run; "Excel" stays off until 查询.
    void showType(const QString& type);
};

} // namespace zqb
