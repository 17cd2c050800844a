#pragma once
// The frame of every query, statistics and report window: the filter group
// with the side buttons beside it (查询 or 统计, Excel, 打印, 退出), the list,
// the status labels under it, the list's menu, totals that follow the rows,
// and the export and print a run enables. A window adds its own rows and
// lays the parts out; QueryWindow is the one over a QuerySpec.
#include "store/ExcelReport.h"
#include "store/FilterSpec.h"
#include "store/PrintLayout.h"
#include "store/ui/WindowContext.h"

#include <QAction>
#include <QList>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <type_traits>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QMenu;
class QStandardItemModel;
class QTableView;

namespace zqb {

class BookGrid;
class FilterGroup;

class ReportWindow : public QWidget {
    Q_OBJECT
public:
    FilterGroup& filters() const { return *m_filters; }
    // Every status label's text as shown, in the order they were added.
    QStringList statusTexts() const;
    QMenu* menu() const { return m_menu; } // nullptr without a menu

protected:
    ReportWindow(const WindowContext& context, const QString& objectName, const QString& caption, QWidget* parent);

    // The window's filter group, "GroupBox1" unless renamed.
    FilterGroup* makeFilters(const QList<FilterSpec>& specs, const QString& title = QStringLiteral("查询条件"));

    // A side button, in the order of the column. One that waits for a run
    // stays off until enableAfterRun().
    QPushButton* addButton(const QString& text, const char* name, bool waitsForRun = false);
    template <class Slot> QPushButton* addButton(const QString& text, const char* name, bool waitsForRun, Slot slot)
    {
        QPushButton* button = addButton(text, name, waitsForRun);
        connectHere(button, &QPushButton::clicked, slot);
        return button;
    }
    // "退出": closes the window.
    QPushButton* addExitButton();
    const QList<QPushButton*>& buttons() const { return m_buttons; }
    // The buttons that wait for a run switched on.
    void enableAfterRun();
    // The side buttons `columns` to a row from `firstRow` on, the rest of
    // the column stretching below them.
    QGridLayout* buttonGrid(int columns, QGridLayout* side = nullptr, int firstRow = 0) const;
    // The filter group taking the width the side column leaves.
    QHBoxLayout* topRow(QLayout* side) const;

    // The record list "DBGrid1", named for the window.
    BookGrid* makeBookGrid();
    // A read-only list of whole rows over its own item model.
    QTableView* makeTable(const QString& objectName, const QString& accessibleName);
    static QStandardItemModel* tableModel(const QTableView* table);
    // The list without row numbers; its corner button named "GridCorner".
    static void hideRowNumbers(QTableView* table);

    // A status label; statusTexts() lists it.
    QLabel* addStatus(const QString& objectName, const QString& text = {}, QWidget* parent = nullptr);
    // The labels in a line with `spacing` between them, then a stretch.
    static QHBoxLayout* statusLine(const QList<QLabel*>& labels, int spacing);

    // An item of the list's menu "PopupMenu1", shown on a right click on
    // `grid` while the menu is on.
    template <class Slot> QAction* addMenuItem(QTableView* grid, const QString& text, const char* objectName, Slot slot)
    {
        QAction* action = menuItem(grid, text, objectName);
        connectHere(action, &QAction::triggered, slot);
        return action;
    }
    void addMenuSeparator();
    // The menu's items on or off; off, a right click shows nothing.
    void enableMenu(bool on);

    // The totals of a listing once its rows are on screen (over every row
    // of a large book the sums take longer than the first page); a newer
    // listing makes them moot and they are skipped.
    void totalsAfterRows(std::function<void()> totals);

    // The export as every "Excel" button writes it; the list's last row is
    // then current, as the export walked to it (without a list, nothing).
    void exportSheet(ExcelReport report, QTableView* walked = nullptr);
    // The printed report in the preview.
    void preview(const PrintDocument& document) const;

    WindowContext m_context;

private:
    // A slot of the window's own class, or any callable.
    template <class Sender, class Signal, class Slot> void connectHere(Sender* sender, Signal signal, Slot slot)
    {
        if constexpr (std::is_member_function_pointer_v<Slot>)
            connect(sender, signal, static_cast<typename QtPrivate::FunctionPointer<Slot>::Object*>(this), slot);
        else
            connect(sender, signal, this, slot);
    }
    QAction* menuItem(QTableView* grid, const QString& text, const char* objectName);

    FilterGroup* m_filters = nullptr;
    QList<QPushButton*> m_buttons;
    QList<QPushButton*> m_outputs;
    QList<QLabel*> m_status;
    QMenu* m_menu = nullptr;
    bool m_menuOn = true;
    int m_totalsRun = 0; // the listing whose totals are due
};

} // namespace zqb
