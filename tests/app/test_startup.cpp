// The start-up steps without a window: the due-plan check, the updater's
// leftovers, the installation row, the window-size rule and the one-instance lock
// with what a start says when the folder is held.
#include "TestDb.h"
#include "TestFiles.h"
#include "app/InstanceLock.h"
#include "app/Startup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zqb {
namespace {

using test::TestDb;

// The plan is always an expense; book, date and state are what the cases vary.
void plan(const QString& book, const QString& date, const QString& state)
{
    Database::exec(QStringLiteral("INSERT INTO UPlan (BName, PType, PDate, PState) VALUES (?, '支出', ?, ?)"),
        { book, date, state });
}

// Dates are texts with the year first and leading zeros, so their alphabetical order is also their
// order in time.
TEST(DuePlans, DueOnOrBeforeTheStartDateAndNotExecuted)
{
    struct Case {
        const char* date;
        const char* state;
        const char* book;
        bool due;
    } cases[] = {
        { "2026-12-20", "否", "我家账簿", true }, // the start-up date itself
        { "2025-01-01", "否", "我家账簿", true }, { "2026-12-21", "否", "我家账簿", false }, // tomorrow
        { "2026-12-20", "是", "我家账簿", false }, // executed
        { "2026-12-20", "否", "另一账簿", false }, // another book's plan
    };
    for (const Case& c : cases) {
        // A new database object for each case means that its single plan alone decides the answer.
        TestDb db;
        plan(QString::fromUtf8(c.book), QString::fromLatin1(c.date), QString::fromUtf8(c.state));
        EXPECT_EQ(hasDuePlans(QStringLiteral("我家账簿"), QStringLiteral("2026-12-20")), c.due) << c.date << c.book;
    }
    TestDb db;
    plan(QStringLiteral("我家账簿"), QStringLiteral("2026-12-01"), QStringLiteral("否"));
    EXPECT_FALSE(hasDuePlans(QString(), QStringLiteral("2026-12-20"))) << "no book, nothing due";
}

using test::contents;
using test::touch;

// The new updater waits in the Update folder under the same name as the old one. Tidying must put
// it in the program folder's place, remove the waiting copy and the listed leftovers, and spare
// update.ini.
TEST(UpdaterLeftovers, NewUpdaterInPlaceAndLeftoversGone)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString updater = updaterFileName();
    touch(folder.filePath(updater), "old updater");
    touch(folder.filePath(QStringLiteral("Update/") + updater), "new updater");
    const QStringList leftovers = { QStringLiteral("Update/Update.zip"), QStringLiteral("Update/Account.zip"),
        QStringLiteral("Update/InDate.zip"), QStringLiteral("Update/Pelican.zip"),
        programFileName(QStringLiteral("Pelican")), QStringLiteral("Pelican.zip") };
    for (const QString& file : leftovers)
        touch(folder.filePath(file), "x");
    touch(folder.filePath(QStringLiteral("Update/update.ini")), "kept");

    tidyUpdaterLeftovers(dir.path());

    EXPECT_EQ(contents(folder.filePath(updater)), QByteArray("new updater"));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("Update/") + updater)));
    for (const QString& file : leftovers)
        EXPECT_FALSE(QFile::exists(folder.filePath(file))) << file.toStdString();
    EXPECT_EQ(contents(folder.filePath(QStringLiteral("Update/update.ini"))), QByteArray("kept"));
}

// Without a waiting copy the present updater must survive; removing it before looking for a new
// one would leave the folder with none.
TEST(UpdaterLeftovers, NothingToTidyLeavesTheUpdater)
{
    QTemporaryDir dir;
    const QString updater = QDir(dir.path()).filePath(updaterFileName());
    touch(updater, "current");
    tidyUpdaterLeftovers(dir.path());
    EXPECT_EQ(contents(updater), QByteArray("current"));
}

TEST(SBase, EditionAndBackupSwitch)
{
    TestDb db;
    // The first reading takes the row as the test database supplies it: the computer edition with
    // automatic backup off.
    readSBase(db.state);
    EXPECT_EQ(db.state.edition, QStringLiteral("电脑版"));
    EXPECT_FALSE(db.state.autoBackupOn());

    Database::exec(QStringLiteral("UPDATE SBase SET theBT = '', theB = '是' WHERE ID = 1"));
    readSBase(db.state);
    EXPECT_EQ(db.state.edition, QStringLiteral("电脑版")) << "an empty edition is the computer edition";
    EXPECT_TRUE(db.state.autoBackupOn());

    // Saving the edition may change theBT only: there is still one row, with ID 1 and the backup
    // switch set above.
    saveEdition(db.state, QStringLiteral("U盘版"));
    EXPECT_EQ(
        db.rows(QStringLiteral("SELECT ID, theBT, theB FROM SBase")), QStringList { QStringLiteral("1|U盘版|是") });
}

// The limit lies between the two middle values: 629 still opens maximised, 630 no longer does.
TEST(WindowSize, ShortScreensMaximise)
{
    EXPECT_TRUE(opensMaximised(600));
    EXPECT_TRUE(opensMaximised(629));
    EXPECT_FALSE(opensMaximised(630));
    EXPECT_FALSE(opensMaximised(1080));
}

using LockResult = InstanceLock::Result;

TEST(InstanceLock, SecondLockRefusedUntilReleased)
{
    QTemporaryDir dir;
    // Kept by pointer so that reset() can end its life in the middle of the test, which has to
    // release the lock.
    auto first = std::make_unique<InstanceLock>(dir.path());
    ASSERT_EQ(first->tryLock(), LockResult::Acquired);
    InstanceLock second(dir.path());
    // The lock also holds between two objects of one process. The refused object stays usable and
    // gets the lock below, once the first is gone.
    EXPECT_EQ(second.tryLock(), LockResult::Held);
    EXPECT_FALSE(second.isLocked());
    first.reset();
    EXPECT_FALSE(QFile::exists(second.fileName())) << "a clean end leaves no lock file";
    EXPECT_EQ(second.tryLock(), LockResult::Acquired);
    EXPECT_TRUE(QFile::exists(second.fileName()));
}

// Two pipes keep the processes in step. The child reports over the first that it has the lock and
// then waits on the second, so the parent's attempt is sure to fall in the time the lock is held.
TEST(InstanceLock, AnotherProcessHoldsItUntilItEnds)
{
    QTemporaryDir dir;
    int locked[2], release[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child sends its result as a byte, because a failed assertion would be recorded only in
    // its own copy of the test run. Its _exit also skips the destructors, so it does not delete
    // the temporary folder the parent still uses.
    if (child == 0) {
        InstanceLock lock(dir.path());
        const char ok = lock.tryLock() == LockResult::Acquired ? 'y' : 'n';
        (void)!write(locked[1], &ok, 1);
        char go = 0;
        (void)!read(release[0], &go, 1);
        // End without releasing, as a crash would: the system drops the lock.
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(locked[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    InstanceLock lock(dir.path());
    EXPECT_EQ(lock.tryLock(), LockResult::Held);

    (void)!write(release[1], "x", 1);
    int status = 0;
    // The next attempt may come only after the child has really ended, since its end is what frees
    // the lock.
    waitpid(child, &status, 0);
    ASSERT_TRUE(QFile::exists(lock.fileName())) << "the crashed run's file stays behind";
    // A file that merely exists does not count as a held lock.
    EXPECT_EQ(lock.tryLock(), LockResult::Acquired);
    for (int fd : { locked[0], locked[1], release[0], release[1] })
        close(fd);
}

TEST(InstanceLock, WhatALeftoverFileSaysIsNeverRead)
{
    struct Case {
        const char* what;
        QByteArray content;
    };
    // The garbage is given with its length because it begins with a zero byte, where a plain C
    // string would end. The entry from another host carries the number of a process that is
    // running here, so an implementation that looked that process up would take the lock for held.
    const std::vector<Case> cases {
        { "empty", QByteArray() },
        { "garbage", QByteArray("\x00\xff\x13garbage\n\n\n", 12) },
        // The form another lock implementation writes, naming this very
        // process on another computer: a folder on a USB stick.
        { "another host", QByteArray::number(getpid()) + "\nAccount\nthe-other-computer\n" },
        { "huge", QByteArray(1 << 20, '9') },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        InstanceLock lock(dir.path());
        // The file is written to the path the lock itself names, before the first attempt.
        touch(lock.fileName(), c.content);
        EXPECT_EQ(lock.tryLock(), LockResult::Acquired);
    }
}

// These failures must not be reported as Held, or the user would be told that the program is open
// when the folder is the trouble.
TEST(InstanceLock, AFolderThatCannotBeWrittenIsToldApart)
{
    QTemporaryDir dir;
    // The first case needs a path that leads through an ordinary file, the third a folder that
    // occupies the name Account.lock.
    touch(QDir(dir.path()).filePath(QStringLiteral("plain-file")), "x");
    QDir(dir.path()).mkpath(QStringLiteral("taken/Account.lock"));
    struct Case {
        const char* what;
        QString folder;
    } cases[] = {
        { "a file where the folder should be", QDir(dir.path()).filePath(QStringLiteral("plain-file/sub")) },
        { "no such folder", QDir(dir.path()).filePath(QStringLiteral("gone/sub")) },
        { "a folder where the lock file should be", QDir(dir.path()).filePath(QStringLiteral("taken")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InstanceLock lock(c.folder);
        EXPECT_EQ(lock.tryLock(), LockResult::FolderNotWritable);
        EXPECT_FALSE(lock.isLocked());
    }
}

TEST(InstanceLock, AStartDuringAnUpgradeSaysTheUpgradeIsRunning)
{
    QTemporaryDir dir;
    // This lock is held to the end of the test, so the changes in the text come from the upgrade
    // lock alone.
    InstanceLock account(dir.path());
    ASSERT_EQ(account.tryLock(), LockResult::Acquired);
    EXPECT_EQ(folderHeldText(dir.path()), QStringLiteral("竹桥宝 已经打开了！"));
    // The updater holds this one beside Account's while it installs.
    auto upgrade = std::make_unique<InstanceLock>(dir.path(), QStringLiteral("Upgrade"));
    // Its own name gives it a file of its own, Upgrade.lock, so it can be acquired although the
    // folder's other lock is taken.
    ASSERT_EQ(upgrade->tryLock(), LockResult::Acquired);
    EXPECT_EQ(folderHeldText(dir.path()), QStringLiteral("软件正在升级，请在升级完成后再打开。"));
    upgrade.reset();
    // With the upgrade lock gone the usual text must return. The check that follows shows that
    // asking for the text does not leave Upgrade.lock behind.
    EXPECT_EQ(folderHeldText(dir.path()), QStringLiteral("竹桥宝 已经打开了！"));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("Upgrade.lock"))))
        << "looking leaves no lock behind";
}

// Mounts an empty read-only file system over the temporary folder. Mounting needs special rights,
// so the test is skipped where they are lacking.
TEST(InstanceLock, ReadOnlyFileSystem)
{
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path());
    // Permission bits do not stop root, a read-only mount does.
    if (mount("tmpfs", mountPoint.constData(), "tmpfs", MS_RDONLY, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount here: " << strerror(errno);
    InstanceLock lock(dir.path());
    EXPECT_EQ(lock.tryLock(), LockResult::FolderNotWritable);
    lock.unlock();
    // The mount has to go before the temporary folder is cleaned up at the end of the test, since
    // a mount point cannot be removed.
    umount(mountPoint.constData());
}

} // namespace
} // namespace zqb
