#pragma once
// Only one Account runs on a program folder. The guard is a lock the
// operating system holds on an open file in the folder for the whole run and
// drops with the process, however it ends; what the file contains is never
// read, so a file left by a crash, by another computer (a folder on a USB
// stick) or damaged blocks nothing.
#include <QString>

namespace zqb {

class InstanceLock {
public:
    enum class Result {
        Acquired,
        Held, // another live run has the folder
        FolderNotWritable, // the lock file cannot be made or opened here
    };

    explicit InstanceLock(const QString& programFolder, const QString& name = QStringLiteral("Account"));
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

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
