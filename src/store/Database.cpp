#include "store/Database.h"

#include "store/SchemaUpgrade.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <sys/statvfs.h>
#endif

#include <cerrno>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace zqb {
namespace {

sqlite3* g_db = nullptr;
QString g_file;
// Counts the connections made and closed: a cursor knows whether its
// statement still belongs to the open one.
quint64 g_connection = 0;
quint64 g_count = 0;
quint64 g_generation = 0;
// Whether an action's transaction is open (begun, not yet ended).
bool g_open = false;
// Effects of the open transaction, run after its commit.
std::vector<std::function<void()>> g_afterCommit;

// Prepared statements by their text. One being read is out of the table
// until its cursor is done with it and has reset it, so a cached statement
// never holds a read open; all are finalized before the connection closes
// (an unfinalized statement keeps the file open).
QHash<QString, sqlite3_stmt*> g_statements;
constexpr qsizetype kMaxStatements = 256;

void finalizeStatements()
{
    for (sqlite3_stmt* statement : std::as_const(g_statements))
        sqlite3_finalize(statement);
    g_statements.clear();
}

sqlite3* handle()
{
    if (!g_db)
        throw DbError(QStringLiteral("数据库没有打开"));
    return g_db;
}

// The errno behind an open or I/O failure. A journal that cannot be made is
// reported as "cannot open" with the errno of the engine's last retry, not
// of the failed create; whether the folder has run out of room or of file
// entries is then asked of the file system itself.
int systemErrno(sqlite3* db, int code)
{
    int error = sqlite3_system_errno(db);
#ifdef Q_OS_UNIX
    if ((code == SQLITE_CANTOPEN || code == SQLITE_IOERR) && error != ENOSPC) {
        const char* file = sqlite3_db_filename(db, "main");
        struct statvfs room {};
        const QByteArray folder = file && *file
            ? QFile::encodeName(QFileInfo(QString::fromUtf8(file)).absolutePath())
            : QByteArray();
        // A read-only file system shows no room either; that one is not full.
        if (!folder.isEmpty() && statvfs(folder.constData(), &room) == 0 && !(room.f_flag & ST_RDONLY)
            && (room.f_bavail == 0 || (room.f_files > 0 && room.f_favail == 0)))
            error = ENOSPC;
    }
#endif
    return error;
}

DbError engineError(sqlite3* db, int rc)
{
    return DbError(QString::fromUtf8(sqlite3_errmsg(db)), rc & 0xff, systemErrno(db, rc & 0xff));
}

void bind(sqlite3* db, sqlite3_stmt* statement, const QString& sql, const QVariantList& values)
{
    if (sqlite3_bind_parameter_count(statement) != values.size()) {
        throw DbError(QStringLiteral("参数个数不符：%1").arg(sql));
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        const int at = i + 1;
        int rc = SQLITE_OK;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = v.isNull() ? sqlite3_bind_null(statement, at) : sqlite3_bind_int64(statement, at, v.toLongLong());
            break;
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(statement, at, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = v.isNull() ? sqlite3_bind_null(statement, at) : sqlite3_bind_double(statement, at, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            rc = sqlite3_bind_blob(statement, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            rc = sqlite3_bind_null(statement, at);
            break;
        default: {
            // Texts, a null text as '' (the schema's text columns hold '').
            const QByteArray text = v.toString().toUtf8();
            rc = sqlite3_bind_text(statement, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            throw engineError(db, rc);
    }
}

QVariant columnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                          sqlite3_column_bytes(statement, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    }
}

// Ends the open transaction, if the engine has not ended it already (a
// failed COMMIT may roll back by itself). Nothing to report: the action's
// own error, if any, is already on its way.
void rollbackOpen()
{
    if (g_db && !sqlite3_get_autocommit(g_db))
        sqlite3_exec(g_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace

Rows::~Rows() { finish(); }

Rows::Rows(Rows&& other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr))
    , m_sql(std::move(other.m_sql))
    , m_connection(other.m_connection)
    , m_at(std::exchange(other.m_at, At::End))
{
}

Rows& Rows::operator=(Rows&& other) noexcept
{
    if (this != &other) {
        finish();
        m_statement = std::exchange(other.m_statement, nullptr);
        m_sql = std::move(other.m_sql);
        m_connection = other.m_connection;
        m_at = std::exchange(other.m_at, At::End);
    }
    return *this;
}

void Rows::finish()
{
    sqlite3_stmt* statement = std::exchange(m_statement, nullptr);
    m_at = At::End;
    if (!statement)
        return;
    // A statement of a connection closed since is this cursor's alone.
    if (m_connection != g_connection) {
        sqlite3_finalize(statement);
        return;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (g_statements.size() >= kMaxStatements && !g_statements.contains(m_sql))
        finalizeStatements();
    // One statement per text is kept; a second one, made while the first
    // was being read, goes.
    sqlite3_stmt*& slot = g_statements[m_sql];
    if (slot)
        sqlite3_finalize(statement);
    else
        slot = statement;
}

bool Rows::next()
{
    switch (m_at) {
    case At::Ahead:
        m_at = At::Row;
        return true;
    case At::Row:
        break;
    default:
        return false;
    }
    if (m_connection != g_connection) {
        m_at = At::End;
        throw DbError(QStringLiteral("数据库没有打开"));
    }
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    m_at = At::End;
    if (rc != SQLITE_DONE)
        throw engineError(g_db, rc);
    return false;
}

QVariant Rows::value(int column) const
{
    if (m_at != At::Row || m_connection != g_connection || column < 0 || column >= columnCount())
        return QVariant();
    return columnValue(m_statement, column);
}

int Rows::columnCount() const { return m_statement ? sqlite3_column_count(m_statement) : 0; }

QString Rows::columnName(int column) const
{
    const char* name = m_statement ? sqlite3_column_name(m_statement, column) : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

void Database::open(const QString& file)
{
    close();
    ++g_generation;
    // The installer step makes the file; opening never does.
    if (!QFileInfo(file).isFile())
        throw DbError(QStringLiteral("数据库文件不存在：%1").arg(file));
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.toUtf8().constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const DbError error(db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)),
                            rc & 0xff);
        sqlite3_close(db);
        throw error;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_extended_result_codes(db, 1);
    g_db = db;
    g_file = file;
    ++g_connection;
    registerPinyinOrder(db);
    // The engine enforces no links between tables; the windows check them.
    run(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // A rollback journal keeps the whole book in the one file db.zqk between
    // actions (a USB stick copy, the updater's copy and a restore swap see a
    // complete database), and FULL sync makes a committed action survive a
    // power cut: a household ledger values that over commit speed.
    run(QStringLiteral("PRAGMA journal_mode = DELETE"));
    run(QStringLiteral("PRAGMA synchronous = FULL"));
    // Deleted rows (old password verifiers, removed records) are overwritten,
    // whatever default the distribution's engine was built with.
    run(QStringLiteral("PRAGMA secure_delete = ON"));
    // Refuse a file that is not a database before anything else reads it.
    run(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    upgradeSchema();
}

void Database::close()
{
    if (!g_db)
        return;
    finalizeStatements();
    // A cursor still alive finalizes its own statement; the connection goes
    // with the last of them.
    sqlite3_close_v2(std::exchange(g_db, nullptr));
    ++g_connection;
    g_file.clear();
    g_open = false;
    g_afterCommit.clear();
}

quint64 Database::generation() { return g_generation; }

bool Database::isOpen() { return g_db != nullptr; }

QString Database::fileName()
{
    handle();
    return g_file;
}

Rows Database::exec(const QString& sql, const QVariantList& values)
{
    sqlite3* db = handle();
    Rows rows;
    rows.m_connection = g_connection;
    rows.m_sql = sql;
    // Taken while it is read: the same text meanwhile gets one of its own.
    // (A PRAGMA, which works when prepared, the engine prepares again.)
    const auto found = g_statements.find(sql);
    if (found != g_statements.end())
        rows.m_statement = std::exchange(*found, nullptr);
    if (!rows.m_statement) {
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &rows.m_statement, nullptr);
        if (rc != SQLITE_OK)
            throw engineError(db, rc);
        // Nothing to run: the text holds only blanks or comments.
        if (!rows.m_statement) {
            rows.m_at = Rows::At::End;
            return rows;
        }
    }
    bind(db, rows.m_statement, sql, values);
    ++g_count;
    const int rc = sqlite3_step(rows.m_statement);
    if (rc == SQLITE_ROW) {
        rows.m_at = Rows::At::Ahead;
    } else {
        rows.m_at = Rows::At::End;
        if (rc != SQLITE_DONE)
            throw engineError(db, rc);
    }
    return rows;
}

void Database::run(const QString& sql, const QVariantList& values)
{
    Rows rows = exec(sql, values);
    while (rows.next()) {
    }
}

qint64 Database::lastInsertId() { return sqlite3_last_insert_rowid(handle()); }

QVariant Database::scalar(const QString& sql, const QVariantList& values)
{
    Rows rows = exec(sql, values);
    return rows.next() ? rows.value(0) : QVariant();
}

QList<QVariantList> Database::table(const QString& sql, const QVariantList& values)
{
    Rows rows = exec(sql, values);
    const int columns = rows.columnCount();
    QList<QVariantList> result;
    while (rows.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << rows.value(i);
        result << row;
    }
    return result;
}

QList<QStringList> Database::rows(const QString& sql, const QVariantList& values)
{
    Rows rows = exec(sql, values);
    const int columns = rows.columnCount();
    QList<QStringList> result;
    while (rows.next()) {
        QStringList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << rows.value(i).toString();
        result << row;
    }
    return result;
}

quint64 Database::statementCount() { return g_count; }

Transaction::Transaction()
{
    if (!g_open) {
        // On the engine itself rather than through the driver, which keeps
        // only its own text for a failed BEGIN or COMMIT and drops the code.
        Database::run(QStringLiteral("BEGIN"));
        g_open = true;
        g_afterCommit.clear();
        m_outer = true;
    }
}

Transaction::~Transaction()
{
    if (m_outer && !m_done) {
        g_open = false;
        g_afterCommit.clear();
        rollbackOpen();
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (!m_outer)
        return;
    g_open = false;
    try {
        Database::run(QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        g_afterCommit.clear();
        rollbackOpen();
        throw;
    }
    // An effect may run an action of its own; that one starts its own list.
    const std::vector<std::function<void()>> effects = std::move(g_afterCommit);
    g_afterCommit.clear();
    // The action is saved: an effect that cannot read (a pick list re-read)
    // must not report it as lost. The list is read again when next shown.
    for (const std::function<void()>& effect : effects) {
        try {
            effect();
        } catch (const DbError&) {
        }
    }
}

bool Transaction::active() { return g_open; }

void Transaction::afterCommit(std::function<void()> effect)
{
    if (!g_open)
        effect();
    else
        g_afterCommit.push_back(std::move(effect));
}

} // namespace zqb
