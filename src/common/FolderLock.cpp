#include "common/FolderLock.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zqb {

QStringList lockFileNames()
{
    QStringList names;
    for (const QString& lock : { kAccountLock, kUpdaterLock, kUpgradeLock })
        names << lock + QStringLiteral(".lock");
    return names;
}

FolderLock::FolderLock(const QString& programFolder, const QString& name)
    : m_file(QDir(programFolder).filePath(name + QStringLiteral(".lock")))
{
}

FolderLock::~FolderLock()
{
    unlock();
}

#ifdef Q_OS_WIN

// An exclusive open (no sharing) is the lock; the file goes when the handle
// closes, which the system does at the process's end too.
FolderLock::Result FolderLock::tryLock()
{
    if (isLocked())
        return Result::Acquired;
    const std::wstring path = QDir::toNativeSeparators(m_file).toStdWString();
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? Result::Held
                                                                                 : Result::FolderNotWritable;
    }
    m_handle = handle;
    return Result::Acquired;
}

void FolderLock::unlock()
{
    if (m_handle)
        CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
}

bool FolderLock::isLocked() const
{
    return m_handle != nullptr;
}

#else

FolderLock::Result FolderLock::tryLock()
{
    if (isLocked())
        return Result::Acquired;
    const QByteArray path = QFile::encodeName(m_file);
    // A run that ends removes its file while it still holds the lock; a
    // starter that opened the old file in that moment finds the name gone
    // or pointing elsewhere and tries again on the current one.
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Not inherited: a program started from here (the calculator, the
        // updater, the program started at the end of an upgrade)
        // must not keep the folder locked after this run ends.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return Result::FolderNotWritable;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EINTR)
                continue;
            if (error == EWOULDBLOCK)
                return Result::Held;
            // A file system without locks: nothing can guard the folder, and
            // refusing would block every start.
            return Result::Acquired;
        }
        struct stat opened { };
        struct stat named { };
        if (::fstat(fd, &opened) == 0 && ::stat(path.constData(), &named) == 0 && opened.st_dev == named.st_dev
            && opened.st_ino == named.st_ino) {
            m_fd = fd;
            return Result::Acquired;
        }
        ::close(fd);
    }
    return Result::Held;
}

void FolderLock::unlock()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so no other run can hold the removed file.
    ::unlink(QFile::encodeName(m_file).constData());
    ::close(m_fd);
    m_fd = -1;
}

bool FolderLock::isLocked() const
{
    return m_fd >= 0;
}

#endif

} // namespace zqb
