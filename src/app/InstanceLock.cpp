#include "app/InstanceLock.h"

#include <QDir>

namespace zqb {

InstanceLock::InstanceLock(const QString& programFolder, const QString& name)
    : m_file(QDir(programFolder).filePath(name + QStringLiteral(".lock")))
    , m_lock(m_file)
{
    // Never by age: a program may run for days. A lock whose process is gone
    // is still recognised as stale and taken over.
    m_lock.setStaleLockTime(0);
}

bool InstanceLock::tryLock()
{
    return m_lock.tryLock(0);
}

} // namespace zqb
