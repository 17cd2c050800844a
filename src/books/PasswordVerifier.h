#pragma once
#include <QString>

namespace zqb {

// Book passwords are stored only as Argon2id verifiers in libsodium's
// self-describing text ("$argon2id$v=19$m=...,t=...,p=...$salt$hash").
QString makeVerifier(const QString& password);
bool isVerifier(const QString& stored);

enum class PasswordCheck { Wrong, Right, RightLegacy };
// RightLegacy: the stored value is an older installation's clear text and
// equals the typed password; the caller replaces it with a verifier.
PasswordCheck checkPassword(const QString& stored, const QString& typed);

} // namespace zqb
