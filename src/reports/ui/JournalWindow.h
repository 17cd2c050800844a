#pragma once
// The money-flow journal: filter, sort, count and sum its lines, export and
// print them, and from the list's menu delete lines, correct one, and
// recompute the balance column as a running balance.
#include "store/ListQuery.h"
#include "store/ui/ReportWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace zqb {

class BookGrid;

class JournalWindow : public ReportWindow {
    Q_OBJECT
public:
    // Empty, as from the menu.
    explicit JournalWindow(const WindowContext& context, QWidget* parent = nullptr);
    // Filled with the lines of one member or one account (the member and
    // account windows); the menu waits for the first "查询".
    JournalWindow(const WindowContext& context, const JournalFilter& filter, QWidget* parent = nullptr);

    BookGrid* grid() const { return m_grid; }
    FilterGroup* filters() const { return &ReportWindow::filters(); } // by pointer, as its callers hold it
    // The conditions of the last "查询" (or of the filtered opening).
    const QList<Condition>& kept() const { return m_kept; }
    // "记录：3 收入合计：100.00 支出合计：30.00"
    QString totalsText() const;

private:
    void ButQueryClick();
    void ButExcelClick();
    void ButPrintClick();
    void DeleteClick();
    void DeleteAllClick();
    void EditClick();
    void RecomputeClick();
    // Lists the kept lines in the sort choice's order; the totals follow
    // once the rows are on screen.
    void Ref();
    void showTotals(const ListQuery& listed);
    // Blank values while the totals are due.
    void setTotalTexts(const QString& count, const QString& in, const QString& out);
    QString sortCaption() const;

    QCheckBox* m_sortCheck;
    QComboBox* m_sort;
    BookGrid* m_grid;
    QLabel* m_count;
    QLabel* m_in;
    QLabel* m_out;
    QList<Condition> m_kept;
};

} // namespace zqb
