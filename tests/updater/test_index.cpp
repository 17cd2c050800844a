// Reading the index and the record: our INI parser, the dates and which
// archives count as newer.
#include "updater/IniFile.h"
#include "updater/UpdateIndex.h"
#include "updater/UpdaterSettings.h"

#include <gtest/gtest.h>

using namespace zqb::updater;

namespace {

// Checks the reading and date logic of the updater on texts built in memory, with no server or
// folder. An INI text goes through IniFile::parse; then readIndex and newerEntries decide which
// archives are offered, or acceptedIssue decides whether the index itself may be used. The record
// that update.ini would hold is built the same way and passed beside the index. Both decisions
// also take a release day as a lower limit; it is fixed here, so the expected results do not
// depend on the day the build carries.
const QDate kRelease(2024, 3, 1);
// Sixty-four hex digits, the length of a SHA-256, so that readIndex takes the section; nothing is
// downloaded here to compare it with.
const QString kHash = QString(64, u'a');

QByteArray section(const QString& name, const QString& date)
{
    QByteArray text = "[" + name.toUtf8() + "]\nName=" + name.toUtf8() + "\n";
    // A null date drops the whole line, which is how a section without a Date is made; an
    // unreadable one is passed as text, such as "soon".
    if (!date.isNull())
        text += "Date=" + date.toUtf8() + "\n";
    return text + "URL=https://x.example/" + name.toUtf8() + "\nSHA256=" + kHash.toUtf8() + "\n";
}

} // namespace

TEST(IniFile, ReadsSectionsInFileOrderWithLooseKeysAndTrimmedValues)
{
    // The text opens with a byte order mark and uses CRLF. The second name= shows that the first
    // value of a key stays, and the later [second] that a repeated section in another case neither
    // adds a section nor changes the first. Lines without a key or an equals sign are skipped.
    const IniFile ini = IniFile::parse("\xEF\xBB\xBF; the maker's list\r\n"
                                       "[Second]\r\n  nAmE =  Account.zip  \r\nname=ignored\r\n"
                                       "# a remark\r\n[First]\r\nDATE=2024-05-01\r\nnot a line\r\n=no key\r\n"
                                       "[second]\r\nName=repeated section\r\n");
    ASSERT_EQ(ini.sections().size(), 2);
    EXPECT_EQ(ini.sections()[0].name, QStringLiteral("Second"));
    EXPECT_EQ(ini.sections()[1].name, QStringLiteral("First"));
    EXPECT_EQ(ini.value(QStringLiteral("SECOND"), QStringLiteral("Name")), QStringLiteral("Account.zip"));
    EXPECT_EQ(ini.value(QStringLiteral("First"), QStringLiteral("date")), QStringLiteral("2024-05-01"));
    // An absent key and an absent section both read as an empty string; comparing QStrings does
    // not tell null from empty.
    EXPECT_EQ(ini.value(QStringLiteral("First"), QStringLiteral("Name")), QString());
    EXPECT_EQ(ini.value(QStringLiteral("Missing"), QStringLiteral("Name")), QString());
}

TEST(IniFile, SetValueKeepsTheRestAndReadsBack)
{
    IniFile ini = IniFile::parse("[Account_zip]\nDate=2024-01-01\n[Other]\nKey=kept\n");
    // Section and key match without regard to case, so this changes the existing date instead of
    // adding a second one.
    ini.setValue(QStringLiteral("account_zip"), QStringLiteral("date"), QStringLiteral("2024-05-01"));
    ini.setValue(QStringLiteral("InDate_zip"), QStringLiteral("Date"), QStringLiteral("2024-05-02"));
    const IniFile back = IniFile::parse(ini.text());
    EXPECT_EQ(back.value(QStringLiteral("Account_zip"), QStringLiteral("Date")), QStringLiteral("2024-05-01"));
    EXPECT_EQ(back.value(QStringLiteral("Other"), QStringLiteral("Key")), QStringLiteral("kept"));
    EXPECT_EQ(back.value(QStringLiteral("InDate_zip"), QStringLiteral("Date")), QStringLiteral("2024-05-02"));
    // Account_zip, Other and the new InDate_zip: a fourth would mean that account_zip had been
    // appended as its own section.
    EXPECT_EQ(back.sections().size(), 3);
}

TEST(UpdateIndex, DatesNamesAndKeys)
{
    EXPECT_EQ(readDate(QStringLiteral("2024-05-01")), QDate(2024, 5, 1));
    EXPECT_EQ(readDate(QStringLiteral(" 2024-5-1 ")), QDate(2024, 5, 1));
    // The right shape is not enough: 2024-02-30 is refused because there is no such day.
    for (const char* bad : { "2024-02-30", "2024/05/01", "01-05-2024", "", "2024-05-01x" })
        EXPECT_FALSE(readDate(QString::fromLatin1(bad)).isValid()) << bad;
    EXPECT_TRUE(kReleaseDate.isValid()) << "the release day set at build time reads";
    EXPECT_EQ(recordKey(QStringLiteral("Account.zip")), QStringLiteral("Account_zip"));
    EXPECT_EQ(recordKey(QStringLiteral("a.b.c")), QStringLiteral("a_b_c"));
    for (const char* good : { "Account.zip", "InDate.zip", "读我.txt" })
        EXPECT_TRUE(isPlainFileName(QString::fromUtf8(good))) << good;
    // Besides separators and dot names, a colon, a trailing dot and a control character are
    // refused too.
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

TEST_P(Newer, ComparesTheIndexDateWithTheRecordAndTheRelease)
{
    const NewerCase& c = GetParam();
    const IniFile record = c.recorded.isNull()
        ? IniFile()
        : IniFile::parse("[Account_zip]\nDate=" + c.recorded.toUtf8() + "\n");
    const QList<IndexEntry> index = readIndex(IniFile::parse(section(QStringLiteral("Account.zip"), c.indexDate)));
    // Exactly one entry must be read first, or an expected count of 0 below could come from
    // readIndex instead of newerEntries.
    ASSERT_EQ(index.size(), 1);
    EXPECT_EQ(newerEntries(index, record, kRelease).size(), c.listed ? 1 : 0) << c.what;
}

// Two limits apply together: the index date must be later than the record and not before the
// release. With a record of 2020-01-01, an archive of 2023-01-01 passes the first but not the
// second, 2024-03-01. A record that cannot be read counts as none.
INSTANTIATE_TEST_SUITE_P(Cases, Newer,
    testing::Values(NewerCase { "no update.ini, the release day", QString(), QStringLiteral("2024-03-01"), true },
        NewerCase { "no update.ini, older than the release", QString(), QStringLiteral("2024-02-29"), false },
        NewerCase { "no update.ini, long ago", QString(), QStringLiteral("1905-06-20"), false },
        NewerCase { "a day later than the record", QStringLiteral("2024-04-30"), QStringLiteral("2024-05-01"), true },
        NewerCase { "equal is not newer", QStringLiteral("2024-05-01"), QStringLiteral("2024-05-01"), false },
        NewerCase { "older than the record", QStringLiteral("2024-05-02"), QStringLiteral("2024-05-01"), false },
        NewerCase { "an old record, but older than the release", QStringLiteral("2020-01-01"),
            QStringLiteral("2023-01-01"), false },
        NewerCase { "unreadable record", QStringLiteral("yesterday"), QStringLiteral("2024-05-01"), true }));

struct IssueCase {
    const char* what;
    QString recorded; // Issued of [update.html] in update.ini; null: none
    QString issued; // Issued of [Index] in the index; null: none
    bool accepted;
};

TEST(UpdateIndex, AnIndexOlderThanTheNewestAcceptedOrTheReleaseIsRefused)
{
    // An issue date equal to the recorded one passes, unlike an equal archive date in
    // newerEntries, so the same index can be checked twice.
    const IssueCase cases[] = {
        { "fresh, issued after the release", QString(), QStringLiteral("2024-05-01"), true },
        { "fresh, issued on the release day", QString(), QStringLiteral("2024-03-01"), true },
        { "fresh, issued before the release", QString(), QStringLiteral("2024-02-29"), false },
        { "the same issue again", QStringLiteral("2024-05-01"), QStringLiteral("2024-05-01"), true },
        { "a later issue", QStringLiteral("2024-05-01"), QStringLiteral("2024-05-02"), true },
        { "an earlier issue replayed", QStringLiteral("2024-05-01"), QStringLiteral("2024-04-30"), false },
        { "a record older than the release", QStringLiteral("2023-01-01"), QStringLiteral("2024-01-01"), false },
        { "an unreadable record", QStringLiteral("soon"), QStringLiteral("2024-05-01"), true },
        { "no issue date", QString(), QString(), false },
        { "an unreadable issue date", QString(), QStringLiteral("2024-13-01"), false },
    };
    for (const IssueCase& c : cases) {
        const IniFile record
            = c.recorded.isNull() ? IniFile() : IniFile::parse("[update.html]\nIssued=" + c.recorded.toUtf8() + "\n");
        const QByteArray text = c.issued.isNull() ? QByteArray() : "[index]\nissued=" + c.issued.toUtf8() + "\n";
        // The archive section is well formed in each case, so a refusal comes from the issue date
        // alone.
        const IniFile index
            = IniFile::parse(text + section(QStringLiteral("Account.zip"), QStringLiteral("2024-05-01")));
        const QDate issued = acceptedIssue(index, record, kRelease);
        EXPECT_EQ(issued.isValid(), c.accepted) << c.what;
        // A refusal is an invalid date; an accepted index yields its own issue date, not the
        // recorded one.
        if (c.accepted) {
            EXPECT_EQ(issued, readDate(c.issued)) << c.what;
        }
    }
}

TEST(UpdateIndex, LeavesOutSectionsWithoutAPlainNameAHashOrADate)
{
    QByteArray text = section(QStringLiteral("Account.zip"), QStringLiteral("2024-05-01"));
    text += "[Evil]\nName=../../x\nDate=2024-05-01\nSHA256=" + kHash.toUtf8() + "\n";
    text += "[NoHash]\nName=InDate.zip\nDate=2024-05-01\n";
    // Undated, an entry would be new on every day.
    text += section(QStringLiteral("Undated.zip"), QString());
    text += section(QStringLiteral("Unreadable.zip"), QStringLiteral("soon"));
    // Neither section has a Name, so neither counts as an archive.
    text += "[Empty]\n[Index]\nIssued=2024-05-01\n";
    const QList<IndexEntry> index = readIndex(IniFile::parse(text));
    ASSERT_EQ(index.size(), 1);
    EXPECT_EQ(index[0].name, QStringLiteral("Account.zip"));
    EXPECT_EQ(index[0].dateText, QStringLiteral("2024-05-01"));
    EXPECT_EQ(index[0].url, QStringLiteral("https://x.example/Account.zip"));
}
