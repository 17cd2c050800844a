#include "updater/Unpack.h"

#include "updater/ProgramLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <zip.h>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace zqb::updater {
namespace {

// Far above any archive of the maker; a larger one is taken as damaged
// rather than filling the disk.
constexpr zip_uint64_t kUnpackedLimit = zip_uint64_t(2) << 30;

struct Archive {
    zip_t* zip = nullptr;
    ~Archive()
    {
        if (zip)
            zip_discard(zip);
    }
};

struct Item {
    zip_uint64_t index;
    QString name; // without a trailing "/"
    bool folder;
    quint32 mode; // Unix permission bits, 0 when the archive has none
    zip_uint64_t size; // as the archive declares it
};

bool isSymlink(zip_t* zip, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
        return true; // unreadable: not taken on trust
    if (system != ZIP_OPSYS_UNIX)
        return false;
    return ((attributes >> 16) & 0170000) == 0120000;
}

quint32 unixMode(zip_t* zip, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0 || system != ZIP_OPSYS_UNIX)
        return 0;
    return (attributes >> 16) & 0777;
}

std::filesystem::path fsPath(const QString& file)
{
    return std::filesystem::path(file.toStdU16String());
}

bool renameOver(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    return !error;
}

// Whether a folder on the way from root to file exists as something that
// is not a plain folder (a link would carry the write elsewhere).
bool crossesLink(const QString& root, const QString& relative)
{
    const QStringList parts = relative.split(u'/');
    QString path = root;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path += u'/' + parts[i];
        const QFileInfo info(path);
        if (info.isSymLink() || (info.exists() && !info.isDir()))
            return true;
    }
    return QFileInfo(root + u'/' + relative).isSymLink();
}

void applyMode(const QString& file, quint32 mode)
{
    if (mode == 0)
        return;
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    if (mode & 0040)
        permissions |= QFile::ReadGroup;
    if (mode & 0004)
        permissions |= QFile::ReadOther;
    if (mode & 0100)
        permissions |= QFile::ExeOwner | QFile::ExeUser;
    if (mode & 0010)
        permissions |= QFile::ExeGroup;
    if (mode & 0001)
        permissions |= QFile::ExeOther;
    QFile::setPermissions(file, permissions);
}

} // namespace

QString replaceQuestionText(const QString& name)
{
    return QStringLiteral("Replace existing file ") + QDir::toNativeSeparators(name) + u'?';
}

QString refusalOfEntryName(const QString& raw)
{
    QString name = raw;
    if (name.endsWith(u'/'))
        name.chop(1);
    if (name.isEmpty())
        return QStringLiteral("empty name");
    if (name.contains(u'\\'))
        return QStringLiteral("backslash");
    if (name.startsWith(u'/'))
        return QStringLiteral("absolute path");
    if (name.size() >= 2 && name[1] == u':')
        return QStringLiteral("drive letter");
    for (const QString& part : name.split(u'/')) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QStringLiteral("relative part");
        if (part.trimmed() != part || part.endsWith(u'.') || part.contains(u':'))
            return QStringLiteral("unusual part");
        for (const QChar c : part)
            if (c < u' ')
                return QStringLiteral("control character");
    }
    return {};
}

UnzipResult myUnZip(const QString& archivePath, const UnzipTarget& target, const ReplaceQuestion& ask)
{
    Archive archive;
    int error = 0;
#ifdef Q_OS_WIN
    const QByteArray fileName = archivePath.toUtf8(); // libzip takes UTF-8 names there
#else
    const QByteArray fileName = QFile::encodeName(archivePath);
#endif
    archive.zip = zip_open(fileName.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive.zip)
        return UnzipResult::Damaged;

    // Every entry is judged before anything is written.
    const QDir program(target.programFolder);
    const QString destination = QDir(target.destination).absolutePath();
    std::vector<Item> items;
    zip_uint64_t unpacked = 0;
    const zip_int64_t count = zip_get_num_entries(archive.zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)
            || !(stat.valid & ZIP_STAT_SIZE))
            return UnzipResult::Damaged;
        if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
            return UnzipResult::Damaged;
        const QString raw = QString::fromUtf8(stat.name);
        if (!refusalOfEntryName(raw).isEmpty() || isSymlink(archive.zip, index))
            return UnzipResult::Refused;
        const bool folder = raw.endsWith(u'/');
        const QString name = folder ? raw.left(raw.size() - 1) : raw;
        // The family's data and its backups are never an archive's to write.
        const QString inProgram = program.relativeFilePath(destination + u'/' + name);
        const QString top = inProgram.section(u'/', 0, 0);
        // Nor are the lock files: one in their place would keep a program
        // from starting or let two run at once.
        if (top.compare(QLatin1String("Data"), Qt::CaseInsensitive) == 0
            || top.compare(QLatin1String("Backup"), Qt::CaseInsensitive) == 0 || top == QLatin1String("..")
            || lockFileNames().contains(top, Qt::CaseInsensitive))
            return UnzipResult::Refused;
        if (crossesLink(destination, name))
            return UnzipResult::Refused;
        unpacked += stat.size;
        if (unpacked > kUnpackedLimit)
            return UnzipResult::Damaged;
        items.push_back({ index, name, folder, unixMode(archive.zip, index), stat.size });
    }

    // The whole archive into the staging folder; the destination is untouched
    // until every entry has read back intact. The bytes are counted as they
    // are written: an entry that inflates past its declared size is damaged,
    // whatever its header says.
    QDir().mkpath(target.stagingParent);
    QTemporaryDir staging(QDir(target.stagingParent).filePath(QStringLiteral(".staging-XXXXXX")));
    if (!staging.isValid())
        return UnzipResult::Failed;
    const QDir stage(staging.path());
    for (const Item& item : items) {
        const QString path = stage.filePath(item.name);
        if (item.folder) {
            if (!stage.mkpath(item.name))
                return UnzipResult::Failed;
            continue;
        }
        if (!QFileInfo(path).absoluteDir().mkpath(QStringLiteral(".")))
            return UnzipResult::Failed;
        zip_file_t* entry = zip_fopen_index(archive.zip, item.index, 0);
        if (!entry)
            return UnzipResult::Damaged;
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(entry, zip_fclose);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return UnzipResult::Failed;
        char buffer[1 << 16];
        zip_uint64_t written = 0;
        zip_int64_t got = 0;
        while ((got = zip_fread(entry, buffer, sizeof buffer)) > 0) {
            written += zip_uint64_t(got);
            if (written > item.size)
                return UnzipResult::Damaged;
            if (out.write(buffer, got) != got)
                return UnzipResult::Failed;
        }
        if (got < 0 || written != item.size) // a wrong checksum, a broken or short stream
            return UnzipResult::Damaged;
        if (!out.flush())
            return UnzipResult::Failed;
        out.close();
        applyMode(path, item.mode);
    }

    // Every question before the first move, so the folder is never left
    // half-replaced while a question waits.
    QDir().mkpath(destination);
    const QDir to(destination);
    std::vector<bool> take(items.size(), true);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const QFileInfo existing(to.filePath(item.name));
        if (item.folder || !(existing.exists() || existing.isSymLink()))
            continue;
        if (existing.isDir() && !existing.isSymLink())
            continue; // the move below fails and puts everything back
        take[i] = target.replaceWithoutAsking.contains(item.name) || ask(item.name);
    }

    // Into place, one rename per file; an old file is moved aside first. On
    // any failure every old file goes back and every new one goes, so the
    // destination holds the old installation or the new one, never a mix.
    QTemporaryDir aside(QDir(target.stagingParent).filePath(QStringLiteral(".aside-XXXXXX")));
    if (!aside.isValid())
        return UnzipResult::Failed;
    struct Placed {
        QString target;
        QString old; // where the old file waits, empty when there was none
        bool placed = false;
    };
    std::vector<Placed> done;
    QStringList madeFolders;
    auto makeFolders = [&](const QString& relative) {
        QString path = destination;
        for (const QString& part : relative.split(u'/', Qt::SkipEmptyParts)) {
            path += u'/' + part;
            if (QFileInfo(path).isDir())
                continue;
            if (!QDir().mkdir(path))
                return false;
            madeFolders << path;
        }
        return true;
    };
    auto putBack = [&] {
        bool whole = true;
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            if (it->placed && !QFile::remove(it->target))
                whole = false;
            if (!it->old.isEmpty() && !renameOver(it->old, it->target))
                whole = false;
        }
        for (auto it = madeFolders.crbegin(); it != madeFolders.crend(); ++it)
            QDir().rmdir(*it);
        // Old files that could not go back stay where they wait.
        aside.setAutoRemove(whole);
        return whole ? UnzipResult::Failed : UnzipResult::Mixed;
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.folder) {
            if (!makeFolders(item.name))
                return putBack();
            continue;
        }
        if (!take[i])
            continue;
        const QString targetPath = to.filePath(item.name);
        if (!makeFolders(item.name.section(u'/', 0, -2)))
            return putBack();
        const QFileInfo existing(targetPath);
        Placed placed { targetPath, {}, false };
        if (existing.exists() || existing.isSymLink()) {
            if (existing.isDir() && !existing.isSymLink())
                return putBack();
            const QString old = QDir(aside.path()).filePath(QString::number(i));
            if (!renameOver(targetPath, old))
                return putBack();
            placed.old = old;
        }
        done.push_back(placed);
        if (!renameOver(stage.filePath(item.name), targetPath))
            return putBack();
        done.back().placed = true;
    }
    return UnzipResult::Done;
}

} // namespace zqb::updater
