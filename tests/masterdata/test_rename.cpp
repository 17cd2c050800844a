// A rename per kind of list, over two books that carry the same names: every
// place the kind's name lives is rewritten in the current book and nowhere else.
#include "TestDb.h"

#include "masterdata/Accounts.h"
#include "masterdata/Entries.h"
#include "masterdata/Members.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zqb;
using zqb::test::TestDb;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

const QString kBook = s("甲");
const QString kOther = s("乙");

using Save = std::function<Checked(DataModule&, qint64 id, const QString& newName)>;

// One kind of list: the names to use, the places a rename must and must not reach, and a save
// call. The save functions take different arguments, so each case wraps its own behind one
// signature and the tests stay the same for every kind.
struct RenameCase {
    const char* label;
    const NamedList& (*list)();
    const char* oldName;
    const char* newName;
    const char* taken;                 // another entry of the same list in the current book
    std::vector<const char*> places;   // "Table.Column" or "UPlan.PName[kind]": rewritten
    std::vector<const char*> untouched; // places holding the old name that must keep it
    const char* midTable;              // a table the rename visits half-way
    Save save;
};

// The column that tells a row's kind: plans by PType, bill rules by theKind.
QString kindColumn(const QString& table)
{
    // These two tables hold names of several kinds in one column, so a place in them is clear only
    // together with its kind. Any other table gives an empty string, which cells takes to mean a
    // place without brackets.
    if (table == QLatin1String("UPlan"))
        return QStringLiteral("PType");
    if (table == QLatin1String("UBillRule"))
        return QStringLiteral("theKind");
    return {};
}

// Every text cell of the book equal to name, as "Table.Column" ("[kind]" for plans and bill rules).
QStringList cells(const QString& name, const QString& book)
{
    // Searches the schema instead of a fixed list, so a table or column added later is covered as
    // soon as its table has a BName column. Each matching row adds an entry, so a place that holds
    // the name twice is listed twice.
    QStringList found;
    for (const QStringList& table : Database::rows(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"))) {
        const QString t = table.first();
        Rows info = Database::exec(QStringLiteral("PRAGMA table_info(%1)").arg(t));
        QStringList columns;
        bool hasBook = false;
        while (info.next()) {
            columns << info.value(1).toString();
            hasBook = hasBook || columns.last() == QLatin1String("BName");
        }
        if (!hasBook)
            continue;
        for (const QString& c : columns) {
            if (c == QLatin1String("BName"))
                continue;
            const QString kind = kindColumn(t);
            // Tables without a kind select '' in its position, so the query has the same shape for
            // both sorts of table.
            for (const QStringList& row : Database::rows(
                     QStringLiteral("SELECT %1 FROM %2 WHERE BName = ? AND %3 = ?")
                         .arg(kind.isEmpty() ? QStringLiteral("''") : kind, t, c),
                     {book, name}))
                found << t + QLatin1Char('.') + c + (kind.isEmpty() ? QString() : QLatin1Char('[') + row.first() + QLatin1Char(']'));
        }
    }
    found.sort();
    return found;
}

// The whole file as text, to show that nothing at all changed.
QStringList everything()
{
    QStringList all;
    // Both books are included, and ordering by rowid keeps the text the same between two calls if
    // no row changed. Only tables are read, so a trigger created by a test does not appear.
    for (const QStringList& table : Database::rows(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name")))
        for (const QStringList& row : Database::rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table.first())))
            all << table.first() + QLatin1Char(':') + row.join(QLatin1Char('|'));
    return all;
}

QStringList sorted(std::vector<const char*> places)
{
    QStringList list;
    for (const char* place : places)
        list << s(place);
    list.sort();
    return list;
}

// Puts name into one place of the book: "Table.Column" or "UPlan.PName[kind]".
void plant(const QString& place, const QString& name, const QString& book)
{
    // For UPlan.PName[收入] the dot is at 5 and the bracket at 11, so the column is the 5 characters
    // from 6 on, PName, and the kind the 15 - 11 - 2 = 2 characters from 12 on. Without a bracket
    // the column runs to the end.
    const qsizetype dot = place.indexOf(QLatin1Char('.'));
    const qsizetype bracket = place.indexOf(QLatin1Char('['));
    const QString table = place.left(dot);
    const QString column = place.mid(dot + 1, (bracket < 0 ? place.size() : bracket) - dot - 1);
    // The defaults of a book share one SMRX row, so this writes into the existing row. SetUp has
    // to insert it first, or the update matches nothing and the name is silently not planted.
    // Other places each get a row of their own.
    if (table == QLatin1String("SMRX")) {
        Database::exec(QStringLiteral("UPDATE SMRX SET %1 = ? WHERE BName = ?").arg(column), {name, book});
    } else if (bracket >= 0) {
        const QString kind = place.mid(bracket + 1, place.size() - bracket - 2);
        Database::exec(QStringLiteral("INSERT INTO %1 (BName, %2, %3) VALUES (?, ?, ?)").arg(table, kindColumn(table), column),
                       {book, kind, name});
    } else {
        Database::exec(QStringLiteral("INSERT INTO %1 (BName, %2) VALUES (?, ?)").arg(table, column), {book, name});
    }
}

const std::vector<RenameCase>& renameCases()
{
    // Each lambda passes the old name as a literal equal to oldName, so a change has to be made in
    // both. The untouched places hold the same word in another role: renaming the income 工资 must
    // leave UPlan.PName[支出] and OutD.OName alone. A counterparty is used under two plan kinds, 债务
    // and 债权.
    static const std::vector<RenameCase> cases = {
        {"member", familyList, "张三", "张叁", "王五",
         {"BList.FName", "Borrow.FName", "BorrowR.FName", "Debt.FName", "DebtR.FName", "DList.FName",
          "InTable.FName", "OutTable.FName", "SMRX.FName", "TList.FName", "TTable.FName", "TTableR.FName",
          "UList.FName", "UPlan.FName[收入]", "ChangeT.FName", "SAccount.FName", "UWarn.FName", "UThing.FName",
          "SFamily.FName"},
         {}, "UList",
         [](DataModule& dm, qint64 id, const QString& name) {
             return saveMember(id, {name, s("本人"), QDate(1980, 1, 1), {}}, s("张三"), dm);
         }},
        {"account", accountList, "现金卡", "钱包", "工行卡",
         {"BList.AName", "Borrow.AName", "BorrowR.AName", "Debt.AName", "DebtR.AName", "DList.AName",
          "InTable.AName", "OutTable.AName", "SMRX.AName", "TList.AName", "TTable.AName", "TTableR.AName",
          "UList.AName", "UPlan.AName[支出]", "ChangeT.OldN", "ChangeT.NewN", "SAccount.AName", "UBillRule.theValue[账户]"},
         {}, "OutTable",
         [](DataModule& dm, qint64 id, const QString& name) {
             return saveAccountEdit(id, {s("现金"), s("张三"), name, {}, {}}, s("现金卡"), dm);
         }},
        {"income", inList, "工资", "薪水", "奖金",
         {"InTable.IName", "UPlan.PName[收入]", "SMRX.IName", "InD.IName", "UBillRule.theValue[收入]"},
         {"UPlan.PName[支出]", "UList.theType", "OutD.OName", "UBillRule.theValue[支出]"}, "UPlan",
         [](DataModule& dm, qint64 id, const QString& name) { return saveEntry(inList(), id, {name, {}, {}}, s("工资"), dm); }},
        {"expense", outList, "赡养费", "孝敬", "餐饮",
         {"OutTable.OName", "UPlan.PName[支出]", "SMRX.OName", "OutD.OName", "UBillRule.theValue[支出]"},
         {"UPlan.PName[收入]", "UList.theType", "InD.IName", "UBillRule.theValue[收入]"}, "UPlan",
         [](DataModule& dm, qint64 id, const QString& name) {
             return saveEntry(outList(), id, {name, {}, s("300")}, s("赡养费"), dm);
         }},
        {"investment", tzList, "股票", "股份", "基金",
         {"TTable.TName", "UPlan.PName[投资]", "SMRX.TName", "TD.TName"}, {"UPlan.PName[支出]", "UList.theType"},
         "UPlan", [](DataModule& dm, qint64 id, const QString& name) { return saveEntry(tzList(), id, {name, {}, {}}, s("股票"), dm); }},
        {"counterparty", peopleList, "李四", "李肆", "赵六",
         {"Debt.DPro", "Borrow.BPro", "UPlan.PName[债务]", "UPlan.PName[债权]", "SMRX.PName", "PD.PName"},
         {"UPlan.PName[收入]"}, "Borrow",
         [](DataModule& dm, qint64 id, const QString& name) { return saveEntry(peopleList(), id, {name, {}, {}}, s("李四"), dm); }},
    };
    return cases;
}

class Rename : public ::testing::TestWithParam<RenameCase> {
protected:
    void SetUp() override
    {
        const RenameCase& c = GetParam();
        const NamedList& list = c.list();
        // Both books get the same names, so a statement that lacks the book condition also changes
        // 乙 and is noticed.
        for (const QString& book : {kBook, kOther}) {
            db.openBook(book);
            Database::exec(s("INSERT INTO SMRX (BName) VALUES (?)"), {book});
            for (const char* place : c.places)
                plant(s(place), s(c.oldName), book);
            for (const char* place : c.untouched)
                plant(s(place), s(c.oldName), book);
            plant(s(list.table) + QLatin1Char('.') + s(list.nameColumn), s(c.taken), book);
        }
        // The new name is free in the current book only.
        plant(s(list.table) + QLatin1Char('.') + s(list.nameColumn), s(c.newName), kOther);
        // The loop left 乙 current, so 甲 is opened again. The entry's own table is among the
        // places, which is why the query finds a row to rename; with no match id would be 0.
        db.openBook(kBook);
        id = Database::scalar(QStringLiteral("SELECT ID FROM %1 WHERE BName = ? AND %2 = ?").arg(s(list.table), s(list.nameColumn)),
                              {kBook, s(c.oldName)})
                 .toLongLong();
        // All six defaults get the old name, not just the one of this kind, so that a rename which
        // changes the wrong default is seen.
        db.state.FName = db.state.AName = db.state.IName = db.state.OName = db.state.TName = db.state.PName =
            s(c.oldName);
    }

    QStringList otherBook() { return cells(s(GetParam().oldName), kOther) + cells(s(GetParam().newName), kOther); }

    TestDb db;
    qint64 id = 0;
};

} // namespace

TEST_P(Rename, RewritesEveryPlaceOfTheCurrentBookOnly)
{
    const RenameCase& c = GetParam();
    const QStringList other = otherBook();
    QStringList planted = sorted(c.places) + sorted(c.untouched);
    planted.sort();
    // Checks the starting point: the old name is in the listed places and nowhere else, so a
    // wrongly written place stops the test here. The joined list is sorted again because two
    // sorted lists put together need not be in order.
    ASSERT_EQ(cells(s(c.oldName), kBook), planted);

    ASSERT_EQ(c.save(*db.dm, id, s(c.newName)), std::nullopt);

    EXPECT_EQ(cells(s(c.newName), kBook), sorted(c.places));
    EXPECT_EQ(cells(s(c.oldName), kBook), sorted(c.untouched));
    EXPECT_EQ(otherBook(), other);
    // The open-book default of this kind follows; the others are left alone.
    const QString* preset[] = {&db.state.FName, &db.state.AName, &db.state.IName,
                               &db.state.OName, &db.state.TName, &db.state.PName};
    const char* columns[] = {"FName", "AName", "IName", "OName", "TName", "PName"};
    // preset and columns run in parallel, so a further default has to go into both at the same
    // index. The one whose column equals defaultColumn must hold the new name, the other five the
    // old one.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(*preset[i], s(qstrcmp(columns[i], c.list().defaultColumn) == 0 ? c.newName : c.oldName)) << columns[i];
}

TEST_P(Rename, OntoATakenNameChangesNothing)
{
    const RenameCase& c = GetParam();
    const QStringList before = everything();
    const Checked refused = c.save(*db.dm, id, s(c.taken));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, c.list().duplicateMessage);
    EXPECT_EQ(refused->field, Field::Name);
    EXPECT_EQ(everything(), before);
    EXPECT_EQ(db.state.FName, s(c.oldName));
}

TEST_P(Rename, FailureHalfWayLeavesEverythingAsItWas)
{
    const RenameCase& c = GetParam();
    // Half-way through the targets, and at the very end (the entry's own row).
    for (const QString& table : {s(c.midTable), s(c.list().table)}) {
        SCOPED_TRACE(table.toStdString());
        // The trigger fires when a row of the table is updated. ABORT undoes just the failing
        // statement, so the tables stay unchanged only if the save also takes back the updates it
        // ran before. midTable needs a planted row that the rename changes, or nothing fires.
        Database::exec(QStringLiteral("CREATE TRIGGER fail BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'x'); END").arg(table));
        const QStringList before = everything();
        // Kept for comparison after the throw: a save that set the defaults before its database
        // work had succeeded would fail here.
        const BookState state = db.state;
        EXPECT_THROW(c.save(*db.dm, id, s(c.newName)), DbError);
        EXPECT_EQ(everything(), before);
        EXPECT_EQ(db.state.FName, state.FName);
        EXPECT_EQ(db.state.AName, state.AName);
        EXPECT_EQ(db.state.IName, state.IName);
        EXPECT_EQ(db.state.OName, state.OName);
        EXPECT_EQ(db.state.TName, state.TName);
        EXPECT_EQ(db.state.PName, state.PName);
        // Dropped so that the second round can create a trigger of the same name and fail on its
        // own table alone.
        Database::exec(s("DROP TRIGGER fail"));
    }
}

TEST_P(Rename, SameNameRunsNoRename)
{
    const RenameCase& c = GetParam();
    // Every kind has a place in SMRX, so a rename would update that row, hit the trigger and
    // throw. The save must still succeed without one.
    Database::exec(s("CREATE TRIGGER fail BEFORE UPDATE ON SMRX BEGIN SELECT RAISE(ABORT, 'x'); END"));
    EXPECT_EQ(c.save(*db.dm, id, s(c.oldName)), std::nullopt);
    EXPECT_EQ(cells(s(c.newName), kBook), QStringList());
}

// The label ends the test name, as in Kinds/Rename.SameNameRunsNoRename/member, so it must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, Rename, ::testing::ValuesIn(renameCases()),
                         [](const auto& param) { return std::string(param.param.label); });
