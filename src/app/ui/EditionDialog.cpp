/*
 * Lets the user choose between the computer and the USB stick edition and stores the choice.
 * Showing the dialog sets the radio buttons from the state; saving writes through saveEdition
 * inside runAction, then closes the dialog and ends the program, since the new edition calls for a
 * restart.
 */
#include "app/ui/EditionDialog.h"

#include "app/Startup.h"
#include "store/BookState.h"
#include "store/DbError.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/RunAction.h"

#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zqb {

EditionDialog::EditionDialog(const WindowContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
{
    setWindowTitle(QStringLiteral("版本设置"));
    m_computer = new QRadioButton(QStringLiteral("电脑版 竹桥宝 文件夹 在 电脑里"), this);
    m_computer->setObjectName(QStringLiteral("RB1"));
    m_stick = new QRadioButton(QStringLiteral("U盘版 竹桥宝 文件夹 在U盘里"), this);
    m_stick->setObjectName(QStringLiteral("RB2"));

    const DialogButtonRow buttons = makeDialogButtons(this,
        { { QStringLiteral("保存"), QStringLiteral("ButSave"), true },
            { QStringLiteral("退出"), QStringLiteral("ButExit") } });
    // Buttons are indexed in the order of the list above: 0 saves, 1 leaves without saving.
    connect(buttons.buttons[0], &QPushButton::clicked, this, &EditionDialog::ButSaveClick);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addWidget(m_computer);
    layout->addWidget(m_stick);
    layout->addLayout(buttons.layout);
    setMinimumWidth(320);
}

void EditionDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void EditionDialog::FormShow()
{
    // Anything but the exact computer word selects the stick.
    const bool stick = m_context.state->edition != QStringLiteral("电脑版");
    // Sibling radio buttons exclude each other, and Qt ignores unchecking the checked one;
    // checking its partner is what switches them.
    m_stick->setChecked(stick);
    m_computer->setChecked(!stick);
}

void EditionDialog::ButSaveClick()
{
    const QString edition = m_computer->isChecked() ? QStringLiteral("电脑版") : QStringLiteral("U盘版");
    // The edition in memory changes only once the action committed.
    BookState saved = *m_context.state;
    // On any outcome but Done the dialog stays open with the choice intact, and neither the shared
    // state nor the run of the program changes.
    if (runAction(m_context, [&] { saveEdition(saved, edition); }) != Outcome::Done)
        return;
    *m_context.state = saved;
    // The message comes before endProgram, so the user learns why the program closes.
    m_context.seams.messages->information(QStringLiteral("版本设置 保存成功，请重新打开竹桥宝！"));
    accept();
    m_context.main->endProgram();
}

} // namespace zqb
