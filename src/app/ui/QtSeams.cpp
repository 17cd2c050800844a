#include "app/ui/QtSeams.h"

#include "store/ui/PrintPreview.h"

#include <QApplication>
#include <QAudioDevice>
#include <QAudioOutput>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <qt6keychain/keychain.h>

#include <algorithm>
#include <functional>

namespace zqb {
namespace {

// Remembered passwords are filed under the program's name.
const QString kKeychainService = QStringLiteral("zhuqiaobao");
// A credential store that does not answer in this time counts as unavailable.
constexpr int kKeychainTimeoutMs = 15000;

QWidget* owner()
{
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget() : QApplication::activeWindow();
}

// A short text would make the box narrower than its caption, which the
// window manager then cuts ("竹桥…件"). A spacer across the box's grid widens
// it to the caption with the title bar's icon and buttons; a minimum width
// on the text label instead would let a text a little longer than that
// minimum be cut off at its end.
void fitCaption(QMessageBox& box, const QString& caption)
{
    const int captionWidth = box.fontMetrics().horizontalAdvance(caption) + 160;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(captionWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0,
            1, std::max(1, grid->columnCount()));
}

void showBox(QMessageBox::Icon icon, const QString& text, const QString& caption, const QString& details = {})
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    if (!details.isEmpty())
        box.setDetailedText(details);
    fitCaption(box, caption);
    box.exec();
}

// Runs a keychain job to its end; its error (OtherError after the time-out).
QKeychain::Error runJob(QKeychain::Job* job, const std::function<void(QKeychain::Job*)>& onSuccess = {})
{
    job->setAutoDelete(true);
    QKeychain::Error result = QKeychain::OtherError;
    QEventLoop loop;
    // The loop is the connection's context: a late answer after the time-out
    // reaches nothing of ours.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* finished) {
        result = finished->error();
        if (result == QKeychain::NoError && onSuccess)
            onSuccess(finished);
        loop.quit();
    });
    QTimer::singleShot(kKeychainTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
}

} // namespace

QString qtFileFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << parts.at(i) + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QtSeams::QtSeams()
    : m_printing(std::make_unique<PrintPreview>(*this, *this))
{
}

QtSeams::~QtSeams() = default;

Seams QtSeams::seams()
{
    Seams s;
    s.messages = this;
    s.files = this;
    s.shell = this;
    s.sound = this;
    s.secrets = this;
    s.clock = &m_clock;
    s.printing = m_printing.get();
    return s;
}

void QtSeams::information(const QString& text, const QString& caption)
{
    showBox(QMessageBox::Information, text, caption);
}
void QtSeams::warning(const QString& text, const QString& caption)
{
    showBox(QMessageBox::Warning, text, caption);
}
void QtSeams::error(const QString& text, const QString& caption, const QString& details)
{
    showBox(QMessageBox::Critical, text, caption, details);
}

bool QtSeams::question(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, owner());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    fitCaption(box, caption);
    return box.exec() == QMessageBox::Yes;
}

QString QtSeams::openFile(const QString& title, const QString& filter, const QString& dir)
{
    return QFileDialog::getOpenFileName(owner(), title, dir, qtFileFilter(filter));
}

QString QtSeams::saveFile(const QString& title, const QString& filter, const QString& dir)
{
    return QFileDialog::getSaveFileName(owner(), title, dir, qtFileFilter(filter));
}

QString QtSeams::folder(const QString& title, const QString& dir)
{
    return QFileDialog::getExistingDirectory(owner(), title, dir, QFileDialog::ShowDirsOnly);
}

bool QtSeams::openUrl(const QString& address)
{
    return QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

bool QtSeams::startDetached(const QString& program, const QStringList& args, const QString& workDir)
{
    return QProcess::startDetached(program, args, workDir);
}

// The reminder sound is a courtesy: no audio device, no media backend or a
// file that does not play means no sound, never a stopped program. The
// player is made only when there is somewhere to play to, because some
// backends fail inside the player's constructor when their parts are missing.
void QtSeams::play(const QString& file)
{
    if (!QFileInfo(file).isFile())
        return;
    if (!m_player) {
        if (QMediaDevices::audioOutputs().isEmpty())
            return;
        // A backend that can decode nothing has not got its plugins.
        if (QMediaFormat().supportedAudioCodecs(QMediaFormat::Decode).isEmpty())
            return;
        m_output = std::make_unique<QAudioOutput>();
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(m_output.get());
    }
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(file));
    m_player->play();
}

void QtSeams::stop()
{
    if (m_player)
        m_player->stop();
}

std::optional<QString> QtSeams::get(const QString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(kKeychainService);
    job->setKey(key);
    QString value;
    const auto read
        = [&value](QKeychain::Job* done) { value = static_cast<QKeychain::ReadPasswordJob*>(done)->textData(); };
    if (runJob(job, read) != QKeychain::NoError)
        return std::nullopt;
    return value;
}

bool QtSeams::set(const QString& key, const QString& value)
{
    auto* job = new QKeychain::WritePasswordJob(kKeychainService);
    job->setKey(key);
    job->setTextData(value);
    return runJob(job) == QKeychain::NoError;
}

bool QtSeams::remove(const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(kKeychainService);
    job->setKey(key);
    // Nothing stored is as good as removed.
    const QKeychain::Error result = runJob(job);
    return result == QKeychain::NoError || result == QKeychain::EntryNotFound;
}

} // namespace zqb
