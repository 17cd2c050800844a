/*
 * Compares the tables and indexes of an open database with the built-in schema text and creates
 * what is lacking. Both lists are cut out of that text by pattern, so its layout matters: the
 * marker comment, one index per line, and the statement forms the patterns expect. The changes are
 * collected first and then run together in one transaction.
 */
#include "store/SchemaUpgrade.h"

#include "schema_text.h"
#include "store/Database.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

namespace zqb {

namespace {

QString schemaText()
{
    return QString::fromUtf8(kSchemaText);
}

// The tables created after the first release, name and statement.
QList<std::pair<QString, QString>> laterTables()
{
    const QString schema = schemaText();
    // The marker comment divides the schema. If its wording changes in the schema alone, no table
    // counts as later and none is added.
    const qsizetype from = schema.indexOf(QStringLiteral("-- Tables added after the first release"));
    if (from < 0)
        return {};
    // The match runs over line ends and stops at the first ");", so that pair must not occur
    // earlier within a table's statement.
    static const QRegularExpression create(
        QStringLiteral("CREATE TABLE IF NOT EXISTS (\\w+) \\(.*?\\);"), QRegularExpression::DotMatchesEverythingOption);
    QList<std::pair<QString, QString>> out;
    for (auto it = create.globalMatch(schema, from); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString sql = m.captured(0);
        sql.chop(1);
        out.append({ m.captured(1), sql });
    }
    return out;
}

// The schema's indexes as name and statement, spaces squeezed.
QList<std::pair<QString, QString>> schemaIndexes()
{
    // The word after INDEX is taken as the name; an IF NOT EXISTS there would yield "IF".
    static const QRegularExpression create(QStringLiteral("^CREATE (UNIQUE )?INDEX (\\w+)"));
    QList<std::pair<QString, QString>> out;
    for (const QString& line : schemaText().split(QLatin1Char('\n'))) {
        QString sql = line.simplified();
        if (sql.endsWith(QLatin1Char(';')))
            sql.chop(1);
        const QRegularExpressionMatch match = create.match(sql);
        if (match.hasMatch())
            out.append({ match.captured(2), sql });
    }
    return out;
}

const QList<std::pair<QString, QString>>& later()
{
    static const QList<std::pair<QString, QString>> tables = laterTables();
    return tables;
}

} // namespace

bool isLaterTable(const QString& name)
{
    for (const auto& table : later())
        if (table.first == name)
            return true;
    return false;
}

void upgradeSchema()
{
    const QList<std::pair<QString, QString>>& tables = later();
    static const QList<std::pair<QString, QString>> indexes = schemaIndexes();
    QSet<QString> presentTables;
    QHash<QString, QString> presentIndexes;
    // Indexes that SQLite makes itself for UNIQUE or PRIMARY KEY have no sql text and are left
    // out.
    for (const QStringList& row : Database::rows(QStringLiteral(
             "SELECT type, name, sql FROM sqlite_master WHERE type IN ('table', 'index') AND sql IS NOT NULL"))) {
        if (row.value(0) == QLatin1String("table"))
            presentTables.insert(row.value(1));
        else
            presentIndexes.insert(row.value(1), row.value(2).simplified());
    }
    // Tables come before indexes, since an index may belong to a table created in the same run.
    QStringList changes;
    for (const auto& [name, sql] : tables)
        if (!presentTables.contains(name))
            changes << sql;
    // An index missing, or of the same name over other columns, is made as
    // the schema has it now.
    for (const auto& [name, sql] : indexes) {
        // The comparison is by text after squeezing spaces, so even a difference in letter case
        // leads to a rebuild.
        const auto found = presentIndexes.constFind(name);
        if (found != presentIndexes.cend() && *found == sql)
            continue;
        if (found != presentIndexes.cend())
            changes << QStringLiteral("DROP INDEX %1").arg(name);
        changes << sql;
    }
    // A file that already has them all is only read, so a read-only copy opens.
    if (changes.isEmpty())
        return;
    // A DbError skips the commit and goes no further, so opening the file carries on.
    try {
        Transaction transaction;
        for (const QString& change : changes)
            Database::run(change);
        transaction.commit();
    } catch (const DbError&) {
    }
}

} // namespace zqb
