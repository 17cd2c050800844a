/*
 * Windowless start-up steps, called one by one by the program entry and the windows.
 * locateProgramFolder decides between the program file's folder and the user's data folder; for a
 * packaged installation fillUserFolder then lays out the latter. Other steps deal with the
 * updater's files, the SBase row, due plans and the desktop calculator. The functions share only
 * the packaged flag; book data travels through the caller's BookState and the Database connection.
 */
#include "app/Startup.h"

#include "app/InstanceLock.h"
#include "store/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTranslator>

namespace zqb {

namespace {

// Stays false, meaning portable, until setPackagedInstall is called.
bool g_packaged = false;

// The installer step refuses to replace an existing file and builds the new
// one beside it, so an interrupted first start leaves no half-made database.
void makeDatabase(const QString& file, const QString& programDir)
{
    // Skips launching the step on an ordinary start, where the database is already there.
    if (QFileInfo::exists(file))
        return;
    QProcess step;
    step.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    step.setStandardOutputFile(QProcess::nullDevice());
    step.start(QDir(programDir).filePath(programFileName(kInstallerStep)), { file });
    // Blocks the start for up to 60 seconds. A step that could not be launched also returns false
    // here, and kill then has nothing to end. Success is not reported to the caller.
    if (!step.waitForFinished(60000))
        step.kill();
}

} // namespace

ProgramPlace locateProgramFolder(const QString& programDir, const QString& dataHome)
{
    // The marker must be a regular file, not a folder. Without a known data home even a marked
    // installation falls back to the program file's own folder.
    if (!QFileInfo(QDir(programDir).filePath(kPackagedMarker)).isFile() || dataHome.isEmpty())
        return { programDir, false };
    return { QDir::cleanPath(QDir(dataHome).filePath(kUserFolderName)), true };
}

QString sharedDataFolder(const QString& programDir)
{
    return QDir::cleanPath(QDir(programDir).filePath(QStringLiteral("../../share/") + kUserFolderName));
}

void fillUserFolder(const QString& folder, const QString& programDir)
{
    const QDir dir(folder);
    // The folders come first because the database and the sound are put inside them. mkpath also
    // succeeds on a folder that already exists.
    for (const QString& sub : { QStringLiteral("Data"), QStringLiteral("Music"), kBackupFolder, kUpdateFolder })
        dir.mkpath(sub);
    makeDatabase(dir.filePath(kDataFile), programDir);
    const QString sound = dir.filePath(kSoundFile);
    // A sound the user chose stays; an unreadable one is theirs to replace.
    if (!QFileInfo::exists(sound))
        QFile::copy(QDir(sharedDataFolder(programDir)).filePath(kSoundFile), sound);
}

void useChineseLocale()
{
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    // Affects QLocale objects default-constructed from now on, so it has to run before windows
    // format dates or numbers.
    QLocale::setDefault(chinese);
    // The application object owns the translator, which must live as long as it is installed.
    auto* qtTexts = new QTranslator(QCoreApplication::instance());
    if (qtTexts->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts; // Qt's few own texts stay English
}

bool packagedInstall()
{
    return g_packaged;
}

void setPackagedInstall(bool packaged)
{
    g_packaged = packaged;
}

QString folderHeldText(const QString& programFolder)
{
    InstanceLock upgrade(programFolder, kUpgradeLock);
    // Only Held means an upgrade is running; any other result, a folder that cannot be written
    // included, gives the message that the program is already open.
    if (upgrade.tryLock() == InstanceLock::Result::Held)
        return QStringLiteral("软件正在升级，请在升级完成后再打开。");
    return QStringLiteral("竹桥宝 已经打开了！");
}

void tidyUpdaterLeftovers(const QString& programFolder)
{
    const QDir folder(programFolder);
    const QString updater = updaterFileName();
    const QString fresh = folder.filePath(QStringLiteral("Update/") + updater);
    if (QFile::exists(fresh)) {
        const QString target = folder.filePath(updater);
        // Copy beside the target first, so a failed copy leaves the old one.
        const QString partial = target + QStringLiteral(".new");
        // QFile::copy refuses to overwrite, so a partial copy left by an interrupted start would
        // block this one.
        QFile::remove(partial);
        if (QFile::copy(fresh, partial)) {
            // QFile::rename does not replace an existing file either, so the old updater goes once
            // the full copy is ready.
            QFile::remove(target);
            if (!QFile::rename(partial, target))
                QFile::remove(partial);
        }
    }
    const QStringList leftovers = { QStringLiteral("Update/") + updater, QStringLiteral("Update/Update.zip"),
        QStringLiteral("Update/Account.zip"), QStringLiteral("Update/InDate.zip"), QStringLiteral("Update/Pelican.zip"),
        programFileName(QStringLiteral("Pelican")), QStringLiteral("Pelican.zip") };
    // Removing a file that is not there merely returns false, so a start with no upgrade behind it
    // passes through unharmed.
    for (const QString& file : leftovers)
        QFile::remove(folder.filePath(file));
}

void readSBase(BookState& state)
{
    const QList<QStringList> rows = Database::rows(QStringLiteral("SELECT theBT, theB FROM SBase WHERE ID = 1"));
    state.edition = rows.isEmpty() ? QString() : rows.first().value(0);
    state.autoBackup = rows.isEmpty() ? QString() : rows.first().value(1);
    // A missing row or an empty theBT counts as the computer edition, in memory only. autoBackup
    // gets no such default and stays empty.
    if (state.edition.isEmpty())
        state.edition = QStringLiteral("电脑版");
}

void saveEdition(BookState& state, const QString& edition)
{
    Transaction transaction;
    Database::exec(QStringLiteral("UPDATE SBase SET theBT = ? WHERE ID = 1"), { edition });
    transaction.commit();
    // Set after the commit, so a DbError thrown earlier leaves the state's edition unchanged.
    state.edition = edition;
}

bool hasDuePlans(const QString& book, const QString& startDate)
{
    if (book.isEmpty())
        return false;
    // One matching row is enough: the query then yields 1, a valid value, while no row yields an
    // invalid one.
    return Database::scalar(QStringLiteral("SELECT 1 FROM UPlan WHERE BName = ? AND PState = ? AND PDate <= ? LIMIT 1"),
        { book, QStringLiteral("否"), startDate })
        .isValid();
}

bool opensMaximised(int screenHeight)
{
    // A height of 629 opens maximised, 630 does not.
    return screenHeight < 630;
}

QStringList calculatorCandidates()
{
    // Order is preference: findCalculator takes the first name it finds.
    return { QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
        QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc"),
        QStringLiteral("calc.exe") };
}

QString findCalculator()
{
    for (const QString& name : calculatorCandidates()) {
        // Gives the absolute path of an executable on PATH, or an empty string.
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

} // namespace zqb
