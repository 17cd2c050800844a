#include "books/Backup.h"

#include "common/DatabaseCopy.h"

#include "books/NewBook.h"
#include "books/OpenBook.h"
#include "store/Amount.h"
#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/SchemaUpgrade.h"
#include "store/TextLimits.h"

#include "schema_text.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <vector>

namespace zqb {
namespace {

// Far above any household's row count and far below the engine's limit: a
// restored file can never leave a table unable to take its next row.
constexpr sqlite3_int64 kLargestId = sqlite3_int64(1) << 40;

// A book's password verifier always fits the engine's verifier buffer.
constexpr int kMaxVerifierLength = 128;
// Account types, and the table and kind words the program writes.
constexpr int kMaxTypeLength = 10;

// Rows copied, and engine instructions run, between two progress reports.
constexpr int kRowsPerReport = 2048;
constexpr int kInstructionsPerReport = 200000;

// One prepared statement, finalized with its scope; null when it did not
// prepare.
class Statement {
public:
    Statement(sqlite3* db, const QByteArray& sql)
    {
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &m_statement, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(m_statement); }

    explicit operator bool() const { return m_statement != nullptr; }
    sqlite3_stmt* get() const { return m_statement; }
    int step() const { return sqlite3_step(m_statement); }
    void bind(int index, const QString& text) const
    {
        const QByteArray bytes = text.toUtf8();
        sqlite3_bind_text(m_statement, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column)),
                                 sqlite3_column_bytes(m_statement, column));
    }

private:
    sqlite3_stmt* m_statement = nullptr;
};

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
    // A file from outside: its schema may hold anything. Nothing stored in it
    // (triggers, views, functions in its schema) runs, and nothing can turn
    // that back on.
    bool openUntrusted(const QString& file)
    {
        if (!open(file, SQLITE_OPEN_READONLY))
            return false;
        int ignored = 0;
        const bool locked = sqlite3_db_config(m_db, SQLITE_DBCONFIG_DEFENSIVE, 1, &ignored) == SQLITE_OK &&
                            sqlite3_db_config(m_db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &ignored) == SQLITE_OK &&
                            sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &ignored) == SQLITE_OK &&
                            sqlite3_db_config(m_db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, &ignored) == SQLITE_OK &&
                            exec("PRAGMA trusted_schema = OFF") && exec("PRAGMA cell_size_check = ON");
        if (!locked)
            close();
        return locked;
    }
    bool close()
    {
        const bool ok = !m_db || sqlite3_close(m_db) == SQLITE_OK;
        m_db = nullptr;
        return ok;
    }
    sqlite3* get() const { return m_db; }

    bool exec(const char* sql) const { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // First column of every row; nullopt when the statement fails (for a file
    // that is not a database, at the first statement).
    std::optional<QStringList> column(const char* sql, const QString& argument = {}) const
    {
        const Statement statement(m_db, sql);
        if (!statement)
            return std::nullopt;
        if (sqlite3_bind_parameter_count(statement.get()) > 0)
            statement.bind(1, argument);
        QStringList values;
        int rc = SQLITE_ROW;
        while ((rc = statement.step()) == SQLITE_ROW)
            values << statement.text(0);
        if (rc != SQLITE_DONE)
            return std::nullopt;
        return values;
    }

private:
    sqlite3* m_db = nullptr;
};

// ---- The installation schema, as the program itself creates it ----

enum class Kind { Id, Integer, Real, Text };

struct SchemaColumn {
    QString name;
    Kind kind;
    int maxLength = 0; // a text's longest form; 0: no limit
};

struct SchemaTable {
    QString name;
    std::vector<SchemaColumn> columns;
    bool autoincrement = false;
    // Added after the first release: a backup made before it has none.
    bool later = false;
};

// The longest text the program writes into a column (what its entry field
// takes, or the longest it writes itself); 0 for the note's full text, which
// has no limit.
int textLimit(const QString& table, const QString& column)
{
    static const QSet<QString> names{"BName", "FName", "AName", "IName", "OName", "TName",
                                     "PName", "BPro",  "DPro",  "OldN",  "NewN",  "theGX"};
    static const QSet<QString> dates{"IDate", "ODate", "CDate",   "BDate", "DDate",  "TDate",
                                     "RDate", "PDate", "theDate", "BirDate"};
    // Records and journal lines take the import's longer remarks.
    static const QSet<QString> recordTables{"InTable", "OutTable", "ChangeT", "Borrow", "Debt", "TTable", "UList"};
    if (names.contains(column))
        return kMaxNameLength;
    if (dates.contains(column))
        return kMaxDateLength;
    if (column == QLatin1String("thePY"))
        return kMaxPinyinLength;
    if (column == QLatin1String("Remark")) {
        if (table == QLatin1String("SBook"))
            return kMaxBookRemarkLength;
        return recordTables.contains(table) ? kMaxRecordRemarkLength : kMaxRemarkLength;
    }
    if (column == QLatin1String("BPass")) // a verifier in SBook, a password of old in SMRX
        return table == QLatin1String("SBook") ? kMaxVerifierLength : kMaxPasswordLength;
    if (column == QLatin1String("theType")) // an account type, a journal kind, a reminder kind
        return table == QLatin1String("UList") ? kMaxNameLength : kMaxTypeLength;
    static const QHash<QString, int> words{{"theName", kMaxTypeLength}, {"theState", 2}, {"theBT", 4}, {"theB", 2},
                                           {"theT", kMaxTypeLength},    {"theE", 4},     {"PType", 2}, {"PState", 1},
                                           {"Title", kMaxNoteTitleLength},   {"Summary", kMaxNoteSummaryLength},
                                           {"theSource", kMaxBillSourceLength}, {"theKey", kMaxBillKeyLength},
                                           {"theTable", kMaxTypeLength}, {"theKind", 2},
                                           {"theText", kMaxBillRuleLength}, {"theValue", kMaxBillRuleLength}};
    return words.value(column, 0);
}

QByteArray quoted(const QString& name)
{
    return '"' + name.toUtf8().replace('"', "\"\"") + '"';
}

std::vector<SchemaTable> readInstallationTables()
{
    Handle memory;
    if (!memory.open(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) ||
        !memory.exec(kSchemaText))
        return {};
    std::vector<SchemaTable> tables;
    const Statement list(memory.get(), "SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                       "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
    while (list && list.step() == SQLITE_ROW) {
        SchemaTable table{list.text(0), {}, list.text(1).contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive)};
        table.later = isLaterTable(table.name);
        const Statement columns(memory.get(), "SELECT name, upper(type), pk FROM pragma_table_info(?)");
        columns.bind(1, table.name);
        while (columns && columns.step() == SQLITE_ROW) {
            const QString type = columns.text(1);
            Kind kind = Kind::Text;
            if (sqlite3_column_int(columns.get(), 2) > 0 && type == QLatin1String("INTEGER"))
                kind = Kind::Id;
            else if (type == QLatin1String("INTEGER"))
                kind = Kind::Integer;
            else if (type == QLatin1String("REAL"))
                kind = Kind::Real;
            const int limit = kind == Kind::Text ? textLimit(table.name, columns.text(0)) : 0;
            table.columns.push_back({columns.text(0), kind, limit});
        }
        tables.push_back(std::move(table));
    }
    return tables;
}

const std::vector<SchemaTable>& installationTables()
{
    static const std::vector<SchemaTable> tables = readInstallationTables();
    return tables;
}

// ---- Files ----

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

// The temporaries below are named <file>.XXXXXX.part or <file>.XXXXXX.restore;
// the engine adds its journals to those names.
const QString kJournals = QStringLiteral("(-journal|-wal|-shm)?");

void removeMatching(const QString& folder, const QRegularExpression& pattern)
{
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (pattern.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
}

void removeLeftoversIn(const QString& folder)
{
    static const QRegularExpression any(QStringLiteral("^.+\\.[A-Za-z0-9]{6}\\.(part|restore)") + kJournals +
                                        QStringLiteral("\\z"));
    removeMatching(folder, any);
}

// Only the temporaries of this one target: the folder may be the user's own.
void removeLeftoversOf(const QString& target)
{
    const QFileInfo info(target);
    removeMatching(info.absolutePath(),
                   QRegularExpression(u'^' + QRegularExpression::escape(info.fileName()) +
                                      QStringLiteral("\\.[A-Za-z0-9]{6}\\.part") + kJournals + QStringLiteral("\\z")));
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
            for (const char* sibling : {"", "-journal", "-wal", "-shm"})
                QFile::remove(m_name + QLatin1String(sibling));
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
bool snapshotFile(const QString& source, const QString& target, const std::function<void()>& tick = {})
{
    if (target.isEmpty() || sameFile(source, target) || QFileInfo(target).isDir())
        return false;
    Handle reader;
    if (!QFileInfo(source).isFile() || !reader.open(source, SQLITE_OPEN_READONLY))
        return false;
    removeLeftoversOf(target);
    TemporaryBeside part(target, ".part");
    if (!part.valid() || !copyDatabase(reader.get(), part.name(), tick))
        return false;
    if (!renameOver(part.name(), target))
        return false;
    part.keep();
    return true;
}

// ---- Progress ----

// Reports a restore's progress to its caller: rows copied of all rows, and
// in between, while the engine works on its own (checks, indexes, commit),
// the same figures again so a window can keep painting.
class Ticker {
public:
    explicit Ticker(const RestoreProgress& progress) : m_progress(progress) {}
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    // The handle must be closed before the ticker goes.
    void attach(sqlite3* db)
    {
        if (m_progress)
            sqlite3_progress_handler(db, kInstructionsPerReport, &Ticker::onEngine, this);
    }

    void setTotal(qint64 total)
    {
        m_total = total;
        report();
    }
    void advance(qint64 rows)
    {
        m_done = std::min(m_total, m_done + rows);
        report();
    }
    void finish()
    {
        m_done = m_total;
        report();
    }
    void report() const
    {
        if (m_progress)
            m_progress(m_done, m_total);
    }
    std::function<void()> tick() const
    {
        if (!m_progress)
            return {};
        return [this] { report(); };
    }

private:
    static int onEngine(void* self)
    {
        static_cast<const Ticker*>(self)->report();
        return 0;
    }

    const RestoreProgress& m_progress;
    qint64 m_done = 0;
    qint64 m_total = 0;
};

// ---- The chosen file ----

// An opened candidate: intact, and holding every table of the installation
// schema as a plain table with every one of its columns.
bool holdsSystemTables(const Handle& candidate)
{
    const std::optional<QStringList> integrity = candidate.column("PRAGMA integrity_check");
    if (!integrity || *integrity != QStringList{QStringLiteral("ok")})
        return false;
    if (installationTables().empty())
        return false;
    for (const SchemaTable& table : installationTables()) {
        // Not a view, a virtual table or a table without rowid of that name.
        const std::optional<QStringList> kind = candidate.column(
            "SELECT type || '/' || wr FROM pragma_table_list WHERE schema = 'main' AND name = ? COLLATE NOCASE",
            table.name);
        if (kind && kind->isEmpty() && table.later)
            continue;
        if (!kind || *kind != QStringList{QStringLiteral("table/0")})
            return false;
        const std::optional<QStringList> columns =
            candidate.column("SELECT name FROM pragma_table_xinfo(?)", table.name);
        if (!columns)
            return false;
        for (const SchemaColumn& column : table.columns)
            if (!columns->contains(column.name, Qt::CaseInsensitive))
                return false;
    }
    return true;
}

bool openCandidate(const QString& file, Handle& candidate, Ticker* ticker = nullptr)
{
    if (!QFileInfo(file).isFile() || !candidate.openUntrusted(file))
        return false;
    if (ticker)
        ticker->attach(candidate.get());
    return holdsSystemTables(candidate);
}

// Why a value of the chosen file does not fit where our schema wants it.
enum class Fit { Fits, WrongType, AmountOutOfRange, TextTooLong };

// What the window says about a file refused for one of the program's rules.
QString refusalText(Fit fit)
{
    switch (fit) {
    case Fit::AmountOutOfRange: return QStringLiteral("备份文件中有超出范围的金额，不能恢复。");
    case Fit::TextTooLong: return QStringLiteral("备份文件中有超过长度限制的文字，不能恢复。");
    case Fit::Fits:
    case Fit::WrongType: break;
    }
    return {};
}

bool withinAmountRange(double value) { return std::isfinite(value) && std::fabs(value) <= kLargestAmount; }

// Counted in UTF-16 units like a line edit: a unit takes one to three bytes
// of UTF-8, so only a text between the two bounds needs decoding.
bool withinLength(const char* text, int bytes, int maxLength)
{
    if (maxLength <= 0 || bytes <= maxLength)
        return true;
    if (bytes > 3 * qint64(maxLength))
        return false;
    return QString::fromUtf8(text, bytes).size() <= maxLength;
}

// Binds one value of the chosen file where our schema wants column; refuses
// a value that does not fit: NULL or a blob anywhere, an ID that is no
// integer in 1..kLargestId, an integer column holding no whole number, an
// amount that is no finite number or larger than any money field takes, a
// text column holding no text or a text longer than the program writes there.
Fit bindChecked(sqlite3_stmt* from, int column, sqlite3_stmt* into, const SchemaColumn& wanted)
{
    const int type = sqlite3_column_type(from, column);
    const int index = column + 1;
    const auto bound = [](int rc) { return rc == SQLITE_OK ? Fit::Fits : Fit::WrongType; };
    switch (wanted.kind) {
    case Kind::Id: {
        const sqlite3_int64 id = sqlite3_column_int64(from, column);
        if (type != SQLITE_INTEGER || id < 1 || id > kLargestId)
            return Fit::WrongType;
        return bound(sqlite3_bind_int64(into, index, id));
    }
    case Kind::Integer:
        if (type == SQLITE_INTEGER)
            return bound(sqlite3_bind_int64(into, index, sqlite3_column_int64(from, column)));
        if (type == SQLITE_FLOAT) {
            // A whole number the engine kept as a real (a flag bound as 1.0).
            const double value = sqlite3_column_double(from, column);
            if (!std::isfinite(value) || value != std::trunc(value) || std::fabs(value) > 9.0e15)
                return Fit::WrongType;
            return bound(sqlite3_bind_int64(into, index, static_cast<sqlite3_int64>(value)));
        }
        return Fit::WrongType;
    case Kind::Real: {
        if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
            return Fit::WrongType;
        if (type == SQLITE_FLOAT && !std::isfinite(sqlite3_column_double(from, column)))
            return Fit::WrongType;
        if (!withinAmountRange(sqlite3_column_double(from, column)))
            return Fit::AmountOutOfRange;
        if (type == SQLITE_INTEGER)
            return bound(sqlite3_bind_int64(into, index, sqlite3_column_int64(from, column)));
        return bound(sqlite3_bind_double(into, index, sqlite3_column_double(from, column)));
    }
    case Kind::Text: {
        if (type != SQLITE_TEXT)
            return Fit::WrongType;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(from, column));
        const int bytes = sqlite3_column_bytes(from, column);
        if (!withinLength(text, bytes, wanted.maxLength))
            return Fit::TextTooLong;
        return bound(sqlite3_bind_text(into, index, text, bytes, SQLITE_TRANSIENT));
    }
    }
    return Fit::WrongType;
}

enum class Copy { Done, DoesNotFit, Failed };

// The book name of the row select stands on.
QString bookNameOf(const Statement& select, const SchemaTable& table)
{
    for (size_t i = 0; i < table.columns.size(); ++i)
        if (table.columns[i].name == QLatin1String("BName"))
            return select.text(static_cast<int>(i));
    return {};
}

Copy copyTable(sqlite3* from, sqlite3* into, const SchemaTable& table, Ticker& ticker, QString& reason)
{
    QByteArrayList names;
    QByteArrayList marks;
    for (const SchemaColumn& column : table.columns) {
        names << quoted(column.name);
        marks << "?";
    }
    // Rowid order: the order the rows were written in, whatever indexes the
    // file brings (account types and remembered rows are shown in it).
    const Statement select(from,
                           "SELECT " + names.join(", ") + " FROM main." + quoted(table.name) + " ORDER BY rowid");
    const Statement insert(into, "INSERT INTO main." + quoted(table.name) + " (" + names.join(", ") + ") VALUES (" +
                                     marks.join(", ") + ')');
    if (!select)
        return Copy::DoesNotFit;
    if (!insert)
        return Copy::Failed;
    const int count = static_cast<int>(table.columns.size());
    int rc = SQLITE_ROW;
    int sinceReport = 0;
    while ((rc = select.step()) == SQLITE_ROW) {
        for (int i = 0; i < count; ++i) {
            const Fit fit = bindChecked(select.get(), i, insert.get(), table.columns[static_cast<size_t>(i)]);
            if (fit != Fit::Fits) {
                reason = refusalText(fit);
                return Copy::DoesNotFit;
            }
        }
        const int stored = insert.step();
        // A constraint of our schema (a repeated ID or book name) refuses the
        // row; anything else is the engine failing on our own new file.
        if (stored != SQLITE_DONE) {
            if ((stored & 0xff) != SQLITE_CONSTRAINT)
                return Copy::Failed;
            if (table.name == QLatin1String("SBook") && sqlite3_extended_errcode(into) == SQLITE_CONSTRAINT_UNIQUE)
                reason = QStringLiteral("备份文件中有重复的账簿名称 %1，不能恢复。").arg(bookNameOf(select, table));
            return Copy::DoesNotFit;
        }
        sqlite3_reset(insert.get());
        sqlite3_clear_bindings(insert.get());
        if (++sinceReport == kRowsPerReport) {
            ticker.advance(sinceReport);
            sinceReport = 0;
        }
    }
    ticker.advance(sinceReport);
    return rc == SQLITE_DONE ? Copy::Done : Copy::DoesNotFit;
}

// The names the program keeps unique within a book, with the word a window
// shows for them.
struct UniqueName {
    const char* table;
    const char* column;
    const char* word;
};
constexpr UniqueName kUniqueNames[] = {{"SFamily", "FName", "家庭成员"}, {"SAccount", "AName", "账户名称"},
                                       {"InD", "IName", "收入类别"},     {"OutD", "OName", "支出类别"},
                                       {"TD", "TName", "投资类别"},      {"PD", "PName", "往来人员"}};

// The first name a book of the new file holds twice: the message that
// refuses the file, or empty. Book names are unique by our schema's index.
std::optional<QString> repeatedName(sqlite3* into)
{
    for (const UniqueName& unique : kUniqueNames) {
        const QByteArray column = quoted(QLatin1String(unique.column));
        const Statement twice(into, "SELECT BName, " + column + " FROM main." + quoted(QLatin1String(unique.table)) +
                                        " GROUP BY BName, " + column + " HAVING count(*) > 1 LIMIT 1");
        if (!twice)
            return std::nullopt;
        if (twice.step() == SQLITE_ROW)
            return QStringLiteral("备份文件的账簿 %1 中有重复的%2 %3，不能恢复。")
                .arg(twice.text(0), QString::fromUtf8(unique.word), twice.text(1));
    }
    return QString();
}

// The next ID of each table follows its largest ID, or the largest ID the
// journal points at in it, so a deleted row's ID is not handed out again.
// The chosen file's own sequence values are never taken.
bool setSequences(sqlite3* into)
{
    if (sqlite3_exec(into, "DELETE FROM sqlite_sequence", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    for (const SchemaTable& table : installationTables()) {
        if (!table.autoincrement)
            continue;
        const Statement largest(into, "SELECT max(m) FROM (SELECT max(ID) AS m FROM main." + quoted(table.name) +
                                          " UNION ALL SELECT max(theID) FROM main.UList WHERE theT = ?1 "
                                          "AND theID BETWEEN 1 AND ?2)");
        if (!largest)
            return false;
        largest.bind(1, table.name);
        sqlite3_bind_int64(largest.get(), 2, kLargestId);
        if (largest.step() != SQLITE_ROW)
            return false;
        if (sqlite3_column_type(largest.get(), 0) == SQLITE_NULL)
            continue;
        const Statement set(into, "INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)");
        if (!set)
            return false;
        set.bind(1, table.name);
        sqlite3_bind_int64(set.get(), 2, sqlite3_column_int64(largest.get(), 0));
        if (set.step() != SQLITE_DONE)
            return false;
    }
    return true;
}

// Whether the candidate brings the table: a backup made before a later table
// was added has none, and gets it empty.
bool brings(sqlite3* candidate, const SchemaTable& table)
{
    if (!table.later)
        return true;
    const Statement find(candidate, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    if (!find)
        return false;
    find.bind(1, table.name);
    return find.step() == SQLITE_ROW;
}

// How many rows the candidate's tables hold; nullopt when one cannot be read.
std::optional<qint64> rowsToCopy(const Handle& candidate)
{
    qint64 rows = 0;
    for (const SchemaTable& table : installationTables()) {
        if (!brings(candidate.get(), table))
            continue;
        const Statement count(candidate.get(), "SELECT count(*) FROM main." + quoted(table.name));
        if (!count || count.step() != SQLITE_ROW)
            return std::nullopt;
        rows += sqlite3_column_int64(count.get(), 0);
    }
    return rows;
}

// Builds target (an empty file) on the installation schema from the rows of
// the candidate.
Copy buildReplacement(const Handle& candidate, const QString& target, Ticker& ticker, QString& reason)
{
    const std::optional<qint64> rows = rowsToCopy(candidate);
    if (!rows)
        return Copy::DoesNotFit;
    ticker.setTotal(*rows);
    Handle out;
    if (!out.open(target, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) || !out.exec(kSchemaText) ||
        !out.exec("PRAGMA secure_delete = ON"))
        return Copy::Failed;
    ticker.attach(out.get());
    // The installation rows (SBase, SAType) come from the file like the rest;
    // a file without them gets the installation's own, kept aside here.
    if (!out.exec("CREATE TEMP TABLE InstalledSBase AS SELECT * FROM main.SBase") ||
        !out.exec("CREATE TEMP TABLE InstalledSAType AS SELECT * FROM main.SAType ORDER BY rowid") ||
        !out.exec("BEGIN"))
        return Copy::Failed;
    for (const SchemaTable& table : installationTables())
        if (!out.exec(("DELETE FROM main." + quoted(table.name)).constData()))
            return Copy::Failed;
    for (const SchemaTable& table : installationTables()) {
        if (!brings(candidate.get(), table))
            continue;
        const Copy copied = copyTable(candidate.get(), out.get(), table, ticker, reason);
        if (copied != Copy::Done)
            return copied;
    }
    const std::optional<QString> repeated = repeatedName(out.get());
    if (!repeated)
        return Copy::Failed;
    if (!repeated->isEmpty()) {
        reason = *repeated;
        return Copy::DoesNotFit;
    }
    if (!out.exec("INSERT INTO main.SBase SELECT * FROM temp.InstalledSBase "
                  "WHERE NOT EXISTS (SELECT 1 FROM main.SBase WHERE ID = 1)") ||
        !out.exec("INSERT INTO main.SAType SELECT * FROM temp.InstalledSAType "
                  "WHERE NOT EXISTS (SELECT 1 FROM main.SAType) ORDER BY rowid"))
        return Copy::Failed;
    if (!setSequences(out.get()) || !out.exec("COMMIT") || !out.close())
        return Copy::Failed;
    return Copy::Done;
}

// Only an intact database of this system is read, and nothing stored in it
// runs; target gets our schema and the file's rows.
Copy checkAndBuild(const QString& backupFile, const TemporaryBeside& target, Ticker& ticker, QString& reason)
{
    Handle candidate;
    if (!openCandidate(backupFile, candidate, &ticker))
        return Copy::DoesNotFit;
    if (!target.valid())
        return Copy::Failed;
    return buildReplacement(candidate, target.name(), ticker, reason);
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

// ---- What a restore keeps ----

const QRegularExpression& keptPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^before-restore-(\\d{8}-\\d{6})(?:-(\\d+))?\\.zqk\\z"));
    return pattern;
}

QString newKeptFile(const QString& keptFolder, const QDateTime& now)
{
    const QDir folder(keptFolder);
    const QString stem = QStringLiteral("before-restore-") + now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem + QStringLiteral(".zqk");
    // Two restores in one second keep two files.
    for (int n = 2; folder.exists(name); ++n)
        name = stem + u'-' + QString::number(n) + QStringLiteral(".zqk");
    return folder.filePath(name);
}

void pruneKept(const QString& keptFolder)
{
    const QStringList kept = keptBeforeRestore(keptFolder);
    for (qsizetype i = kKeptBeforeRestore; i < kept.size(); ++i)
        QFile::remove(kept[i]);
}

} // namespace

QStringList requiredTables()
{
    QStringList names;
    for (const SchemaTable& table : installationTables())
        names << table.name;
    return names;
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
    if (!folder.mkpath(kBackupFolder))
        return false;
    removeLeftoversIn(folder.filePath(kBackupFolder));
    const QString source =
        Database::isOpen() ? Database::fileName() : folder.filePath(kDataFile);
    const QString target = folder.filePath(QStringLiteral("Backup/") + startDate + QStringLiteral(".zqk"));
    if (!snapshotFile(source, target))
        return false;
    // Today's copy stays even behind backups dated later by a wrong clock.
    QStringList automatic = automaticBackups(folder.filePath(kBackupFolder));
    automatic.removeOne(target);
    for (qsizetype i = kKeptAutomaticBackups - 1; i < automatic.size(); ++i)
        QFile::remove(automatic[i]);
    return true;
}

QStringList automaticBackups(const QString& backupFolder)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})\\.zqk\\z"));
    const QDir folder(backupFolder);
    QStringList names;
    for (const QString& name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (match.hasMatch() && QDate::fromString(match.captured(1), QStringLiteral("yyyy-MM-dd")).isValid())
            names << name;
    }
    // The date form sorts as text.
    std::sort(names.begin(), names.end(), std::greater<>());
    QStringList files;
    for (const QString& name : names)
        files << folder.filePath(name);
    return files;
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

bool isRestorable(const QString& backupFile, const QString& scratchFolder, QString* reason)
{
    const RestoreProgress none;
    Ticker ticker(none);
    TemporaryBeside scratch(QDir(scratchFolder).filePath(QStringLiteral("check.zqk")), ".restore");
    QString why;
    const bool fits = checkAndBuild(backupFile, scratch, ticker, why) == Copy::Done;
    if (!fits && reason)
        *reason = why;
    return fits;
}

QStringList keptBeforeRestore(const QString& keptFolder)
{
    struct Kept {
        QString stamp;
        int n;
        QString file;
    };
    std::vector<Kept> kept;
    const QDir folder(keptFolder);
    for (const QString& name : folder.entryList(QDir::Files)) {
        const QRegularExpressionMatch match = keptPattern().match(name);
        if (match.hasMatch())
            kept.push_back({match.captured(1), match.captured(2).isEmpty() ? 1 : match.captured(2).toInt(),
                            folder.filePath(name)});
    }
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.n > b.n;
    });
    QStringList files;
    for (const Kept& k : kept)
        files << k.file;
    return files;
}

void removeInterruptedLeftovers(const QString& programFolder)
{
    const QDir folder(programFolder);
    removeLeftoversIn(folder.filePath(QStringLiteral("Data")));
    removeLeftoversIn(folder.filePath(kBackupFolder));
}

RestoreOutcome restoreDatabase(const QString& backupFile, const QString& databaseFile, const QString& keptFolder,
                               const QDateTime& now, const RestoreProgress& progress, QString* reason)
{
    removeLeftoversIn(QFileInfo(databaseFile).absolutePath());
    removeLeftoversIn(keptFolder);
    Ticker ticker(progress);
    ticker.report();

    // 1. The replacement is built beside the database file, so the swap is
    //    a rename within one folder.
    TemporaryBeside incoming(databaseFile, ".restore");
    QString why;
    const Copy built = checkAndBuild(backupFile, incoming, ticker, why);
    if (built != Copy::Done) {
        if (built == Copy::DoesNotFit && reason)
            *reason = why;
        return built == Copy::DoesNotFit ? RestoreOutcome::Refused : RestoreOutcome::Failed;
    }
    QFile::setPermissions(incoming.name(), QFileInfo(databaseFile).permissions());

    // 2. The current state is kept, dated, then the replacement is swapped
    //    in: the database file is whole at every moment.
    if (!QDir().mkpath(keptFolder))
        return RestoreOutcome::Failed;
    const QString kept = newKeptFile(keptFolder, now);
    if (!snapshotFile(databaseFile, kept, ticker.tick()))
        return RestoreOutcome::Failed;
    pruneKept(keptFolder);
    Database::close();
    if (!renameOver(incoming.name(), databaseFile)) {
        reopen(databaseFile);
        return RestoreOutcome::Failed;
    }
    incoming.keep();

    // 3. Reopen; a file the engine will not take is replaced by the kept one.
    if (reopen(databaseFile)) {
        ticker.finish();
        return RestoreOutcome::Restored;
    }
    TemporaryBeside back(databaseFile, ".restore");
    Handle keptCopy;
    if (back.valid() && keptCopy.open(kept, SQLITE_OPEN_READONLY) && copyDatabase(keptCopy.get(), back.name()) &&
        renameOver(back.name(), databaseFile))
        back.keep();
    reopen(databaseFile);
    return RestoreOutcome::Failed;
}

} // namespace zqb
