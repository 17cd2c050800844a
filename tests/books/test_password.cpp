#include "books/PasswordVerifier.h"

#include <gtest/gtest.h>

using namespace zqb;

TEST(PasswordVerifier, VerifiesAndRefuses)
{
    for (const QString& password : {QString(), QStringLiteral("abc123"), QStringLiteral("密码很长的一段文字")}) {
        const QString stored = makeVerifier(password);
        EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$v=19$m="))) << stored.toStdString();
        EXPECT_EQ(checkPassword(stored, password), PasswordCheck::Right);
        EXPECT_EQ(checkPassword(stored, password + u'x'), PasswordCheck::Wrong);
    }
    // Each verifier has its own salt.
    EXPECT_NE(makeVerifier(QStringLiteral("a")), makeVerifier(QStringLiteral("a")));
}

TEST(PasswordVerifier, OlderClearTextIsComparedAsText)
{
    EXPECT_EQ(checkPassword(QStringLiteral("1234"), QStringLiteral("1234")), PasswordCheck::RightLegacy);
    EXPECT_EQ(checkPassword(QStringLiteral("1234"), QStringLiteral("123")), PasswordCheck::Wrong);
    EXPECT_EQ(checkPassword(QString(), QString()), PasswordCheck::RightLegacy);
}
