// Master-data actions whose COMMIT fails (another program holds a read lock
// on the file): the open-book defaults and the shared pick lists stay what
// the database holds, and the same action without the lock brings them along.
#include "HeldRead.h"
#include "TestDb.h"

#include "books/OpenBook.h"
#include "masterdata/Accounts.h"
#include "masterdata/Entries.h"
#include "masterdata/Members.h"
#include "masterdata/Preferences.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

using namespace zqb;
using zqb::test::TestDb;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// Looks the row up by its current name in 甲, so it has to run before the action renames it. Table
// and column are placed in the SQL text and therefore must be fixed names; the entry name is
// bound.
qint64 idOf(const char* table, const char* column, const char* name)
{
    return Database::scalar(
        QStringLiteral("SELECT ID FROM %1 WHERE BName = '甲' AND %2 = ?").arg(s(table), s(column)), { s(name) })
        .toLongLong();
}

// One master-data action, run once under a lock and once without. changedDefault is the new value
// expected among the open book's defaults, or nullptr when the action touches pick lists only.
struct Action {
    const char* name;
    std::function<Checked(DataModule&)> run;
    const char* changedDefault; // the state default the action moves, when it does
};

// The list is built for test registration, before a fixture has opened a database. The ID lookups
// therefore sit inside the lambdas and run only with the action.
std::vector<Action> actions()
{
    return {
        { "rename an income category",
            [](DataModule& dm) {
                // 工资 is also the book's default income category, so the rename has to carry over
                // to the default as well as the pick list.
                return saveEntry(inList(), idOf("InD", "IName", "工资"), { s("薪水"), {}, {} }, s("工资"), dm);
            },
            "薪水" },
        { "rename an account",
            [](DataModule& dm) {
                return saveAccountEdit(
                    idOf("SAccount", "AName", "现金"), { s("现金"), s("爸爸"), s("钱包"), {}, {} }, s("现金"), dm);
            },
            "钱包" },
        { "rename a member",
            [](DataModule& dm) {
                return saveMember(idOf("SFamily", "FName", "爸爸"), { s("老爸"), {}, {}, {} }, s("爸爸"), dm);
            },
            "老爸" },
        { "add an expense category",
            [](DataModule& dm) {
                return addEntry(outList(), { s("交通"), {}, {} }, dm);
            },
            nullptr },
        { "add an account",
            [](DataModule& dm) {
                return addAccount({ s("现金"), s("爸爸"), s("工资卡"), s("10"), {} }, dm);
            },
            nullptr },
        { "add a member",
            [](DataModule& dm) {
                return addMember({ s("妈妈"), {}, {}, {} }, dm);
            },
            nullptr },
        { "save the default items",
            [](DataModule& dm) {
                // Dereferencing is valid because the fixture stores a row of defaults for 甲. The
                // flag is changed along with the name so that a default that is not text is
                // covered too.
                DefaultItems items = *readDefaultItems(dm.book());
                items.OName = s("房租");
                items.TX_T = true;
                saveDefaultItems(items, dm.state());
                // Saving the defaults has no refusal to report, so an empty Checked stands for
                // success.
                return Checked {};
            },
            "房租" },
    };
}

// GoogleTest finds this by argument type and prints the action's name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const Action& action, std::ostream* os)
{
    *os << action.name;
}

class FailedCommit : public ::testing::TestWithParam<Action> {
protected:
    void SetUp() override
    {
        db.openBook(s("甲"));
        for (const char* sql : {
                 "INSERT INTO SMRX (BName, FName, AName, IName, OName, TName, PName) "
                 "VALUES ('甲', '爸爸', '现金', '工资', '餐饮', '股票', '老王')",
                 "INSERT INTO SFamily (FName, BName) VALUES ('爸爸', '甲')",
                 "INSERT INTO SAccount (AName, BName, theState, AMoney, theType, FName) "
                 "VALUES ('现金', '甲', '启用', 0, '现金', '爸爸')",
                 "INSERT INTO InD (IName, BName, theState) VALUES ('工资', '甲', '启用')",
                 "INSERT INTO OutD (OName, BName, theState) VALUES ('餐饮', '甲', '启用')",
             })
            Database::exec(s(sql));
        // Plain SQL bypasses the in-memory copies, so the defaults and pick lists are loaded only
        // after the rows exist. Without this the memory would be out of step before the action
        // starts.
        db.state.setDefaults(*readDefaultItems(s("甲")));
        db.dm->refillAll();
    }

    // The action as a window runs it: its steps, then the commit.
    void act()
    {
        // The transaction is opened here and not by the action, so the commit can fail after the
        // action has already done its work. That is the moment when memory could run ahead of the
        // file.
        Transaction transaction;
        ASSERT_EQ(GetParam().run(*db.dm), std::nullopt);
        transaction.commit();
    }

    // Memory against the file: every default item and every pick list.
    void expectMemoryAsStored()
    {
        const DefaultItems stored = *readDefaultItems(s("甲"));
        const BookState& state = db.state;
        EXPECT_EQ(QStringList({ state.FName, state.AName, state.IName, state.OName, state.TName, state.PName }),
            QStringList({ stored.FName, stored.AName, stored.IName, stored.OName, stored.TName, stored.PName }));
        EXPECT_EQ(state.TX_T, stored.TX_T);
        for (int i = 0; i < kPickKindCount; ++i) {
            const PickKind kind = static_cast<PickKind>(i);
            // The journal's kinds are read by the journal window when it opens.
            if (kind == PickKind::SZType)
                continue;
            EXPECT_EQ(db.dm->lookup(kind)->stringList(), db.dm->pickList(kind)) << "pick list " << i;
        }
    }

    // The five defaults must stay at the front, because the test's last check looks only at the
    // first five entries.
    QStringList memory() const
    {
        QStringList all { db.state.FName, db.state.AName, db.state.IName, db.state.OName, db.state.PName };
        for (int i = 0; i < kPickKindCount; ++i)
            all += db.dm->lookup(static_cast<PickKind>(i))->stringList();
        return all;
    }

    TestDb db;
};

} // namespace

TEST_P(FailedCommit, LeavesDefaultsAndPickListsAsTheDatabaseHasThem)
{
    const QStringList before = memory();
    {
        // The lock lasts until the end of this block. The checks inside run while it is still
        // held, and the second attempt needs it gone.
        test::HeldRead reader(db.file);
        try {
            act();
            FAIL() << "the commit went through under a read lock";
        } catch (const DbError& e) {
            // The code must be the busy error; another database error would mean that the action
            // failed for a reason unrelated to the lock.
            EXPECT_EQ(e.code(), SQLITE_BUSY) << e.message().toStdString();
        }
        expectMemoryAsStored();
        // Matching the file is not enough, since both could have changed together; equality with
        // the earlier snapshot shows that nothing moved.
        EXPECT_EQ(memory(), before);
    }
    // The same action must work at once on the same objects, which also shows that the failed
    // attempt left no transaction in the way.
    act();
    expectMemoryAsStored();
    EXPECT_NE(memory(), before);
    if (const char* moved = GetParam().changedDefault) {
        // Looking only at the defaults matters: the new name is expected in a pick list too, and
        // finding it there would hide a default that was not updated.
        EXPECT_TRUE(memory().mid(0, 5).contains(s(moved)));
    }
}

// Test names may hold only letters, digits and underscores, so 'add a member' becomes
// add_a_member. Action names must stay distinct after this change.
INSTANTIATE_TEST_SUITE_P(Actions, FailedCommit, ::testing::ValuesIn(actions()), [](const auto& p) {
    std::string name;
    for (const char c : std::string(p.param.name))
        name += c == ' ' ? '_' : c;
    return name;
});
