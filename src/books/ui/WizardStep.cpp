#include "books/ui/WizardStep.h"

#include "store/DataModule.h"
#include "store/ui/BookGrid.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/RunAction.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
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

    m_grid = new BookGrid(m_context, group);
    m_grid->setObjectName(QStringLiteral("Grid"));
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
    connect(m_grid, &BookGrid::currentRowChanged, this, [this](int row) { showRow(row); });
    reload();
    setAdding(false);
    m_finish->setEnabled(false);
}

void WizardStep::reload()
{
    m_grid->showList(wizardList(m_texts.table));
    if (m_grid->rowCount() == 0)
        showRow(-1);
}

QString WizardStep::cell(int row, const QString& column) const
{
    return m_grid->cell(row, column).toString();
}

int WizardStep::currentRow() const
{
    return m_grid->currentRow();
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
    bool saved = false;
    if (!runRead(m_context, [&] { saved = saveRow(); }) || !saved)
        return;
    runRead(m_context, [this] { m_context.dm->refill(m_texts.lookup); });
    setAdding(false);
    reload();
    m_grid->setCurrentRow(m_grid->rowCount() - 1);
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
    const qint64 id = cell(row, QStringLiteral("ID")).toLongLong();
    if (runAction(m_context, [&] { deleteWizardRow(m_texts.table, id); }) != Outcome::Done)
        return;
    runRead(m_context, [this] { m_context.dm->refill(m_texts.lookup); });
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
