#pragma once
// "收支统计表": income and expenses of the book grouped side by side by
// category, account, member, day, month or year, with counts, sums and the
// four-section export (income, expense, balance, accounts).
#include "reports/Statistics.h"
#include "store/ui/WindowContext.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;

namespace zqb {

class FilterGroup;

// "统计条件" with the dates (ticked), "账户名称" and "家庭成员", its two
// lookup lists read afresh.
FilterGroup* statFilterGroup(const WindowContext& context, const QString& dateCaption, QWidget* parent);
// The statistics windows' lists: read-only whole rows, name, count and sum
// per group, the sum right-aligned as money.
QTableView* statGrid(const QString& objectName, QWidget* parent);
void showStatGroups(QTableView* grid, const QStringList& captions, const QList<StatGroup>& groups,
                    int firstWidth);
// The buttons of the statistics windows: "统计", "Excel" (off until a run), "退出".
struct StatButtons {
    QPushButton* run;
    QPushButton* excel;
    QPushButton* exit;
};
StatButtons statButtons(QWidget* parent);
// A list under its caption, the window's left or right half.
QGroupBox* statPanel(const QString& caption, const QString& objectName, QTableView* grid, QWidget* parent);
// The window: the filters with the buttons in a column beside them, then the
// two halves side by side (the right one inside "Panel3").
void layOutStatWindow(QWidget* window, QWidget* filters, const StatButtons& buttons, QWidget* left, QWidget* right);
// The ticked rows of the group as the operations take them.
StatFilter statFilter(const FilterGroup& filters, const QString& dateCaption);

class StatisticsWindow : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsWindow(const WindowContext& context, QWidget* parent = nullptr);

    FilterGroup& filters() const { return *m_filters; }
    // What the last "统计" found; the export is made from it.
    const std::optional<IncomeExpenseRun>& lastRun() const { return m_run; }

    void ButStatClick();
    void ButExcelClick();

private:
    StatGrouping grouping() const;
    StatOrder order() const;

    WindowContext m_context;
    FilterGroup* m_filters;
    QComboBox* m_grouping;
    QCheckBox* m_ordered;
    QComboBox* m_order;
    StatButtons m_buttons;
    QTableView* m_incomeGrid;
    QTableView* m_expenseGrid;
    QLabel* m_incomeCount;
    QLabel* m_incomeSum;
    QLabel* m_expenseCount;
    QLabel* m_expenseSum;
    std::optional<IncomeExpenseRun> m_run;
};

} // namespace zqb
