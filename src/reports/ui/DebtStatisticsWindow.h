#pragma once
// "债务债权统计表": the outstanding debts per creditor and the outstanding
// credits per debtor, side by side, and their export.
#include "reports/Statistics.h"
#include "reports/ui/StatisticsWindow.h"

#include <optional>

class QTableView;

namespace zqb {

class DebtStatisticsWindow : public StatisticsBase {
    Q_OBJECT
public:
    explicit DebtStatisticsWindow(const WindowContext& context, QWidget* parent = nullptr);

    const std::optional<DebtCreditRun>& lastRun() const { return m_run; }

    void ButStatClick() override;
    void ButExcelClick() override;

private:
    QTableView* m_debtGrid;
    QTableView* m_creditGrid;
    std::optional<DebtCreditRun> m_run;
};

} // namespace zqb
