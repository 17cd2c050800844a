/*
 * Lets the user choose one order for the pick lists and one for the record list of the open book,
 * each from its own group of radio buttons. The button ids are the stored codes, so loading ticks
 * the button whose id matches and saving reads the ticked id back. A successful save tells the
 * user, closes the dialog and ends the program, in that order.
 */
#include "masterdata/ui/SortSettingsDialog.h"

#include "masterdata/Preferences.h"
#include "store/BookState.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/RunAction.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace zqb {

namespace {

// A group of radio buttons, one per option, each with its code as its id.
QButtonGroup* addOptions(QGroupBox* box, const QString& namePrefix, const QList<SortOption>& options)
{
    auto* buttons = new QButtonGroup(box);
    auto* column = new QVBoxLayout(box);
    for (const SortOption& option : options) {
        auto* radio = new QRadioButton(option.caption, box);
        // Code 2 in the pick group gives the name "RadioPX2".
        radio->setObjectName(namePrefix + QString::number(option.code));
        buttons->addButton(radio, option.code);
        column->addWidget(radio);
    }
    // The stretch takes the spare height, so the shorter group keeps its buttons at the top.
    column->addStretch();
    return buttons;
}

// Shows the stored code; a code that is no option leaves the group blank.
void select(QButtonGroup* buttons, int code)
{
    // An exclusive group does not let its ticked button be unticked, so exclusivity is lifted
    // while the ticks are set; otherwise a code without a button would leave the old tick
    // standing.
    buttons->setExclusive(false);
    for (QAbstractButton* button : buttons->buttons())
        button->setChecked(buttons->id(button) == code);
    buttons->setExclusive(true);
}

// checkedId() is -1 when no button is ticked, and that becomes nullopt here. A code therefore has
// to be above 0 to be saved.
std::optional<int> chosen(const QButtonGroup* buttons)
{
    const int id = buttons->checkedId();
    return id > 0 ? std::optional<int>(id) : std::nullopt;
}

} // namespace

SortSettingsDialog::SortSettingsDialog(const WindowContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("TfrmSZ_PX"));
    setWindowTitle(m_context.state->bookName + QStringLiteral(" 排序设置"));
    setModal(true);

    auto* pickBox = new QGroupBox(QStringLiteral("下拉选择排序设置"), this);
    pickBox->setObjectName(QStringLiteral("GroupPX"));
    m_pick = addOptions(pickBox, QStringLiteral("RadioPX"), pickOrderOptions());
    auto* recordBox = new QGroupBox(QStringLiteral("记账列表排序设置"), this);
    recordBox->setObjectName(QStringLiteral("GroupJZPX"));
    m_record = addOptions(recordBox, QStringLiteral("RadioJZPX"), recordOrderOptions());

    const DialogButtonRow buttons = makeDialogButtons(this,
        { { QStringLiteral("保存"), QStringLiteral("ButSave"), true },
            { QStringLiteral("退出"), QStringLiteral("ButExit") } });

    auto* groups = new QHBoxLayout;
    groups->addWidget(pickBox);
    groups->addWidget(recordBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttons.buttons[0], &QPushButton::clicked, this, &SortSettingsDialog::ButSaveClick);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &QDialog::reject);
    // Comes last because it ticks buttons in both groups.
    FormShow();
}

void SortSettingsDialog::FormShow()
{
    // If the read fails, these start values of SortCodes are what the groups show.
    SortCodes codes;
    runRead(m_context, [&] { codes = readSortCodes(m_context.state->bookName); });
    select(m_pick, codes.pickOrder);
    select(m_record, codes.recordOrder);
}

void SortSettingsDialog::ButSaveClick()
{
    // Both codes go into one action; an outcome other than Done leaves the dialog open with the
    // choices as they are.
    const Outcome outcome
        = runAction(m_context, [&] { saveSortCodes(m_context.state->bookName, chosen(m_pick), chosen(m_record)); });
    if (outcome != Outcome::Done)
        return;
    m_context.seams.messages->information(windowTitle() + QStringLiteral(" 保存成功，请重新打开竹桥宝！"));
    accept();
    // The pick lists and record windows read the order at login only.
    m_context.main->endProgram();
}

} // namespace zqb
