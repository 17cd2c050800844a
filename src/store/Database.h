#pragma once
#include "store/DbError.h"
#include "store/PinyinOrder.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

struct sqlite3;

namespace zqb {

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
    static QSqlDatabase connection();

    // Runs one statement with its values bound in order; throws DbError with
    // the engine's message. The query is positioned before the first row.
    // A statement that returns no rows (INSERT, UPDATE, DELETE) runs as run()
    // does and the query returned holds nothing.
    static QSqlQuery exec(const QString& sql, const QVariantList& values = {});
    // A statement without rows, kept prepared for the next call with the
    // same text: a save repeats the same few statements.
    static void run(const QString& sql, const QVariantList& values = {});
    // The row ID the last INSERT on the connection gave.
    static qint64 lastInsertId();
    // First column of the first row, or an invalid QVariant for no row; kept
    // prepared like run().
    static QVariant scalar(const QString& sql, const QVariantList& values = {});
    // Every row, each value converted to text.
    static QList<QStringList> rows(const QString& sql, const QVariantList& values = {});
    // Every row with its values as the engine gives them (NULL as a null
    // text); kept prepared like run() and reset after the last row, so no
    // read stays open.
    static QList<QVariantList> table(const QString& sql, const QVariantList& values = {});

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
