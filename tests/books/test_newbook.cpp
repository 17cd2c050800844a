/*
 * Tests the creation of account books, from wizard input or by copying lists from an existing
 * book, and the wizard's saving of family members and accounts. Refusals come back as an optional
 * holding a message and a field, so a false result means success, while a failing SQL statement
 * surfaces as a DbError. NewBookTest supplies valid inputs, CopyBookTest adds a source book with
 * rows to copy, and WizardTest starts from a created book, which db.state then holds as the
 * current one. Results are read back as rows whose columns are joined by a vertical bar.
 */
#include "books/NewBook.h"
#include "books/PasswordVerifier.h"
#include "books/Wizard.h"

#include "TestDb.h"

#include <gtest/gtest.h>

using namespace zqb;
using zqb::test::TestDb;

namespace {

const QString kBook = QStringLiteral("我家账簿");

class NewBookTest : public ::testing::Test {
protected:
    // The confirmation equals the password and the list switches keep their defaults, so this
    // input is accepted as it stands and a test need only spoil the field it is about.
    WizardBookInput wizardInput(const QString& name, const QString& password = QStringLiteral("pw"))
    {
        WizardBookInput input;
        input.name = name;
        input.remark = QStringLiteral("家里的账");
        input.password = password;
        input.confirm = password;
        return input;
    }
    CopyBookInput copyInput(const QString& name)
    {
        CopyBookInput input;
        input.name = name;
        input.password = input.confirm = QStringLiteral("pw");
        return input;
    }
    QStringList names(const QString& sql) const { return db.rows(sql, { kBook }); }
    // Counts the rows of all books, not just kBook. A table name cannot be a bound value, hence
    // the arg call.
    int count(const QString& table) const
    {
        return Database::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt();
    }

    TestDb db;
};

TEST_F(NewBookTest, DefaultListsWithCodesInOrder)
{
    ASSERT_FALSE(createBook(wizardInput(kBook), db.state));

    // Ordering by ID compares insertion order too: the lists must be written in the order in which
    // the default functions return them.
    EXPECT_EQ(names(QStringLiteral("SELECT IName FROM InD WHERE BName = ? ORDER BY ID")), defaultInTypes());
    EXPECT_EQ(names(QStringLiteral("SELECT OName FROM OutD WHERE BName = ? ORDER BY ID")), defaultOutTypes());
    EXPECT_EQ(names(QStringLiteral("SELECT TName FROM TD WHERE BName = ? ORDER BY ID")), defaultTZTypes());
    // The comparisons above would also hold if both sides lost an entry; the sizes pin the lists
    // themselves.
    EXPECT_EQ(defaultInTypes().size(), 14);
    EXPECT_EQ(defaultOutTypes().size(), 50);
    EXPECT_EQ(defaultTZTypes().size(), 9);
    for (const QString& both : { QStringLiteral("赡养费"), QStringLiteral("网银") }) {
        EXPECT_TRUE(defaultInTypes().contains(both));
        EXPECT_TRUE(defaultOutTypes().contains(both));
    }

    // Every entry enabled, unused, no remark; expenses without a cap.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT DISTINCT theState, theCount, Remark FROM InD UNION "
                                     "SELECT DISTINCT theState, theCount, Remark FROM TD")),
        QStringList { QStringLiteral("启用|0|") });
    // OutD has the additional theMC column and so cannot join the UNION above. DISTINCT reduces
    // its fifty rows to one if they all agree; the empty place between the bars is the remark.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT DISTINCT theState, theCount, Remark, theMC FROM OutD")),
        QStringList { QStringLiteral("启用|0||0") });

    struct Code {
        const char* table;
        const char* column;
        QString name, code;
    };
    // The code takes the initial of each character's pinyin, so 工资 (gongzi) gives GZ. 银行手续费 tests
    // a character with two readings: 行 must count as hang and give H, not X for xing.
    const std::vector<Code> codes {
        { "InD", "IName", QStringLiteral("工资"), QStringLiteral("GZ") },
        { "InD", "IName", QStringLiteral("补助津贴"), QStringLiteral("BZJT") },
        { "OutD", "OName", QStringLiteral("银行手续费"), QStringLiteral("YHSXF") },
        { "OutD", "OName", QStringLiteral("购买数码产品"), QStringLiteral("GMSMCP") },
        { "TD", "TName", QStringLiteral("其他投资"), QStringLiteral("QTTZ") },
    };
    for (const Code& c : codes)
        EXPECT_EQ(db.rows(QStringLiteral("SELECT thePY FROM %1 WHERE %2 = ?").arg(c.table, c.column), { c.name }),
            QStringList { c.code })
            << c.name.toStdString();
}

TEST_F(NewBookTest, BookRowSettingsRowAndCurrentBook)
{
    ASSERT_FALSE(createBook(wizardInput(kBook, QString()), db.state));

    const QStringList book = db.rows(QStringLiteral("SELECT BName, BDate, Remark, thePX, theJZPX FROM SBook"));
    EXPECT_EQ(book, QStringList { kBook + QStringLiteral("|2026-12-20|家里的账|5|3") });
    // Even an empty password is stored as a verifier.
    const QString verifier = db.rows(QStringLiteral("SELECT BPass FROM SBook")).value(0);
    EXPECT_TRUE(isVerifier(verifier));
    EXPECT_EQ(checkPassword(verifier, QString()), PasswordCheck::Right);

    // SELECT * ties this to the number and order of SMRX's columns, so a schema change there needs
    // a new expected row.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT * FROM SMRX")),
        QStringList { kBook + QStringLiteral("|0||||||||0|0|0|0|0|0|-1|0") });
    EXPECT_EQ(db.state.bookName, kBook);
}

TEST_F(NewBookTest, UntickedDefaultListsStayEmpty)
{
    // The expense list is left ticked, and its fifty rows show that each switch acts on its own
    // list.
    WizardBookInput input = wizardInput(kBook);
    input.defaultIn = false;
    input.defaultTZ = false;
    ASSERT_FALSE(createBook(input, db.state));
    EXPECT_EQ(count(QStringLiteral("InD")), 0);
    EXPECT_EQ(count(QStringLiteral("OutD")), 50);
    EXPECT_EQ(count(QStringLiteral("TD")), 0);
}

TEST_F(NewBookTest, ChecksInOrder)
{
    ASSERT_FALSE(createBook(wizardInput(kBook), db.state));
    struct Case {
        const char* what;
        QString name, password, confirm;
        QString message;
        Field field;
    };
    // Where a case breaks two rules, the expected message shows which check runs first. The last
    // one uses the taken name with a 21-character password and expects the password message, so
    // the length is checked before the duplicate.
    const std::vector<Case> cases {
        { "passwords differ before an empty name", QString(), QStringLiteral("a"), QStringLiteral("b"),
            QStringLiteral("新密码与确认密码不一致！"), Field::Password },
        { "empty name", QString(), QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("账簿名称 不能为空！"),
            Field::Name },
        { "blank name", QStringLiteral("  "), QString(), QString(), QStringLiteral("账簿名称 不能为空！"),
            Field::Name },
        { "duplicate", kBook, QString(), QString(), QStringLiteral("账簿名称 重复，请重新录入！"), Field::Name },
        // Characters are counted, not UTF-16 units: twenty emoji pass, one more does not.
        { "password over twenty characters", kBook, QStringLiteral("😀").repeated(20) + u'a',
            QStringLiteral("😀").repeated(20) + u'a', QStringLiteral("密码 长度不能大于20！"), Field::Password },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WizardBookInput input = wizardInput(c.name);
        input.password = c.password;
        input.confirm = c.confirm;
        const auto refusal = createBook(input, db.state);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->message, c.message);
        EXPECT_EQ(refusal->field, c.field);
    }
    EXPECT_EQ(count(QStringLiteral("SBook")), 1);
    EXPECT_EQ(count(QStringLiteral("InD")), 14);

    // Twenty emoji take 40 UTF-16 units but count as 20 characters, exactly the limit. The
    // password must also match the verifier that was stored for it.
    WizardBookInput twenty = wizardInput(QStringLiteral("二十个"));
    twenty.password = twenty.confirm = QStringLiteral("😀").repeated(20);
    ASSERT_FALSE(createBook(twenty, db.state));
    EXPECT_EQ(checkPassword(db.rows(QStringLiteral("SELECT BPass FROM SBook WHERE BName = '二十个'")).value(0),
                  twenty.password),
        PasswordCheck::Right);
}

TEST_F(NewBookTest, FailingStatementLeavesNothingWritten)
{
    // RAISE(ABORT) reverts only the failing insert, so whatever was written before it can vanish
    // only through a rollback of the whole creation. The trigger's text must arrive unchanged as
    // the error's message.
    Database::exec(QStringLiteral("CREATE TRIGGER failTD BEFORE INSERT ON TD BEGIN SELECT RAISE(ABORT, 'boom'); END"));
    try {
        createBook(wizardInput(kBook), db.state);
        FAIL() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("boom"));
    }
    for (const char* table : { "SBook", "InD", "OutD", "TD", "SMRX" })
        EXPECT_EQ(count(QString::fromLatin1(table)), 0) << table;
    EXPECT_TRUE(db.state.bookName.isEmpty());
}

TEST_F(NewBookTest, NameProposal)
{
    // No books give the bare name; otherwise the number of books is appended, so 2 gives 我家账簿2.
    const std::vector<std::pair<int, QString>> cases { { 0, QStringLiteral("我家账簿") },
        { 1, QStringLiteral("我家账簿1") }, { 2, QStringLiteral("我家账簿2") } };
    for (const auto& [books, name] : cases)
        EXPECT_EQ(proposedBookName(books), name) << books;

    EXPECT_EQ(bookCount(), 0);
    // The count is taken anew for each call: 0 proposes 我家账簿, then 1 proposes 我家账簿1, so the second
    // creation does not run into the duplicate check.
    ASSERT_FALSE(createBook(wizardInput(proposedBookName(bookCount())), db.state));
    ASSERT_FALSE(createBook(wizardInput(proposedBookName(bookCount())), db.state));
    EXPECT_EQ(bookCount(), 2);
    EXPECT_EQ(proposedBookName(bookCount()), QStringLiteral("我家账簿2"));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT BName FROM SBook ORDER BY ID")),
        QStringList({ QStringLiteral("我家账簿"), QStringLiteral("我家账簿1") }));
}

class CopyBookTest : public NewBookTest {
protected:
    const QString source = QStringLiteral("旧账簿");
    const QString fresh = QStringLiteral("新账簿");

    void SetUp() override
    {
        db.openBook(source);
        // The seeded values differ from what a default list would hold (a disabled entry, counts
        // above zero, a cap of 1500.5), so a column that is not copied shows up in the comparison.
        const auto ins = [](const QString& sql) { Database::exec(sql); };
        ins(QStringLiteral(
            "INSERT INTO InD (IName, thePY, BName, Remark, theState, theCount) "
            "VALUES ('工资', 'GZ', '旧账簿', '月薪', '启用', 7), ('外快', 'WK', '旧账簿', '', '停用', 2)"));
        ins(QStringLiteral("INSERT INTO OutD (OName, thePY, BName, Remark, theState, theCount, theMC) "
                           "VALUES ('食品', 'SP', '旧账簿', '', '启用', 9, 1500.5)"));
        ins(QStringLiteral("INSERT INTO TD (TName, thePY, BName, Remark, theState, theCount) "
                           "VALUES ('股票', 'GP', '旧账簿', 'A股', '启用', 3)"));
        ins(QStringLiteral("INSERT INTO PD (PName, thePY, BName, Remark, theState, theCount) "
                           "VALUES ('老王', 'LW', '旧账簿', '邻居', '启用', 1)"));
        ins(QStringLiteral("INSERT INTO SFamily (FName, BName, thePY, theGX, BirDate, Remark) "
                           "VALUES ('爸爸', '旧账簿', 'BB', '父亲', '1970-05-01', '户主')"));
        ins(QStringLiteral("INSERT INTO SAccount (AName, BName, thePY, theState, theCount, Remark, AMoney, theType, "
                           "FName) VALUES ('我的现金', '旧账簿', 'WDXJ', '启用', 4, '钱包', 321.45, '现金', '爸爸')"));
        // Another book's rows are never copied.
        ins(QStringLiteral("INSERT INTO InD (IName, BName) VALUES ('别人的', '别的账簿')"));
        // The current book is neither the source nor the copy, so a copy that read from or
        // switched the current book would be noticed.
        db.state.bookName = QStringLiteral("当前账簿");
    }

    // Table and columns are put into the text, only the book name is bound. Rowid order makes a
    // copy comparable with its source row by row.
    QStringList rowsOf(const QString& table, const QString& columns, const QString& book) const
    {
        return db.rows(
            QStringLiteral("SELECT %1 FROM %2 WHERE BName = ? ORDER BY rowid").arg(columns, table), { book });
    }
};

TEST_F(CopyBookTest, MissingSourceIsRefusedBeforeAnythingIsWritten)
{
    CopyBookInput input = copyInput(fresh);
    input.lists[static_cast<int>(CopyGroup::Out)] = { ListSource::Book, QString() };
    input.lists[static_cast<int>(CopyGroup::Account)] = { ListSource::Book, QString() };
    const auto refusal = createCopiedBook(input, db.state.startDate);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->message, QStringLiteral("请选择 账簿名称！"));
    EXPECT_EQ(refusal->field, Field::CopySource);
    EXPECT_EQ(refusal->group, static_cast<int>(CopyGroup::Out)); // first in table order
    EXPECT_TRUE(rowsOf(QStringLiteral("SBook"), QStringLiteral("BName"), fresh).isEmpty());
    EXPECT_EQ(count(QStringLiteral("SMRX")), 0);

    // The name checks come first.
    input.confirm = QStringLiteral("other");
    // Two lists still lack their source here, so the password mismatch has to be found before
    // them. The result is dereferenced at once, which relies on a refusal being returned.
    EXPECT_EQ(createCopiedBook(input, db.state.startDate)->message, QStringLiteral("新密码与确认密码不一致！"));

    // Corrected, the same input creates the book.
    input.confirm = input.password;
    input.lists[static_cast<int>(CopyGroup::Out)] = { ListSource::Book, source };
    input.lists[static_cast<int>(CopyGroup::Account)] = { ListSource::Empty, {} };
    ASSERT_FALSE(createCopiedBook(input, db.state.startDate));
    EXPECT_EQ(rowsOf(QStringLiteral("SBook"), QStringLiteral("BName, BDate, thePX, theJZPX"), fresh),
        QStringList { fresh + QStringLiteral("|2026-12-20|5|3") });
    EXPECT_EQ(rowsOf(QStringLiteral("SMRX"), QStringLiteral("TX_M, TX_T, BPassKG"), fresh).value(0),
        QStringLiteral("-1|0|0"));
}

TEST_F(CopyBookTest, CopiesEveryListWithItsColumns)
{
    CopyBookInput input = copyInput(fresh);
    for (ListChoice& choice : input.lists)
        choice = { ListSource::Book, source };
    ASSERT_FALSE(createCopiedBook(input, db.state.startDate));

    struct Table {
        const char* table;
        const char* columns;
    };
    // ID and BName are left out because they must differ between source and copy. Usage counts and
    // states are included: they are carried over, not reset as in a default list.
    const std::vector<Table> tables {
        { "InD", "IName, thePY, Remark, theState, theCount" },
        { "OutD", "OName, thePY, Remark, theState, theCount, theMC" },
        { "TD", "TName, thePY, Remark, theState, theCount" },
        { "PD", "PName, thePY, Remark, theState, theCount" },
        { "SFamily", "FName, thePY, Remark, theGX, BirDate" },
        { "SAccount", "AName, thePY, AMoney, Remark, theState, theCount, theType, FName" },
    };
    for (const Table& t : tables) {
        const QString table = QString::fromLatin1(t.table);
        const QString columns = QString::fromLatin1(t.columns);
        // Without this, two empty results would count as equal and a table with no seeded rows
        // would pass.
        EXPECT_FALSE(rowsOf(table, columns, source).isEmpty()) << t.table;
        EXPECT_EQ(rowsOf(table, columns, fresh), rowsOf(table, columns, source)) << t.table;
    }
    // Copied accounts keep their balance and get no journal line.
    EXPECT_EQ(
        rowsOf(QStringLiteral("SAccount"), QStringLiteral("AMoney"), fresh), QStringList { QStringLiteral("321.45") });
    EXPECT_EQ(count(QStringLiteral("UList")), 0);
    // The dialog itself does not change the current book.
    EXPECT_EQ(db.state.bookName, QStringLiteral("当前账簿"));
}

TEST_F(CopyBookTest, DefaultAndEmptyChoices)
{
    CopyBookInput input = copyInput(fresh); // defaults: lists by default, the rest empty
    // TZ would otherwise be filled by default, so it is emptied explicitly. The choices for
    // SAccount and PD are not touched and must come out empty by themselves.
    input.lists[static_cast<int>(CopyGroup::TZ)] = { ListSource::Empty, {} };
    input.lists[static_cast<int>(CopyGroup::Family)] = { ListSource::Default, {} }; // no default list: empty
    ASSERT_FALSE(createCopiedBook(input, db.state.startDate));
    EXPECT_EQ(rowsOf(QStringLiteral("InD"), QStringLiteral("IName"), fresh), defaultInTypes());
    EXPECT_EQ(rowsOf(QStringLiteral("OutD"), QStringLiteral("OName"), fresh), defaultOutTypes());
    for (const char* table : { "TD", "SFamily", "SAccount", "PD" })
        EXPECT_TRUE(rowsOf(QString::fromLatin1(table), QStringLiteral("ID"), fresh).isEmpty()) << table;
}

class WizardTest : public NewBookTest {
protected:
    // The saves take no book name, so they depend on the current book set here. A fatal failure in
    // SetUp keeps the test body from running.
    void SetUp() override { ASSERT_FALSE(createBook(wizardInput(kBook), db.state)); }

    // The amount is text, as typed, so that empty and non-numeric entries can be passed to the
    // check. A true result is a refusal.
    Checked account(const QString& type, const QString& member, const QString& name,
        const QString& amount, const QString& remark = QString())
    {
        return saveWizardAccount({ type, member, name, amount, remark }, *db.dm);
    }
};

TEST_F(WizardTest, MemberSave)
{
    EXPECT_EQ(saveWizardMember({ QStringLiteral(" "), {}, QDate(1980, 1, 1), {} }, *db.dm)->message,
        QStringLiteral("姓名不能为空！请重新录入！"));
    ASSERT_FALSE(saveWizardMember(
        { QStringLiteral("爸爸"), QStringLiteral("父亲"), QDate(1975, 3, 9), QStringLiteral("户主") }, *db.dm));
    // The birth date is stored as zero-padded year-month-day text, 1975-03-09, and the code BB is
    // derived from the name.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT FName, BName, thePY, theGX, BirDate, Remark FROM SFamily")),
        QStringList { QStringLiteral("爸爸|我家账簿|BB|父亲|1975-03-09|户主") });

    // Relation and birth date differ from the stored member, yet the name alone decides within a
    // book.
    const auto duplicate = saveWizardMember({ QStringLiteral("爸爸"), {}, QDate(1980, 1, 1), {} }, *db.dm);
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->message, QStringLiteral("姓名添加重复！"));
    EXPECT_EQ(count(QStringLiteral("SFamily")), 1);

    // The same name in another book is a different member.
    ASSERT_FALSE(createBook(wizardInput(QStringLiteral("第二本")), db.state));
    // Creating the second book has made it current, so this save goes there and finds no 爸爸.
    EXPECT_FALSE(saveWizardMember({ QStringLiteral("爸爸"), {}, QDate(1980, 1, 1), {} }, *db.dm));
    EXPECT_EQ(wizardRowCount(WizardTable::Family, QStringLiteral("第二本")), 1);
}

TEST_F(WizardTest, AccountChecksInOrder)
{
    ASSERT_FALSE(
        account(QStringLiteral("现金"), QStringLiteral("爸爸"), QStringLiteral("我的现金"), QStringLiteral("1")));
    struct Case {
        QString type, member, name, amount;
        QString message;
        Field field;
    };
    const QString cash = QStringLiteral("现金"), dad = QStringLiteral("爸爸");
    // The cases fill in more and more, so that the next check in line is reached. Empty, abc and a
    // lone minus are reported as amount errors although the name is already taken; only with a
    // valid 5 does the duplicate surface.
    const std::vector<Case> cases {
        { {}, {}, {}, {}, QStringLiteral("请选择 账户分类！"), Field::Type },
        { cash, {}, {}, {}, QStringLiteral("请选择 家庭成员！"), Field::Member },
        { cash, dad, QStringLiteral(" "), {}, QStringLiteral("账户名称不能为空！请重新录入！"), Field::Name },
        { cash, dad, QStringLiteral("我的现金"), {}, QStringLiteral("初始金额不能为空！请重新录入！"),
            Field::Amount },
        { cash, dad, QStringLiteral("我的现金"), QStringLiteral("abc"), QStringLiteral("初始金额 必须是数字！"),
            Field::Amount },
        { cash, dad, QStringLiteral("我的现金"), QStringLiteral("-"), QStringLiteral("初始金额 必须是数字！"),
            Field::Amount },
        { cash, dad, QStringLiteral("我的现金"), QStringLiteral("5"), QStringLiteral("账户名称添加重复！"),
            Field::Name },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const auto refusal = account(c.type, c.member, c.name, c.amount);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->message, c.message);
        EXPECT_EQ(refusal->field, c.field);
    }
    // Both counts come from the account saved at the start: no refusal left an account or an
    // opening line.
    EXPECT_EQ(count(QStringLiteral("SAccount")), 1);
    EXPECT_EQ(count(QStringLiteral("UList")), 1);
}

TEST_F(WizardTest, AccountSaveWritesTheOpeningLine)
{
    ASSERT_FALSE(account(QStringLiteral("银行卡"), QStringLiteral("妈妈"), QStringLiteral("我的农行卡"),
        QStringLiteral("150"), QStringLiteral("工资卡")));
    // A negative opening amount is valid and stays in theIn as -20.5; it is not turned into a
    // positive theOut.
    ASSERT_FALSE(
        account(QStringLiteral("信用卡"), QStringLiteral("妈妈"), QStringLiteral("信用卡"), QStringLiteral("-20.5")));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT AName, BName, thePY, theState, theCount, Remark, AMoney, theType, FName "
                                     "FROM SAccount ORDER BY ID")),
        QStringList({ QStringLiteral("我的农行卡|我家账簿|WDNHK|启用|0|工资卡|150|银行卡|妈妈"),
            QStringLiteral("信用卡|我家账簿|XYK|启用|0||-20.5|信用卡|妈妈") }));
    // The IDs are read back, not assumed, because theID in each opening line has to match the
    // account it belongs to. Ordering both queries by ID pairs them: the first line takes ids 0,
    // the second ids 1.
    const QStringList ids = db.rows(QStringLiteral("SELECT ID FROM SAccount ORDER BY ID"));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT theDate, theType, Remark, theIn, theOut, AName, AMoney, FName, BName, "
                                     "theT, theID, theE FROM UList ORDER BY ID")),
        QStringList({ QStringLiteral("2026-12-20|开户|工资卡|150|0|我的农行卡|150|妈妈|我家账簿|SAccount|%1|新增")
                          .arg(ids.value(0)),
            QStringLiteral("2026-12-20|开户||-20.5|0|信用卡|-20.5|妈妈|我家账簿|SAccount|%1|新增")
                .arg(ids.value(1)) }));
}

TEST_F(WizardTest, FailingJournalLineLeavesNoAccount)
{
    // The opening line carries the account's ID, so the account row exists before the line is
    // inserted. When that insert fails, the row must be undone with it, and the error must reach
    // the caller.
    Database::exec(
        QStringLiteral("CREATE TRIGGER failUList BEFORE INSERT ON UList BEGIN SELECT RAISE(ABORT, 'x'); END"));
    EXPECT_THROW(
        account(QStringLiteral("现金"), QStringLiteral("爸爸"), QStringLiteral("我的现金"), QStringLiteral("9")),
        DbError);
    EXPECT_EQ(count(QStringLiteral("SAccount")), 0);
}

TEST_F(WizardTest, DeletedAccountKeepsItsOpeningLine)
{
    ASSERT_FALSE(
        account(QStringLiteral("现金"), QStringLiteral("爸爸"), QStringLiteral("我的现金"), QStringLiteral("9")));
    deleteWizardRow(WizardTable::Account, db.rows(QStringLiteral("SELECT ID FROM SAccount")).value(0).toLongLong());
    EXPECT_EQ(wizardRowCount(WizardTable::Account, kBook), 0);
    // Deleting removes the SAccount row only, so a UList line may carry the ID of an account that
    // is gone.
    EXPECT_EQ(
        db.rows(QStringLiteral("SELECT theType, AName FROM UList")), QStringList { QStringLiteral("开户|我的现金") });
}

} // namespace
