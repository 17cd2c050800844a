/*
 * Builds the updater's settings from the installation's ini file, starting from the defaults and
 * replacing the web host only by a non-empty value. The key text, configured or built in, takes
 * one path through decodePublicKey.
 */
#include "updater/UpdaterSettings.h"

#include "updater/IniFile.h"

#include <QDir>

namespace zqb::updater {
namespace {

// A value as a settings writer may have quoted it.
QString unquoted(QString value)
{
    // The size test keeps a lone quote mark from counting as both ends.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2).trimmed();
    return value;
}

} // namespace

QByteArray decodePublicKey(const QString& text)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 32)
        return {};
    return decoded.decoded;
}

UpdaterSettings UpdaterSettings::load(const QString& programFolder)
{
    UpdaterSettings settings;
    const IniFile file = IniFile::load(QDir(programFolder).filePath(QStringLiteral("Data/setup.ini")));
    QString host = unquoted(file.value(QStringLiteral("web"), QStringLiteral("host")));
    // The address methods append "/zqb/...", so a host ending in "//" loses both slashes and the
    // joined address gets no doubled one.
    while (host.endsWith(u'/'))
        host.chop(1);
    if (!host.isEmpty())
        settings.webHost = host;
    const QString key = unquoted(file.value(QStringLiteral("update"), QStringLiteral("publickey")));
    settings.publicKey = decodePublicKey(key.isEmpty() ? kMakerPublicKey : key);
    return settings;
}

} // namespace zqb::updater
