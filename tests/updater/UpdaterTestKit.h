#pragma once
// The updater's test ground: a program folder of its own, a maker's key pair
// made for the test, a real web server on 127.0.0.1 serving what the test
// publishes, and zip archives made by libzip and by Info-ZIP.
#include "updater/IniFile.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <utility>

namespace zqb::updater::test {

struct KeyPair {
    QByteArray publicKey; // 32 bytes
    QByteArray secretKey; // 64 bytes
    static KeyPair make();
    QByteArray sign(const QByteArray& bytes) const; // 64 bytes
    QString publicBase64() const { return QString::fromLatin1(publicKey.toBase64()); }
};

// Python's http.server on a free port, serving root; ended with the object.
class WebServer {
public:
    explicit WebServer(const QString& root);
    ~WebServer();
    bool started() const { return m_port > 0; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    QString url(const QString& path) const { return base() + path; }

private:
    QProcess m_process;
    int m_port = 0;
};

struct ZipEntry {
    QString name;
    QByteArray data;
    quint32 unixMode = 0644; // with 0120000 set it is a symbolic link to data
    bool folder = false;
};

// An archive written by libzip, with exactly the names given.
bool makeZip(const QString& file, const QList<ZipEntry>& entries);
// An archive written by Info-ZIP's zip from the files below folder (names
// relative to it); extra: options such as "-y" (store links as links).
bool infoZip(const QString& file, const QString& folder, const QStringList& names, const QStringList& extra = {});

QString sha256Hex(const QByteArray& bytes);
QByteArray readAll(const QString& file);
bool writeAll(const QString& file, const QByteArray& bytes);

// relative path -> SHA-256 of every file below root (links by their target
// text), leaving out paths that start with one of the prefixes.
QMap<QString, QString> fingerprint(const QString& root, const QStringList& leftOut = {});

// The maker's web site: archives under /zqb/update/files/ and the index with
// its signature.
class MakerSite {
public:
    MakerSite();
    QString root() const { return m_root.path(); }
    WebServer& server() { return *m_server; }
    KeyPair key = KeyPair::make();
    QString issued = QStringLiteral("2024-06-01"); // the index's Issued; left out when empty

    struct Section {
        Section(QString n, QString d, QByteArray a, QString u = {}, QString h = {})
            : name(std::move(n)), date(std::move(d)), archive(std::move(a)), url(std::move(u)), sha256(std::move(h))
        {
        }
        QString name;
        QString date; // left out of the index when empty
        QByteArray archive; // served at /zqb/update/files/<name>
        QString url; // overrides the archive's address
        QString sha256; // overrides the archive's hash
    };
    // Writes the archives, the index and (unless unsigned) its signature.
    QByteArray publish(const QList<Section>& sections);
    void writeIndex(const QByteArray& index, const QByteArray& signature);
    QString archiveUrl(const QString& name) const { return m_server->url(QStringLiteral("/zqb/update/files/") + name); }

private:
    QTemporaryDir m_root;
    std::unique_ptr<WebServer> m_server;
};

// A program folder with Data/setup.ini naming the site and the key.
class Installation {
public:
    Installation();
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }
    void setup(const QString& host, const QString& publicKeyBase64);
    // A small SQLite database as Data/db.zqk, with one row holding marker.
    void makeDatabase(const QString& marker);
    IniFile record() const { return IniFile::load(file(QStringLiteral("update.ini"))); }

private:
    QTemporaryDir m_dir;
};

} // namespace zqb::updater::test
