#pragma once
// One updater per program folder, and no installation while Account runs
// from it. The guard is the kind Account uses: a lock the operating system
// holds on an open file in the folder (Update.lock, Account.lock) and drops
// with the process, however it ends; what the file holds is never read.
#include <QString>
#include <QStringList>

namespace zqb::updater {

// The locks of the program folder: Account's while it runs (held by the
// updater too while it installs), the updater's while it runs, and the one
// the updater holds while it installs, so Account can tell an upgrade apart
// from another Account.
inline const QString kAccountLock = QStringLiteral("Account");
inline const QString kUpdaterLock = QStringLiteral("Update");
inline const QString kUpgradeLock = QStringLiteral("Upgrade");
// Their file names, which no archive may write.
QStringList lockFileNames();

class ProgramLock {
public:
    enum class Result {
        Acquired,
        Held, // another live run has the folder
        FolderNotWritable, // the lock file cannot be made or opened here
    };

    ProgramLock(const QString& programFolder, const QString& name);
    ~ProgramLock();
    ProgramLock(const ProgramLock&) = delete;
    ProgramLock& operator=(const ProgramLock&) = delete;

    Result tryLock();
    // Releases the lock and removes the file; also done on destruction.
    void unlock();
    bool isLocked() const;
    QString fileName() const { return m_file; }

private:
    QString m_file;
#ifdef Q_OS_WIN
    void* m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

} // namespace zqb::updater
