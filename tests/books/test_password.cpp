/*
 * Checks how passwords become Argon2id verifiers and how stored text is judged against a typed
 * password. Freshly made verifiers must match their own password only, while older clear text is
 * compared directly and reported apart. Reading the cost parameters and limiting them are tested
 * separately, then together through checkPassword, which must refuse costly values before hashing.
 * Most malformed samples come from withParameters, which changes one part of a real verifier and
 * leaves the rest valid.
 */
#include "books/PasswordVerifier.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace zqb;

TEST(PasswordVerifier, VerifiesAndRefuses)
{
    for (const QString& password : {QString(), QStringLiteral("abc123"), QStringLiteral("密码很长的一段文字")}) {
        const QString stored = makeVerifier(password);
        EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$v=19$m="))) << stored.toStdString();
        // Right, not RightLegacy, so the text was recognised as a verifier. This holds for the
        // empty password too.
        EXPECT_EQ(checkPassword(stored, password), PasswordCheck::Right);
        EXPECT_EQ(checkPassword(stored, password + u'x'), PasswordCheck::Wrong);
    }
    // Each verifier has its own salt.
    EXPECT_NE(makeVerifier(QStringLiteral("a")), makeVerifier(QStringLiteral("a")));
}

TEST(PasswordVerifier, OlderClearTextIsComparedAsText)
{
    // A match on clear text has its own result, which lets a caller tell that the stored text is
    // not yet a verifier.
    EXPECT_EQ(checkPassword(QStringLiteral("1234"), QStringLiteral("1234")), PasswordCheck::RightLegacy);
    EXPECT_EQ(checkPassword(QStringLiteral("1234"), QStringLiteral("123")), PasswordCheck::Wrong);
    // A book stored without any password matches an empty box, again as clear text.
    EXPECT_EQ(checkPassword(QString(), QString()), PasswordCheck::RightLegacy);
}

namespace {

// A verifier of this program with its parameter part replaced.
QString withParameters(const QString& parameters)
{
    // Static, so the costly hashing runs once for all calls. Salt and hash stay those of the
    // original parameters, so the results suit tests of parsing and refusal, not of a match.
    static const QString own = makeVerifier(QStringLiteral("x"));
    QStringList parts = own.split(u'$'); // "", "argon2id", "v=19", "m=..,t=..,p=..", salt, hash
    parts[3] = parameters;
    return parts.join(u'$');
}

struct Form {
    const char* name;
    QString text;
    // Empty means that the text must not be accepted as a verifier.
    std::optional<VerifierCost> cost;
};

} // namespace

TEST(PasswordVerifier, ParametersAreReadOnlyFromTheExactForm)
{
    const QString own = makeVerifier(QStringLiteral("x"));
    const QStringList parts = own.split(u'$');
    // Salt and hash of a real verifier, so the cases with another version or scheme differ from a
    // valid text in that part alone.
    const QString tail = u'$' + parts[4] + u'$' + parts[5];
    // Ten digits reach 4294967295, the largest 32-bit value, and are read although far beyond the
    // cost limits, since limiting is a separate step; 10000000000 no longer fits. The wide digit
    // is a full-width six, which Unicode counts as a digit, so a parser relying on QChar::isDigit
    // would let it through.
    const std::vector<Form> forms{
        {"own", own, VerifierCost{65536, 2, 1}},
        {"other numbers", withParameters(QStringLiteral("m=262144,t=3,p=1")), VerifierCost{262144, 3, 1}},
        {"ten digits", withParameters(QStringLiteral("m=4294967295,t=4294967295,p=1")),
         VerifierCost{4294967295u, 4294967295u, 1}},
        {"eleven digits", withParameters(QStringLiteral("m=65536,t=10000000000,p=1")), std::nullopt},
        {"leading zero", withParameters(QStringLiteral("m=065536,t=2,p=1")), std::nullopt},
        {"zero", withParameters(QStringLiteral("m=65536,t=0,p=1")), std::nullopt},
        {"sign", withParameters(QStringLiteral("m=+65536,t=2,p=1")), std::nullopt},
        {"blank", withParameters(QStringLiteral("m=65536, t=2,p=1")), std::nullopt},
        {"order", withParameters(QStringLiteral("t=2,m=65536,p=1")), std::nullopt},
        {"missing lanes", withParameters(QStringLiteral("m=65536,t=2")), std::nullopt},
        {"extra parameter", withParameters(QStringLiteral("m=65536,t=2,p=1,x=1")), std::nullopt},
        {"other version", QStringLiteral("$argon2id$v=16$m=65536,t=2,p=1") + tail, std::nullopt},
        {"other scheme", QStringLiteral("$argon2i$v=19$m=65536,t=2,p=1") + tail, std::nullopt},
        {"padded", own + u'=', std::nullopt},
        {"trailing newline", own + u'\n', std::nullopt},
        {"no hash", QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$") + parts[4], std::nullopt},
        {"wide digit", withParameters(QStringLiteral("m=６5536,t=2,p=1")), std::nullopt},
        {"too long", own + QString(80, u'A'), std::nullopt},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        const std::optional<VerifierCost> cost = verifierCost(form.text);
        // ASSERT, so that below a filled cost guarantees a filled form.cost, which is dereferenced
        // without a check.
        ASSERT_EQ(cost.has_value(), form.cost.has_value());
        if (cost) {
            EXPECT_EQ(cost->memoryKiB, form.cost->memoryKiB);
            EXPECT_EQ(cost->passes, form.cost->passes);
            EXPECT_EQ(cost->lanes, form.cost->lanes);
        }
    }
}

TEST(PasswordVerifier, CostLimits)
{
    struct Case {
        VerifierCost cost;
        bool within;
    };
    // Memory is in KiB, so 262144 is 256 MiB. Memory, passes and their product are limited
    // separately: 262144 x 3 = 786432 is allowed and 262144 x 4 = 1048576 is not, though each
    // factor passes alone. 65536 x 5 = 327680 is a smaller product and still fails on its passes.
    const std::vector<Case> cases{
        {{65536, 2, 1}, true},       // this program's own
        {{262144, 3, 1}, true},      // the most memory at three passes
        {{65536, 4, 1}, true},       // the most passes
        {{262145, 1, 1}, false},     // memory over 256 MiB
        {{262144, 4, 1}, false},     // both at the limit: too much work
        {{65536, 5, 1}, false},      // passes
        {{65536, 2, 2}, false},      // lanes
        {{4194304, 2, 1}, false},    // 4 GiB
        {{8, 4294967295u, 1}, false}, // freezes the window for good
    };
    for (const Case& c : cases)
        EXPECT_EQ(withinCostLimits(c.cost), c.within)
            << c.cost.memoryKiB << ' ' << c.cost.passes << ' ' << c.cost.lanes;
}

// The first three values are well formed and were made from the very password tried here, so only
// their parameters can be the reason for Wrong.
TEST(PasswordVerifier, OverTheLimitsOrMalformedIsWrongWithoutHashing)
{
    // Were any of these hashed, the test would take gigabytes or never end.
    for (const QString& stored :
         {withParameters(QStringLiteral("m=4194304,t=2,p=1")),
          withParameters(QStringLiteral("m=65536,t=4294967295,p=1")),
          withParameters(QStringLiteral("m=65536,t=2,p=4")), QStringLiteral("$argon2id$garbage")})
        EXPECT_EQ(checkPassword(stored, QStringLiteral("x")), PasswordCheck::Wrong) << stored.toStdString();
}

TEST(PasswordVerifier, LengthLimitCountsCharacters)
{
    const QString emoji = QStringLiteral("😀");
    struct Case {
        QString text;
        int characters;
    };
    // A surrogate pair counts as one character, so an emoji between two letters is four UTF-16
    // units but three characters. Half a pair on its own also counts as one.
    for (const Case& c : {Case{QString(), 0}, Case{QStringLiteral("abc"), 3}, Case{QStringLiteral("密码"), 2},
                          Case{emoji, 1}, Case{u'a' + emoji + u'b', 3}, Case{QString(QChar(0xd83d)), 1},
                          Case{emoji.repeated(20), 20}})
        EXPECT_EQ(characterCount(c.text), c.characters) << c.text.toStdString();

    // Twenty emoji are forty UTF-16 units and still a valid password.
    const QString twenty = emoji.repeated(20);
    EXPECT_FALSE(passwordTooLong(twenty));
    EXPECT_TRUE(passwordTooLong(twenty + u'a'));
    EXPECT_EQ(checkPassword(makeVerifier(twenty), twenty), PasswordCheck::Right);
    // No stored verifier matches a longer password; it is not even hashed.
    const QString long21 = QString(21, u'a');
    // makeVerifier itself takes 21 characters; the limit is applied in checkPassword, which
    // answers Wrong although the text is the same.
    EXPECT_EQ(checkPassword(makeVerifier(long21), long21), PasswordCheck::Wrong);
}
