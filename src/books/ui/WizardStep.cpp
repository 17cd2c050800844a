#include "books/ui/WizardStep.h"

#include "store/TfrmDM.h"
#include "store/ui/DialogButtons.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace zqb {

WizardStep::WizardStep(const WindowContext& context, WizardStepTexts texts, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_texts(std::move(texts))
{
    setWindowTitle(m_texts.caption);
    setModal(true);

    auto* hint = new QLabel(m_texts.hint, this);
    hint->setObjectName(QStringLiteral("LabelHint"));

    auto* group = new QGroupBox(m_texts.groupTitle, this);
    group->setObjectName(QStringLiteral("GroupManage"));
    auto makeButton = [group](const QString& text, const char* name) {
        auto* button = new QPushButton(text, group);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        return button;
    };
    m_new = makeButton(QStringLiteral("新增（&N）"), "ButNew");
    m_save = makeButton(QStringLiteral("保存（&S）"), "ButSave");
    m_cancel = makeButton(QStringLiteral("取消（&C）"), "ButCancel");
    m_delete = makeButton(QStringLiteral("删除（&D）"), "ButDelete");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : { m_new, m_save, m_cancel, m_delete })
        buttons->addWidget(button);
    buttons->addStretch();

    m_model = new QStandardItemModel(this);
    m_grid = new QTableView(group);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setMinimumHeight(160);

    m_groupLayout = new QVBoxLayout(group);
    m_groupLayout->addLayout(buttons);
    m_groupLayout->addWidget(m_grid, 1);

    const DialogButtonRow bottom = makeDialogButtons(this, { { m_texts.finishText, m_texts.finishObjectName } });
    m_finish = bottom.buttons[0];

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(group, 1);
    layout->addLayout(bottom.layout);

    connect(m_new, &QPushButton::clicked, this, &WizardStep::ButNewClick);
    connect(m_save, &QPushButton::clicked, this, &WizardStep::ButSaveClick);
    connect(m_cancel, &QPushButton::clicked, this, &WizardStep::ButCancelClick);
    connect(m_delete, &QPushButton::clicked, this, &WizardStep::ButDeleteClick);
    connect(m_finish, &QPushButton::clicked, this, &WizardStep::ButFinishClick);
}

void WizardStep::start(QGroupBox* editGroup)
{
    m_editGroup = editGroup;
    editGroup->setObjectName(QStringLiteral("GroupEdit"));
    // The edit group sits between the buttons and the list.
    m_groupLayout->insertWidget(1, editGroup);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) { showRow(current.row()); });
    reload();
    setAdding(false);
    m_finish->setEnabled(false);
}

void WizardStep::reload()
{
    m_model->clear();
    QSqlQuery query = Database::exec(m_texts.listSql, { m_context.dm->book() });
    const QSqlRecord record = query.record();
    QStringList titles;
    for (int i = 0; i < record.count(); ++i)
        titles << record.fieldName(i);
    m_model->setHorizontalHeaderLabels(titles);
    while (query.next()) {
        QList<QStandardItem*> items;
        for (int i = 0; i < record.count(); ++i) {
            auto* item = new QStandardItem;
            item->setData(query.value(i), Qt::DisplayRole);
            items << item;
        }
        m_model->appendRow(items);
    }
    for (int i = 0; i < titles.size(); ++i) {
        m_grid->setColumnHidden(i, m_texts.hiddenColumns.contains(titles[i]));
        if (m_texts.columnWidths.contains(titles[i]))
            m_grid->setColumnWidth(i, m_texts.columnWidths.value(titles[i]));
    }
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, 0));
    else
        showRow(-1);
}

QString WizardStep::cell(int row, const QString& column) const
{
    if (row < 0 || row >= m_model->rowCount())
        return QString();
    for (int i = 0; i < m_model->columnCount(); ++i)
        if (m_model->headerData(i, Qt::Horizontal).toString() == column)
            return m_model->item(row, i)->data(Qt::DisplayRole).toString();
    return QString();
}

int WizardStep::currentRow() const
{
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

void WizardStep::refuse(const QString& message, QWidget* field)
{
    m_context.seams.messages->information(message);
    field->setFocus();
}

void WizardStep::setAdding(bool adding)
{
    m_editGroup->setEnabled(adding);
    m_save->setEnabled(adding);
    m_cancel->setEnabled(adding);
    m_new->setEnabled(!adding);
    m_delete->setEnabled(!adding);
    m_grid->setEnabled(!adding);
    if (adding)
        m_finish->setEnabled(false);
    // Enter saves the row being typed, and otherwise goes on to the next step.
    m_save->setDefault(adding);
    m_finish->setDefault(!adding);
}

void WizardStep::ButNewClick()
{
    setAdding(true);
    startNew();
}

void WizardStep::ButSaveClick()
{
    try {
        if (!saveRow())
            return;
    } catch (const DbError& e) {
        m_context.seams.messages->error(e.message());
        return;
    }
    m_context.dm->refill(m_texts.lookup);
    setAdding(false);
    reload();
    m_grid->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 0));
    m_finish->setEnabled(true);
    // The edit fields are disabled again; keep the keyboard on the way on.
    m_finish->setFocus();
}

void WizardStep::ButCancelClick()
{
    setAdding(false);
    showRow(currentRow());
    m_finish->setEnabled(true);
    m_finish->setFocus();
}

void WizardStep::ButDeleteClick()
{
    const int row = currentRow();
    if (cell(row, m_texts.nameColumn).isEmpty())
        return;
    if (!m_context.seams.messages->question(QStringLiteral("确认要删除吗？该删除将不可恢复！"), QStringLiteral("删除")))
        return;
    try {
        deleteWizardRow(m_texts.table, cell(row, QStringLiteral("ID")).toLongLong());
    } catch (const DbError& e) {
        m_context.seams.messages->error(e.message());
        return;
    }
    m_context.dm->refill(m_texts.lookup);
    reload();
}

void WizardStep::ButFinishClick()
{
    if (wizardRowCount(m_texts.table, m_context.dm->book()) == 0) {
        m_context.seams.messages->information(m_texts.emptyMessage);
        return;
    }
    finish();
}

} // namespace zqb
