/*
 * Lets the user choose a backup file and puts it in place of the database. ButPathClick only fills
 * the read-only path field; ButRecoverClick checks that field, asks for confirmation, runs
 * restoreDatabase under a progress window and reports the outcome. After a success myAfterRestore
 * brings the shared BookState, the lookups and the overview in line with the restored data.
 * Whatever the outcome, the dialog stays open until the user leaves it.
 */
#include "books/ui/RestoreDialog.h"

#include "books/Backup.h"
#include "books/BookAdmin.h"
#include "store/BookState.h"
#include "store/ProgramFolder.h"
#include "store/DataModule.h"
#include "store/ui/BuddyLabel.h"
#include "store/ui/DialogButtons.h"
#include "store/ui/RunAction.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace zqb {

RestoreDialog::RestoreDialog(const WindowContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("TfrmRecover"));
    setWindowTitle(QStringLiteral("数据恢复"));
    setModal(true);

    auto* warning = new QLabel(QStringLiteral("注意：数据恢复容易造成数据丢失。"), this);
    warning->setObjectName(QStringLiteral("LabelWarning"));
    QPalette red = warning->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    warning->setPalette(red);
    auto* hint = new QLabel(QStringLiteral("选择备份文件，单击 恢复 按钮，即可完成数据恢复操作。"), this);
    hint->setObjectName(QStringLiteral("LabelHint"));

    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("EditPath"));
    m_path->setReadOnly(true);
    m_path->setMinimumWidth(320);
    auto* choose = new QPushButton(QStringLiteral("选择路径"), this);
    choose->setObjectName(QStringLiteral("ButPath"));
    choose->setAutoDefault(false);
    auto* path = new QHBoxLayout;
    path->addWidget(buddyLabel("选择备份文件：", m_path, this));
    path->addWidget(m_path, 1);
    path->addWidget(choose);

    const DialogButtonRow buttons = makeDialogButtons(this,
        { { QStringLiteral("恢复"), QStringLiteral("ButRecover") },
            { QStringLiteral("退出"), QStringLiteral("ButExit") } });
    QPushButton* recover = buttons.buttons[0];
    QPushButton* quit = buttons.buttons[1];

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addWidget(hint);
    layout->addLayout(path);
    layout->addLayout(buttons.layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(choose, &QPushButton::clicked, this, &RestoreDialog::ButPathClick);
    connect(recover, &QPushButton::clicked, this, &RestoreDialog::ButRecoverClick);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void RestoreDialog::ButPathClick()
{
    const QString file =
        m_context.seams.files->openFile(QStringLiteral("打开数据备份文件"), QStringLiteral("MDB文件 (*.zqk)"));
    // Native separators are for display only; ButRecoverClick turns them back before the restore.
    // An empty result clears the field, and a restore then asks for a file first.
    m_path->setText(QDir::toNativeSeparators(file));
}

void RestoreDialog::ButRecoverClick()
{
    Messages& messages = *m_context.seams.messages;
    if (m_path->text().isEmpty()) {
        messages.information(QStringLiteral("请选择备份文件"));
        return;
    }
    if (!messages.question(QStringLiteral("确认要恢复数据吗?"), QStringLiteral("恢复数据")))
        return;
    const QDir program(m_context.state->programFolder);
    // An open database names its own file as the target; with none open it is kDataFile in the
    // program folder.
    const QString database =
        Database::isOpen() ? Database::fileName() : program.filePath(kDataFile);
    // A large file takes a while: its progress shows and the windows keep
    // painting; nothing can be clicked meanwhile.
    QProgressDialog progress(QStringLiteral("正在恢复数据……"), QString(), 0, 0, this);
    progress.setObjectName(QStringLiteral("RestoreProgress"));
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // A total of zero or less sets the range 0 to 0, which Qt shows as a busy bar. Otherwise 50 of
    // 200 bytes gives 50 * 1000 / 200 = 250 of 1000; dividing first would give 0 until the very
    // end.
    const auto report = [&progress](qint64 done, qint64 total) {
        // In thousandths: the bar's range is an int.
        progress.setMaximum(total > 0 ? 1000 : 0);
        progress.setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 0);
        // The flag holds clicks and keys back without discarding them: Qt delivers them once
        // events are processed without it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // Not an action on the shared connection: the restore closes and reopens
    // it, and reports its own outcome.
    QString reason;
    const RestoreOutcome outcome =
        restoreDatabase(QDir::fromNativeSeparators(m_path->text()), database, program.filePath(kBackupFolder),
                        m_context.seams.clock->now(), report, &reason);
    // Hides the progress window before a message box comes up.
    progress.reset();
    if (outcome != RestoreOutcome::Restored) {
        messages.warning(reason.isEmpty() ? QStringLiteral("数据恢复失败！")
                                          : QStringLiteral("数据恢复失败！\n") + reason);
        return;
    }
    messages.information(QStringLiteral("数据恢复成功！"));
    myAfterRestore();
}

// The open book is checked before the lookups are refilled, so that they load with the state
// already cleared if the book is gone.
void RestoreDialog::myAfterRestore()
{
    bool bookLost = false;
    runRead(m_context, [&] {
        BookState& state = *m_context.state;
        // Only the name is compared: a book stays open if the restored file has one of the same
        // name.
        if (state.bookOpen() && !bookExists(state.bookName)) {
            state.clearBook();
            // Set together with clearBook and before refillAll, so the login still opens if the
            // refill then fails.
            bookLost = true;
        }
        m_context.dm->refillAll();
    });
    // Runs after the state is settled. The login comes last and outside runRead, because it is
    // modal and makes database calls of its own.
    m_context.main->refreshOverview();
    if (bookLost)
        m_context.main->openBookDialog();
}

} // namespace zqb
