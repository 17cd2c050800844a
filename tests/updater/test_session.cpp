// The check and the upgrade against a real web server on 127.0.0.1, with an
// index signed by a key made for the test.
#include "UpdaterTestKit.h"
#include "updater/CheckBackup.h"
#include "updater/ProgramLock.h"
#include "updater/Transfer.h"
#include "updater/UpdateSession.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>

#include <sqlite3.h>

#include <functional>

#include <gtest/gtest.h>

using namespace zqb::updater;
using namespace zqb::updater::test;

namespace {

// Runs checks and upgrades of an UpdateSession end to end: a MakerSite publishes a signed index
// and archives on a local server, and the session works in an Installation folder that the fixture
// fills with an old program and a database. A test publishes first, calls check() to get the newer
// rows, and hands them to upgrade(), which reports through Recorder. Results are then read back
// from the folder: its files, update.ini and tmp.ini. The parameterized cases publish one bad site
// each and compare fingerprints of the folder before and after.
const QDate kToday(2026, 12, 20);
// Lower limit for index and archive dates; 2024-05-01 and 2024-06-01, used below, lie after it,
// and 2024-02-29 is the day before it.
const QDate kRelease(2024, 3, 1);

// Keeps what upgrade() reports so that a test can compare it afterwards, and answers its replace
// question. States are stored as row and state, for example 0:Finish.
class Recorder final : public UpgradeObserver {
public:
    QStringList states, asked;
    int done = 0;
    bool answer = true;
    // Called from inside rowState, so it runs while the upgrade is still under way; the lock test
    // uses that moment to probe.
    std::function<void()> onRow;
    void rowState(int row, const QString& state) override
    {
        states << QStringLiteral("%1:%2").arg(row).arg(state);
        if (onRow)
            onRow();
    }
    void rowsDone(int n) override { done = n; }
    bool replaceFile(const QString& name) override
    {
        asked << name;
        return answer;
    }
};

QByteArray zipOf(const QList<ZipEntry>& entries)
{
    // The directory goes away with its file when the function returns, so the archive is handed
    // back as bytes. A failed makeZip gives an empty array.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.zip"));
    return makeZip(file, entries) ? readAll(file) : QByteArray();
}

// Reads theBT from the first row of SBase to tell one database from another. A failure to open or
// to read gives an empty string, so the comparison with a marker fails instead of the test
// crashing.
QString databaseMarker(const QString& file)
{
    sqlite3* db = nullptr;
    QString marker;
    // Read-only, so that looking at an absent backup does not create one.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT theBT FROM SBase", -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW)
            marker = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        // The text was copied into marker above, since SQLite's pointer ends with the statement.
        // Finalizing must come before sqlite3_close, which refuses to close while a statement is
        // open; for a null statement it does nothing.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return marker;
}

MakerSite::Section accountWithFailingMove()
{
    // Order matters: Account and NewDir can be put in place before Music, a file, meets the folder
    // of that name, so there is something to undo.
    return { QStringLiteral("Account.zip"), QStringLiteral("2024-05-01"),
        zipOf({ { QStringLiteral("Account"), "new program", 0755 }, { QStringLiteral("NewDir/x.txt"), "x" },
            { QStringLiteral("Music"), "a file" } }) };
}

// Fixture of the session tests and, through Hostile, of the bad sites. gtest builds a new one for
// each test, so no site, folder or record carries over.
class Session : public testing::Test {
protected:
    MakerSite site;
    Installation folder;
    Transfer transfer;
    Recorder observer;

    void SetUp() override
    {
        ASSERT_TRUE(site.server().started());
        // Puts the server's address and the public key where UpdaterSettings::load finds them, so
        // this has to come before session().
        folder.setup(site.server().base(), site.key.publicBase64());
        folder.makeDatabase(QStringLiteral("family"));
        writeAll(folder.file(QStringLiteral("Account")), "old program");
        // Short, so that the tests with a stalled server end soon.
        transfer.setReadTimeout(1500);
    }
    UpdateSession session()
    {
        // Settings are read anew on each call, so a test that changes the folder's setup asks for
        // another session.
        UpdaterSettings settings = UpdaterSettings::load(folder.path());
        settings.releaseDate = kRelease; // whatever day this build carries
        return UpdateSession(folder.path(), settings, transfer);
    }
    // One whole check in its order: prepareCheck, fetchNewer, DelFiles, the last also after a
    // failed fetch. No value means that the check failed, while an empty list means that the index
    // was accepted and nothing in it is newer.
    std::optional<QList<IndexEntry>> check(UpdateSession& s)
    {
        s.prepareCheck(kToday);
        auto rows = s.fetchNewer();
        s.DelFiles();
        return rows;
    }
    QStringList names(const QList<IndexEntry>& rows)
    {
        QStringList list;
        for (const IndexEntry& row : rows)
            list << row.name;
        return list;
    }
    // Empty when the archive has no date in update.ini. The key is the record's form of the name,
    // such as Account_zip.
    QString recorded(const QString& key) { return folder.record().value(key, QStringLiteral("Date")); }
};

} // namespace

TEST_F(Session, CheckWithoutARecordListsEveryDatedSectionAndBacksUpTheDatabase)
{
    // publish returns the exact bytes of the index, compared below with the tmp.ini that the check
    // leaves. Pelican.zip is dated one day after the release and is therefore still listed.
    const QByteArray index = site.publish({ { QStringLiteral("Account.zip"), QStringLiteral("2024-05-01"), "a" },
        { QStringLiteral("InDate.zip"), QString(), "b" }, { QStringLiteral("Old.zip"), QStringLiteral("1905-06-20"), "c" },
        { QStringLiteral("Pelican.zip"), QStringLiteral("2024-03-02"), "d" } });
    UpdateSession s = session();
    const auto rows = check(s);
    ASSERT_TRUE(rows);
    // Undated, or older than the program installed: never listed.
    EXPECT_EQ(names(*rows), (QStringList { QStringLiteral("Account.zip"), QStringLiteral("Pelican.zip") }));
    // A check records the issue date of the index but no archive dates; those come with the
    // upgrade.
    EXPECT_EQ(recorded(QStringLiteral("Account_zip")), QString());
    EXPECT_EQ(folder.record().value(QStringLiteral("update.html"), QStringLiteral("Issued")), QStringLiteral("2024-06-01"));
    EXPECT_EQ(readAll(folder.file(QStringLiteral("tmp.ini"))), index);
    EXPECT_EQ(databaseMarker(checkBackupFile(folder.path(), kToday)), QStringLiteral("family"));
    // The name is built from the day passed in: 2026-12-20 gives 20261220db.zqk.
    EXPECT_TRUE(checkBackupFile(folder.path(), kToday).endsWith(QStringLiteral("Backup/20261220db.zqk")));
    for (const char* made : { "Update", "Backup", "Data", "Music", "InDate" })
        EXPECT_TRUE(QFileInfo(folder.file(QString::fromLatin1(made))).isDir()) << made;
}

TEST_F(Session, ARepeatedCheckKeepsOneBackupOfTheDayAndAFailedOneKeepsTheEarlier)
{
    // An index without archives is still a valid one: check() returns an empty list, which counts
    // as success.
    site.publish({});
    UpdateSession s = session();
    ASSERT_TRUE(check(s));
    // A different marker shows which of the two checks the remaining backup comes from.
    folder.makeDatabase(QStringLiteral("later"));
    ASSERT_TRUE(check(s));
    EXPECT_EQ(databaseMarker(checkBackupFile(folder.path(), kToday)), QStringLiteral("later"));
    EXPECT_EQ(QDir(folder.file(QStringLiteral("Backup"))).entryList(QDir::Files).size(), 1);
    // A database file that cannot be read leaves the day's backup alone.
    writeAll(folder.file(QStringLiteral("Data/db.zqk")), QByteArray(4096, 'x'));
    // The call reports the failure, and the lines below show that it leaves no second or
    // half-written file in Backup.
    EXPECT_FALSE(backupBeforeCheck(folder.path(), kToday));
    EXPECT_EQ(databaseMarker(checkBackupFile(folder.path(), kToday)), QStringLiteral("later"));
    EXPECT_EQ(QDir(folder.file(QStringLiteral("Backup"))).entryList(QDir::Files).size(), 1);
}

TEST_F(Session, AnUnreachableSiteChangesNothingButTheFoldersAndTheBackup)
{
    // Known contents, to show that a failed fetch does not overwrite the index kept from before.
    writeAll(folder.file(QStringLiteral("tmp.ini")), "earlier index");
    UpdateSession s = session();
    EXPECT_FALSE(check(s)); // nothing published: 404
    // Port 1 of the local machine, to fail at connecting where the first part got a 404. The new
    // session below picks up the changed address.
    folder.setup(QStringLiteral("http://127.0.0.1:1"), site.key.publicBase64());
    UpdateSession unreachable = session();
    EXPECT_FALSE(check(unreachable));
    EXPECT_EQ(readAll(folder.file(QStringLiteral("tmp.ini"))), "earlier index");
}

TEST_F(Session, TheSecondArchiveFailingLeavesTheFirstInstalledAndRecorded)
{
    // The fourth field of InDate.zip replaces its address with one that the server does not have,
    // so its download fails after Account.zip has gone through.
    site.publish({ { QStringLiteral("Account.zip"), QStringLiteral("2024-05-01"),
                       zipOf({ { QStringLiteral("Account"), "new program", 0755 } }) },
        { QStringLiteral("InDate.zip"), QStringLiteral("2024-05-02"), "b", site.archiveUrl(QStringLiteral("missing.zip")) } });
    UpdateSession s = session();
    const auto rows = check(s);
    ASSERT_TRUE(rows && rows->size() == 2);
    const UpgradeOutcome outcome = s.upgrade(*rows, observer);
    // Installed together with anyError: a failed download is reported for its row and does not
    // turn the whole result into a failure.
    EXPECT_EQ(outcome.result, UpgradeOutcome::Result::Installed);
    EXPECT_TRUE(outcome.anyError);
    EXPECT_EQ(outcome.states, (QStringList { QStringLiteral("Finish"), QStringLiteral("Error") }));
    EXPECT_EQ(observer.states,
        (QStringList { QStringLiteral("0:Download..."), QStringLiteral("0:Finish"), QStringLiteral("1:Download..."),
            QStringLiteral("1:Error") }));
    // Counts the rows that are finished with, the failed one included.
    EXPECT_EQ(observer.done, 2);
    EXPECT_EQ(readAll(folder.file(QStringLiteral("Account"))), "new program");
    // Account existed and was replaced without a question, unlike InDate/2024.txt in the next
    // test.
    EXPECT_TRUE(observer.asked.isEmpty());
    EXPECT_EQ(recorded(QStringLiteral("Account_zip")), QStringLiteral("2024-05-01"));
    // A failed archive gets no record, which is what makes the next check offer it again.
    EXPECT_FALSE(folder.record().hasSection(QStringLiteral("InDate_zip")));
    // The next check lists only the one that failed.
    const auto again = check(s);
    ASSERT_TRUE(again);
    EXPECT_EQ(names(*again), QStringList { QStringLiteral("InDate.zip") });
}

TEST_F(Session, OnlyInDateNewerLeavesAccountAndAsksBeforeReplacing)
{
    // The same date as in the index, so Account.zip is not listed.
    writeAll(folder.file(QStringLiteral("update.ini")), "[Account_zip]\r\nDate=2024-05-01\r\n");
    writeAll(folder.file(QStringLiteral("InDate/2024.txt")), "old days");
    site.publish({ { QStringLiteral("Account.zip"), QStringLiteral("2024-05-01"), zipOf({ { QStringLiteral("Account"), "x" } }) },
        { QStringLiteral("InDate.zip"), QStringLiteral("2024-06-01"),
            zipOf({ { QStringLiteral("InDate/2024.txt"), "new days" }, { QStringLiteral("InDate/2025/1.txt"), "more" } }) } });
    UpdateSession s = session();
    const auto rows = check(s);
    ASSERT_TRUE(rows);
    EXPECT_EQ(names(*rows), QStringList { QStringLiteral("InDate.zip") });
    // A no keeps that one file. The rest of the archive is still unpacked, the result is Installed
    // and the new date is recorded, so the archive will not be offered again for this date.
    observer.answer = false;
    EXPECT_EQ(s.upgrade(*rows, observer).result, UpgradeOutcome::Result::Installed);
    EXPECT_EQ(readAll(folder.file(QStringLiteral("Account"))), "old program");
    // InDate/2025/1.txt did not exist, so it brings no question.
    EXPECT_EQ(observer.asked, QStringList { QStringLiteral("InDate/2024.txt") });
    EXPECT_EQ(readAll(folder.file(QStringLiteral("InDate/2024.txt"))), "old days");
    EXPECT_EQ(readAll(folder.file(QStringLiteral("InDate/2025/1.txt"))), "more");
    EXPECT_EQ(recorded(QStringLiteral("InDate_zip")), QStringLiteral("2024-06-01"));
    EXPECT_EQ(recorded(QStringLiteral("Account_zip")), QStringLiteral("2024-05-01"));
}

TEST_F(Session, ANewUpdaterWaitsInTheUpdateFolderAndLeftoversAreUnpacked)
{
    // Two remains of earlier runs: an updater still waiting in Update, which the new one must
    // overwrite, and a staging folder, which must be gone afterwards.
    writeAll(folder.file(QStringLiteral("Update/") + updaterFileName()), "stale updater");
    writeAll(folder.file(QStringLiteral("Update/.staging-Ab12Cd/Account")), "half of a crashed run");
    // Left from an earlier run that ended before installing.
    QDir(folder.path()).mkpath(QStringLiteral("Update"));
    // The index below does not mention Pelican.zip, and the upgrade unpacks it all the same.
    // Compare the next test, where the index does describe the leftover.
    ASSERT_TRUE(makeZip(folder.file(QStringLiteral("Update/Pelican.zip")), { { QStringLiteral("Pelican"), "sibling", 0755 } }));
    site.publish({ { QStringLiteral("Update.zip"), QStringLiteral("2024-05-01"),
        zipOf({ { updaterFileName(), "new updater", 0755 } }) } });
    UpdateSession s = session();
    const auto rows = check(s);
    ASSERT_TRUE(rows);
    EXPECT_EQ(s.upgrade(*rows, observer).result, UpgradeOutcome::Result::Installed);
    EXPECT_EQ(readAll(folder.file(QStringLiteral("Update/") + updaterFileName())), "new updater");
    EXPECT_EQ(readAll(folder.file(QStringLiteral("Pelican"))), "sibling");
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("Update/.staging-Ab12Cd"))));
    EXPECT_TRUE(observer.asked.isEmpty());
    EXPECT_EQ(recorded(QStringLiteral("Update_zip")), QStringLiteral("2024-05-01"));
}

TEST_F(Session, ALeftoverArchiveThatTheIndexDescribesOtherwiseIsNotUnpacked)
{
    QDir(folder.path()).mkpath(QStringLiteral("Update"));
    // Same name as an archive in the index but other contents, so its hash cannot match the one
    // listed there.
    ASSERT_TRUE(makeZip(folder.file(QStringLiteral("Update/InDate.zip")), { { QStringLiteral("evil.txt"), "x" } }));
    site.publish({ { QStringLiteral("InDate.zip"), QStringLiteral("2024-05-01"), zipOf({ { QStringLiteral("good.txt"), "x" } }) },
        { QStringLiteral("Other.zip"), QStringLiteral("2024-05-01"), "other" } });
    UpdateSession s = session();
    auto rows = check(s);
    // Both must be listed, so that removeFirst takes out InDate.zip and leaves Other.zip.
    ASSERT_TRUE(rows && rows->size() == 2);
    rows->removeFirst(); // as if InDate.zip had been installed already
    const UpgradeOutcome outcome = s.upgrade(*rows, observer);
    // Not on this list, so not this upgrade's failure to name: it is removed.
    EXPECT_EQ(outcome.result, UpgradeOutcome::Result::Installed);
    EXPECT_TRUE(outcome.failedArchive.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("evil.txt"))));
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("Update/InDate.zip"))));
    EXPECT_FALSE(folder.record().hasSection(QStringLiteral("InDate_zip")));
    // An archive that is not installed is recorded once it arrived.
    EXPECT_EQ(readAll(folder.file(QStringLiteral("Update/Other.zip"))), "other");
    EXPECT_EQ(recorded(QStringLiteral("Other_zip")), QStringLiteral("2024-05-01"));
}

TEST_F(Session, NothingIsInstalledWhileAccountRunsFromTheFolder)
{
    site.publish({ { QStringLiteral("Account.zip"), QStringLiteral("2024-05-01"), zipOf({ { QStringLiteral("Account"), "x" } }) } });
    UpdateSession s = session();
    const auto rows = check(s);
    ASSERT_TRUE(rows);
    // Takes the lock that a running Account would hold. The check above was made without it; it is
    // the upgrade that must stop.
    ProgramLock account(folder.path(), QStringLiteral("Account"));
    ASSERT_EQ(account.tryLock(), ProgramLock::Result::Acquired);
    EXPECT_EQ(s.upgrade(*rows, observer).result, UpgradeOutcome::Result::AccountRunning);
    // Refused before a row starts: no state was reported and no archive was downloaded.
    EXPECT_TRUE(observer.states.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("Update/Account.zip"))));
    account.unlock();
    // While it installs, the updater holds Account's lock and the one that
    // tells a starting Account why.
    QStringList held;
    // Each state change tries both locks, and a result of Held means that the updater has them.
    // One archive passes two states, Download... and Finish, so four names are expected, in pairs.
    observer.onRow = [&] {
        for (const QString& name : { kAccountLock, kUpgradeLock })
            if (ProgramLock(folder.path(), name).tryLock() == ProgramLock::Result::Held)
                held << name;
    };
    EXPECT_EQ(s.upgrade(*rows, observer).result, UpgradeOutcome::Result::Installed);
    EXPECT_EQ(readAll(folder.file(QStringLiteral("Account"))), "x");
    EXPECT_EQ(held, (QStringList { kAccountLock, kUpgradeLock, kAccountLock, kUpgradeLock }));
    // The lock files are removed afterwards, not merely unlocked.
    for (const QString& lock : lockFileNames())
        EXPECT_FALSE(QFileInfo::exists(folder.file(lock))) << qPrintable(lock);
}

TEST_F(Session, AnOlderIndexIsRefusedEvenWhenGenuinelySigned)
{
    // Has to be set before publish, which writes it into the index.
    site.issued = QStringLiteral("2024-07-01");
    const QByteArray newer = site.publish({ { QStringLiteral("Account.zip"), QStringLiteral("2024-07-01"),
        zipOf({ { QStringLiteral("Account"), "new program", 0755 } }) } });
    UpdateSession s = session();
    // This check records 2024-07-01 as the newest issue accepted.
    ASSERT_TRUE(check(s));
    // Replayed later: the older index would list archives of its own day.
    site.issued = QStringLiteral("2024-06-30");
    site.publish({ { QStringLiteral("Pelican.zip"), QStringLiteral("2024-06-30"), zipOf({ { QStringLiteral("Pelican"), "old" } }) } });
    // Signed with the right key and later than the release, but one day before the recorded issue.
    EXPECT_FALSE(check(s));
    EXPECT_EQ(readAll(folder.file(QStringLiteral("tmp.ini"))), newer);
    EXPECT_EQ(folder.record().value(QStringLiteral("update.html"), QStringLiteral("Issued")), QStringLiteral("2024-07-01"));
    // The same issue again is no replay of an older one.
    site.issued = QStringLiteral("2024-07-01");
    // Other contents under the same issue date are accepted, because the comparison with the
    // record goes by date.
    site.publish({ { QStringLiteral("Account.zip"), QStringLiteral("2024-07-01"), "a" } });
    EXPECT_TRUE(check(s));
}

TEST_F(Session, AnArchiveThatCannotBePutInPlaceLeavesTheOldInstallation)
{
    writeAll(folder.file(QStringLiteral("Music/1.mp3")), "tune");
    // A new Account, a new folder, and then a file where a folder stands.
    site.publish({ accountWithFailingMove() });
    // Taken before the check, so it leaves out Backup and tmp.ini, which the check itself writes.
    const QMap<QString, QString> before = fingerprint(folder.path(), { QStringLiteral("Backup/"), QStringLiteral("tmp.ini") });
    UpdateSession s = session();
    const auto rows = check(s);
    ASSERT_TRUE(rows && rows->size() == 1);
    const UpgradeOutcome outcome = s.upgrade(*rows, observer);
    EXPECT_EQ(outcome.result, UpgradeOutcome::Result::InstallFailed);
    // Failed, not Refused: the entry names are acceptable, and the trouble comes when the files
    // are moved into place.
    EXPECT_EQ(outcome.installError, UnzipResult::Failed);
    EXPECT_EQ(outcome.failedArchive, QStringLiteral("Account.zip"));
    EXPECT_EQ(outcome.states, QStringList { QStringLiteral("Error") });
    EXPECT_EQ(readAll(folder.file(QStringLiteral("Account"))), "old program");
    EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("NewDir"))));
    EXPECT_FALSE(folder.record().hasSection(QStringLiteral("Account_zip")));
    // update.ini is left out here as well, since the check has written the issue date into it.
    EXPECT_EQ(fingerprint(folder.path(), { QStringLiteral("Backup/"), QStringLiteral("tmp.ini"), QStringLiteral("update.ini") }),
        before);
}

TEST_F(Session, ATricklingOrSilentServerTimesOut)
{
    for (const char* path : { "/trickle", "/stall" }) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(transfer.get(site.server().url(QString::fromLatin1(path))));
        EXPECT_TRUE(transfer.timedOut()) << path;
        // A wide margin over the read timeout set in SetUp, so that a slow machine does not fail
        // the test.
        EXPECT_LT(clock.elapsed(), 10000) << path;
    }
    site.publish({});
    EXPECT_TRUE(transfer.get(site.server().url(QStringLiteral("/zqb/update/update.html"))));
    // The same Transfer is used again: a new get() clears the timed-out mark of the one before.
    EXPECT_FALSE(transfer.timedOut());
    EXPECT_FALSE(transfer.get(site.server().url(QStringLiteral("/missing"))));
    // A 404 is a failure too, but not a timeout.
    EXPECT_FALSE(transfer.timedOut());
}

// ---- Hostile sites: each refused, with nothing written ----

enum class Refusal { CheckFails, NothingListed, RowError, InstallRefused };

struct HostileSite {
    const char* what;
    std::function<void(MakerSite&)> publish;
    Refusal expected;
};

// WithParamInterface rather than TestWithParam, because Session already derives from testing::Test
// and a second copy of that base would be ambiguous.
class Hostile : public Session, public testing::WithParamInterface<HostileSite> { };

TEST_P(Hostile, IsRefusedWithNothingWritten)
{
    // The record already holds the issue date that the site publishes by default, so an accepted
    // check brings no new date and update.ini can be part of the fingerprint. This must run before
    // publish, since some cases change site.issued.
    writeAll(folder.file(QStringLiteral("update.ini")),
        "[Pelican_zip]\r\nDate=2020-01-01\r\n[update.html]\r\nIssued=" + site.issued.toUtf8() + "\r\n");
    const QStringList leftOut { QStringLiteral("Backup/"), QStringLiteral("tmp.ini") };
    const QMap<QString, QString> before = fingerprint(folder.path(), leftOut);
    GetParam().publish(site);
    UpdateSession s = session();
    const auto rows = check(s);
    if (GetParam().expected == Refusal::CheckFails) {
        EXPECT_FALSE(rows);
        // A refused index must not be kept as tmp.ini either.
        EXPECT_FALSE(QFileInfo::exists(folder.file(QStringLiteral("tmp.ini"))));
    } else {
        ASSERT_TRUE(rows);
        if (GetParam().expected == Refusal::NothingListed) {
            EXPECT_TRUE(rows->isEmpty());
        } else {
            ASSERT_EQ(rows->size(), 1);
            const UpgradeOutcome outcome = s.upgrade(*rows, observer);
            EXPECT_EQ(outcome.states, QStringList { QStringLiteral("Error") });
            EXPECT_TRUE(outcome.anyError);
            EXPECT_EQ(outcome.result,
                GetParam().expected == Refusal::InstallRefused ? UpgradeOutcome::Result::InstallFailed
                                                               : UpgradeOutcome::Result::Installed);
        }
    }
    // An archive installed in part would show here, for instance as a changed Account.
    EXPECT_EQ(fingerprint(folder.path(), leftOut), before);
    // Outside the folder, where the fingerprint cannot see it.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/zqb-escaped")));
}

namespace {

MakerSite::Section accountWith(const QList<ZipEntry>& entries)
{
    return { QStringLiteral("Account.zip"), QStringLiteral("2024-05-01"), zipOf(entries) };
}

// Comes first in the bad archives, so an upgrade that installed entry by entry up to the bad one
// would leave a changed Account.
const QList<ZipEntry> kGoodAccount { { QStringLiteral("Account"), "new program", 0755 } };

} // namespace

// The lambdas run in the test body, each against the site of its own test. Those about signatures
// publish a good index first and then overwrite it with writeIndex.
INSTANTIATE_TEST_SUITE_P(Cases, Hostile,
    testing::Values(
        HostileSite { "unsigned index",
            [](MakerSite& m) {
                const QByteArray index = m.publish({ accountWith(kGoodAccount) });
                m.writeIndex(index, QByteArray());
            },
            Refusal::CheckFails },
        HostileSite { "signed with another key",
            [](MakerSite& m) {
                const QByteArray index = m.publish({ accountWith(kGoodAccount) });
                m.writeIndex(index, KeyPair::make().sign(index).toBase64());
            },
            Refusal::CheckFails },
        HostileSite { "one byte of the index changed",
            [](MakerSite& m) {
                QByteArray index = m.publish({ accountWith(kGoodAccount) });
                // Signed before the change. The new date is a valid one and would be listed, so it
                // is the signature that has to give the change away.
                const QByteArray signature = m.key.sign(index).toBase64();
                index.replace("2024-05-01", "2024-05-02");
                m.writeIndex(index, signature);
            },
            Refusal::CheckFails },
        HostileSite { "archive whose hash differs",
            [](MakerSite& m) {
                MakerSite::Section s = accountWith(kGoodAccount);
                // Overrides the hash put in the index. The index itself is correctly signed, so
                // the check passes and the row fails.
                s.sha256 = sha256Hex("something else");
                m.publish({ s });
            },
            Refusal::RowError },
        HostileSite { "entry with ../",
            [](MakerSite& m) { m.publish({ accountWith({ kGoodAccount[0], { QStringLiteral("../zqb-escaped"), "x" } }) }); },
            Refusal::InstallRefused },
        HostileSite { "entry with an absolute path",
            [](MakerSite& m) { m.publish({ accountWith({ kGoodAccount[0], { QStringLiteral("/tmp/zqb-escaped"), "x" } }) }); },
            Refusal::InstallRefused },
        HostileSite { "entry that is a symbolic link",
            [](MakerSite& m) { m.publish({ accountWith({ kGoodAccount[0], { QStringLiteral("InDate"), "/tmp", 0120777 } }) }); },
            Refusal::InstallRefused },
        HostileSite { "entry into Data/db.zqk",
            [](MakerSite& m) { m.publish({ accountWith({ kGoodAccount[0], { QStringLiteral("Data/db.zqk"), "empty" } }) }); },
            Refusal::InstallRefused },
        HostileSite { "Name of ../../x",
            [](MakerSite& m) { m.publish({ { QStringLiteral("../../x"), QStringLiteral("2024-05-01"), "x" } }); },
            Refusal::NothingListed },
        HostileSite { "an index without an issue date",
            [](MakerSite& m) {
                m.issued.clear();
                m.publish({ accountWith(kGoodAccount) });
            },
            Refusal::CheckFails },
        HostileSite { "an index issued before this release",
            [](MakerSite& m) {
                // The day before kRelease, and also earlier than the issue already in update.ini.
                m.issued = QStringLiteral("2024-02-29");
                m.publish({ accountWith(kGoodAccount) });
            },
            Refusal::CheckFails },
        HostileSite { "an archive older than this release",
            [](MakerSite& m) {
                MakerSite::Section s = accountWith(kGoodAccount);
                // The index stays acceptable; its one row is dropped for its date, which leaves an
                // empty list.
                s.date = QStringLiteral("2024-02-29");
                m.publish({ s });
            },
            Refusal::NothingListed },
        HostileSite { "an archive without a date",
            [](MakerSite& m) {
                MakerSite::Section s = accountWith(kGoodAccount);
                s.date.clear();
                m.publish({ s });
            },
            Refusal::NothingListed },
        HostileSite { "entry named like Account's lock",
            [](MakerSite& m) { m.publish({ accountWith({ kGoodAccount[0], { QStringLiteral("Account.lock"), "x" } }) }); },
            Refusal::InstallRefused },
        HostileSite { "a server that trickles",
            [](MakerSite& m) {
                MakerSite::Section s = accountWith(kGoodAccount);
                // Points the row at another route of the test server. The index is still good, so
                // the check passes and the download fails.
                s.url = m.server().url(QStringLiteral("/trickle"));
                m.publish({ s });
            },
            Refusal::RowError },
        HostileSite { "a server that stalls",
            [](MakerSite& m) {
                MakerSite::Section s = accountWith(kGoodAccount);
                s.url = m.server().url(QStringLiteral("/stall"));
                m.publish({ s });
            },
            Refusal::RowError },
        HostileSite { "a Content-Length of 2 GB",
            [](MakerSite& m) {
                MakerSite::Section s = accountWith(kGoodAccount);
                s.url = m.server().url(QStringLiteral("/huge"));
                m.publish({ s });
            },
            Refusal::RowError },
        HostileSite { "a redirect to plain http",
            [](MakerSite& m) {
                MakerSite::Section s = accountWith(kGoodAccount);
                s.url = m.server().url(QStringLiteral("/to-http/zqb/update/files/Account.zip"));
                m.publish({ s });
            },
            Refusal::RowError },
        HostileSite { "an archive address that is not https",
            [](MakerSite& m) {
                MakerSite::Section s = accountWith(kGoodAccount);
                // A signed index does not widen which addresses are allowed: the archive is
                // listed, but its row ends in Error.
                s.url = QStringLiteral("ftp://127.0.0.1/Account.zip");
                m.publish({ s });
            },
            Refusal::RowError }),
    [](const testing::TestParamInfo<HostileSite>& param) { return std::to_string(param.index); });

TEST(TransferAddresses, PlainHttpOnlyFromThisComputer)
{
    EXPECT_TRUE(isAllowedAddress(QUrl(QStringLiteral("https://zhuqiaobao.example/zqb/update/update.html"))));
    EXPECT_TRUE(isAllowedAddress(QUrl(QStringLiteral("http://127.0.0.1:8000/x"))));
    EXPECT_TRUE(isAllowedAddress(QUrl(QStringLiteral("http://localhost/x"))));
    EXPECT_FALSE(isAllowedAddress(QUrl(QStringLiteral("http://zhuqiaobao.example/x"))));
    EXPECT_FALSE(isAllowedAddress(QUrl(QStringLiteral("file:///etc/passwd"))));
    // A bare name has no scheme, so it is refused as file: is.
    EXPECT_FALSE(isAllowedAddress(QUrl(QStringLiteral("Account.zip"))));
}
