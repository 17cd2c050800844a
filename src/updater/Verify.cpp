/*
 * Checks downloads with libsodium: verifyIndex tests the signature over the index bytes, and
 * Sha256 hashes data piece by piece, for sha256OfFile among others. Both first go through
 * sodiumReady. Failures come back as false or an empty string.
 */
#include "updater/Verify.h"

#include <QFile>
#include <QRegularExpression>

#include <sodium.h>

namespace zqb::updater {
namespace {

bool sodiumReady()
{
    // The static runs sodium_init once; it returns 1 when the library is already initialised, so
    // only a negative value is failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

crypto_hash_sha256_state* state(unsigned char* bytes)
{
    return reinterpret_cast<crypto_hash_sha256_state*>(bytes);
}

} // namespace

// The class holds the hash state as plain bytes, which state() casts back; this stops the build if
// the library's struct outgrows that buffer.
static_assert(sizeof(crypto_hash_sha256_state) <= 128);

bool verifyIndex(const QByteArray& index, const QByteArray& signature, const QByteArray& publicKey)
{
    if (!sodiumReady() || publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return false;
    QByteArray raw = signature;
    // Length tells the two forms apart: 64 bytes are raw, while their base64 text has 88
    // characters.
    if (raw.size() != crypto_sign_BYTES) {
        const auto decoded = QByteArray::fromBase64Encoding(signature.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        raw = decoded.decoded;
    }
    if (raw.size() != crypto_sign_BYTES)
        return false;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(raw.constData()),
               reinterpret_cast<const unsigned char*>(index.constData()), static_cast<unsigned long long>(index.size()),
               reinterpret_cast<const unsigned char*>(publicKey.constData()))
        == 0;
}

Sha256::Sha256()
{
    sodiumReady();
    crypto_hash_sha256_init(state(m_state));
}

void Sha256::add(const QByteArray& bytes)
{
    crypto_hash_sha256_update(state(m_state), reinterpret_cast<const unsigned char*>(bytes.constData()),
        static_cast<unsigned long long>(bytes.size()));
}

QString Sha256::hex()
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    // Finalising ends the hash state, so hex() is called once, after the last add().
    crypto_hash_sha256_final(state(m_state), digest);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), sizeof digest).toHex());
}

QString sha256OfFile(const QString& file)
{
    QFile in(file);
    // The empty result cannot equal a listed hash, since readIndex admits only 64-digit ones.
    if (!in.open(QIODevice::ReadOnly))
        return {};
    Sha256 hash;
    while (!in.atEnd()) {
        const QByteArray block = in.read(1 << 16);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            return {};
        hash.add(block);
    }
    return hash.hex();
}

bool isSha256Text(const QString& text)
{
    // \z, unlike $, does not match before a trailing newline.
    static const QRegularExpression hex(QStringLiteral("\\A[0-9A-Fa-f]{64}\\z"));
    return hex.match(text).hasMatch();
}

} // namespace zqb::updater
