#pragma once
// Only one Account runs on a program folder: a lock file there, held for the
// whole run. A lock left behind by a crashed run is taken over.
#include <QLockFile>
#include <QString>

#include <memory>

namespace zqb {

class InstanceLock {
public:
    explicit InstanceLock(const QString& programFolder, const QString& name = QStringLiteral("Account"));
    // False when another live process holds the lock.
    bool tryLock();
    bool isLocked() const { return m_lock.isLocked(); }
    QString fileName() const { return m_file; }

private:
    QString m_file;
    QLockFile m_lock;
};

} // namespace zqb
