#pragma once
// The two windows over the unexecuted plans of one kind: the "查询条件" group
// (the date range, the kind, the name of the kind's list, account, member,
// remark), the list with "笔数：" and "合计金额：". The plan list adds the
// export and the deletes, the execution window "执行" with its progress bar.
#include "plans/Plans.h"
#include "store/ui/WindowContext.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;

namespace zqb {

class BookGrid;
class FilterGroup;

class PlanListWindow : public QWidget {
    Q_OBJECT
public:
    BookGrid* grid() const { return m_grid; }
    FilterGroup& filters() const { return *m_filters; }
    FilterGroup& moreFilters() const { return *m_more; }
    // The kind word of the checked radio button.
    QString kind() const;
    void setKind(const QString& word); // as a click on its radio button
    // The name column's caption and the name filter's: "收入类别", "债务人".
    QString nameCaption() const;
    // "笔数：3" and "合计金额：1030.5".
    QStringList statusTexts() const;
    // "查询": the filter remembered and the list loaded.
    void runQuery();

protected:
    enum class Mode { List, Execute };
    PlanListWindow(const WindowContext& context, Mode mode, QWidget* parent = nullptr);
    void closeEvent(QCloseEvent* event) override;

private:
    void kindChanged();
    void reload();
    void ButExcelClick();
    void ButExecuteClick();
    void deleteSelected();
    void deleteAll();

    WindowContext m_context;
    Mode m_mode;
    QButtonGroup* m_kinds;
    FilterGroup* m_filters;
    FilterGroup* m_more;
    BookGrid* m_grid;
    QLabel* m_count;
    QLabel* m_sum;
    QPushButton* m_query;
    QPushButton* m_action; // "Excel" or "执行"
    QPushButton* m_exit;
    QProgressBar* m_progress = nullptr;
    QMenu* m_menu = nullptr;
    QString m_shownKind;
    ListQuery m_listed;
    bool m_queried = false;
};

} // namespace zqb
