// Reading the index and the record: our INI parser, the dates and which
// archives count as newer.
#include "updater/IniFile.h"
#include "updater/UpdateIndex.h"

#include <gtest/gtest.h>

using namespace zqb::updater;

namespace {

const QDate kToday(2026, 12, 20);
const QString kHash = QString(64, u'a');

QByteArray section(const QString& name, const QString& date)
{
    QByteArray text = "[" + name.toUtf8() + "]\nName=" + name.toUtf8() + "\n";
    if (!date.isNull())
        text += "Date=" + date.toUtf8() + "\n";
    return text + "URL=https://x.example/" + name.toUtf8() + "\nSHA256=" + kHash.toUtf8() + "\n";
}

} // namespace

TEST(IniFile, ReadsSectionsInFileOrderWithLooseKeysAndTrimmedValues)
{
    const IniFile ini = IniFile::parse("\xEF\xBB\xBF; the maker's list\r\n"
                                       "[Second]\r\n  nAmE =  Account.zip  \r\nname=ignored\r\n"
                                       "# a remark\r\n[First]\r\nDATE=2024-05-01\r\nnot a line\r\n=no key\r\n"
                                       "[second]\r\nName=repeated section\r\n");
    ASSERT_EQ(ini.sections().size(), 2);
    EXPECT_EQ(ini.sections()[0].name, QStringLiteral("Second"));
    EXPECT_EQ(ini.sections()[1].name, QStringLiteral("First"));
    EXPECT_EQ(ini.value(QStringLiteral("SECOND"), QStringLiteral("Name")), QStringLiteral("Account.zip"));
    EXPECT_EQ(ini.value(QStringLiteral("First"), QStringLiteral("date")), QStringLiteral("2024-05-01"));
    EXPECT_EQ(ini.value(QStringLiteral("First"), QStringLiteral("Name")), QString());
    EXPECT_EQ(ini.value(QStringLiteral("Missing"), QStringLiteral("Name")), QString());
}

TEST(IniFile, SetValueKeepsTheRestAndReadsBack)
{
    IniFile ini = IniFile::parse("[Account_zip]\nDate=2024-01-01\n[Other]\nKey=kept\n");
    ini.setValue(QStringLiteral("account_zip"), QStringLiteral("date"), QStringLiteral("2024-05-01"));
    ini.setValue(QStringLiteral("InDate_zip"), QStringLiteral("Date"), QStringLiteral("2024-05-02"));
    const IniFile back = IniFile::parse(ini.text());
    EXPECT_EQ(back.value(QStringLiteral("Account_zip"), QStringLiteral("Date")), QStringLiteral("2024-05-01"));
    EXPECT_EQ(back.value(QStringLiteral("Other"), QStringLiteral("Key")), QStringLiteral("kept"));
    EXPECT_EQ(back.value(QStringLiteral("InDate_zip"), QStringLiteral("Date")), QStringLiteral("2024-05-02"));
    EXPECT_EQ(back.sections().size(), 3);
}

TEST(UpdateIndex, DatesNamesAndKeys)
{
    EXPECT_EQ(readDate(QStringLiteral("2024-05-01")), QDate(2024, 5, 1));
    EXPECT_EQ(readDate(QStringLiteral(" 2024-5-1 ")), QDate(2024, 5, 1));
    for (const char* bad : { "2024-02-30", "2024/05/01", "01-05-2024", "", "2024-05-01x" })
        EXPECT_FALSE(readDate(QString::fromLatin1(bad)).isValid()) << bad;
    EXPECT_EQ(recordKey(QStringLiteral("Account.zip")), QStringLiteral("Account_zip"));
    EXPECT_EQ(recordKey(QStringLiteral("a.b.c")), QStringLiteral("a_b_c"));
    for (const char* good : { "Account.zip", "InDate.zip", "读我.txt" })
        EXPECT_TRUE(isPlainFileName(QString::fromUtf8(good))) << good;
    for (const char* bad : { "../../x", "..", ".", "a/b.zip", "a\\b.zip", "C:x.zip", "x.zip.", "", "a\tb" })
        EXPECT_FALSE(isPlainFileName(QString::fromUtf8(bad))) << bad;
}

struct NewerCase {
    const char* what;
    QString recorded; // Date of Account_zip in update.ini; null: no update.ini
    QString indexDate; // null: the section has no Date
    bool listed;
};

class Newer : public testing::TestWithParam<NewerCase> { };

TEST_P(Newer, ComparesTheIndexDateWithTheRecord)
{
    const NewerCase& c = GetParam();
    const IniFile record = c.recorded.isNull()
        ? IniFile()
        : IniFile::parse("[Account_zip]\nDate=" + c.recorded.toUtf8() + "\n");
    const QList<IndexEntry> index = readIndex(IniFile::parse(section(QStringLiteral("Account.zip"), c.indexDate)), kToday);
    ASSERT_EQ(index.size(), 1);
    EXPECT_EQ(newerEntries(index, record).size(), c.listed ? 1 : 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, Newer,
    testing::Values(NewerCase { "no update.ini", QString(), QStringLiteral("1905-06-20"), true },
        NewerCase { "no update.ini, the default day itself", QString(), QStringLiteral("1905-06-19"), false },
        NewerCase { "a day later than the record", QStringLiteral("2024-04-30"), QStringLiteral("2024-05-01"), true },
        NewerCase { "equal is not newer", QStringLiteral("2024-05-01"), QStringLiteral("2024-05-01"), false },
        NewerCase { "older than the record", QStringLiteral("2024-05-02"), QStringLiteral("2024-05-01"), false },
        NewerCase { "no Date counts as today", QStringLiteral("2026-12-19"), QString(), true },
        NewerCase { "no Date, record holds today", QStringLiteral("2026-12-20"), QString(), false },
        NewerCase { "unreadable Date counts as today", QStringLiteral("2026-12-19"), QStringLiteral("soon"), true },
        NewerCase { "unreadable record", QStringLiteral("yesterday"), QStringLiteral("2024-05-01"), true }));

TEST(UpdateIndex, LeavesOutSectionsWithoutAPlainNameOrAHash)
{
    QByteArray text = section(QStringLiteral("Account.zip"), QStringLiteral("2024-05-01"));
    text += "[Evil]\nName=../../x\nDate=2024-05-01\nSHA256=" + kHash.toUtf8() + "\n";
    text += "[NoHash]\nName=InDate.zip\nDate=2024-05-01\n";
    text += "[Empty]\n";
    const QList<IndexEntry> index = readIndex(IniFile::parse(text), kToday);
    ASSERT_EQ(index.size(), 1);
    EXPECT_EQ(index[0].name, QStringLiteral("Account.zip"));
    EXPECT_EQ(index[0].dateText, QStringLiteral("2024-05-01"));
    EXPECT_EQ(index[0].url, QStringLiteral("https://x.example/Account.zip"));
}
