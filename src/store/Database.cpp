#include "store/Database.h"

#include "store/SchemaUpgrade.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <sys/statvfs.h>
#endif

#include <cerrno>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zqb {
namespace {

const QString kConnection = QStringLiteral("zqb");
quint64 g_generation = 0;
// Whether an action's transaction is open (begun, not yet ended).
bool g_open = false;
// Effects of the open transaction, run after its commit.
std::vector<std::function<void()>> g_afterCommit;

// Prepared statements by their text. Each is reset after its one use, so a
// cached statement never holds a read open; all are finalized before the
// connection closes (an unfinalized statement keeps the file open).
QHash<QString, sqlite3_stmt*> g_statements;
constexpr qsizetype kMaxStatements = 256;

void finalizeStatements()
{
    for (sqlite3_stmt* statement : std::as_const(g_statements))
        sqlite3_finalize(statement);
    g_statements.clear();
}

sqlite3* handleOf(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("数据库驱动不是 SQLite"));
    return *static_cast<sqlite3* const*>(handle.data());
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

// The prepared statement of that text with the values bound, ready to step.
sqlite3_stmt* prepared(sqlite3* db, const QString& sql, const QVariantList& values)
{
    sqlite3_stmt* statement = g_statements.value(sql);
    if (!statement) {
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr);
        if (rc != SQLITE_OK) {
            const DbError error = engineError(db, rc);
            sqlite3_finalize(statement);
            throw error;
        }
        if (g_statements.size() >= kMaxStatements)
            finalizeStatements();
        g_statements.insert(sql, statement);
    }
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
        if (rc != SQLITE_OK) {
            sqlite3_clear_bindings(statement);
            throw engineError(db, rc);
        }
    }
    return statement;
}

// Puts a statement back for its next use, whatever happened.
struct StatementReset {
    sqlite3_stmt* statement;
    ~StatementReset()
    {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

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

bool returnsRows(const QString& sql)
{
    const QString head = sql.trimmed().left(7).toUpper();
    return head.startsWith(QLatin1String("SELECT")) || head.startsWith(QLatin1String("PRAGMA"))
           || head.startsWith(QLatin1String("WITH")) || head.startsWith(QLatin1String("VALUES"))
           || sql.contains(QLatin1String("RETURNING"), Qt::CaseInsensitive);
}

DbError engineError(const QSqlError& error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    // The driver reports the extended code; its low byte is the primary one.
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number);
    const int primary = number ? (code & 0xff) : SQLITE_ERROR;
    int errnoValue = 0;
    if (QSqlDatabase::contains(kConnection)) {
        const QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        const QVariant handle = db.isOpen() ? db.driver()->handle() : QVariant();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            errnoValue = systemErrno(*static_cast<sqlite3* const*>(handle.data()), primary);
    }
    return DbError(text, primary, errnoValue);
}

// Ends the open transaction, if the engine has not ended it already (a
// failed COMMIT may roll back by itself). Nothing to report: the action's
// own error, if any, is already on its way.
void rollbackOpen()
{
    if (!Database::isOpen())
        return;
    sqlite3* db = handleOf(Database::connection());
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace

void Database::open(const QString& file)
{
    close();
    ++g_generation;
    // QSQLITE would silently create a missing file; the installer step makes it.
    if (!QFileInfo(file).isFile())
        throw DbError(QStringLiteral("数据库文件不存在：%1").arg(file));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(file);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        const DbError error = engineError(db.lastError());
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kConnection);
        throw error;
    }
    registerPinyinOrder(handleOf(db));
    // The engine enforces no links between tables; the windows check them.
    exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // A rollback journal keeps the whole book in the one file db.zqk between
    // actions (a USB stick copy, the updater's copy and a restore swap see a
    // complete database), and FULL sync makes a committed action survive a
    // power cut: a household ledger values that over commit speed.
    exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    exec(QStringLiteral("PRAGMA synchronous = FULL"));
    // Deleted rows (old password verifiers, removed records) are overwritten,
    // whatever default the distribution's engine was built with.
    exec(QStringLiteral("PRAGMA secure_delete = ON"));
    // Refuse a file that is not a database before anything else reads it.
    exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    upgradeSchema();
}

void Database::close()
{
    if (!QSqlDatabase::contains(kConnection))
        return;
    finalizeStatements();
    {
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnection);
    g_open = false;
    g_afterCommit.clear();
}

quint64 Database::generation() { return g_generation; }

bool Database::isOpen()
{
    return QSqlDatabase::contains(kConnection) && QSqlDatabase::database(kConnection, false).isOpen();
}

QString Database::fileName() { return connection().databaseName(); }

QSqlDatabase Database::connection()
{
    if (!QSqlDatabase::contains(kConnection))
        throw DbError(QStringLiteral("数据库没有打开"));
    return QSqlDatabase::database(kConnection, false);
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& values)
{
    if (!returnsRows(sql)) {
        run(sql, values);
        return QSqlQuery();
    }
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw engineError(query.lastError());
    for (const QVariant& value : values) {
        // A null QString would bind as NULL; the schema's text columns hold ''.
        if (value.typeId() == QMetaType::QString && value.toString().isNull())
            query.addBindValue(QStringLiteral(""));
        else
            query.addBindValue(value);
    }
    if (!query.exec())
        throw engineError(query.lastError());
    return query;
}

void Database::run(const QString& sql, const QVariantList& values)
{
    sqlite3* db = handleOf(connection());
    sqlite3_stmt* statement = prepared(db, sql, values);
    const StatementReset reset { statement };
    int rc = sqlite3_step(statement);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE)
        throw engineError(db, rc);
}

qint64 Database::lastInsertId()
{
    return sqlite3_last_insert_rowid(handleOf(connection()));
}

QVariant Database::scalar(const QString& sql, const QVariantList& values)
{
    sqlite3* db = handleOf(connection());
    sqlite3_stmt* statement = prepared(db, sql, values);
    const StatementReset reset { statement };
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        return columnValue(statement, 0);
    if (rc != SQLITE_DONE)
        throw engineError(db, rc);
    return QVariant();
}

QList<QVariantList> Database::table(const QString& sql, const QVariantList& values)
{
    sqlite3* db = handleOf(connection());
    sqlite3_stmt* statement = prepared(db, sql, values);
    const StatementReset reset { statement };
    const int columns = sqlite3_column_count(statement);
    QList<QVariantList> result;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << columnValue(statement, i);
        result << row;
    }
    if (rc != SQLITE_DONE)
        throw engineError(db, rc);
    return result;
}

QList<QStringList> Database::rows(const QString& sql, const QVariantList& values)
{
    QSqlQuery query = exec(sql, values);
    QList<QStringList> result;
    const int columns = query.record().count();
    while (query.next()) {
        QStringList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << query.value(i).toString();
        result << row;
    }
    return result;
}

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
