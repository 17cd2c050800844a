#pragma once
// The six import dialogs are one dialog over an ImportKind: the note with the
// kind's headings and "打开", the sheet's rows in a grid, and "导入", which
// books the whole sheet or, naming the faulty row, nothing.
#include "import/Import.h"
#include "store/ui/WindowContext.h"

#include <QDialog>

class QGroupBox;
class QPushButton;
class QTableView;

namespace zqb {

class SheetModel;

class ImportDialog : public QDialog {
    Q_OBJECT
public:
    ImportDialog(const WindowContext& context, const ImportKind& kind, QWidget* parent = nullptr);
    ~ImportDialog() override;

    // "打开" with that file, as if chosen in the file dialog.
    void openFile(const QString& path);
    void ButOpenClick();
    void ButImportClick();

private:
    WindowContext m_context;
    const ImportKind& m_kind;
    Sheet m_sheet;
    SheetModel* m_model;
    QGroupBox* m_dataGroup;
    QTableView* m_grid;
    QPushButton* m_import;
};

class IncomeImportDialog final : public ImportDialog {
public:
    explicit IncomeImportDialog(const WindowContext& c, QWidget* p = nullptr) : ImportDialog(c, incomeImport(), p) { }
};
class ExpenseImportDialog final : public ImportDialog {
public:
    explicit ExpenseImportDialog(const WindowContext& c, QWidget* p = nullptr) : ImportDialog(c, expenseImport(), p) { }
};
class TransferImportDialog final : public ImportDialog {
public:
    explicit TransferImportDialog(const WindowContext& c, QWidget* p = nullptr) : ImportDialog(c, transferImport(), p) { }
};
class DebtImportDialog final : public ImportDialog {
public:
    explicit DebtImportDialog(const WindowContext& c, QWidget* p = nullptr) : ImportDialog(c, debtImport(), p) { }
};
class CreditImportDialog final : public ImportDialog {
public:
    explicit CreditImportDialog(const WindowContext& c, QWidget* p = nullptr) : ImportDialog(c, creditImport(), p) { }
};
class InvestmentImportDialog final : public ImportDialog {
public:
    explicit InvestmentImportDialog(const WindowContext& c, QWidget* p = nullptr) : ImportDialog(c, investmentImport(), p) { }
};

} // namespace zqb
