/*
 * Tests the preferences of a book and the replacing of the reminder sound. Rows go in by plain
 * SQL, so the functions under test meet data they did not write themselves. After a save the tests
 * look at the stored row, at the second book beside it and at the open-book state in db.state. The
 * sound tests work on files in the database's folder and check the target's bytes as well as what
 * else lies in Music.
 */
#include "masterdata/Preferences.h"

#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace zqb;
using zqb::test::TestDb;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

class Preferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.openBook(s("乙"));
        db.openBook(s("甲"));
    }
    // Adds an SMRX row without looking for an earlier one, so a second call gives the book two.
    // D_O is stored as -1 but D_B and TX_M as 1, which covers both forms of yes. BPassKG and BPass
    // are filled to show whether a save leaves them alone.
    void smrxRow(const char* book)
    {
        Database::exec(s("INSERT INTO SMRX (BName, BPassKG, BPass, FName, AName, IName, OName, TName, PName, "
                         "D_I, D_O, D_C, D_B, D_D, D_T, TX_M, TX_T) "
                         "VALUES (?, 1, 'kept', '爸爸', '现金', '工资', '食品', '股票', '张三', 0, -1, 0, 1, 0, 0, 1, 0)"),
                       {s(book)});
    }
    TestDb db;
};

struct SortCase {
    const char* name;
    int storedPick, storedRecord;
    // Empty means that no option was chosen; the stored code then has to survive, even one outside
    // the options, such as 9 for the pick order.
    std::optional<int> pick, record;
    const char* expected; // thePX|theJZPX of the current book afterwards
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class SortCodesSave : public Preferences, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortCodesSave, WritesTheChosenCodesAndKeepsAStrayOne)
{
    const SortCase& c = GetParam();
    Database::exec(s("UPDATE SBook SET thePX = ?, theJZPX = ? WHERE BName = '甲'"), {c.storedPick, c.storedRecord});
    const SortCodes read = readSortCodes(s("甲"));
    EXPECT_EQ(read.pickOrder, c.storedPick);
    EXPECT_EQ(read.recordOrder, c.storedRecord);
    saveSortCodes(s("甲"), c.pick, c.record);
    EXPECT_EQ(db.rows(s("SELECT thePX, theJZPX FROM SBook WHERE BName = '甲'")), QStringList{s(c.expected)});
    // Nothing here sets the codes of 乙, so 5|3 is what a newly opened book holds. In BothChosen, a
    // save without the book condition would turn it into 2|4.
    EXPECT_EQ(db.rows(s("SELECT thePX, theJZPX FROM SBook WHERE BName = '乙'")), QStringList{s("5|3")});
    // The open book keeps its order until the next start.
    EXPECT_TRUE(db.state.thePX.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SortCodesSave,
                         ::testing::Values(SortCase{"BothChosen", 5, 3, 2, 4, "2|4"},
                                           SortCase{"StrayPickCodeKept", 9, 3, std::nullopt, 1, "9|1"},
                                           SortCase{"StrayRecordCodeKept", 5, 0, 1, std::nullopt, "1|0"},
                                           SortCase{"NeitherChosen", 7, 8, std::nullopt, std::nullopt, "7|8"}),
                         [](const ::testing::TestParamInfo<SortCase>& p) { return std::string(p.param.name); });

TEST_F(Preferences, SortOptionsCoverTheCodesInOrder)
{
    QStringList pick, record;
    for (const SortOption& o : pickOrderOptions())
        pick << QString::number(o.code) + o.caption;
    for (const SortOption& o : recordOrderOptions())
        record << QString::number(o.code) + o.caption;
    EXPECT_EQ(pick, (QStringList{s("1按记账次数升序"), s("2按名称升序"), s("3按记账次数降序"), s("4按名称降序"),
                                 s("5不排序")}));
    EXPECT_EQ(record, (QStringList{s("1按顺序升序"), s("2按日期升序"), s("3按顺序降序"), s("4按日期降序")}));
    EXPECT_EQ(readSortCodes(s("没有")).pickOrder, 0);
}

TEST_F(Preferences, DefaultsAreReadOnlyFromASingleRow)
{
    // Without an SMRX row the result is empty, and the end of the test expects the same for two
    // rows: defaults count only when the book has exactly one.
    EXPECT_FALSE(readDefaultItems(s("甲")));
    smrxRow("甲");
    const std::optional<DefaultItems> items = readDefaultItems(s("甲"));
    ASSERT_TRUE(items);
    EXPECT_EQ(QStringList({items->FName, items->AName, items->IName, items->OName, items->TName, items->PName}),
              (QStringList{s("爸爸"), s("现金"), s("工资"), s("食品"), s("股票"), s("张三")}));
    // -1 is an older installation's yes.
    EXPECT_EQ((std::vector<bool>{items->D_I, items->D_O, items->D_C, items->D_B, items->D_D, items->D_T, items->TX_M,
                                 items->TX_T}),
              (std::vector<bool>{false, true, false, true, false, false, true, false}));
    smrxRow("甲");
    EXPECT_FALSE(readDefaultItems(s("甲")));
}

TEST_F(Preferences, SavingDefaultsReachesTheRowAndTheOpenBook)
{
    smrxRow("甲");
    smrxRow("乙");
    DefaultItems items;
    items.FName = s("妈妈");
    items.OName = s("交通");
    // Flags and names not set here are saved as false and empty, not skipped: in the row 现金
    // becomes empty, D_B goes from 1 to 0 and D_O from -1 to 1.
    items.D_O = items.D_T = items.TX_T = true;
    saveDefaultItems(items, db.state);
    // BName = '乙' is 0 for 甲 and 1 for 乙, so 甲 comes first whatever the collation. In 乙 even the
    // -1 has to stay as it was.
    EXPECT_EQ(db.rows(s("SELECT BName, BPassKG, BPass, FName, AName, IName, OName, TName, PName, "
                        "D_I, D_O, D_C, D_B, D_D, D_T, TX_M, TX_T FROM SMRX ORDER BY BName = '乙'")),
              (QStringList{s("甲|1|kept|妈妈|||交通|||0|1|0|0|0|1|0|1"),
                           s("乙|1|kept|爸爸|现金|工资|食品|股票|张三|0|-1|0|1|0|0|1|0")}));
    EXPECT_EQ(db.state.FName, s("妈妈"));
    EXPECT_TRUE(db.state.AName.isEmpty());
    EXPECT_EQ(db.state.OName, s("交通"));
    EXPECT_TRUE(db.state.D_O && db.state.D_T && db.state.TX_T);
    EXPECT_FALSE(db.state.D_I || db.state.TX_M);
}

// ---- the reminder sound ----------------------------------------------------------

class SoundFile : public ::testing::Test {
protected:
    // Makes missing parent folders first. The file is closed when the helper returns, so its bytes
    // are written out before the code under test opens it. A failed ASSERT_TRUE leaves this helper
    // only, not the calling test.
    void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // Lists folders as well as files, so a visible temporary copy left beside 1.mp3 lengthens the
    // list.
    QStringList musicFolder() { return QDir(db.folder() + s("/Music")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
    TestDb db;
    QString target() { return reminderSoundPath(db.folder()); }
};

TEST_F(SoundFile, ReplaceCopiesOverTheOldSoundAndLeavesNothingElse)
{
    EXPECT_EQ(target(), db.folder() + s("/Music/1.mp3"));
    const QString source = db.folder() + s("/新的 声音.mp3");
    write(source, QByteArray(300000, 'n'));
    // No Music folder yet: it is made.
    EXPECT_TRUE(replaceSoundFile(source, target()));
    EXPECT_EQ(read(target()), QByteArray(300000, 'n'));
    write(source, "second");
    // replaceSoundFile returns true for success, but replaceReminderSound returns a refusal, so
    // false is the good result here. The new sound has 6 bytes and the old one 300000; comparing
    // the whole content shows that no tail of the old one remains.
    EXPECT_FALSE(replaceReminderSound(source, db.folder()));
    EXPECT_EQ(read(target()), QByteArray("second"));
    EXPECT_EQ(musicFolder(), QStringList{s("1.mp3")});
    EXPECT_EQ(read(source), QByteArray("second"));
}

TEST_F(SoundFile, FailedReplaceKeepsTheOldSound)
{
    write(target(), "old");
    QDir().mkpath(db.folder() + s("/a folder.mp3"));
    for (const QString& source : {db.folder() + s("/missing.mp3"), db.folder() + s("/a folder.mp3")}) {
        EXPECT_FALSE(replaceSoundFile(source, target())) << source.toStdString();
        const Checked refused = replaceReminderSound(source, db.folder());
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->message, s("替换失败！"));
        EXPECT_EQ(refused->field, Field::File);
    }
    EXPECT_EQ(read(target()), QByteArray("old"));
    EXPECT_EQ(musicFolder(), QStringList{s("1.mp3")});

    const Checked empty = replaceReminderSound(s("  "), db.folder());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->message, s("请打开声音文件！"));
    EXPECT_EQ(empty->field, Field::File);
}

TEST_F(SoundFile, TargetThatCannotBeReplacedStaysAsItWas)
{
    const QString source = db.folder() + s("/new.mp3");
    write(source, "new");
    // A folder in the sound's place: the rename over it fails, the temporary
    // copy is removed.
    QDir().mkpath(target());
    EXPECT_FALSE(replaceSoundFile(source, target()));
    EXPECT_TRUE(QFileInfo(target()).isDir());
    EXPECT_EQ(musicFolder(), QStringList{s("1.mp3")});
    // A file where the Music folder should be.
    TestDb other;
    write(other.folder() + s("/Music"), "not a folder");
    EXPECT_FALSE(replaceSoundFile(source, reminderSoundPath(other.folder())));
}

TEST_F(SoundFile, ReadOnlyFolderKeepsTheOldSound)
{
    write(target(), "old");
    const QString music = db.folder() + s("/Music");
    // Write permission is taken from the folder, not the file, because creating or renaming an
    // entry needs write access to its directory. The execute bit stays so that 1.mp3 can still be
    // reached.
    QFile::setPermissions(music, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root passes this check in spite of the mode, and the replace would then succeed. The mode is
    // restored first because GTEST_SKIP returns from the test at once.
    if (::access(QFile::encodeName(music).constData(), W_OK) == 0) {
        QFile::setPermissions(music, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "permissions do not bind this user";
    }
    const QString source = db.folder() + s("/new.mp3");
    write(source, "new");
    EXPECT_FALSE(replaceSoundFile(source, target()));
    QFile::setPermissions(music, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(read(target()), QByteArray("old"));
    EXPECT_EQ(musicFolder(), QStringList{s("1.mp3")});
}

} // namespace
