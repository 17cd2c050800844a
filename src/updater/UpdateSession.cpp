#include "updater/UpdateSession.h"

#include "updater/CheckBackup.h"
#include "updater/IniFile.h"
#include "updater/ProgramLock.h"
#include "updater/Transfer.h"
#include "updater/Unpack.h"
#include "updater/Verify.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <utility>

namespace zqb::updater {

UpdateSession::UpdateSession(QString programFolder, UpdaterSettings settings, Transfer& transfer)
    : m_folder(std::move(programFolder))
    , m_settings(std::move(settings))
    , m_transfer(transfer)
{
}

QString UpdateSession::path(const QString& relative) const
{
    return QDir(m_folder).filePath(relative);
}

void UpdateSession::prepareCheck(const QDate& today)
{
    const QDir folder(m_folder);
    for (const QString& name : { kUpdateFolder, QStringLiteral("Backup"), QStringLiteral("Data"), QStringLiteral("Music"),
             QStringLiteral("InDate") })
        folder.mkpath(name);
    backupBeforeCheck(m_folder, today);
}

std::optional<QList<IndexEntry>> UpdateSession::fetchNewer()
{
    m_timedOut = false;
    const std::optional<QByteArray> index = m_transfer.get(m_settings.updateIndex(), kIndexLimit);
    m_timedOut = m_transfer.timedOut();
    if (!index)
        return std::nullopt;
    const std::optional<QByteArray> signature = m_transfer.get(m_settings.indexSignature(), 4096);
    m_timedOut = m_transfer.timedOut();
    if (!signature || !verifyIndex(*index, *signature, m_settings.publicKey))
        return std::nullopt;
    // A genuine but older index is a replay: it could bring back what a
    // later one replaced.
    const IniFile parsed = IniFile::parse(*index);
    const QString recordFile = path(QStringLiteral("update.ini"));
    IniFile record = IniFile::load(recordFile);
    const QDate issued = acceptedIssue(parsed, record, m_settings.releaseDate);
    if (!issued.isValid())
        return std::nullopt;
    QSaveFile saved(path(QStringLiteral("tmp.ini")));
    if (!saved.open(QIODevice::WriteOnly) || saved.write(*index) != index->size() || !saved.commit())
        return std::nullopt;
    if (issued > recordedIssue(record)) {
        record.setValue(kIssueRecord, kIssueKey, writeDate(issued));
        if (!record.save(recordFile))
            return std::nullopt;
    }
    m_index = readIndex(parsed);
    return newerEntries(m_index, record, m_settings.releaseDate);
}

void UpdateSession::DelFiles()
{
    QFile::remove(path(kUpdateFolder + QStringLiteral("/Account.zip")));
}

bool UpdateSession::knownGood(const QString& archiveName) const
{
    // An archive left from an earlier run is taken only as the verified
    // index of this run describes it, when it names it.
    const QString file = path(kUpdateFolder + u'/' + archiveName);
    for (const IndexEntry& entry : m_index)
        if (entry.name == archiveName)
            return sha256OfFile(file) == entry.sha256;
    return true;
}

void UpdateSession::record(const IndexEntry& entry)
{
    const QString file = path(QStringLiteral("update.ini"));
    IniFile ini = IniFile::load(file);
    ini.setValue(recordKey(entry.name), QStringLiteral("Date"), writeDate(entry.date));
    ini.save(file);
}

UpgradeOutcome UpdateSession::upgrade(const QList<IndexEntry>& rows, UpgradeObserver& observer)
{
    UpgradeOutcome outcome;
    // Account's files are not replaced under it: it holds this lock while it
    // runs, and holding it here keeps it from starting until we are done.
    ProgramLock account(m_folder, kAccountLock);
    if (account.tryLock() == ProgramLock::Result::Held) {
        outcome.result = UpgradeOutcome::Result::AccountRunning;
        return outcome;
    }
    // Tells an Account started meanwhile that an upgrade runs. Account only
    // looks for a moment, so a few tries get past one that is looking.
    ProgramLock upgrading(m_folder, kUpgradeLock);
    for (int attempt = 0; attempt < 20 && upgrading.tryLock() == ProgramLock::Result::Held; ++attempt)
        QThread::msleep(10);

    struct Install {
        QString archive;
        QString destination;
        QStringList replaceWithoutAsking;
    };
    const QList<Install> installs = {
        // The old Account goes without a question, once the new one is known good.
        { QStringLiteral("Account.zip"), m_folder, { programFileName(QStringLiteral("Account")) } },
        { QStringLiteral("Update.zip"), path(kUpdateFolder), {} },
        { QStringLiteral("InDate.zip"), m_folder, {} },
        { QStringLiteral("Pelican.zip"), m_folder, {} },
    };
    auto installed = [&](const QString& name) {
        for (const Install& install : installs)
            if (install.archive == name)
                return true;
        return false;
    };

    QDir(m_folder).mkpath(kUpdateFolder);
    QList<bool> arrived;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const IndexEntry& row = rows[i];
        outcome.states << QStringLiteral("Download...");
        observer.rowState(int(i), outcome.states.last());
        bool ok = false;
        if (isPlainFileName(row.name)) {
            ok = m_transfer.DownLoadFile(row.url, path(kUpdateFolder + u'/' + row.name), row.sha256);
            outcome.timedOut = outcome.timedOut || (!ok && m_transfer.timedOut());
        }
        arrived << ok;
        outcome.states.last() = ok ? QStringLiteral("Finish") : QStringLiteral("Error");
        outcome.anyError = outcome.anyError || !ok;
        observer.rowState(int(i), outcome.states.last());
        // An archive that is not installed is done once it is here.
        if (ok && !installed(row.name))
            record(row);
        observer.rowsDone(int(i + 1));
        if (m_transfer.cancelled()) {
            outcome.result = UpgradeOutcome::Result::Cancelled;
            return outcome;
        }
    }

    QFile::remove(path(kUpdateFolder + u'/' + updaterFileName()));
    // Staging folders of a run that was ended in the middle.
    const QDir update(path(kUpdateFolder));
    for (const QString& stale : update.entryList({ QStringLiteral(".staging-*") }, QDir::Dirs | QDir::Hidden))
        QDir(update.filePath(stale)).removeRecursively();
    for (const Install& install : installs) {
        const QString archive = path(kUpdateFolder + u'/' + install.archive);
        if (!QFileInfo(archive).isFile())
            continue;
        UnzipTarget target { install.destination, m_folder, path(kUpdateFolder), install.replaceWithoutAsking };
        const UnzipResult result = knownGood(install.archive)
            ? myUnZip(archive, target, [&](const QString& name) { return observer.replaceFile(name); })
            : UnzipResult::Refused;
        if (result != UnzipResult::Done) {
            // Not installed, so not recorded: the next check lists it again.
            QFile::remove(archive);
            bool listed = false;
            for (qsizetype i = 0; i < rows.size(); ++i)
                if (rows[i].name == install.archive) {
                    listed = true;
                    outcome.states[i] = QStringLiteral("Error");
                    observer.rowState(int(i), outcome.states[i]);
                }
            // A leftover of an earlier run that is not on this list is not
            // this upgrade's to report; it is gone and the upgrade goes on.
            if (!listed && result != UnzipResult::Mixed)
                continue;
            outcome.result = UpgradeOutcome::Result::InstallFailed;
            outcome.failedArchive = install.archive;
            outcome.installError = result;
            outcome.anyError = true;
            return outcome;
        }
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (arrived[i] && rows[i].name == install.archive)
                record(rows[i]);
    }
    return outcome;
}

} // namespace zqb::updater
