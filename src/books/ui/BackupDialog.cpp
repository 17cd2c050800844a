/*
 * Lets the user pick a target file, copies the database there and records whether to back up at
 * exit. The path box and the check box hold the dialog's state until a button acts on them. The
 * switch is stored before the copy is taken and once more on closing, where m_stored keeps an
 * unchanged value from being written twice.
 */
#include "books/ui/BackupDialog.h"

#include "books/Backup.h"
#include "store/BookState.h"
#include "store/ui/BuddyLabel.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/RunAction.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zqb {

BackupDialog::BackupDialog(const WindowContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("TfrmBackup"));
    setWindowTitle(QStringLiteral("数据备份"));
    setModal(true);

    auto* hint = new QLabel(QStringLiteral("单击[选择路径]按钮选择正确备份路径，再单击[备份]按钮即可。"), this);
    hint->setObjectName(QStringLiteral("LabelHint"));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("EditPath"));
    m_path->setMinimumWidth(320);
    auto* choose = new QPushButton(QStringLiteral("选择路径"), this);
    choose->setObjectName(QStringLiteral("ButPath"));
    // Enter in the path box starts nothing: the dialog has no default button.
    choose->setAutoDefault(false);
    m_auto = new QCheckBox(QStringLiteral("退出软件自动备份"), this);
    m_auto->setObjectName(QStringLiteral("CheckAuto"));
    m_auto->setChecked(context.state->autoBackupOn());

    auto* path = new QHBoxLayout;
    path->addWidget(buddyLabel("选择备份路径：", m_path, this));
    path->addWidget(m_path, 1);
    path->addWidget(choose);

    const DialogButtonRow buttons = makeDialogButtons(this,
        { { QStringLiteral("备份"), QStringLiteral("ButBackup") },
            { QStringLiteral("退出"), QStringLiteral("ButExit") } });
    QPushButton* backup = buttons.buttons[0];
    QPushButton* quit = buttons.buttons[1];
    buttons.layout->insertWidget(0, m_auto); // left of the stretch

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(path);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(choose, &QPushButton::clicked, this, &BackupDialog::ButPathClick);
    connect(backup, &QPushButton::clicked, this, &BackupDialog::ButBackupClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

// Choosing a path unticks the automatic backup before the folder picker opens, so the switch is
// off even if the pick is cancelled. A cancelled pick also empties the path box, and the backup
// button then refuses to start.
void BackupDialog::ButPathClick()
{
    m_auto->setChecked(false);
    const QString folder = m_context.seams.files->folder(QStringLiteral("选择备份路径："));
    if (folder.isEmpty()) {
        m_path->clear();
        return;
    }
    // The file is named after the state's startDate: folder D:/bak and start date S give
    // D:\bak\S.zqk on Windows. The separators are turned back before the snapshot is taken.
    m_path->setText(QDir::toNativeSeparators(folder + u'/' + m_context.state->startDate + QStringLiteral(".zqk")));
}

void BackupDialog::ButBackupClick()
{
    if (m_path->text().isEmpty()) {
        m_context.seams.messages->information(QStringLiteral("路径不能为空！"));
        m_path->setFocus();
        return;
    }
    // The backup holds the switch as the dialog shows it.
    storeSwitch();
    if (snapshotDatabase(QDir::fromNativeSeparators(m_path->text())))
        m_context.seams.messages->information(QStringLiteral("数据备份成功！"));
    else
        m_context.seams.messages->warning(QStringLiteral("数据备份失败！"));
    accept();
}

void BackupDialog::storeSwitch()
{
    // On the first call m_stored is empty and equals neither true nor false, so the switch is
    // written. After a backup with the box ticked, done() finds true == true and returns.
    const bool on = m_auto->isChecked();
    // Stored once per state: a failure already said so.
    if (m_stored == on)
        return;
    // Set before the attempt, so a failed store is not tried again, with a second message, when
    // the dialog closes.
    m_stored = on;
    runAction(m_context, [&] { saveAutoBackup(*m_context.state, on); });
}

void BackupDialog::done(int result)
{
    // Buttons, Esc and the close box all end here.
    storeSwitch();
    QDialog::done(result);
}

} // namespace zqb
