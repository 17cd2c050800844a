#pragma once
#include "store/DbError.h"
#include "store/PinyinOrder.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

namespace zqb {

// The rows of one statement, read forward once. The statement has run when
// the cursor is made, so one without rows has done its work by then; next()
// moves to each row in turn. When the cursor dies (or finish() is called) its
// statement is put back for the next use of the same text, and no read stays
// open. A row that cannot be read throws DbError instead of ending the rows.
class Rows {
public:
    Rows() = default;
    ~Rows();
    Rows(Rows&& other) noexcept;
    Rows& operator=(Rows&& other) noexcept;
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    bool next();
    // A value of the current row: an integer as qlonglong, a real as double,
    // a text as QString, a blob as QByteArray, NULL as a null QString; an
    // invalid QVariant when there is no current row.
    QVariant value(int column) const;
    int columnCount() const;
    QString columnName(int column) const;
    void finish();
    // The engine's statement on the current row, for a reader that takes
    // the values itself; valid until the next call of next().
    sqlite3_stmt* handle() const { return m_at == At::Row ? m_statement : nullptr; }

private:
    friend class Database;
    enum class At : unsigned char { Before, Ahead, Row, End };

    sqlite3_stmt* m_statement = nullptr;
    QString m_sql; // the text it is kept under
    quint64 m_connection = 0;
    At m_at = At::Before;
};

// The one shared connection of the program, on Data/db.zqk.
class Database {
public:
    // Opens an existing database file; never creates one. Throws DbError.
    static void open(const QString& file);
    static void close();
    static bool isOpen();
    // Counts the opens of the connection: what was read from an earlier
    // file (a restore swaps the file) is known by its older number.
    static quint64 generation();
    static QString fileName();

    // Every statement runs here, with its values bound in order by one rule
    // (a null text binds as '', the schema's text columns hold ''), and is
    // kept prepared for the next call with the same text: a save repeats the
    // same few statements. Throws DbError with the engine's message and code.
    // The rows, if any, are read through the cursor returned.
    static Rows exec(const QString& sql, const QVariantList& values = {});
    // A statement run to its end, rows read and dropped.
    static void run(const QString& sql, const QVariantList& values = {});
    // The row ID the last INSERT on the connection gave.
    static qint64 lastInsertId();
    // First column of the first row, or an invalid QVariant for no row.
    static QVariant scalar(const QString& sql, const QVariantList& values = {});
    // Every row, each value converted to text.
    static QList<QStringList> rows(const QString& sql, const QVariantList& values = {});
    // Every row with its values as the cursor gives them.
    static QList<QVariantList> table(const QString& sql, const QVariantList& values = {});
    // How many statements the connection has started, BEGIN and COMMIT
    // included: what an action costs, counted by the benchmarks.
    static quint64 statementCount();

    // Name ordering the way a Chinese reader expects; usable as
    // "ORDER BY x COLLATE PINYIN" on this connection.
    static constexpr const char* kCollation = "PINYIN";
};


// One user action is one transaction: begins on construction, rolls back on
// destruction unless commit() was called. Nested guards join the outer one,
// so an operation that guards itself can also run inside a bigger action.
// A failed COMMIT throws with the engine's own code, like any statement.
class Transaction {
public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

    // Whether an action's transaction is open on the connection.
    static bool active();
    // What an action changes in memory (open-book defaults, pick lists) runs
    // once the outermost transaction has committed, in the order given, and
    // is dropped when it rolls back; at once when no transaction is open.
    static void afterCommit(std::function<void()> effect);

private:
    bool m_outer = false;
    bool m_done = false;
};

} // namespace zqb
