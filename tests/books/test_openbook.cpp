/*
 * Opens books against an SQLite file and looks at what each attempt leaves behind. The fixture's
 * open() runs a login, which checks the password and writes the tables, and only after a success
 * hands the same input to the credential store. Results are read from three places: the session
 * state in db, the tables SBook, SMRX and SMRB, and the scripted store in seams. openBookPreset is
 * the way back, turning remembered values into what the next start offers. State, tables and store
 * live through a whole test, so later logins build on earlier ones.
 */
#include "books/OpenBook.h"
#include "books/PasswordVerifier.h"

#include "ScriptedSeams.h"
#include "TestDb.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace zqb;
using zqb::test::ScriptedSeams;
using zqb::test::TestDb;

namespace {

const QString kBook = QStringLiteral("我家账簿");

// A new fixture is built for each TEST_F, so database, store and kept start afresh and no test
// depends on another.
class OpenBookTest : public ::testing::Test {
protected:
    // A book as the create-book dialog leaves it: verifier and settings row.
    void addBook(const QString& name, const QString& password, bool settingsRow = true)
    {
        // BPass receives a verifier even for an empty password, so books added here do not take
        // the clear-text path. Tests of that path insert their own SBook row.
        Database::exec(QStringLiteral("INSERT INTO SBook (BName, BPass, BDate, thePX, theJZPX) VALUES (?, ?, ?, 5, 3)"),
            { name, makeVerifier(password), db.state.startDate });
        // Pass false where a test inserts its own SMRX row or expects the login to create it. The
        // -1 counts as true when loaded, just like 1, as LoginLoadsTheBookValues shows.
        if (settingsRow)
            Database::exec(QStringLiteral("INSERT INTO SMRX (BName, TX_M) VALUES (?, -1)"), { name });
    }

    // The dialog's "打开": the login, then the password to the store.
    LoginOutcome open(
        const QString& book, const QString& password, bool rememberBook = false, bool rememberPassword = false)
    {
        const LoginInput input { book, password, rememberBook, rememberPassword };
        const LoginOutcome outcome = login(input, db.state);
        // A refusal must not reach the store, and a DbError from login leaves before this point
        // too. In both cases kept still holds its earlier value, so it says something only after
        // an opened login.
        if (outcome.opened())
            kept = storePassword(input, seams);
        return outcome;
    }

    // Each row comes back as one string with its columns joined by a bar. "1|" is a set BPassKG
    // with nothing in BPass, "0|" a cleared one; password text left in the table would show after
    // the bar. Comparing with a one-element list also checks that the book has exactly one row.
    QStringList settings(const QString& book = kBook) const
    {
        return db.rows(QStringLiteral("SELECT BPassKG, BPass FROM SMRX WHERE BName = ?"), { book });
    }

    // db.state is handed to each login and carries the open book from one call to the next.
    TestDb db;
    // Its secrets map stands in for the credential store; with secretsAvailable set to false,
    // keeping a password fails.
    ScriptedSeams seams;
    // Answer of the latest storePassword call. It is also true when the box was unticked and
    // nothing had to be kept, so false means that a password meant to be remembered was not.
    bool kept = true;
};

// A credential store that, whenever it is asked, checks from a second
// connection that the login holds no write transaction on the file: the
// real store may keep the caller waiting for seconds.
class ProbingSecrets final : public Secrets {
public:
    // SQLite locks act between connections, so the check needs a named connection of its own to
    // the same file.
    explicit ProbingSecrets(const QString& file)
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("probe"));
        other.setDatabaseName(file);
        // Without a waiting time, an attempt against a held lock fails at once instead of being
        // retried for Qt's default of several seconds.
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        other.open();
    }
    // Constructor and probe() keep their QSqlDatabase handles in locals, so none is alive here. A
    // handle held as a member would still exist while this body runs, and Qt would warn that the
    // connection is in use.
    ~ProbingSecrets() override { QSqlDatabase::removeDatabase(QStringLiteral("probe")); }

    // One entry per request, in order, with a suffix if the file was locked. A single comparison
    // therefore checks the order, the keys and the locking.
    QStringList calls;
    // The key is only logged; one value is held whatever the key, which is enough for a test with
    // one book.
    std::optional<QString> get(const QString& key) override
    {
        probe(QStringLiteral("get ") + key);
        return stored;
    }
    bool set(const QString& key, const QString& value) override
    {
        probe(QStringLiteral("set ") + key);
        stored = value;
        return true;
    }
    bool remove(const QString& key) override
    {
        probe(QStringLiteral("remove ") + key);
        stored.reset();
        return true;
    }

private:
    // BEGIN IMMEDIATE asks for the write lock right away. A plain BEGIN would put that off until
    // the first write and so succeed even beside another writer.
    void probe(const QString& call)
    {
        QSqlDatabase other = QSqlDatabase::database(QStringLiteral("probe"));
        QSqlQuery query(other);
        const bool free = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
        // The lock has to be given back, or the next login would find the file locked by the probe
        // itself.
        if (free)
            query.exec(QStringLiteral("ROLLBACK"));
        calls << call + (free ? QString() : QStringLiteral(" while the file was locked"));
    }
    std::optional<QString> stored;
};

// The first case breaks two rules, no book and 21 characters, and must answer NoBook, which fixes
// the order of the checks. An unknown book gets the same result, message and focus as a wrong
// password.
TEST_F(OpenBookTest, RefusalsInOrder)
{
    addBook(kBook, QStringLiteral("secret"));
    struct Case {
        const char* what;
        QString book, password;
        LoginResult result;
        QString message;
        LoginField focus;
    };
    const QString tooLong(21, u'a');
    const std::vector<Case> cases {
        { "no book, long password", QString(), tooLong, LoginResult::NoBook,
            QStringLiteral("请选择 账簿！如果没有账簿，请退出后新建账簿。"), LoginField::Book },
        { "password of 21", kBook, tooLong, LoginResult::TooLong, QStringLiteral("密码 长度不能大于20！"),
            LoginField::Password },
        { "wrong password", kBook, QStringLiteral("secreT"), LoginResult::Wrong,
            QStringLiteral("密码错误，请重新录入！"), LoginField::Password },
        { "unknown book", QStringLiteral("别人的账簿"), QStringLiteral("secret"), LoginResult::Wrong,
            QStringLiteral("密码错误，请重新录入！"), LoginField::Password },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both boxes are ticked so that a refusal which still remembered something would show in
        // the tables or the store below.
        const LoginOutcome outcome = open(c.book, c.password, true, true);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(outcome.focus, c.focus);
    }
    // Nothing of a refused login is written.
    EXPECT_TRUE(db.rows(QStringLiteral("SELECT * FROM SMRB")).isEmpty());
    EXPECT_EQ(settings(), QStringList { QStringLiteral("0|") });
    EXPECT_TRUE(seams.secrets.isEmpty());

    // The same book opens with the right password, so the refusals above came from the input and
    // not from a book that cannot be opened.
    const LoginOutcome right = open(kBook, QStringLiteral("secret"));
    EXPECT_TRUE(right.opened());
    EXPECT_TRUE(right.message.isEmpty());
    EXPECT_EQ(db.state.bookName, kBook);
}

TEST_F(OpenBookTest, TheLengthLimitCountsCharacters)
{
    // Twenty emoji are forty UTF-16 units but twenty characters.
    QString emoji;
    for (int i = 0; i < 20; ++i)
        emoji += QString::fromUcs4(U"\U0001F600");
    addBook(kBook, emoji);
    EXPECT_TRUE(open(kBook, emoji).opened());
    // The extra letter makes 21 characters. The answer is TooLong and not Wrong, so the length is
    // checked before the password.
    EXPECT_EQ(open(kBook, emoji + QStringLiteral("a")).result, LoginResult::TooLong);
}

// A wrong password closes the book that was open, unlike an engine error, which leaves it open.
// The password tried is the right one for the other book, so the check is also shown to be tied to
// the chosen book.
TEST_F(OpenBookTest, WrongPasswordForgetsTheBookThatWasOpen)
{
    addBook(kBook, QStringLiteral("1"));
    addBook(QStringLiteral("老账簿"), QStringLiteral("2"));
    ASSERT_TRUE(open(QStringLiteral("老账簿"), QStringLiteral("2")).opened());
    ASSERT_EQ(db.state.bookName, QStringLiteral("老账簿"));

    EXPECT_EQ(open(kBook, QStringLiteral("2")).result, LoginResult::Wrong);
    EXPECT_TRUE(db.state.bookName.isEmpty());
    EXPECT_FALSE(db.state.bookOpen());
}

// The empty password has a verifier like any other, so an empty box must match it and any text
// must not.
TEST_F(OpenBookTest, EmptyPasswordBookOpensWithEmptyBox)
{
    addBook(kBook, QString());
    EXPECT_EQ(open(kBook, QStringLiteral("x")).result, LoginResult::Wrong);
    EXPECT_TRUE(open(kBook, QString()).opened());
}

TEST_F(OpenBookTest, RememberBookWithoutPassword)
{
    addBook(kBook, QStringLiteral("pw"));
    ASSERT_TRUE(open(kBook, QStringLiteral("pw"), true, false).opened());

    EXPECT_EQ(db.rows(QStringLiteral("SELECT BName FROM SMRB")), QStringList { kBook });
    EXPECT_EQ(settings(), QStringList { QStringLiteral("0|") });
    EXPECT_TRUE(seams.secrets.isEmpty());

    // Next start: the book is preselected, the password box stays empty.
    const OpenBookPreset preset = openBookPreset(seams);
    EXPECT_EQ(preset.book, kBook);
    EXPECT_TRUE(preset.rememberBook);
    // An empty optional means nothing is remembered; an empty string would be a real password,
    // since books may have one.
    EXPECT_FALSE(preset.password.has_value());
}

// A ticked login replaces the row in SMRB instead of adding a second. An unticked one clears it
// even when, as here, the book being opened is not the remembered one.
TEST_F(OpenBookTest, RememberedBookIsOneRowAndForgettingClearsIt)
{
    addBook(kBook, QStringLiteral("a"));
    addBook(QStringLiteral("第二本"), QStringLiteral("b"));
    ASSERT_TRUE(open(kBook, QStringLiteral("a"), true).opened());
    ASSERT_TRUE(open(QStringLiteral("第二本"), QStringLiteral("b"), true).opened());
    EXPECT_EQ(db.rows(QStringLiteral("SELECT BName FROM SMRB")), QStringList { QStringLiteral("第二本") });

    ASSERT_TRUE(open(kBook, QStringLiteral("a"), false).opened());
    EXPECT_TRUE(db.rows(QStringLiteral("SELECT BName FROM SMRB")).isEmpty());
    EXPECT_TRUE(openBookPreset(seams).book.isEmpty());
}

TEST_F(OpenBookTest, RememberedPasswordLivesOnlyInTheStore)
{
    addBook(kBook, QStringLiteral("pw"));
    ASSERT_TRUE(open(kBook, QStringLiteral("pw"), true, true).opened());
    EXPECT_EQ(seams.secrets.value(rememberedPasswordKey(kBook)), QStringLiteral("pw"));
    EXPECT_EQ(rememberedPasswordKey(kBook), QStringLiteral("竹桥宝/我家账簿"));
    // The table only notes that a password is remembered; the text itself is found in the store
    // alone.
    EXPECT_EQ(settings(), QStringList { QStringLiteral("1|") });

    const OpenBookPreset preset = openBookPreset(seams);
    EXPECT_EQ(preset.book, kBook);
    EXPECT_EQ(preset.password, std::optional<QString>(QStringLiteral("pw")));

    // Unticking forgets it in the store and in the table.
    ASSERT_TRUE(open(kBook, QStringLiteral("pw"), true, false).opened());
    EXPECT_TRUE(seams.secrets.isEmpty());
    EXPECT_EQ(settings(), QStringList { QStringLiteral("0|") });
    EXPECT_FALSE(openBookPreset(seams).password.has_value());
}

// BPassKG decides whether the store counts: while it is 0, an entry in the store is not offered.
TEST_F(OpenBookTest, StoredPasswordIgnoredWhileTheBookSaysNotRemembered)
{
    addBook(kBook, QStringLiteral("pw"));
    ASSERT_TRUE(open(kBook, QStringLiteral("pw"), true).opened());
    // Put in directly, because open() with the password box unticked would not leave an entry.
    seams.secrets.insert(rememberedPasswordKey(kBook), QStringLiteral("pw"));
    EXPECT_FALSE(openBookPreset(seams).password.has_value());
}

// A failing store does not turn an opened login into a refusal. The failure is reported through
// kept, and BPassKG ends at 0 so that the next start does not expect a password.
TEST_F(OpenBookTest, UnavailableStoreMeansNotRememberedButTheLoginSucceeds)
{
    addBook(kBook, QStringLiteral("pw"));
    seams.secretsAvailable = false;
    const LoginOutcome outcome = open(kBook, QStringLiteral("pw"), true, true);
    EXPECT_TRUE(outcome.opened());
    EXPECT_FALSE(kept) << "the window says the password was not remembered";
    EXPECT_EQ(db.state.bookName, kBook);
    EXPECT_EQ(settings(), QStringList { QStringLiteral("0|") });
    EXPECT_FALSE(openBookPreset(seams).password.has_value());
}

TEST_F(OpenBookTest, UnavailableStoreKeepsARememberedPasswordUnused)
{
    addBook(kBook, QStringLiteral("pw"));
    ASSERT_TRUE(open(kBook, QStringLiteral("pw"), true, true).opened());
    ASSERT_EQ(settings(), QStringList { QStringLiteral("1|") });
    seams.secretsAvailable = false;
    // The same login that set the flag to 1 must now bring it back to 0; a 1 left standing would
    // promise a password the store cannot give.
    ASSERT_TRUE(open(kBook, QStringLiteral("pw"), true, true).opened());
    EXPECT_FALSE(kept);
    EXPECT_EQ(settings(), QStringList { QStringLiteral("0|") });
    // Unticking needs no store to succeed: nothing was kept to forget.
    ASSERT_TRUE(open(kBook, QStringLiteral("pw"), true, false).opened());
    // kept was false after the previous login, so this true comes from the unticked call.
    EXPECT_TRUE(kept);
}

TEST_F(OpenBookTest, TheStoreIsAskedOnlyAfterTheLoginCommitted)
{
    // A clear-text password and no SMRX row make the first login write the most: the verifier, the
    // settings row and the remembered book.
    Database::exec(
        QStringLiteral("INSERT INTO SBook (BName, BPass, thePX, theJZPX) VALUES (?, 'clear', 5, 3)"), { kBook });
    ProbingSecrets store(db.file);
    // Ticked first, then unticked, which gives one set and one remove. By the second round BPass
    // already holds a verifier.
    for (bool remember : { true, false }) {
        const LoginInput input { kBook, QStringLiteral("clear"), true, remember };
        ASSERT_TRUE(login(input, db.state).opened());
        EXPECT_TRUE(storePassword(input, store));
    }
    // The full list also proves that no get was made and that no entry carries the suffix for a
    // locked file.
    EXPECT_EQ(
        store.calls, (QStringList { QStringLiteral("set 竹桥宝/我家账簿"), QStringLiteral("remove 竹桥宝/我家账簿") }));
    EXPECT_EQ(settings(), QStringList { QStringLiteral("0|") });
}

TEST_F(OpenBookTest, OlderClearTextPasswordOpensOnceAndIsReplaced)
{
    Database::exec(
        QStringLiteral("INSERT INTO SBook (BName, BPass, thePX, theJZPX) VALUES (?, '1234', 5, 3)"), { kBook });
    EXPECT_EQ(open(kBook, QStringLiteral("123")).result, LoginResult::Wrong);
    // Only a right password triggers the replacement; after a wrong one the clear text stays as it
    // was.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT BPass FROM SBook")), QStringList { QStringLiteral("1234") });

    ASSERT_TRUE(open(kBook, QStringLiteral("1234")).opened());
    const QString stored = db.rows(QStringLiteral("SELECT BPass FROM SBook")).value(0);
    EXPECT_TRUE(isVerifier(stored)) << stored.toStdString();
    // Right instead of RightLegacy shows that the new text is checked as a verifier, and that it
    // was made from the same password.
    EXPECT_EQ(checkPassword(stored, QStringLiteral("1234")), PasswordCheck::Right);

    // The second login goes through the verifier.
    db.state.clearBook();
    EXPECT_TRUE(open(kBook, QStringLiteral("1234")).opened());
    EXPECT_EQ(open(kBook, QStringLiteral("123")).result, LoginResult::Wrong);
}

TEST_F(OpenBookTest, OlderRememberedPasswordMovesIntoTheStore)
{
    // No settings row here, since the next statement inserts one in the older form, with the flag
    // at 1 and the password as text in BPass.
    addBook(kBook, QStringLiteral("old"), false);
    Database::exec(QStringLiteral("INSERT INTO SMRX (BName, BPassKG, BPass) VALUES (?, 1, 'old')"), { kBook });
    Database::exec(QStringLiteral("INSERT INTO SMRB (BName) VALUES (?)"), { kBook });

    // The store is still empty, so the password can only come from SMRX.
    const OpenBookPreset preset = openBookPreset(seams);
    EXPECT_EQ(preset.book, kBook);
    // ASSERT, because the login below dereferences the optional.
    ASSERT_EQ(preset.password, std::optional<QString>(QStringLiteral("old")));

    ASSERT_TRUE(open(kBook, *preset.password, true, true).opened());
    EXPECT_EQ(seams.secrets.value(rememberedPasswordKey(kBook)), QStringLiteral("old"));
    // Nothing after the bar: once the store has the password, its text is gone from the table.
    EXPECT_EQ(settings(), QStringList { QStringLiteral("1|") });

    // A store value wins over what an older installation left.
    Database::exec(QStringLiteral("UPDATE SMRX SET BPass = 'stale'"));
    EXPECT_EQ(openBookPreset(seams).password, std::optional<QString>(QStringLiteral("old")));
}

TEST_F(OpenBookTest, MissingSettingsRowIsCreatedWithRemindersOff)
{
    addBook(kBook, QStringLiteral("pw"), false);
    db.state.TX_M = true; // left over from a book opened before
    ASSERT_TRUE(open(kBook, QStringLiteral("pw")).opened());
    // The whole row of 17 columns: the name, BPassKG 0, seven empty texts (BPass and the six
    // default names) and eight flags at 0.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT * FROM SMRX")),
        QStringList { kBook + QStringLiteral("|0||||||||0|0|0|0|0|0|0|0") });
    EXPECT_FALSE(db.state.TX_M);
    EXPECT_FALSE(db.state.TX_T);
}

// The sort values and the six names all differ, so two mixed-up columns would show. The SMRX
// insert names no columns, so its values must follow the order of the table.
TEST_F(OpenBookTest, LoginLoadsTheBookValues)
{
    Database::exec(QStringLiteral("INSERT INTO SBook (BName, BPass, thePX, theJZPX) VALUES (?, ?, 2, 4)"),
        { kBook, makeVerifier(QString()) });
    Database::exec(QStringLiteral("INSERT INTO SMRX VALUES (?, 0, '', '爸爸', '现金', '工资', '食品', '股票', '老王', "
                                  "-1, 0, 1, 0, -1, 0, -1, 1)"),
        { kBook });
    ASSERT_TRUE(open(kBook, QString()).opened());
    const BookState& s = db.state;
    EXPECT_EQ(s.bookName, kBook);
    EXPECT_EQ(s.thePX, QStringLiteral("2"));
    EXPECT_EQ(s.theJZPX, QStringLiteral("4"));
    EXPECT_EQ(QStringList({ s.FName, s.AName, s.IName, s.OName, s.TName, s.PName }),
        QStringList({ QStringLiteral("爸爸"), QStringLiteral("现金"), QStringLiteral("工资"), QStringLiteral("食品"),
            QStringLiteral("股票"), QStringLiteral("老王") }));
    // Both -1 and 1 load as true and 0 as false.
    EXPECT_EQ(std::vector<bool>({ s.D_I, s.D_O, s.D_C, s.D_B, s.D_D, s.D_T, s.TX_M, s.TX_T }),
        std::vector<bool>({ true, false, true, false, true, false, true, true }));
    // The start-up values of the run stay.
    EXPECT_EQ(s.startDate, QStringLiteral("2026-12-20"));
}

// A single row naming a missing book gives nothing, and so do two rows although one of them is
// valid: the preset does not pick the one that exists. Removing the bad row brings the book back.
TEST_F(OpenBookTest, PresetNeedsExactlyOneRememberedBookThatExists)
{
    addBook(kBook, QStringLiteral("pw"));
    Database::exec(QStringLiteral("INSERT INTO SMRB (BName) VALUES ('已删除的账簿')"));
    EXPECT_TRUE(openBookPreset(seams).book.isEmpty());
    Database::exec(QStringLiteral("INSERT INTO SMRB (BName) VALUES (?)"), { kBook });
    EXPECT_TRUE(openBookPreset(seams).book.isEmpty()); // two rows
    Database::exec(QStringLiteral("DELETE FROM SMRB WHERE BName = '已删除的账簿'"));
    EXPECT_EQ(openBookPreset(seams).book, kBook);
}

TEST_F(OpenBookTest, EngineErrorLeavesTheLoginUnwritten)
{
    Database::exec(
        QStringLiteral("INSERT INTO SBook (BName, BPass, thePX, theJZPX) VALUES (?, 'clear', 5, 3)"), { kBook });
    // The book has no SMRX row, so the login must insert one and runs into this trigger.
    // RAISE(ABORT) undoes only the failing statement and keeps the transaction open, so the
    // earlier writes vanish only if the login rolls back.
    Database::exec(
        QStringLiteral("CREATE TRIGGER failMRX BEFORE INSERT ON SMRX BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    // This name has no row in SBook; it only marks the state, so that any change by the failed
    // login is seen.
    db.state.bookName = QStringLiteral("原来的账簿");
    EXPECT_THROW(open(kBook, QStringLiteral("clear"), true), DbError);
    // No verifier swap, no remembered book, the open book unchanged.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT BPass FROM SBook")), QStringList { QStringLiteral("clear") });
    EXPECT_TRUE(db.rows(QStringLiteral("SELECT * FROM SMRB")).isEmpty());
    EXPECT_EQ(db.state.bookName, QStringLiteral("原来的账簿"));
}

} // namespace
