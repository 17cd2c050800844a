// Unpacking: entries land below their folder and nowhere else, an archive is
// written whole or not at all, and an existing file is replaced only when
// the user says so.
#include "UpdaterTestKit.h"
#include "updater/Unpack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace zqb::updater;
using namespace zqb::updater::test;

namespace {

// Drives myUnZip with archives made for each case and looks at what is left on disk. The fixture
// fills a folder with a database, a backup and a program, and the archive goes into its Update
// subfolder. unpack() supplies the question about existing files, noting each name and giving the
// preset answer. Tests that must change nothing take a fingerprint of the folder once the archive
// is written and compare it after unpacking, so the archive has to be complete before that.
class Unpacking : public testing::Test {
protected:
    Installation folder;
    QStringList asked;
    bool answer = false;

    void SetUp() override
    {
        writeAll(folder.file(QStringLiteral("Data/db.zqk")), "family data");
        writeAll(folder.file(QStringLiteral("Backup/20261219.zqk")), "yesterday");
        writeAll(folder.file(QStringLiteral("Account")), "old program");
        QDir(folder.path()).mkpath(QStringLiteral("Update"));
    }
    // An empty into means the installation folder itself. Names in noQuestion are replaced without
    // asking; other existing files go through the callback, which notes the name before it
    // answers.
    UnzipResult unpack(const QString& archive, const QString& into = {}, const QStringList& noQuestion = {})
    {
        // Destination, installation folder and the place for staging, in that order, then the
        // names not asked about.
        const UnzipTarget target { into.isEmpty() ? folder.path() : into, folder.path(), folder.file(QStringLiteral("Update")),
            noQuestion };
        return myUnZip(archive, target, [this](const QString& name) {
            asked << name;
            return answer;
        });
    }
    // Lies in Update, so listings and fingerprints of the folder include it.
    QString archive() const { return folder.file(QStringLiteral("Update/test.zip")); }
};

} // namespace

TEST(EntryNames, RefusesEveryWayOut)
{
    // The function returns the reason for a refusal, so an empty text means that the name is
    // accepted. A trailing slash, as in folder/, is allowed.
    for (const char* good : { "Account", "sub/dir/file.txt", "folder/", "读我.txt" })
        EXPECT_TRUE(refusalOfEntryName(QString::fromUtf8(good)).isEmpty()) << good;
    // A name need not lead outside to be refused: a//b, ./a and x. would stay below the folder and
    // are still turned down.
    for (const char* bad : { "../x", "a/../../x", "/etc/passwd", "C:/Windows/x", "c:x", "a\\..\\x", "a//b", "./a", "",
             "a/. /b", "x.", "a\x01" })
        EXPECT_FALSE(refusalOfEntryName(QString::fromUtf8(bad)).isEmpty()) << bad;
}

TEST_F(Unpacking, EntriesUnderAFolderGoIntoThatFolderKeepingTheirModes)
{
    ASSERT_TRUE(makeZip(archive(),
        { { QStringLiteral("Account"), "new program", 0755 }, { QStringLiteral("InDate/"), {}, 0755, true },
            { QStringLiteral("InDate/2025/days.txt"), "days" }, { QStringLiteral("Music/2.mp3"), "tune" } }));
    // Account exists already but is named here, so no question is asked.
    EXPECT_EQ(unpack(archive(), {}, { QStringLiteral("Account") }), UnzipResult::Done);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(readAll(folder.file(QStringLiteral("Account"))), "new program");
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("Account"))).isExecutable());
    EXPECT_EQ(readAll(folder.file(QStringLiteral("InDate/2025/days.txt"))), "days");
    EXPECT_EQ(readAll(folder.file(QStringLiteral("Music/2.mp3"))), "tune");
    // The staging folder is gone.
    EXPECT_EQ(QDir(folder.file(QStringLiteral("Update"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("test.zip") });
}

TEST_F(Unpacking, AnExistingFileIsReplacedOnlyOnYes)
{
    writeAll(folder.file(QStringLiteral("InDate/a.txt")), "old a");
    writeAll(folder.file(QStringLiteral("InDate/b.txt")), "old b");
    // a.txt exists and c.txt does not, so the first run asks once.
    ASSERT_TRUE(makeZip(archive(), { { QStringLiteral("InDate/a.txt"), "new a" }, { QStringLiteral("InDate/c.txt"), "new c" } }));
    answer = false;
    // A no is not an error: the archive counts as Done, with c.txt written and a.txt kept.
    EXPECT_EQ(unpack(archive()), UnzipResult::Done);
    EXPECT_EQ(asked, QStringList { QStringLiteral("InDate/a.txt") });
    EXPECT_EQ(readAll(folder.file(QStringLiteral("InDate/a.txt"))), "old a");
    EXPECT_EQ(readAll(folder.file(QStringLiteral("InDate/c.txt"))), "new c");
    answer = true;
    asked.clear();
    EXPECT_EQ(unpack(archive()), UnzipResult::Done);
    // Two this time, because c.txt exists since the first run.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(readAll(folder.file(QStringLiteral("InDate/a.txt"))), "new a");
    EXPECT_EQ(replaceQuestionText(QStringLiteral("InDate/a.txt")),
        QDir::toNativeSeparators(QStringLiteral("Replace existing file InDate/a.txt?")));
}

TEST_F(Unpacking, AnArchiveOfInfoZipUnpacksToo)
{
    Installation source;
    writeAll(source.file(QStringLiteral("Pelican")), "sibling");
    // The owner's execute bit has to survive being packed by the zip program and unpacked again.
    QFile::setPermissions(source.file(QStringLiteral("Pelican")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeAll(source.file(QStringLiteral("docs/读我.txt")), "hello");
    // -r takes in the contents of docs, whose file name is not ASCII.
    ASSERT_TRUE(infoZip(archive(), source.path(), { QStringLiteral("Pelican"), QStringLiteral("docs") }, { QStringLiteral("-r") }));
    EXPECT_EQ(unpack(archive()), UnzipResult::Done);
    EXPECT_EQ(readAll(folder.file(QStringLiteral("Pelican"))), "sibling");
    EXPECT_TRUE(QFileInfo(folder.file(QStringLiteral("Pelican"))).isExecutable());
    EXPECT_EQ(readAll(folder.file(QStringLiteral("docs/读我.txt"))), "hello");
}

struct Hostile {
    const char* what;
    QList<ZipEntry> entries;
    UnzipResult result;
};

// Unpacking already derives from testing::Test, so the parameter comes in through the interface
// class alone.
class HostileArchive : public Unpacking, public testing::WithParamInterface<Hostile> { };

TEST_P(HostileArchive, IsRefusedWithNothingWritten)
{
    const QMap<QString, QString> before = fingerprint(folder.path());
    ASSERT_TRUE(makeZip(archive(), GetParam().entries));
    // Taken again once the archive exists, since the archive itself lies in the folder.
    const QMap<QString, QString> withArchive = fingerprint(folder.path());
    // Yes to each question, so an unchanged folder cannot be the result of a no.
    answer = true;
    EXPECT_EQ(unpack(archive()), GetParam().result) << GetParam().what;
    EXPECT_EQ(fingerprint(folder.path()), withArchive) << GetParam().what;
    // Shows that the fingerprint notices a new file; otherwise the comparison above would prove
    // little.
    EXPECT_EQ(withArchive.size(), before.size() + 1);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/zqb-escaped")));
}

// Some cases put a good Account first, which must not be installed either. The database and the
// locks are matched without regard to case, as data/DB.zqk and update.LOCK show.
INSTANTIATE_TEST_SUITE_P(Cases, HostileArchive,
    testing::Values(Hostile { "dot-dot", { { QStringLiteral("Account"), "x" }, { QStringLiteral("../zqb-escaped"), "x" } }, UnzipResult::Refused },
        Hostile { "deep dot-dot", { { QStringLiteral("InDate/../../zqb-escaped"), "x" } }, UnzipResult::Refused },
        Hostile { "absolute", { { QStringLiteral("/tmp/zqb-escaped"), "x" } }, UnzipResult::Refused },
        Hostile { "drive letter", { { QStringLiteral("C:/zqb-escaped"), "x" } }, UnzipResult::Refused },
        Hostile { "backslash", { { QStringLiteral("..\\zqb-escaped"), "x" } }, UnzipResult::Refused },
        Hostile { "symbolic link", { { QStringLiteral("Account"), "x" }, { QStringLiteral("link"), "/tmp", 0120777 } }, UnzipResult::Refused },
        Hostile { "into the database", { { QStringLiteral("Data/db.zqk"), "empty" } }, UnzipResult::Refused },
        Hostile { "into the database, other case", { { QStringLiteral("data/DB.zqk"), "empty" } }, UnzipResult::Refused },
        Hostile { "into the backups", { { QStringLiteral("Backup/20261219.zqk"), "empty" } }, UnzipResult::Refused },
        Hostile { "Account's lock", { { QStringLiteral("Account"), "x" }, { QStringLiteral("Account.lock"), "x" } }, UnzipResult::Refused },
        Hostile { "the updater's lock, other case", { { QStringLiteral("update.LOCK"), "x" } }, UnzipResult::Refused },
        Hostile { "a folder where the upgrade's lock goes", { { QStringLiteral("Upgrade.lock/x"), "x" } }, UnzipResult::Refused }));

TEST_F(Unpacking, ALinkMadeByInfoZipIsRefused)
{
    Installation source;
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), source.file(QStringLiteral("InDate"))));
    writeAll(source.file(QStringLiteral("readme.txt")), "x");
    // -y stores the link itself; without it zip follows links and stores what they point to.
    ASSERT_TRUE(infoZip(archive(), source.path(), { QStringLiteral("readme.txt"), QStringLiteral("InDate") }, { QStringLiteral("-y") }));
    const QMap<QString, QString> before = fingerprint(folder.path());
    EXPECT_EQ(unpack(archive()), UnzipResult::Refused);
    EXPECT_EQ(fingerprint(folder.path()), before);
}

TEST_F(Unpacking, AFolderOfTheDestinationThatIsALinkIsNotWrittenThrough)
{
    Installation elsewhere;
    // The entry name is acceptable; it is the InDate folder on disk that leads elsewhere, so
    // checking names cannot catch this.
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder.file(QStringLiteral("InDate"))));
    ASSERT_TRUE(makeZip(archive(), { { QStringLiteral("InDate/x.txt"), "x" } }));
    EXPECT_EQ(unpack(archive()), UnzipResult::Refused);
    EXPECT_FALSE(QFileInfo::exists(elsewhere.file(QStringLiteral("x.txt"))));
}

TEST_F(Unpacking, ADamagedArchiveWritesNothing)
{
    // Filled with pseudo-random bytes that hardly compress, so the packed entry stays long enough
    // for the offset of 2000 used below. The fixed seed gives the same bytes on each run, and the
    // top byte of the state is taken because the low bits of such a generator repeat quickly.
    QByteArray noise(5000, '\0');
    quint32 seed = 7;
    for (char& c : noise)
        c = char((seed = seed * 1103515245u + 12345u) >> 24);
    ASSERT_TRUE(makeZip(archive(), { { QStringLiteral("Account"), noise }, { QStringLiteral("InDate/b.txt"), "b" } }));
    QByteArray bytes = readAll(archive());
    // A byte inside the first entry's data: its checksum no longer matches.
    const qsizetype data = bytes.indexOf("Account") + 7 + 2000;
    // An exclusive or with a nonzero value is sure to change the byte.
    bytes[data] = char(bytes[data] ^ 0x55);
    writeAll(archive(), bytes);
    const QMap<QString, QString> before = fingerprint(folder.path());
    EXPECT_EQ(unpack(archive(), {}, { QStringLiteral("Account") }), UnzipResult::Damaged);
    EXPECT_EQ(fingerprint(folder.path()), before);

    // A file with no zip structure at all gives the same result as a bad checksum.
    writeAll(archive(), "this is not a zip archive");
    EXPECT_EQ(unpack(archive()), UnzipResult::Damaged);
    EXPECT_EQ(readAll(folder.file(QStringLiteral("Account"))), "old program");
}

namespace {

// The archive with every declared uncompressed size (local header and
// central directory alike) set to size; the data and its checksum stay.
QByteArray withDeclaredSize(QByteArray bytes, quint32 size)
{
    // Writes size in little-endian order, as zip does: 1000 is 0x3E8 and becomes E8 03 00 00.
    auto put = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((size >> (8 * i)) & 0xff);
    };
    // In a local header the uncompressed size lies 22 bytes from the start of the signature. The
    // search goes by signature alone, so it relies on the packed data not containing those four
    // bytes.
    for (qsizetype at = bytes.indexOf("PK\x03\x04"); at >= 0; at = bytes.indexOf("PK\x03\x04", at + 4))
        put(at + 22);
    // A central directory entry has the size at 24. Both copies are set alike, so the entry cannot
    // be refused merely because they differ.
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4))
        put(at + 24);
    return bytes;
}

} // namespace

TEST_F(Unpacking, AnEntryThatInflatesToOtherThanItsDeclaredSizeIsDamaged)
{
    // 3 MB of zeros deflate to a few kilobytes.
    const QByteArray zeros(3 << 20, '\0');
    ASSERT_TRUE(makeZip(archive(), { { QStringLiteral("Account"), zeros } }));
    const QByteArray honest = readAll(archive());
    // One size is far too small and the other one byte too large: 3 << 20 is 3145728, so 3145729
    // is declared. Too much data and too little both have to be noticed.
    for (const quint32 declared : { 1000u, quint32(zeros.size() + 1) }) {
        SCOPED_TRACE(declared);
        writeAll(archive(), withDeclaredSize(honest, declared));
        const QMap<QString, QString> before = fingerprint(folder.path());
        EXPECT_EQ(unpack(archive(), {}, { QStringLiteral("Account") }), UnzipResult::Damaged);
        EXPECT_EQ(fingerprint(folder.path()), before);
    }
    // The unchanged archive unpacks, so it was the declared sizes that caused the failures above.
    writeAll(archive(), honest);
    EXPECT_EQ(unpack(archive(), {}, { QStringLiteral("Account") }), UnzipResult::Done);
    EXPECT_EQ(readAll(folder.file(QStringLiteral("Account"))), zeros);
}

TEST_F(Unpacking, AFailedMovePutsEveryOldFileBack)
{
    writeAll(folder.file(QStringLiteral("InDate/a.txt")), "old a");
    writeAll(folder.file(QStringLiteral("Music/1.mp3")), "tune");
    // Replaced files, a new folder, and last a file where a folder stands.
    ASSERT_TRUE(makeZip(archive(),
        { { QStringLiteral("Account"), "new program", 0755 }, { QStringLiteral("InDate/a.txt"), "new a" },
            { QStringLiteral("NewDir/sub/x.txt"), "x" }, { QStringLiteral("Music"), "a file" } }));
    const QMap<QString, QString> before = fingerprint(folder.path());
    // Yes, so that InDate/a.txt is among the files to replace and then to put back.
    answer = true;
    EXPECT_EQ(unpack(archive(), {}, { QStringLiteral("Account") }), UnzipResult::Failed);
    // Account is in noQuestion and the file in NewDir is new. Music brings no question either,
    // since a folder stands there and not a file.
    EXPECT_EQ(asked, QStringList { QStringLiteral("InDate/a.txt") });
    EXPECT_EQ(fingerprint(folder.path()), before);
    // Made for this archive, so undoing has to remove the folder as well as the file in it.
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("NewDir"))));
    EXPECT_EQ(QDir(folder.file(QStringLiteral("Update"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("test.zip") });
}
