#pragma once
// Settings of the installation the updater reads from Data/setup.ini (the
// file Account reads too): the maker's web host ([web] host=) and the public
// key whose signature an update index must carry ([update] publickey=, the
// 32 bytes of an Ed25519 public key in base64). A missing file or key means
// the shipped default; a key that is set but not a key refuses every index.
#include <QByteArray>
#include <QDate>
#include <QString>

namespace zqb::updater {

// The maker's own key, built in.
inline const QString kMakerPublicKey = QStringLiteral("YfSUNP7z87dutkUej/YH/htLfoxHGr9QE2nq/Aq6pAw=");

// The day this program was released, set when it is built: no index issued
// before it, and no archive dated before it, is taken.
inline const QDate kReleaseDate = QDate::fromString(QStringLiteral(ZQB_RELEASE_DATE), Qt::ISODate);

struct UpdaterSettings {
    QString webHost = QStringLiteral("https://zhuqiaobao.example");
    QByteArray publicKey; // 32 bytes, or empty when the setting is not a key
    QDate releaseDate = kReleaseDate;

    static UpdaterSettings load(const QString& programFolder);

    QString homePage() const { return webHost + QStringLiteral("/zqb/"); }
    QString updateIndex() const { return webHost + QStringLiteral("/zqb/update/update.html"); }
    QString indexSignature() const { return updateIndex() + QStringLiteral(".sig"); }
};

// The 32 key bytes of a base64 text, or empty.
QByteArray decodePublicKey(const QString& text);

} // namespace zqb::updater
