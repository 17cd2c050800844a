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
    EditButtonsSpec spec;
    spec.exit = false;
    m_buttons = new EditButtons(spec, group);
    m_buttons->row()->addStretch();

    m_grid = new BookGrid(m_context, group);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setMinimumHeight(160);

    const DialogButtonRow bottom = makeDialogButtons(this, { { m_texts.finishText, m_texts.finishObjectName } });
    m_finish = bottom.buttons[0];

    m_form = new EntryForm(m_context, m_texts.editTitle, m_texts.fields, this);
    m_form->setObjectName(QStringLiteral("GroupEdit"));
    m_buttons->setForm(m_form);
    m_buttons->addBrowseOnly(m_grid);

    // The entry form sits between the buttons and the list.
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(m_buttons);
    groupLayout->addWidget(m_form);
    groupLayout->addWidget(m_grid, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(group, 1);
    layout->addLayout(bottom.layout);

    connect(m_buttons, &EditButtons::newClicked, this, &WizardStep::ButNewClick);
    connect(m_buttons, &EditButtons::saveNewClicked, this, &WizardStep::ButSaveClick);
    connect(m_buttons, &EditButtons::cancelClicked, this, &WizardStep::ButCancelClick);
    connect(m_buttons, &EditButtons::deleteClicked, this, &WizardStep::ButDeleteClick);
    connect(m_finish, &QPushButton::clicked, this, &WizardStep::ButFinishClick);
}

void WizardStep::start()
{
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

void WizardStep::showRow(int row)
{
    m_form->showRow(*m_grid, row);
}

QString WizardStep::cell(int row, const QString& column) const
{
    return m_grid->cell(row, column).toString();
}

void WizardStep::setAdding(bool adding)
{
    m_buttons->setState(adding ? EditButtons::State::Adding : EditButtons::State::Browse);
    if (adding)
        m_finish->setEnabled(false);
    // Enter saves the row being typed, and otherwise goes on to the next step.
    m_buttons->saveButton()->setDefault(adding);
    m_finish->setDefault(!adding);
}

void WizardStep::ButNewClick()
{
    setAdding(true);
    m_form->clear();
    m_form->focusFirst();
    startNew();
}

void WizardStep::ButSaveClick()
{
    const EntryValues typed = m_form->values();
    Checked refusal;
    if (!runRead(m_context, [&] { refusal = saveRow(typed); }))
        return;
    if (refusal) {
        showRefusal(*m_context.seams.messages, *refusal, m_form->inputs());
        return;
    }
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
    showRow(m_grid->currentRow());
    m_finish->setEnabled(true);
    m_finish->setFocus();
}

void WizardStep::ButDeleteClick()
{
    const int row = m_grid->currentRow();
    if (cell(row, m_texts.nameColumn).isEmpty())
        return;
    if (!confirmDelete(*m_context.seams.messages))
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
