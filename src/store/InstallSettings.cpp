/*
 * Overlays the built-in web host with the one in the ini file.
 */
#include "store/InstallSettings.h"

#include <QDir>
#include <QSettings>

namespace zqb {

InstallSettings InstallSettings::load(const QString& programFolder)
{
    InstallSettings settings;
    const QSettings file(QDir(programFolder).filePath(QStringLiteral("Data/setup.ini")), QSettings::IniFormat);
    QString host = file.value(QStringLiteral("web/host"), settings.webHost).toString().trimmed();
    // Appended paths bring their own leading slash; a value of only slashes ends up empty and
    // keeps the default.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    if (!host.isEmpty())
        settings.webHost = host;
    return settings;
}

} // namespace zqb
