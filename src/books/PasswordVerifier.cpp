#include "books/PasswordVerifier.h"

#include "store/DbError.h"

#include <sodium.h>

namespace zqb {
namespace {

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw DbError(QStringLiteral("密码库初始化失败"));
}

} // namespace

QString makeVerifier(const QString& password)
{
    ensureSodium();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits: a login stays well under a second on a small laptop.
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw DbError(QStringLiteral("内存不足，无法生成密码校验值"));
    return QString::fromLatin1(out);
}

bool isVerifier(const QString& stored) { return stored.startsWith(QLatin1String("$argon2id$")); }

PasswordCheck checkPassword(const QString& stored, const QString& typed)
{
    if (!isVerifier(stored))
        return stored == typed ? PasswordCheck::RightLegacy : PasswordCheck::Wrong;
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = typed.toUtf8();
    const bool ok = crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                             static_cast<unsigned long long>(bytes.size())) == 0;
    return ok ? PasswordCheck::Right : PasswordCheck::Wrong;
}

} // namespace zqb
