#pragma once
// What makes a download trustworthy: the index carries the maker's Ed25519
// signature over its exact bytes, and each archive the SHA-256 the index
// names for it.
#include <QByteArray>
#include <QString>

namespace zqb::updater {

// signature: the 64 signature bytes, raw or as base64 text (surrounding
// blanks ignored). False for any other form, a key that is not 32 bytes or a
// signature that does not verify.
bool verifyIndex(const QByteArray& index, const QByteArray& signature, const QByteArray& publicKey);

// Incremental SHA-256, lower-case hex at the end.
class Sha256 {
public:
    Sha256();
    void add(const QByteArray& bytes);
    QString hex();

private:
    alignas(64) unsigned char m_state[128];
};

// The hash of a file, or empty when it cannot be read.
QString sha256OfFile(const QString& file);

// Whether text is 64 hex digits.
bool isSha256Text(const QString& text);

} // namespace zqb::updater
