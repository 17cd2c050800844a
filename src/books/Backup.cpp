#include "books/Backup.h"

#include "store/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <system_error>

namespace zqb {
namespace {

// A raw engine handle of its own, apart from the shared connection.
class Handle {
public:
    Handle() = default;
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }

    bool open(const QString& file, int flags)
    {
        close();
        const int rc = sqlite3_open_v2(file.toUtf8().constData(), &m_db, flags, nullptr);
        if (rc == SQLITE_OK) {
            // Only a writer in the middle of its commit holds us off, and that
            // never lasts long.
            sqlite3_busy_timeout(m_db, 2000);
            return true;
        }
        close();
        return false;
    }
    bool close()
    {
        const bool ok = !m_db || sqlite3_close(m_db) == SQLITE_OK;
        m_db = nullptr;
        return ok;
    }
    sqlite3* get() const { return m_db; }

    // First column of every row; nullopt when the statement fails (for a file
    // that is not a database, at the first statement).
    std::optional<QStringList> column(const char* sql, const QString& argument = {}) const
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(statement);
            return std::nullopt;
        }
        const QByteArray bytes = argument.toUtf8();
        if (sqlite3_bind_parameter_count(statement) > 0)
            sqlite3_bind_text(statement, 1, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        QStringList values;
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            return std::nullopt;
        return values;
    }

private:
    sqlite3* m_db = nullptr;
};

std::filesystem::path fsPath(const QString& file) { return std::filesystem::path(file.toStdU16String()); }

bool renameOver(const QString& from, const QString& to)
{
    std::error_code error;
    std::filesystem::rename(fsPath(from), fsPath(to), error);
    return !error;
}

bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a), second(b);
    return first.exists() && second.exists() && first.canonicalFilePath() == second.canonicalFilePath();
}

// Page-by-page copy of source's committed state into the (empty) target.
bool copyInto(sqlite3* source, const QString& target)
{
    Handle destination;
    if (!destination.open(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
        return false;
    sqlite3_backup* backup = sqlite3_backup_init(destination.get(), "main", source, "main");
    if (!backup)
        return false;
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    return step == SQLITE_DONE && finish == SQLITE_OK && destination.close();
}

// A new file in the folder of beside, removed again unless kept.
class TemporaryBeside {
public:
    explicit TemporaryBeside(const QString& beside, const char* suffix)
    {
        const QFileInfo info(beside);
        QTemporaryFile file(info.absolutePath() + u'/' + info.fileName() + QStringLiteral(".XXXXXX") +
                            QLatin1String(suffix));
        file.setAutoRemove(false);
        if (file.open())
            m_name = file.fileName();
    }
    ~TemporaryBeside()
    {
        if (!m_name.isEmpty() && !m_kept)
            QFile::remove(m_name);
    }
    const QString& name() const { return m_name; }
    bool valid() const { return !m_name.isEmpty(); }
    void keep() { m_kept = true; }

private:
    QString m_name;
    bool m_kept = false;
};

// A snapshot of the database file source, written beside target and renamed
// over it: a reader of target sees the old backup or the new one, never half.
bool snapshotFile(const QString& source, const QString& target)
{
    if (target.isEmpty() || sameFile(source, target) || QFileInfo(target).isDir())
        return false;
    Handle reader;
    if (!QFileInfo(source).isFile() || !reader.open(source, SQLITE_OPEN_READONLY))
        return false;
    TemporaryBeside part(target, ".part");
    if (!part.valid() || !copyInto(reader.get(), part.name()))
        return false;
    if (!renameOver(part.name(), target))
        return false;
    part.keep();
    return true;
}

// Checks an opened candidate: intact, and holding every table (with every
// column) the program reads.
bool holdsSystemTables(const Handle& candidate)
{
    const std::optional<QStringList> integrity = candidate.column("PRAGMA integrity_check");
    if (!integrity || *integrity != QStringList{QStringLiteral("ok")})
        return false;
    const std::optional<QStringList> tables = candidate.column("SELECT name FROM sqlite_master WHERE type = 'table'");
    if (!tables)
        return false;
    for (const QString& table : requiredTables()) {
        if (!tables->contains(table))
            return false;
        if (!Database::isOpen())
            continue;
        const std::optional<QStringList> columns = candidate.column("SELECT name FROM pragma_table_info(?)", table);
        if (!columns)
            return false;
        QList<QStringList> live;
        try {
            live = Database::rows(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
        } catch (const DbError&) {
            return false;
        }
        for (const QStringList& column : live)
            if (!columns->contains(column.value(0)))
                return false;
    }
    return true;
}

bool reopen(const QString& file)
{
    try {
        Database::open(file);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

bool openCandidate(const QString& file, Handle& candidate)
{
    return QFileInfo(file).isFile() && candidate.open(file, SQLITE_OPEN_READONLY) && holdsSystemTables(candidate);
}

} // namespace

QStringList requiredTables()
{
    return {QStringLiteral("SBase"),   QStringLiteral("SAType"),  QStringLiteral("SBook"),   QStringLiteral("SMRB"),
            QStringLiteral("SZTable"), QStringLiteral("SMRX"),    QStringLiteral("SFamily"), QStringLiteral("SAccount"),
            QStringLiteral("InD"),     QStringLiteral("OutD"),    QStringLiteral("TD"),      QStringLiteral("PD"),
            QStringLiteral("InTable"), QStringLiteral("OutTable"), QStringLiteral("ChangeT"), QStringLiteral("Borrow"),
            QStringLiteral("BorrowR"), QStringLiteral("BList"),   QStringLiteral("Debt"),    QStringLiteral("DebtR"),
            QStringLiteral("DList"),   QStringLiteral("TTable"),  QStringLiteral("TTableR"), QStringLiteral("TList"),
            QStringLiteral("UList"),   QStringLiteral("UPlan"),   QStringLiteral("UWarn"),   QStringLiteral("UThing")};
}

bool snapshotDatabase(const QString& target)
{
    if (!Database::isOpen())
        return false;
    return snapshotFile(Database::fileName(), target);
}

bool autoBackupAtExit(const QString& programFolder, const QString& startDate)
{
    const QDir folder(programFolder);
    if (!folder.mkpath(QStringLiteral("Backup")))
        return false;
    const QString source =
        Database::isOpen() ? Database::fileName() : folder.filePath(QStringLiteral("Data/db.zqk"));
    return snapshotFile(source, folder.filePath(QStringLiteral("Backup/") + startDate + QStringLiteral(".zqk")));
}

void saveAutoBackup(BookState& state, bool on)
{
    const QString word = on ? QStringLiteral("是") : QStringLiteral("否");
    Transaction transaction;
    Database::exec(QStringLiteral("UPDATE SBase SET theB = ? WHERE ID = 1"), {word});
    transaction.commit();
    state.autoBackup = word;
}

bool isSystemDatabase(const QString& file)
{
    Handle candidate;
    return openCandidate(file, candidate);
}

QString keptAsideFile(const QString& databaseFile) { return databaseFile + QStringLiteral(".before-restore"); }

RestoreOutcome restoreDatabase(const QString& backupFile, const QString& databaseFile)
{
    // 1. Only an intact database of this system comes in.
    Handle candidate;
    if (!openCandidate(backupFile, candidate))
        return RestoreOutcome::Refused;

    // 2. Its copy is made beside the database file, so the swap is a rename
    //    within one folder.
    TemporaryBeside incoming(databaseFile, ".restore");
    if (!incoming.valid() || !copyInto(candidate.get(), incoming.name()))
        return RestoreOutcome::Failed;
    candidate.close();

    // 3. The current state is kept aside, then the copy is swapped in: the
    //    database file is whole at every moment.
    const QString aside = keptAsideFile(databaseFile);
    if (!snapshotFile(databaseFile, aside))
        return RestoreOutcome::Failed;
    Database::close();
    if (!renameOver(incoming.name(), databaseFile)) {
        reopen(databaseFile);
        return RestoreOutcome::Failed;
    }
    incoming.keep();

    // 4. Reopen; a file the engine will not take is replaced by the kept one.
    if (reopen(databaseFile))
        return RestoreOutcome::Restored;
    TemporaryBeside back(databaseFile, ".restore");
    Handle kept;
    if (back.valid() && kept.open(aside, SQLITE_OPEN_READONLY) && copyInto(kept.get(), back.name()) &&
        renameOver(back.name(), databaseFile))
        back.keep();
    reopen(databaseFile);
    return RestoreOutcome::Failed;
}

} // namespace zqb
