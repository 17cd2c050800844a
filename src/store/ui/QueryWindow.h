#pragma once
// The query window: the "查询条件" group, the sort boxes, 查询 / Excel / 打印 /
// 退出, the list with its count and sums, and for some a detail list of the
// clicked record. Everything a window differs in is its QuerySpec.
#include "store/QuerySpec.h"
#include "store/ui/ReportWindow.h"

#include <QList>

class QComboBox;
class QLabel;
class QPushButton;

namespace zqb {

class BookGrid;

class QueryWindow : public ReportWindow {
    Q_OBJECT
public:
    QueryWindow(const WindowContext& context, QuerySpec spec, QWidget* parent = nullptr);

    const QuerySpec& spec() const { return m_spec; }
    BookGrid* grid() const { return m_grid; }
    BookGrid* detailGrid() const { return m_detail; } // nullptr without a detail list

    // "查询". The overview panel runs it without enabling the export: "Excel"
    // waits for the user's own 查询.
    void run(bool enableOutputs = true);
    // Whether a 查询 has run (the list and its menu are then available).
    bool hasRun() const { return m_ran; }
    // The conditions of the last run: what printing repeats.
    const QList<Condition>& kept() const { return m_kept; }
    // The sort boxes' current choice; empty without sort boxes.
    QString sortCaption() const;
    bool descending() const;

    // The export as it would be written (title, rows, totals).
    virtual ExcelReport excelReport();
    // The same with its records read from the list's statement as they are
    // written, none of them held: what "Excel" writes unless a window says
    // otherwise.
    ExcelReport streamedExcelReport();
    ~QueryWindow() override = default;

signals:
    void ran(); // after every successful 查询

protected:
    void ButQueryClick();
    void ButExcelClick();
    void ButPrintClick();
    void showDetail();
    // False for a window whose export changes the listed texts.
    virtual bool streamsExport() const { return true; }

    QuerySpec m_spec;

private:
    ExcelReport excelLayout() const; // title, columns, page setup: no rows yet

    QList<Condition> m_kept;
    qint64 m_listed = 0; // the last run's record count
    bool m_ran = false;
    QComboBox* m_sort = nullptr;
    QComboBox* m_direction = nullptr;
    BookGrid* m_grid;
    BookGrid* m_detail = nullptr;
    QLabel* m_count;
    QList<QLabel*> m_sums;
};

} // namespace zqb
