/*
 * Tests renaming, deleting and changing the password of account books against a test database. The
 * BookAdmin fixture fills the tables named in kRenameTables with rows for two books, and its tests
 * compare the BName columns before and after a call; remembered passwords are watched through the
 * secrets map of the seams object. The list of tables to cover is read from the schema, so the
 * rename and delete lists are held to what the database contains.
 */
#include "books/BookAdmin.h"
#include "books/PasswordVerifier.h"

#include "ScriptedSeams.h"
#include "TestDb.h"

#include <gtest/gtest.h>

#include <set>

using namespace zqb;
using namespace zqb::test;

namespace {

const QString A = QStringLiteral("账簿A");
const QString B = QStringLiteral("账簿B");
const QString C = QStringLiteral("账簿C");

// Remembered passwords are kept under this prefix plus the book name, so a rename has to move the
// entry to a new key: 竹桥宝/账簿A becomes 竹桥宝/账簿B.
QString keyOf(const QString& book) { return QStringLiteral("竹桥宝/") + book; }

// Every table of the schema that has a BName column.
std::set<QString> bookScopedTables()
{
    std::set<QString> tables;
    for (const QStringList& row : Database::rows(QStringLiteral(
             "SELECT m.name FROM sqlite_master m WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%' "
             "AND EXISTS (SELECT 1 FROM pragma_table_info(m.name) p WHERE p.name = 'BName')")))
        tables.insert(row.value(0));
    return tables;
}

class BookAdmin : public ::testing::Test {
protected:
    // One row per book-scoped table for books A and C; the remembered-book
    // row (a single row) names A.
    void fill()
    {
        for (const char* table : kRenameTables) {
            const QString name = QLatin1String(table);
            QStringList books{A, C};
            if (name == QLatin1String("SMRB"))
                books = {A};
            // Only BName is given, so the insert works just as long as the other columns are
            // nullable or have defaults. A goes in before C, which fixes the rowid order that the
            // tests expect.
            for (const QString& book : books)
                Database::exec(QStringLiteral("INSERT INTO %1 (BName) VALUES (?)").arg(name), {book});
        }
    }

    // The BName of every row of every book-scoped table, table by table.
    QStringList snapshot() const
    {
        // One line per table, such as SBook:账簿A,账簿C after fill. An empty table still gives its
        // name and a colon, so two snapshots stay comparable line by line.
        QStringList lines;
        for (const char* table : kRenameTables)
            lines << QLatin1String(table) + u':' +
                         db.rows(QStringLiteral("SELECT BName FROM %1 ORDER BY rowid").arg(QLatin1String(table)))
                             .join(u',');
        return lines;
    }

    TestDb db;
    ScriptedSeams seams;
};

TEST_F(BookAdmin, TableListsCoverEveryBookScopedTable)
{
    const std::set<QString> expected = bookScopedTables();
    // The fixed count guards the query itself: if it found too few tables, the comparisons below
    // would measure against an incomplete list. A new book-scoped table needs this number raised
    // and an entry in both lists.
    ASSERT_EQ(expected.size(), 27u);

    std::set<QString> renamed;
    for (const char* table : kRenameTables)
        renamed.insert(QLatin1String(table));
    EXPECT_EQ(renamed, expected);

    // SBook is seeded here because kDeleteTables must not name it: an entry for SBook, or a table
    // listed twice, makes insert report false.
    std::set<QString> deleted{QStringLiteral("SBook")};
    for (const char* table : kDeleteTables)
        EXPECT_TRUE(deleted.insert(QLatin1String(table)).second) << table;
    EXPECT_EQ(deleted, expected);
}

TEST_F(BookAdmin, RenameRewritesEveryBookScopedTable)
{
    fill();
    seams.secrets.insert(keyOf(A), QStringLiteral("pw"));
    ASSERT_EQ(renameBook(A, B, &seams), RenameCheck::Done);

    for (const char* table : kRenameTables) {
        const QString name = QLatin1String(table);
        const QStringList expected = name == QLatin1String("SMRB") ? QStringList{B} : QStringList{B, C};
        EXPECT_EQ(db.rows(QStringLiteral("SELECT BName FROM %1 ORDER BY rowid").arg(name)), expected) << table;
    }
    // The remembered password follows the book.
    EXPECT_EQ(seams.secrets.value(keyOf(B)), QStringLiteral("pw"));
    EXPECT_FALSE(seams.secrets.contains(keyOf(A)));
}

TEST_F(BookAdmin, RenameRefusalsChangeNothing)
{
    fill();
    const QStringList before = snapshot();
    struct Case {
        QString from, to;
        RenameCheck expected;
        const char* message;
    };
    const std::vector<Case> cases = {
        {A, QString(), RenameCheck::EmptyName, "账簿名称 不能为空！"},
        {A, A, RenameCheck::SameName, "账簿名称 不能和以前一样！"},
        {C, C, RenameCheck::SameName, "账簿名称 不能和以前一样！"},
        {A, C, RenameCheck::NameExists, "账簿名称 已经存在！"},
        // Emptiness is checked before anything else, also for a taken name.
        {QString(), QString(), RenameCheck::EmptyName, "账簿名称 不能为空！"},
        // Blanks are no name, and no difference.
        {A, QStringLiteral(" \u3000\t"), RenameCheck::EmptyName, "账簿名称 不能为空！"},
        {A, u' ' + A + u' ', RenameCheck::SameName, "账簿名称 不能和以前一样！"},
        {A, u' ' + C, RenameCheck::NameExists, "账簿名称 已经存在！"},
    };
    // All cases share one fill, which works because a refusal must leave the tables as they were.
    // The snapshot is compared after each case, so a case that writes is reported at once.
    for (const Case& c : cases) {
        EXPECT_EQ(renameBook(c.from, c.to, &seams), c.expected) << c.to.toStdString();
        EXPECT_EQ(renameMessage(c.expected), QString::fromUtf8(c.message));
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(BookAdmin, RenameStoresTheNameWithoutBlanks)
{
    fill();
    // U+3000 is the full-width space, so trimming has to go beyond ASCII blanks.
    ASSERT_EQ(renameBook(A, QStringLiteral("  ") + B + QStringLiteral("\u3000"), &seams), RenameCheck::Done);
    EXPECT_EQ(db.rows(QStringLiteral("SELECT BName FROM SBook ORDER BY rowid")), (QStringList{B, C}));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT BName FROM UList ORDER BY rowid")), (QStringList{B, C}));
}

TEST_F(BookAdmin, RenameWithoutRememberedPasswordLeavesTheStoreAlone)
{
    fill();
    seams.secrets.insert(keyOf(C), QStringLiteral("c"));
    ASSERT_EQ(renameBook(A, B, &seams), RenameCheck::Done);
    // Comparing the whole map catches an entry made for B with no password behind it as well as a
    // lost entry for C.
    EXPECT_EQ(seams.secrets, (QMap<QString, QString>{{keyOf(C), QStringLiteral("c")}}));
}

TEST_F(BookAdmin, DeleteRemovesOnlyThatBook)
{
    fill();
    seams.secrets.insert(keyOf(A), QStringLiteral("a"));
    seams.secrets.insert(keyOf(C), QStringLiteral("c"));
    // The second argument is the book that is open; it has to differ from the first, or the delete
    // is refused.
    ASSERT_EQ(deleteBook(A, C, &seams), DeleteCheck::Done);

    for (const char* table : kRenameTables) {
        const QString name = QLatin1String(table);
        const QStringList expected = name == QLatin1String("SMRB") ? QStringList{} : QStringList{C};
        EXPECT_EQ(db.rows(QStringLiteral("SELECT BName FROM %1").arg(name)), expected) << table;
    }
    EXPECT_EQ(seams.secrets, (QMap<QString, QString>{{keyOf(C), QStringLiteral("c")}}));
}

TEST_F(BookAdmin, DeleteRefusesTheOpenBook)
{
    fill();
    const QStringList before = snapshot();
    EXPECT_EQ(deleteBook(A, A, &seams), DeleteCheck::CurrentBook);
    EXPECT_EQ(deleteMessage(DeleteCheck::CurrentBook), QStringLiteral("不能删除当前打开账簿！"));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(BookAdmin, NewPasswordOverTwentyCharactersIsNotStored)
{
    db.openBook(A);
    const QString before = makeVerifier(QStringLiteral("old"));
    Database::exec(QStringLiteral("UPDATE SBook SET BPass = ?"), {before});
    // Twenty emoji and a letter are 21 characters but 41 UTF-16 units. The old password and the
    // confirmation are right, which leaves the length as the only ground for refusal.
    const QString tooLong = QStringLiteral("😀").repeated(20) + u'a';
    try {
        // An over-long new password comes back as a DbError with code 0 and not as a
        // PasswordChange value, so a caller has to catch as well as look at the result.
        changePassword(A, QStringLiteral("old"), tooLong, tooLong);
        FAIL() << "stored";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("密码 长度不能大于20！"));
        EXPECT_EQ(e.code(), 0);
    }
    EXPECT_EQ(db.rows(QStringLiteral("SELECT BPass FROM SBook")), QStringList{before});
}

TEST_F(BookAdmin, DeleteIsOneTransaction)
{
    fill();
    const QStringList before = snapshot();
    // A table late in the delete order that fails makes the earlier deletes
    // roll back with it.
    Database::exec(QStringLiteral("CREATE TRIGGER failLate BEFORE DELETE ON UThing BEGIN SELECT RAISE(ABORT, '坏'); END"));
    // The trigger fires per row, so it needs fill's row for A in UThing. RAISE(ABORT) undoes just
    // the failing statement; rows deleted before it come back only through the rollback of the
    // surrounding transaction.
    EXPECT_THROW(deleteBook(A, C, &seams), DbError);
    Database::exec(QStringLiteral("DROP TRIGGER failLate"));
    EXPECT_EQ(snapshot(), before);
}

// The name becomes the suffix of the generated test, so it must be unique and made of letters,
// digits or underscores.
struct PasswordCase {
    const char* name;
    bool legacy;           // stored as an older installation's clear text
    QString oldTyped, newPassword, confirmation;
    PasswordChange expected;
};

class ChangePassword : public ::testing::TestWithParam<PasswordCase> {
protected:
    TestDb db;
};

TEST_P(ChangePassword, ChecksThenStoresAVerifier)
{
    const PasswordCase& c = GetParam();
    db.openBook(A);
    const QString stored = c.legacy ? QStringLiteral("old") : makeVerifier(QStringLiteral("old"));
    Database::exec(QStringLiteral("UPDATE SBook SET BPass = ? WHERE BName = ?"), {stored, A});

    EXPECT_EQ(changePassword(A, c.oldTyped, c.newPassword, c.confirmation), c.expected);
    const QString after = Database::scalar(QStringLiteral("SELECT BPass FROM SBook WHERE BName = ?"), {A}).toString();
    // A refused change must leave the stored text exactly as it was, so a failed attempt does not
    // turn clear text into a verifier.
    if (c.expected != PasswordChange::Done) {
        EXPECT_EQ(after, stored);
        return;
    }
    EXPECT_TRUE(isVerifier(after));
    EXPECT_EQ(checkPassword(after, c.newPassword), PasswordCheck::Right);
    EXPECT_EQ(checkPassword(after, QStringLiteral("old")), c.newPassword == QStringLiteral("old")
                                                              ? PasswordCheck::Right
                                                              : PasswordCheck::Wrong);
}

// OLD against a clear-text old shows that the comparison is case-sensitive. OldTooLong types old
// seven times, 21 characters, one past the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangePassword,
    ::testing::Values(
        PasswordCase{"Changed", false, "old", "新密码", "新密码", PasswordChange::Done},
        PasswordCase{"EmptyNew", false, "old", "", "", PasswordChange::Done},
        PasswordCase{"LegacyClearText", true, "old", "n", "n", PasswordChange::Done},
        PasswordCase{"WrongOld", false, "olx", "n", "n", PasswordChange::WrongOld},
        PasswordCase{"LegacyWrongOld", true, "OLD", "n", "n", PasswordChange::WrongOld},
        // The old password is checked before the confirmation.
        PasswordCase{"WrongOldAndMismatch", false, "", "n", "m", PasswordChange::WrongOld},
        PasswordCase{"Mismatch", false, "old", "n", "m", PasswordChange::Mismatch},
        PasswordCase{"MismatchEmptyConfirmation", false, "old", "n", "", PasswordChange::Mismatch},
        // Twenty characters, forty UTF-16 units.
        PasswordCase{"TwentyEmoji", false, "old", "😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀",
                     "😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀", PasswordChange::Done},
        // No stored password is longer than twenty: wrong without hashing.
        PasswordCase{"OldTooLong", false, "oldoldoldoldoldoldold", "n", "n", PasswordChange::WrongOld}),
    [](const ::testing::TestParamInfo<PasswordCase>& param) { return std::string(param.param.name); });

} // namespace
