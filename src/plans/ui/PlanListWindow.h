#pragma once
// The two windows over the unexecuted plans of one kind: the "查询条件" group
// (the date range, the kind, the name of the kind's list, account, member,
// remark), the list with "笔数：" and "合计金额：". The plan list adds the
// export and the deletes, the execution window "执行" with its progress bar.
#include "plans/Plans.h"
#include "store/ui/ReportWindow.h"

class QButtonGroup;
class QProgressBar;

namespace zqb {

class BookGrid;

class PlanListWindow : public ReportWindow {
    Q_OBJECT
public:
    BookGrid* grid() const { return m_grid; }
    FilterGroup& moreFilters() const { return *m_more; }
    // The kind word of the checked radio button.
    QString kind() const;
    void setKind(const QString& word); // as a click on its radio button
    // The name column's caption and the name filter's: "收入类别", "债务人".
    QString nameCaption() const;
    // "查询": the filter remembered and the list loaded.
    void runQuery();

protected:
    enum class Mode { List, Execute };
    PlanListWindow(const WindowContext& context, Mode mode, const QString& objectName, const QString& caption,
                   QWidget* parent);

private:
    void kindChanged();
    void reload();
    void ButExcelClick();
    void ButExecuteClick();
    void deleteSelected();
    void deleteAll();

    QButtonGroup* m_kinds;
    FilterGroup* m_filters;
    FilterGroup* m_more;
    BookGrid* m_grid;
    QLabel* m_count;
    QLabel* m_sum;
    QProgressBar* m_progress = nullptr;
    QString m_shownKind;
    ListQuery m_listed;
    bool m_queried = false;
};

} // namespace zqb
