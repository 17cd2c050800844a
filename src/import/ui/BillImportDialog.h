#pragma once
// "账单导入": a WeChat Pay, Alipay or bank bill previewed row by row as the
// records it will become, then booked in one step. The columns of a bank's
// own layout are asked once (BillMapDialog) and remembered; the category
// rules are edited in BillRuleDialog and learnt from the grid.
#include "import/Bill.h"
#include "store/ui/WindowContext.h"

#include <QDialog>
#include <QHash>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace zqb {

class BillRowModel;
class LookupCombo;

class BillImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit BillImportDialog(const WindowContext& context, QWidget* parent = nullptr);
    ~BillImportDialog() override;

    // "打开" with that file, as if chosen in the file dialog.
    void openFile(const QString& path);
    void ButOpenClick();
    void ButRuleClick();
    void ButImportClick();

    const QList<BillRow>& rows() const { return m_rows; }
    QTableView* grid() const { return m_grid; }
    QString summaryText() const;
    // The grid's category of a row changed by the user: offers to remember it.
    void categoryEdited(int row, const QString& category);
    // "记账" / "不记账" on the grid's current row.
    void setRowBooked(int row, bool booked);

private:
    void refresh();
    std::optional<BillLayout> layoutOf(const BillTable& table);

    WindowContext m_context;
    BillTable m_table;
    std::optional<BillLayout> m_layout;
    QList<BillEntry> m_entries;
    QList<BillRow> m_rows;
    // What the user changed on a row, by its key, kept over a refresh.
    QHash<QString, BillStatus> m_statusByKey;
    QHash<QString, QString> m_categoryByKey;

    QLabel* m_fileLabel;
    LookupCombo* m_account;
    LookupCombo* m_member;
    LookupCombo* m_transfer;
    BillRowModel* m_model;
    QTableView* m_grid;
    QLabel* m_summary;
    QPushButton* m_import;
};

// The columns of a statement layout the program does not know.
class BillMapDialog : public QDialog {
    Q_OBJECT
public:
    BillMapDialog(const WindowContext& context, const BillLayout& guess, QWidget* parent = nullptr);
    BillColumns columns() const;
    void ButOkClick();

private:
    WindowContext m_context;
    QList<std::pair<int BillColumns::*, QComboBox*>> m_boxes;
};

// The book's category and account rules of the bill import.
class BillRuleDialog : public QDialog {
    Q_OBJECT
public:
    BillRuleDialog(const WindowContext& context, QWidget* parent = nullptr);
    void ButAddClick();
    void ButDeleteClick();

private:
    void reload();
    void kindChanged();

    WindowContext m_context;
    QList<BillRule> m_rules;
    QTableWidget* m_table;
    QComboBox* m_kind;
    QLineEdit* m_text;
    QComboBox* m_value;
};

} // namespace zqb
