#pragma once
// "收支月报表" and "收支年报表": for every month (year) of the range the income
// and expense sums and counts, the balance and the expense share, kept in
// SZTable and listed from it, with totals, export and print.
#include "reports/Reports.h"
#include "store/PrintLayout.h"
#include "store/ui/ReportWindow.h"

class QProgressBar;
class QStandardItemModel;
class QTableView;

namespace zqb {

class MonthlyReportWindow : public ReportWindow {
    Q_OBJECT
public:
    explicit MonthlyReportWindow(const WindowContext& context, QWidget* parent = nullptr)
        : MonthlyReportWindow(context, PeriodKind::Month, QStringLiteral("TfrmSZ_M"), QStringLiteral("收支月报表"), parent)
    {
    }

    QTableView* grid() const { return m_grid; }

    void ButTJClick();    // "统计"
    void ButExcelClick(); // "Excel"
    void ButPrintClick(); // "打印"
    // What "打印" hands to the preview: every row of SZTable.
    PrintDocument printDocument() const;

protected:
    MonthlyReportWindow(const WindowContext& context, PeriodKind kind, const QString& objectName,
                        const QString& caption, QWidget* parent);

private:
    bool monthly() const { return m_kind == PeriodKind::Month; }
    QList<Condition> conditions() const;
    void showTable(); // the list and the totals from SZTable
    void showRows();

    PeriodKind m_kind;
    QProgressBar* m_progress;
    QTableView* m_grid;
    QStandardItemModel* m_model;
    QList<QLabel*> m_status; // 数量, 收入合计, 收入笔数, 支出合计, 支出笔数, 结余合计
    QList<qint64> m_ids;
    QList<SZRow> m_rows;
};

// The yearly report: the monthly one per year.
class YearlyReportWindow final : public MonthlyReportWindow {
    Q_OBJECT
public:
    explicit YearlyReportWindow(const WindowContext& context, QWidget* parent = nullptr)
        : MonthlyReportWindow(context, PeriodKind::Year, QStringLiteral("TfrmSZ_Y"), QStringLiteral("收支年报表"), parent)
    {
    }
};

} // namespace zqb
