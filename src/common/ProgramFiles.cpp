#include "common/ProgramFiles.h"

namespace zqb {

QString programFileName(const QString& name)
{
#ifdef Q_OS_WIN
    return name + QStringLiteral(".exe");
#else
    return name;
#endif
}

QString updaterFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Update.exe");
#else
    return QStringLiteral("update");
#endif
}

} // namespace zqb
