/*
 * Supplies both ends of an update for the tests. MakerSite writes archives, an index and its
 * signature into a temporary folder that a child process serves over HTTP, while Installation
 * prepares the program folder, whose setup.ini carries the host and public key handed to setup. A
 * test therefore passes the site's address and key to setup. The zip, hash and fingerprint helpers
 * make the archives and show what changed on disk.
 */
#include "UpdaterTestKit.h"

#include "updater/Verify.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>
#include <sqlite3.h>
#include <zip.h>

namespace zqb::updater::test {

KeyPair KeyPair::make()
{
    // sodium_init returns 1 when it has already run, so only a negative result is a failure; both
    // keys then stay empty.
    if (sodium_init() < 0)
        return {};
    KeyPair pair;
    pair.publicKey.resize(crypto_sign_PUBLICKEYBYTES);
    pair.secretKey.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
        reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

QByteArray KeyPair::sign(const QByteArray& bytes) const
{
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
        reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long long>(bytes.size()),
        reinterpret_cast<const unsigned char*>(secretKey.constData()));
    return signature;
}

WebServer::WebServer(const QString& root)
{
    m_process.setProgram(QStringLiteral(ZQB_PYTHON3));
    m_process.setArguments({ QStringLiteral(ZQB_TEST_SERVER), root });
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return;
    // The server's first output line must be its port. Output may arrive in pieces, so this waits
    // for a whole line; if none comes, toInt gives 0 and started() is false.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) { }
    m_port = m_process.readLine().trimmed().toInt();
}

WebServer::~WebServer()
{
    m_process.kill();
    m_process.waitForFinished(5000);
}

bool makeZip(const QString& file, const QList<ZipEntry>& entries)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const ZipEntry& entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        zip_int64_t index = -1;
        if (entry.folder) {
            index = zip_dir_add(zip, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // The source frees nothing: the data lives until zip_close.
            zip_source_t* source = zip_source_buffer(zip, entry.data.constData(), zip_uint64_t(entry.data.size()), 0);
            index = source ? zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
            // Once added, the source belongs to the archive, so it is freed here only when adding
            // failed.
            if (index < 0)
                zip_source_free(source);
            // Deflated as a release is, at the fastest level: a program file
            // is tens of megabytes.
            else
                zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
        }
        if (index < 0) {
            zip_discard(zip);
            return false;
        }
        // The Unix mode sits in the upper 16 bits. A plain 0644 file becomes 0100644, stored as
        // 0x81A40000; a mode that already has type bits, such as a link's 0120000, gets none
        // added.
        const quint32 type = entry.folder ? 0040000 : ((entry.unixMode & 0170000) ? 0 : 0100000);
        zip_file_set_external_attributes(zip, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (type | entry.unixMode) << 16);
    }
    // libzip reads the buffers and writes the archive only now, so entries must stay unchanged
    // until this returns.
    return zip_close(zip) == 0;
}

bool infoZip(const QString& file, const QString& folder, const QStringList& names, const QStringList& extra)
{
    // Info-ZIP adds to an archive that already exists, so an old one would leave its entries in
    // the result.
    QFile::remove(file);
    QProcess zip;
    zip.setWorkingDirectory(folder);
    // The process runs in folder, so a relative file would land there; pass an absolute path.
    zip.start(QStringLiteral(ZQB_INFOZIP), QStringList { QStringLiteral("-q") } + extra + QStringList { file } + names);
    return zip.waitForFinished(30000) && zip.exitStatus() == QProcess::NormalExit && zip.exitCode() == 0;
}

QString sha256Hex(const QByteArray& bytes)
{
    Sha256 hash;
    hash.add(bytes);
    return hash.hex();
}

QByteArray readAll(const QString& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

bool writeAll(const QString& file, const QByteArray& bytes)
{
    QFileInfo(file).absoluteDir().mkpath(QStringLiteral("."));
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

QMap<QString, QString> fingerprint(const QString& root, const QStringList& leftOut)
{
    QMap<QString, QString> files;
    const QDir base(root);
    // Links to folders are not followed, so nothing outside root is walked through them.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        bool skip = false;
        // Prefixes are compared as plain text: "Data" also leaves out "Database/x", while "Data/"
        // covers just that folder.
        for (const QString& prefix : leftOut)
            skip = skip || relative.startsWith(prefix);
        if (skip)
            continue;
        const QFileInfo info(path);
        // A link is recorded by its target, so replacing a file with a link to identical bytes
        // still shows as a change.
        files[relative] = info.isSymLink() ? QStringLiteral("link:") + info.symLinkTarget() : sha256Hex(readAll(path));
    }
    return files;
}

// The server is declared after the folder and so is destroyed first, ending the process before its
// files are deleted.
MakerSite::MakerSite()
{
    QDir(m_root.path()).mkpath(QStringLiteral("zqb/update/files"));
    m_server = std::make_unique<WebServer>(m_root.path());
}

QByteArray MakerSite::publish(const QList<Section>& sections)
{
    QByteArray index;
    if (!issued.isEmpty())
        index += QStringLiteral("[Index]\r\nIssued=%1\r\n\r\n").arg(issued).toUtf8();
    int n = 0;
    for (const Section& s : sections) {
        // Only the last part of the name is used on disk, so "../a.zip" is stored as a.zip inside
        // the files folder while the index keeps the name as given.
        writeAll(m_root.filePath(QStringLiteral("zqb/update/files/") + s.name.section(u'/', -1)), s.archive);
        index += QStringLiteral("[File%1]\r\nName=%2\r\n").arg(++n).arg(s.name).toUtf8();
        if (!s.date.isEmpty())
            index += QStringLiteral("Date=%1\r\n").arg(s.date).toUtf8();
        // The size is in whole kilobytes plus one, so it is never 0: 0 bytes give 1KB and 2048
        // bytes give 3KB.
        index += QStringLiteral("Size=%1KB\r\nURL=%2\r\nSHA256=%3\r\n\r\n")
                     .arg(s.archive.size() / 1024 + 1)
                     .arg(s.url.isEmpty() ? archiveUrl(s.name) : s.url)
                     .arg(s.sha256.isEmpty() ? sha256Hex(s.archive) : s.sha256)
                     .toUtf8();
    }
    // The signature covers these exact bytes, line ends included. The index is returned so that a
    // test can alter it and call writeIndex itself.
    writeIndex(index, key.sign(index).toBase64());
    return index;
}

void MakerSite::writeIndex(const QByteArray& index, const QByteArray& signature)
{
    writeAll(m_root.filePath(QStringLiteral("zqb/update/update.html")), index);
    const QString sig = m_root.filePath(QStringLiteral("zqb/update/update.html.sig"));
    // A null signature removes the file, so one from an earlier publish cannot linger; an empty
    // but non-null one writes an empty file.
    if (signature.isNull())
        QFile::remove(sig);
    else
        writeAll(sig, signature);
}

Installation::Installation()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("Data"));
}

void Installation::setup(const QString& host, const QString& publicKeyBase64)
{
    writeAll(file(QStringLiteral("Data/setup.ini")),
        QStringLiteral("[web]\nhost=%1\n\n[update]\npublickey=%2\n").arg(host, publicKeyBase64).toUtf8());
}

void Installation::makeDatabase(const QString& marker)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(file(QStringLiteral("Data/db.zqk"))).constData(), &db);
    // Calling this again keeps the table and replaces its row, so the database holds just the
    // latest marker.
    const QByteArray sql = QStringLiteral("CREATE TABLE IF NOT EXISTS SBase(ID INTEGER PRIMARY KEY, theBT TEXT);"
                                          "DELETE FROM SBase; INSERT INTO SBase VALUES (1, '%1');")
                               .arg(marker)
                               .toUtf8();
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

} // namespace zqb::updater::test
