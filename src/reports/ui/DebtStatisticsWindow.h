#pragma once
// "债务债权统计表": the outstanding debts per creditor and the outstanding
// credits per debtor, side by side, and their export.
#include "reports/Statistics.h"
#include "reports/ui/StatisticsWindow.h"
#include "store/ui/WindowContext.h"

#include <QWidget>

#include <optional>

class QTableView;

namespace zqb {

class FilterGroup;

class DebtStatisticsWindow : public QWidget {
    Q_OBJECT
public:
    explicit DebtStatisticsWindow(const WindowContext& context, QWidget* parent = nullptr);

    FilterGroup& filters() const { return *m_filters; }
    const std::optional<DebtCreditRun>& lastRun() const { return m_run; }

    void ButStatClick();
    void ButExcelClick();

private:
    WindowContext m_context;
    FilterGroup* m_filters;
    StatButtons m_buttons;
    QTableView* m_debtGrid;
    QTableView* m_creditGrid;
    std::optional<DebtCreditRun> m_run;
};

} // namespace zqb
