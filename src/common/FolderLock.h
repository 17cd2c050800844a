#pragma once
// One program per program folder: Account while it runs, the updater while
// it runs, and the updater's installation, which Account tells apart from
// another Account. The guard is a lock the operating system holds on an open
// file in the folder (Account.lock, Update.lock, Upgrade.lock) for the whole
// run and drops with the process, however it ends; what the file contains is
// never read, so a file left by a crash, by another computer (a folder on a
// USB stick) or damaged blocks nothing. Compiled into both programs.
#include <QString>
#include <QStringList>

namespace zqb {

inline const QString kAccountLock = QStringLiteral("Account");
inline const QString kUpdaterLock = QStringLiteral("Update");
inline const QString kUpgradeLock = QStringLiteral("Upgrade");
// Their file names, which no archive may write.
QStringList lockFileNames();

class FolderLock {
public:
    enum class Result {
        Acquired,
        Held, // another live run has the folder
        FolderNotWritable, // the lock file cannot be made or opened here
    };

    explicit FolderLock(const QString& programFolder, const QString& name = kAccountLock);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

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

} // namespace zqb
