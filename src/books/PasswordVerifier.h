#pragma once
#include <QString>

#include <optional>

namespace zqb {

// Book passwords are stored only as Argon2id verifiers in libsodium's
// self-describing text ("$argon2id$v=19$m=...,t=...,p=...$salt$hash").
QString makeVerifier(const QString& password);
bool isVerifier(const QString& stored);

// The cost a stored verifier asks of a login: memory in KiB, passes, lanes.
struct VerifierCost {
    quint64 memoryKiB = 0;
    quint64 passes = 0;
    quint64 lanes = 0;
};
// The parameters of a verifier in exactly the form makeVerifier writes;
// nullopt for any other text.
std::optional<VerifierCost> verifierCost(const QString& stored);

// The most a login may cost: libsodium's moderate level (256 MiB, three
// passes, about a second on a small laptop). A stored verifier asking more was
// not written by this program; it is refused before any hashing.
inline constexpr quint64 kMaxVerifierMemoryKiB = 256 * 1024;
inline constexpr quint64 kMaxVerifierPasses = 4;
inline constexpr quint64 kMaxVerifierWork = kMaxVerifierMemoryKiB * 3; // memory x passes
bool withinCostLimits(const VerifierCost& cost);

enum class PasswordCheck { Wrong, Right, RightLegacy };
// RightLegacy: the stored value is an older installation's clear text and
// equals the typed password; the caller replaces it with a verifier. A
// verifier over the cost limits, or a typed password over the length limit,
// is Wrong without hashing.
PasswordCheck checkPassword(const QString& stored, const QString& typed);

// Characters as the user typed them: code points, so an emoji counts once.
int characterCount(const QString& text);
// Longer than the 20 characters a password may have.
bool passwordTooLong(const QString& password);

} // namespace zqb
