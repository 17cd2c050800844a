/*
 * Lets the user choose between the computer and the USB stick edition and stores the choice. Each
 * showing sets the radio buttons from the edition in the shared book state; saving writes the new
 * one through saveEdition and then ends the program, while leaving the dialog changes nothing.
 */
#include "app/ui/TfrmSBasc.h"

#include "app/Startup.h"
#include "store/BookState.h"
#include "store/DbError.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zqb {

TfrmSBasc::TfrmSBasc(const AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
{
    setWindowTitle(QStringLiteral("版本设置"));
    m_computer = new QRadioButton(QStringLiteral("电脑版 竹桥宝 文件夹 在 电脑里"), this);
    m_computer->setObjectName(QStringLiteral("RB1"));
    m_stick = new QRadioButton(QStringLiteral("U盘版 竹桥宝 文件夹 在U盘里"), this);
    m_stick->setObjectName(QStringLiteral("RB2"));

    auto* save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("ButSave"));
    save->setDefault(true);
    auto* quit = new QPushButton(QStringLiteral("退出"), this);
    quit->setObjectName(QStringLiteral("ButExit"));
    connect(save, &QPushButton::clicked, this, &TfrmSBasc::ButSaveClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(save);
    buttons->addWidget(quit);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addWidget(m_computer);
    layout->addWidget(m_stick);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}

void TfrmSBasc::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmSBasc::FormShow()
{
    // Anything but the computer edition's exact name, an empty text included, selects the stick.
    const bool stick = m_context.state->edition != QStringLiteral("电脑版");
    m_stick->setChecked(stick);
    // Radio buttons of one parent exclude each other, so checking one here also clears the other.
    m_computer->setChecked(!stick);
}

void TfrmSBasc::ButSaveClick()
{
    try {
        saveEdition(*m_context.state, m_computer->isChecked() ? QStringLiteral("电脑版") : QStringLiteral("U盘版"));
    } catch (const DbError& e) {
        // After a database error the dialog stays open with the choice intact, and the program
        // goes on.
        m_context.seams.messages->error(e.message());
        return;
    }
    m_context.seams.messages->information(QStringLiteral("版本设置 保存成功，请重新打开竹桥宝！"));
    // The dialog closes as accepted before the program is told to end.
    accept();
    m_context.main->endProgram();
}

} // namespace zqb
