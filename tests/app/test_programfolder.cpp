// The program folder: the folder of the program file when portable, the
// user's data folder when packaged, filled on first start and never replaced.
#include "TestFiles.h"
#include "app/Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zqb {
namespace {

using test::contents;
using test::touch;

// Runs the same folder through both modes. Without a marker the program's own folder is the
// result; with a file named packaged beside the program it is zhuqiaobao below the data home.
TEST(ProgramFolder, TheMarkerBesideTheProgramFileMakesTheUserFolderTheProgramFolder)
{
    QTemporaryDir root;
    const QDir dir(root.path());
    const QString program = dir.filePath(QStringLiteral("lib/zhuqiaobao"));
    const QString dataHome = dir.filePath(QStringLiteral("home/.local/share"));
    // Only the program's folder is created: the place is worked out from the paths, and the data
    // home need not exist yet.
    QDir().mkpath(program);

    const ProgramPlace portable = locateProgramFolder(program, dataHome);
    EXPECT_EQ(portable.folder, program);
    EXPECT_FALSE(portable.packaged);

    // A folder of the marker's name is no marker.
    QDir().mkpath(QDir(program).filePath(QStringLiteral("packaged")));
    EXPECT_FALSE(locateProgramFolder(program, dataHome).packaged);
    // The folder has to go before a file of the same name can be created.
    QDir(program).rmdir(QStringLiteral("packaged"));

    touch(QDir(program).filePath(QStringLiteral("packaged")), "");
    // The slash at the end of the data home must not lead to a doubled one in the result.
    const ProgramPlace packaged = locateProgramFolder(program, dataHome + u'/');
    EXPECT_EQ(packaged.folder, dir.filePath(QStringLiteral("home/.local/share/zhuqiaobao")));
    EXPECT_TRUE(packaged.packaged);

    // The shared data lies under the same prefix as the program, so lib/zhuqiaobao leads to
    // share/zhuqiaobao.
    EXPECT_EQ(sharedDataFolder(program), dir.filePath(QStringLiteral("share/zhuqiaobao")));
}

// An installation under a temporary prefix, with an installer step that
// writes the database and notes each call.
class UserFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running without a usable folder.
        ASSERT_TRUE(root.isValid());
        touch(shared(QStringLiteral("Music/1.mp3")), "shipped sound");
        const QString step = QDir(program).filePath(programFileName(QStringLiteral("zqb-initdb")));
        // The script adds its first argument to a file named calls beside itself and then writes
        // the database to that path. A test can thus check how often the step ran, for which file
        // and with what result.
        touch(step, "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/calls\"\nprintf 'empty database' > \"$1\"\n");
        // The step is started as a program, so its owner needs the right to execute it.
        QFile::setPermissions(step, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString shared(const QString& relative) const
    {
        return QDir(sharedDataFolder(program)).filePath(relative);
    }
    QString user(const QString& relative) const { return QDir(folder).filePath(relative); }
    // Gives one path for each run of the step. Empty parts are skipped, so the line end after the
    // last path adds no entry.
    QStringList calls() const
    {
        return QString::fromUtf8(contents(QDir(program).filePath(QStringLiteral("calls"))))
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // Must stay the first member, since the two paths below are built from it while the fixture is
    // being constructed.
    QTemporaryDir root;
    QString program = QDir(root.path()).filePath(QStringLiteral("lib/zhuqiaobao"));
    QString folder = QDir(root.path()).filePath(QStringLiteral("home/.local/share/zhuqiaobao"));
};

TEST_F(UserFolder, FirstStartLaysOutTheProgramFolder)
{
    fillUserFolder(folder, program);
    EXPECT_EQ(contents(user(QStringLiteral("Data/db.zqk"))), QByteArray("empty database"));
    EXPECT_EQ(contents(user(QStringLiteral("Music/1.mp3"))), QByteArray("shipped sound"));
    EXPECT_TRUE(QFileInfo(user(QStringLiteral("Backup"))).isDir());
    EXPECT_TRUE(QFileInfo(user(QStringLiteral("Update"))).isDir());
    // Exactly one run is expected, and it must have been given the full path of the database in
    // the user's folder.
    EXPECT_EQ(calls(), QStringList { user(QStringLiteral("Data/db.zqk")) });
    EXPECT_TRUE(QFileInfo(user(QStringLiteral("Music/1.mp3"))).isWritable()) << "the user may choose another sound";
}

TEST_F(UserFolder, LaterStartsReplaceNothingAndFillInWhatIsMissing)
{
    // Only the Update folder is missing at this point, so the call has to add it while leaving the
    // three files as they are.
    touch(user(QStringLiteral("Data/db.zqk")), "the family's books");
    touch(user(QStringLiteral("Music/1.mp3")), "their own sound");
    touch(user(QStringLiteral("Backup/2026-12-19.zqk")), "yesterday");
    fillUserFolder(folder, program);
    EXPECT_EQ(contents(user(QStringLiteral("Data/db.zqk"))), QByteArray("the family's books"));
    EXPECT_EQ(contents(user(QStringLiteral("Music/1.mp3"))), QByteArray("their own sound"));
    EXPECT_EQ(contents(user(QStringLiteral("Backup/2026-12-19.zqk"))), QByteArray("yesterday"));
    EXPECT_TRUE(calls().isEmpty()) << "the installer step is not run on an existing database";
    EXPECT_TRUE(QFileInfo(user(QStringLiteral("Update"))).isDir());

    // The sound deleted by hand comes back; the books stay.
    QFile::remove(user(QStringLiteral("Music/1.mp3")));
    fillUserFolder(folder, program);
    EXPECT_EQ(contents(user(QStringLiteral("Music/1.mp3"))), QByteArray("shipped sound"));
    EXPECT_EQ(contents(user(QStringLiteral("Data/db.zqk"))), QByteArray("the family's books"));
}

// The missing step costs the database alone; the rest of the folder is still laid out, as the
// Backup check shows.
TEST_F(UserFolder, AMissingInstallerStepLeavesNoDatabase)
{
    QFile::remove(QDir(program).filePath(programFileName(QStringLiteral("zqb-initdb"))));
    fillUserFolder(folder, program);
    // The start-up then reports the missing database file.
    EXPECT_FALSE(QFileInfo::exists(user(QStringLiteral("Data/db.zqk"))));
    EXPECT_TRUE(QFileInfo(user(QStringLiteral("Backup"))).isDir());
}

} // namespace
} // namespace zqb
