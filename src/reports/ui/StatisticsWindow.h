#pragma once
// "收支统计表": income and expenses of the book grouped side by side by
// category, account, member, day, month or year, with counts, sums and the
// four-section export (income, expense, balance, accounts).
#include "reports/Statistics.h"
#include "store/ui/ReportWindow.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QTableView;

namespace zqb {

// What the statistics windows share: "统计条件" with the dates (ticked),
// "账户名称" and "家庭成员", "统计", "Excel" (off until a run) and "退出", and
// two lists side by side (the right one inside "Panel3").
class StatisticsBase : public ReportWindow {
    Q_OBJECT
public:
    virtual void ButStatClick() = 0;
    virtual void ButExcelClick() = 0;

protected:
    StatisticsBase(const WindowContext& context, const QString& objectName, const QString& caption,
                   const QString& dateCaption, QWidget* parent);

    // "统计", "Excel", "退出".
    void addStatButtons();
    // Read-only whole rows: name, count and sum per group, the sum
    // right-aligned as money.
    QTableView* statGrid(const QString& objectName);
    static void showStatGroups(QTableView* grid, const QStringList& captions, const QList<StatGroup>& groups);
    // A list under its caption, the window's left or right half.
    QGroupBox* statPanel(const QString& caption, const QString& objectName, QTableView* grid);
    // The filters with the buttons in a column beside them, then the halves.
    void layOut(QWidget* left, QWidget* right);
    // The ticked rows of the group as the operations take them.
    StatFilter statFilter() const;

private:
    QString m_dateCaption;
};

class StatisticsWindow : public StatisticsBase {
    Q_OBJECT
public:
    explicit StatisticsWindow(const WindowContext& context, QWidget* parent = nullptr);

    // What the last "统计" found; the export is made from it.
    const std::optional<IncomeExpenseRun>& lastRun() const { return m_run; }

    void ButStatClick() override;
    void ButExcelClick() override;

private:
    StatGrouping grouping() const;
    StatOrder order() const;

    QComboBox* m_grouping;
    QCheckBox* m_ordered;
    QComboBox* m_order;
    QTableView* m_incomeGrid;
    QTableView* m_expenseGrid;
    QLabel* m_incomeCount;
    QLabel* m_incomeSum;
    QLabel* m_expenseCount;
    QLabel* m_expenseSum;
    std::optional<IncomeExpenseRun> m_run;
};

} // namespace zqb
