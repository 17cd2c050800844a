#pragma once
// The ten query windows of the query menu, each its description on the one
// query mechanism.
#include "reports/Queries.h"
#include "store/ui/QueryWindow.h"

namespace zqb {

// 收入查询
class TfrmP_In final : public QueryWindow {
public:
    explicit TfrmP_In(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::incomeQuery(), parent) { }
};

// 支出查询
class TfrmP_Out final : public QueryWindow {
public:
    explicit TfrmP_Out(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::expenseQuery(), parent) { }
};

// 转帐查询
class TfrmP_A final : public QueryWindow {
public:
    explicit TfrmP_A(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::transferQuery(), parent) { }
};

// 债务查询, with the repayments of the clicked debt
class TfrmP_B final : public QueryWindow {
public:
    explicit TfrmP_B(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::debtQuery(), parent) { }
};

// 债权查询, with the collections of the clicked credit
class TfrmP_D final : public QueryWindow {
public:
    explicit TfrmP_D(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::creditQuery(), parent) { }
};

// 投资查询, with the returns of the clicked investment
class TfrmTZ_Qu final : public QueryWindow {
public:
    explicit TfrmTZ_Qu(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::investmentQuery(), parent) { }
};

// 还债记录查询
class TfrmBR_Q final : public QueryWindow {
public:
    explicit TfrmBR_Q(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::repaymentQuery(), parent) { }
};

// 收债记录查询
class TfrmDR_Q final : public QueryWindow {
public:
    explicit TfrmDR_Q(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::collectionQuery(), parent) { }
};

// 收益记录查询
class TfrmTR_Q final : public QueryWindow {
public:
    explicit TfrmTR_Q(const WindowContext& context, QWidget* parent = nullptr)
        : QueryWindow(context, reports::returnQuery(), parent) { }
};

// 账户查询; the overview panel opens it on one account type.
class TfrmA_Q final : public QueryWindow {
public:
    explicit TfrmA_Q(const WindowContext& context, QWidget* parent = nullptr);
    // The type set and ticked, the list run; "Excel" stays off until 查询.
    void showType(const QString& type);
};

} // namespace zqb
