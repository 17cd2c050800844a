/*
 * Shows where the reminder sound lies, plays it and swaps it for another file. A path typed or
 * picked in the second box can be heard first and is handed to replaceReminderSound on 替换. Both
 * listening buttons go through the same file check, and the player is stopped before the swap.
 */
#include "masterdata/ui/SoundSettingsDialog.h"

#include "masterdata/Preferences.h"
#include "store/BookState.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/RunAction.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zqb {

// The sound path is worked out once from the program folder and kept for the dialog's life. The
// swap is given the same folder, and the path shown is not worked out again after it.
SoundSettingsDialog::SoundSettingsDialog(const WindowContext& context, QWidget* parent)
    : QDialog(parent)
    , m_context(context)
    , m_soundFile(reminderSoundPath(context.state->programFolder))
{
    setObjectName(QStringLiteral("TfrmSound"));
    setWindowTitle(QStringLiteral("计划提醒声音设置"));
    setModal(true);

    auto* currentBox = new QGroupBox(QStringLiteral("当前声音"), this);
    currentBox->setObjectName(QStringLiteral("GroupCurrent"));
    auto* currentLabel = new QLabel(QStringLiteral("声音路径："), currentBox);
    currentLabel->setObjectName(QStringLiteral("LabelCurrent"));
    m_current = new QLineEdit(QDir::toNativeSeparators(m_soundFile), currentBox);
    m_current->setObjectName(QStringLiteral("EditCurrent"));
    // Can be read and copied but not edited; a new file is chosen in the box below.
    m_current->setReadOnly(true);
    m_current->setMinimumWidth(320);
    currentLabel->setBuddy(m_current);
    auto* play = new QPushButton(QStringLiteral("播放"), currentBox);
    play->setObjectName(QStringLiteral("ButPlay"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter could press this
    // one instead of the button row's.
    play->setAutoDefault(false);
    auto* currentRow = new QGridLayout(currentBox);
    currentRow->addWidget(currentLabel, 0, 0);
    currentRow->addWidget(m_current, 0, 1);
    currentRow->addWidget(play, 0, 2);

    auto* newBox = new QGroupBox(QStringLiteral("更换声音"), this);
    newBox->setObjectName(QStringLiteral("GroupNew"));
    auto* newLabel = new QLabel(QStringLiteral("声音路径："), newBox);
    newLabel->setObjectName(QStringLiteral("LabelNew"));
    m_new = new QLineEdit(newBox);
    m_new->setObjectName(QStringLiteral("EditNew"));
    m_new->setMinimumWidth(320);
    newLabel->setBuddy(m_new);
    m_open = new QPushButton(QStringLiteral("打开"), newBox);
    m_open->setObjectName(QStringLiteral("ButOpen"));
    m_open->setAutoDefault(false);
    auto* listen = new QPushButton(QStringLiteral("试听"), newBox);
    listen->setObjectName(QStringLiteral("ButListen"));
    listen->setAutoDefault(false);
    auto* newRow = new QGridLayout(newBox);
    newRow->addWidget(newLabel, 0, 0);
    newRow->addWidget(m_new, 0, 1);
    newRow->addWidget(m_open, 0, 2);
    newRow->addWidget(listen, 0, 3);

    const DialogButtonRow buttons = makeDialogButtons(this,
        { { QStringLiteral("替换"), QStringLiteral("ButReplace"), true },
            { QStringLiteral("退出"), QStringLiteral("ButExit") } });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(currentBox);
    layout->addWidget(newBox);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(play, &QPushButton::clicked, this, [this] { playIfPresent(m_soundFile); });
    connect(m_open, &QPushButton::clicked, this, &SoundSettingsDialog::ButOpenClick);
    // The text is read at the click, so a path typed by hand can be heard as well, without the
    // blanks around it.
    connect(listen, &QPushButton::clicked, this, [this] { playIfPresent(m_new->text().trimmed()); });
    connect(buttons.buttons[0], &QPushButton::clicked, this, &SoundSettingsDialog::ButReplaceClick);
    connect(buttons.buttons[1], &QPushButton::clicked, this, &QDialog::reject);
}

// isFile() turns away folders as well as missing paths, so the player is handed existing files.
void SoundSettingsDialog::playIfPresent(const QString& file)
{
    // A file that is not there is simply not played.
    if (!file.isEmpty() && QFileInfo(file).isFile())
        m_context.seams.sound->play(file);
}

void SoundSettingsDialog::ButOpenClick()
{
    const QString file
        = m_context.seams.files->openFile(QStringLiteral("打开声音文件"), QStringLiteral("mp3文件|*.mp3"));
    // An empty result leaves the path already in the field.
    if (!file.isEmpty())
        m_new->setText(QDir::toNativeSeparators(file));
}

void SoundSettingsDialog::ButReplaceClick()
{
    // The player would hold the current sound file open.
    m_context.seams.sound->stop();
    // The field holds native separators, on Windows D:\a.mp3, and they are turned back into
    // D:/a.mp3 for the call. A refusal is shown against the 打开 button and leaves the path in the
    // field to be corrected.
    if (Checked refused
        = replaceReminderSound(QDir::fromNativeSeparators(m_new->text()), m_context.state->programFolder)) {
        showRefusal(*m_context.seams.messages, *refused, { { Field::File, m_open } });
        return;
    }
    m_context.seams.messages->information(QStringLiteral("替换成功！"));
    // Emptied after a successful swap, ready for another choice.
    m_new->clear();
}

} // namespace zqb
