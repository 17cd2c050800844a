#include "store/Database.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

namespace zqb {
namespace {

const QString kConnection = QStringLiteral("zqb");
int g_depth = 0;

int pinyinCompare(void* arg, int n1, const void* s1, int n2, const void* s2)
{
    auto* collator = static_cast<QCollator*>(arg);
    const QString a = QString::fromUtf8(static_cast<const char*>(s1), n1);
    const QString b = QString::fromUtf8(static_cast<const char*>(s2), n2);
    return collator->compare(a, b);
}

void destroyCollator(void* arg) { delete static_cast<QCollator*>(arg); }

void registerCollation(QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DbError(QStringLiteral("数据库驱动不是 SQLite"));
    auto* sqlite = *static_cast<sqlite3* const*>(handle.data());
    auto* collator = new QCollator(QLocale(QLocale::Chinese, QLocale::China));
    collator->setNumericMode(true);
    if (sqlite3_create_collation_v2(sqlite, Database::kCollation, SQLITE_UTF8, collator, pinyinCompare,
                                    destroyCollator) != SQLITE_OK) {
        delete collator;
        throw DbError(QString::fromUtf8(sqlite3_errmsg(sqlite)), SQLITE_ERROR);
    }
}

DbError engineError(const QSqlError& error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    // The driver reports the extended code; its low byte is the primary one.
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number);
    return DbError(text, number ? (code & 0xff) : SQLITE_ERROR);
}

} // namespace

void Database::open(const QString& file)
{
    close();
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
    registerCollation(db);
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
}

void Database::close()
{
    if (!QSqlDatabase::contains(kConnection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(kConnection);
    g_depth = 0;
}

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

QVariant Database::scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery query = exec(sql, values);
    return query.next() ? query.value(0) : QVariant();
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
    if (g_depth == 0) {
        QSqlDatabase db = Database::connection();
        if (!db.transaction())
            throw engineError(db.lastError());
        m_outer = true;
    }
    ++g_depth;
}

Transaction::~Transaction()
{
    --g_depth;
    if (m_outer && !m_done && Database::isOpen())
        Database::connection().rollback();
}

void Transaction::commit()
{
    if (m_done)
        return;
    m_done = true;
    if (!m_outer)
        return;
    QSqlDatabase db = Database::connection();
    if (!db.commit()) {
        const DbError error = engineError(db.lastError());
        db.rollback();
        throw error;
    }
}

} // namespace zqb
