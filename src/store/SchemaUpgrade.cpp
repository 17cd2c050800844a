#include "store/SchemaUpgrade.h"

#include "schema_text.h"
#include "store/Database.h"

#include <QRegularExpression>
#include <QSet>

namespace zqb {

namespace {

// The statements after the section's heading, up to the rows of a new file.
QStringList laterStatements()
{
    const QString schema = QString::fromUtf8(kSchemaText);
    const qsizetype from = schema.indexOf(QStringLiteral("-- Tables added after the first release"));
    if (from < 0)
        return {};
    const qsizetype to = schema.indexOf(QStringLiteral("INSERT INTO"), from);
    QStringList statements;
    for (const QString& part : schema.mid(from, to < 0 ? -1 : to - from).split(QLatin1Char(';'))) {
        QStringList lines;
        for (const QString& line : part.split(QLatin1Char('\n')))
            if (!line.trimmed().startsWith(QStringLiteral("--")))
                lines << line;
        const QString statement = lines.join(QLatin1Char('\n')).trimmed();
        if (!statement.isEmpty())
            statements << statement;
    }
    return statements;
}

} // namespace

void upgradeSchema()
{
    static const QStringList statements = laterStatements();
    static const QRegularExpression object(QStringLiteral("^CREATE (?:TABLE|INDEX) IF NOT EXISTS (\\w+)"));
    QSet<QString> present;
    for (const QVariantList& row : Database::table(QStringLiteral("SELECT name FROM sqlite_master")))
        present.insert(row.value(0).toString());
    QStringList missing;
    for (const QString& statement : statements) {
        const QRegularExpressionMatch m = object.match(statement);
        if (m.hasMatch() && !present.contains(m.captured(1)))
            missing << statement;
    }
    // A file that already has them is only read, so a read-only copy opens.
    if (missing.isEmpty())
        return;
    Transaction transaction;
    for (const QString& statement : missing)
        Database::run(statement);
    transaction.commit();
}

} // namespace zqb
