#pragma once
// The check and the upgrade without their window: what is fetched, verified,
// listed, installed and recorded, in that order.
#include "common/ProgramFiles.h"
#include "updater/Unpack.h"
#include "updater/UpdateIndex.h"
#include "updater/UpdaterSettings.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zqb::updater {

class Transfer;

using zqb::programFileName;
using zqb::updaterFileName;

inline const QString kUpdateFolder = QStringLiteral("Update");

class UpgradeObserver {
public:
    virtual ~UpgradeObserver() = default;
    virtual void rowState(int row, const QString& state) = 0;
    virtual void rowsDone(int done) = 0;
    // The archive reader's question for a file that exists already.
    virtual bool replaceFile(const QString& name) = 0;
};

struct UpgradeOutcome {
    enum class Result {
        Installed, // every archive present was installed (some rows may be "Error")
        AccountRunning, // nothing was done
        InstallFailed, // failedArchive was refused or damaged; later ones were not installed
        Cancelled, // the downloads were cancelled; nothing was installed
    };
    Result result = Result::Installed;
    bool anyError = false;
    bool timedOut = false; // a download was ended for being too slow
    QString failedArchive; // one of the rows, unless installError is Mixed
    UnzipResult installError = UnzipResult::Done;
    QStringList states;
};

class UpdateSession {
public:
    UpdateSession(QString programFolder, UpdaterSettings settings, Transfer& transfer);

    QString folder() const { return m_folder; }
    const UpdaterSettings& settings() const { return m_settings; }

    // The folders of the installation and the backup of the database;
    // failures are silent.
    void prepareCheck(const QDate& today);

    // Fetches the index and its signature; only an index whose signature
    // verifies and that is not older than the newest accepted (nor than this
    // release) is saved as tmp.ini, recorded and read. nullopt otherwise;
    // else the entries newer than update.ini.
    std::optional<QList<IndexEntry>> fetchNewer();
    // Whether the last fetchNewer failed for a transfer that was too slow.
    bool timedOut() const { return m_timedOut; }

    // Removes Update/Account.zip, an archive left from an earlier upgrade.
    void DelFiles();

    // Downloads every row into Update/, installs the archives there and
    // records each installed archive's date in update.ini.
    UpgradeOutcome upgrade(const QList<IndexEntry>& rows, UpgradeObserver& observer);

private:
    QString path(const QString& relative) const;
    bool knownGood(const QString& archiveName) const;
    void record(const IndexEntry& entry);

    QString m_folder;
    UpdaterSettings m_settings;
    Transfer& m_transfer;
    QList<IndexEntry> m_index; // of the last verified index
    bool m_timedOut = false;
};

} // namespace zqb::updater
