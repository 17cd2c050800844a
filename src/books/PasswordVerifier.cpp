#include "books/PasswordVerifier.h"

#include "books/OpenBook.h"
#include "store/DbError.h"

#include <QRegularExpression>

#include <sodium.h>

namespace zqb {
namespace {

void ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw DbError(QStringLiteral("密码库初始化失败"));
}

static_assert(crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024 <= kMaxVerifierMemoryKiB &&
                  crypto_pwhash_OPSLIMIT_INTERACTIVE <= kMaxVerifierPasses &&
                  crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024 * crypto_pwhash_OPSLIMIT_INTERACTIVE <= kMaxVerifierWork,
              "the program's own verifiers must pass its limits");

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

std::optional<VerifierCost> verifierCost(const QString& stored)
{
    // Numbers without sign or leading zero, at most ten digits (no overflow);
    // salt and hash in unpadded base64 of the lengths libsodium writes.
    static const QRegularExpression form(QStringLiteral(
        "^\\$argon2id\\$v=19\\$m=([1-9][0-9]{0,9}),t=([1-9][0-9]{0,9}),p=([1-9][0-9]{0,9})"
        "\\$[A-Za-z0-9+/]{11,64}\\$[A-Za-z0-9+/]{16,64}\\z"));
    if (stored.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES))
        return std::nullopt;
    const QRegularExpressionMatch match = form.match(stored);
    if (!match.hasMatch())
        return std::nullopt;
    return VerifierCost{match.captured(1).toULongLong(), match.captured(2).toULongLong(),
                        match.captured(3).toULongLong()};
}

bool withinCostLimits(const VerifierCost& cost)
{
    return cost.lanes == 1 && cost.memoryKiB <= kMaxVerifierMemoryKiB && cost.passes <= kMaxVerifierPasses &&
           cost.memoryKiB * cost.passes <= kMaxVerifierWork;
}

PasswordCheck checkPassword(const QString& stored, const QString& typed)
{
    if (!isVerifier(stored))
        return stored == typed ? PasswordCheck::RightLegacy : PasswordCheck::Wrong;
    // No password this program stores is longer, and the stored text decides
    // how long the hashing takes: both are settled before any of it.
    const std::optional<VerifierCost> cost = verifierCost(stored);
    if (passwordTooLong(typed) || !cost || !withinCostLimits(*cost))
        return PasswordCheck::Wrong;
    ensureSodium();
    const QByteArray hash = stored.toLatin1();
    const QByteArray bytes = typed.toUtf8();
    const bool ok = crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                             static_cast<unsigned long long>(bytes.size())) == 0;
    return ok ? PasswordCheck::Right : PasswordCheck::Wrong;
}

int characterCount(const QString& text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++count)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return count;
}

bool passwordTooLong(const QString& password) { return characterCount(password) > kMaxPasswordLength; }

} // namespace zqb
