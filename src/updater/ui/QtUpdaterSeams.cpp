/*
 * Carries the updater's messages, questions, links and program starts to the desktop through Qt.
 * The message boxes are modal and belong to whichever window is active, so a caller waits until
 * the user has answered.
 */
#include "updater/ui/QtUpdaterSeams.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

namespace zqb::updater {

void QtUpdaterSeams::information(const QString& text, const QString& caption)
{
    QMessageBox::information(QApplication::activeWindow(), caption, text);
}

void QtUpdaterSeams::warning(const QString& text, const QString& caption)
{
    QMessageBox::warning(QApplication::activeWindow(), caption, text);
}

void QtUpdaterSeams::error(const QString& text, const QString& caption)
{
    QMessageBox::critical(QApplication::activeWindow(), caption, text);
}

bool QtUpdaterSeams::question(const QString& text, const QString& caption)
{
    // No is the default button, and closing the box does not count as Yes either, so true means
    // the user chose Yes.
    return QMessageBox::question(QApplication::activeWindow(), caption, text, QMessageBox::Yes | QMessageBox::No,
               QMessageBox::No)
        == QMessageBox::Yes;
}

bool QtUpdaterSeams::openUrl(const QString& address)
{
    return QDesktopServices::openUrl(QUrl(address));
}

bool QtUpdaterSeams::startDetached(const QString& program, const QStringList& args, const QString& workDir)
{
    return QProcess::startDetached(program, args, workDir);
}

} // namespace zqb::updater
