/*
 * Shows the rows of a spreadsheet in a grid and books them as records of one ImportKind. openFile
 * reads the file into m_sheet and hands SheetModel a pointer to it; ButImportClick then passes the
 * sheet through prepareImport and, unless that refuses, through bookImport. The model reads the
 * dialog's sheet without a copy, so it has to be detached whenever the sheet is replaced or about
 * to go. A file that cannot be read, a refused sheet or an import that does not finish leaves the
 * dialog open.
 */
#include "import/ui/ImportDialog.h"

#include "store/ui/DialogButtons.h"
#include "store/ui/RunAction.h"

#include <QAbstractTableModel>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zqb {

// The sheet as the grid shows it; a model rather than items, so a sheet of a
// hundred thousand rows opens at once.
class SheetModel final : public QAbstractTableModel {
public:
    explicit SheetModel(QObject* parent) : QAbstractTableModel(parent) { }
    // The pointer changes inside a model reset, which makes the view drop its indexes and ask
    // again for rows, columns and headings. The sheet is not owned and must stay in place until
    // the next show().
    void show(const Sheet* sheet)
    {
        beginResetModel();
        m_sheet = sheet;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // A table has no child rows, so a valid parent gets 0; having no sheet also counts as an
        // empty table.
        return parent.isValid() || !m_sheet ? 0 : int(m_sheet->rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !m_sheet ? 0 : int(m_sheet->headings.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!m_sheet || role != Qt::DisplayRole)
            return {};
        // Columns are counted from the headings, so each row must hold at least as many cells as
        // there are headings, or at() is out of range.
        const SheetCell& cell = m_sheet->rows.at(index.row()).at(index.column());
        // A date column shows its serial numbers as the dates they are.
        if (cell.kind == SheetCell::Number && m_sheet->headings.at(index.column()) == QStringLiteral("日期"))
            return dateOf(cell, m_sheet->date1904).value_or(cell.display());
        return cell.display();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Vertical headers go to the base class, which numbers the rows from 1.
        if (role != Qt::DisplayRole || !m_sheet || orientation != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, orientation, role);
        return m_sheet->headings.value(section);
    }

private:
    const Sheet* m_sheet = nullptr;
};

// m_kind is a reference, so the kind passed in must outlive the dialog.
ImportDialog::ImportDialog(const WindowContext& context, const ImportKind& kind, QWidget* parent)
    : QDialog(parent), m_context(context), m_kind(kind), m_model(new SheetModel(this))
{
    setObjectName(kind.objectName);
    setWindowTitle(kind.caption);
    setModal(true);
    resize(760, 520);

    auto* openGroup = new QGroupBox(QStringLiteral("打开EXCEL文件"), this);
    openGroup->setObjectName(QStringLiteral("GroupBox1"));
    auto* note = new QLabel(kind.note(), openGroup);
    note->setObjectName(QStringLiteral("Label1"));
    note->setWordWrap(true);
    auto* open = new QPushButton(QStringLiteral("打开"), openGroup);
    open->setObjectName(QStringLiteral("ButOpen"));
    auto* openLine = new QHBoxLayout(openGroup);
    openLine->addWidget(note, 1);
    openLine->addWidget(open);

    m_dataGroup = new QGroupBox(QStringLiteral("EXCEL数据"), this);
    m_dataGroup->setObjectName(QStringLiteral("GroupBox2"));
    m_grid = new QTableView(m_dataGroup);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->setAccessibleName(QStringLiteral("EXCEL数据"));
    auto* dataBox = new QVBoxLayout(m_dataGroup);
    dataBox->addWidget(m_grid);

    const DialogButtonRow buttons = makeDialogButtons(
        this, { { QStringLiteral("导入"), QStringLiteral("ButImport"), true }, { QStringLiteral("退出"), QStringLiteral("ButExit") } });
    // The buttons come back in the order of the list above: 0 is "导入", 1 is "退出". Importing stays
    // disabled until openFile has loaded a sheet with rows.
    m_import = buttons.buttons[0];
    m_import->setEnabled(false);
    connect(open, &QPushButton::clicked, this, &ImportDialog::ButOpenClick);
    connect(m_import, &QPushButton::clicked, this, &ImportDialog::ButImportClick);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(openGroup);
    layout->addWidget(m_dataGroup, 1);
    layout->addLayout(buttons.layout);
}

ImportDialog::~ImportDialog()
{
    // The grid outlives the sheet member while the dialog's children go.
    m_model->show(nullptr);
}

void ImportDialog::ButOpenClick()
{
    const QString path = m_context.seams.files->openFile(QStringLiteral("打开EXCEL文件"), sheetFileFilter());
    if (!path.isEmpty())
        openFile(path);
}

void ImportDialog::openFile(const QString& path)
{
    SheetResult result = readSheet(path);
    if (!result.sheet) {
        // The sheet shown before stays, and so does the state of "导入".
        m_context.seams.messages->information(result.error);
        return;
    }
    // The model lets go of the old sheet before the move assignment replaces its contents, so the
    // view cannot read rows that are half gone.
    m_model->show(nullptr);
    m_sheet = std::move(*result.sheet);
    m_model->show(&m_sheet);
    // Six widths are given, so the loop stops at six columns or at the last heading; a sheet with
    // four headings uses the first four.
    const int widths[] = { 100, 100, 100, 100, 100, 140 };
    for (int c = 0; c < std::min<int>(6, int(m_sheet.headings.size())); ++c)
        m_grid->setColumnWidth(c, widths[c]);
    m_dataGroup->setTitle(QStringLiteral("EXCEL数据  共有 %1 条数据").arg(m_sheet.rows.size()));
    m_import->setEnabled(!m_sheet.rows.isEmpty());
}

void ImportDialog::ButImportClick()
{
    // ButImportClick is public and can be called while the button is disabled, so the empty sheet
    // is tested here as well.
    if (m_sheet.rows.isEmpty())
        return;
    PreparedImport prepared = prepareImport(m_kind, m_sheet);
    if (!prepared.refusal.isEmpty()) {
        m_context.seams.messages->information(prepared.refusal);
        return;
    }
    // A long import shows its progress and keeps the window painting.
    QProgressDialog progress(QStringLiteral("正在导入……"), QString(), 0, int(prepared.rows.size()), this);
    progress.setWindowTitle(m_kind.caption);
    progress.setMinimumDuration(500);
    progress.setWindowModality(Qt::WindowModal);
    // The callback reports every 64th row and the last: 130 rows update the bar at 64, 128 and
    // 130. setValue on a modal progress dialog also processes events, which would be slow for each
    // row.
    const Outcome outcome = runAction(m_context, [&] {
        bookImport(m_kind, prepared.rows, *m_context.dm, [&](int done, int) {
            if (done % 64 == 0 || done == progress.maximum())
                progress.setValue(done);
        });
    });
    progress.reset();
    if (outcome != Outcome::Done)
        return;
    // The shared data is refilled before the overview is refreshed; the main window is optional in
    // the context.
    m_context.dm->refillAll();
    m_context.seams.messages->information(QStringLiteral("数据导入 保存成功！"));
    if (m_context.main)
        m_context.main->refreshOverview();
    accept();
}

} // namespace zqb
