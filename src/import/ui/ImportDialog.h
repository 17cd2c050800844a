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

class TfrmD_In final : public ImportDialog {
public:
    explicit TfrmD_In(const WindowContext& c, QWidget* p = nullptr) : ImportDialog(c, incomeImport(), p) { }
};
class TfrmD_Out final : public ImportDialog {
public:
    explicit TfrmD_Out(const WindowContext& c, QWidget* p = nullptr) : ImportDialog(c, expenseImport(), p) { }
};
class TfrmD_A final : public ImportDialog {
public:
    explicit TfrmD_A(const WindowContext& c, QWidget* p = nullptr) : ImportDialog(c, transferImport(), p) { }
};
class TfrmD_B final : public ImportDialog {
public:
    explicit TfrmD_B(const WindowContext& c, QWidget* p = nullptr) : ImportDialog(c, debtImport(), p) { }
};
class TfrmD_D final : public ImportDialog {
public:
    explicit TfrmD_D(const WindowContext& c, QWidget* p = nullptr) : ImportDialog(c, creditImport(), p) { }
};
class TfrmD_T final : public ImportDialog {
public:
    explicit TfrmD_T(const WindowContext& c, QWidget* p = nullptr) : ImportDialog(c, investmentImport(), p) { }
};

} // namespace zqb
