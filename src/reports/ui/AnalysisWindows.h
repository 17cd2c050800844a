#pragma once
// "收入分析" and "支出分析": the records summed per day, month, year, member,
// category or account, listed and drawn as bar, line and pie charts over the
// one result set, and written to a plain sheet.
#include "reports/Analysis.h"
#include "store/ui/ReportWindow.h"

class QChart;
class QChartView;
class QComboBox;
class QStandardItemModel;
class QTabWidget;
class QTableView;

namespace zqb {

class IncomeAnalysisWindow : public ReportWindow {
    Q_OBJECT
public:
    explicit IncomeAnalysisWindow(const WindowContext& context, QWidget* parent = nullptr)
        : IncomeAnalysisWindow(context, incomeAnalysis(), parent)
    {
    }

    QComboBox* grouping() const { return m_grouping; }
    QTableView* grid() const { return m_grid; }
    QTabWidget* tabs() const { return m_tabs; }
    // The charts of "柱图", "折线图", "饼图".
    QChart* chart(int tab) const;
    const AnalysisResult& result() const { return m_result; }

    void ButTJClick();    // "统计"
    void ButExcelClick(); // "Excel"

    // Groups beyond which the axes show only every n-th label.
    static constexpr int kLabelledGroups = 24;
    // Slices of the pie at most; beyond, the smallest positive groups share
    // the last one, "其它". The names that do not fit on the pie still fit
    // in its legend at the main window's first size.
    static constexpr int kPieSlices = 12;

protected:
    IncomeAnalysisWindow(const WindowContext& context, const AnalysisKind& kind, QWidget* parent);

private:
    void showResult();
    void drawCharts();
    // Sizes the pie to its tab and names each slice on the pie or, where
    // its label would cover another, in the legend.
    void layoutPie();

    const AnalysisKind& m_kind;
    QComboBox* m_grouping;
    QTableView* m_grid;
    QStandardItemModel* m_model;
    QTabWidget* m_tabs;
    QList<QChartView*> m_views;
    QLabel* m_count;
    QLabel* m_sum;
    AnalysisResult m_result;
};

// The expense analysis: the income one over OutTable.
class ExpenseAnalysisWindow final : public IncomeAnalysisWindow {
    Q_OBJECT
public:
    explicit ExpenseAnalysisWindow(const WindowContext& context, QWidget* parent = nullptr)
        : IncomeAnalysisWindow(context, expenseAnalysis(), parent)
    {
    }
};

} // namespace zqb
