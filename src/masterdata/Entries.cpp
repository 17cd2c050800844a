/*
 * Lists, adds, edits and deletes entries for whichever NamedList is passed, so one set of
 * statements serves several tables. Table and column names come from the list and become part of
 * the SQL text, while values are bound. The cap and the starting count are added where the list
 * asks for them. Changes run in a transaction, and the list's lookup is refilled afterwards or
 * within it, except by the deleteEntry() that takes no DataModule.
 */
#include "masterdata/Entries.h"

#include "store/Amount.h"
#include "store/Database.h"
#include "store/IMCode.h"

namespace zqb {
namespace {

// SQL cannot bind a table or column name, hence the check before one is put into the statement
// text.
QString name(const char* identifier) { return checkedName(QString::fromLatin1(identifier)); }

// The cap as stored: 0 when empty (no cap), nullopt when not a number.
std::optional<double> capValue(const NamedList& list, const QString& text)
{
    // A list without a cap column gives 0 whatever the text says, so its callers go on and leave
    // the value unused.
    if (!list.capColumn || text.trimmed().isEmpty())
        return 0.0;
    return parseAmount(text);
}

const QString kCapWord = QStringLiteral("月上限");

} // namespace

ListQuery entryListQuery(const NamedList& list, const BookState& state)
{
    ListQuery query;
    query.from = name(list.table);
    query.columns = {
        {list.word, name(list.nameColumn), Column::Name},
        {QStringLiteral("拼音码"), QStringLiteral("thePY")},
        {QStringLiteral("帐薄名称"), QStringLiteral("BName"), Column::Text, true},
        {QStringLiteral("备注"), QStringLiteral("Remark")},
        {QStringLiteral("状态"), QStringLiteral("theState")},
        {QStringLiteral("ID"), QStringLiteral("ID"), Column::Count, true},
        {QStringLiteral("记账次数"), QStringLiteral("theCount"), Column::Count},
    };
    if (list.capColumn)
        query.columns << Column {kCapWord, name(list.capColumn), Column::Amount};
    query.order = pickOrder(state.thePX, QString::fromLatin1(list.nameColumn));
    return query;
}

Checked addEntry(const NamedList& list, const EntryInput& input, DataModule& dm)
{
    const QString entry = input.name.trimmed();
    if (entry.isEmpty())
        return Refusal {list.emptyMessage, Field::Name};
    const QString table = name(list.table);
    const QString column = name(list.nameColumn);
    // The trimmed name is looked up in the open book alone; the same name in another book does not
    // clash.
    if (Database::scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND BName = ? LIMIT 1").arg(table, column),
            {entry, dm.book()})
            .isValid())
        return Refusal {list.duplicateMessage, Field::Name};
    const std::optional<double> cap = capValue(list, input.cap);
    if (!cap)
        return Refusal {notANumberMessage(kCapWord), Field::Extra};

    Transaction transaction;
    // Columns, marks and values grow side by side and must keep the same order. The expense list
    // ends with six of each through its cap, the counterparties with six through theCount.
    QString columns = QStringLiteral("%1, thePY, BName, Remark, theState").arg(column);
    QString marks = QStringLiteral("?, ?, ?, ?, ?");
    QVariantList values {entry, RetPY(entry), dm.book(), input.remark, QStringLiteral("启用")};
    if (list.zeroCountOnAdd) {
        columns += QStringLiteral(", theCount");
        marks += QStringLiteral(", ?");
        values << 0;
    }
    if (list.capColumn) {
        columns += QStringLiteral(", ") + name(list.capColumn);
        marks += QStringLiteral(", ?");
        values << *cap;
    }
    Database::exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, marks), values);
    transaction.commit();
    // Comes after the commit, so the lookup is read with the new row in place.
    dm.refill(list.pick);
    return std::nullopt;
}

Checked saveEntry(const NamedList& list, qint64 id, const EntryInput& input, const QString& oldName, DataModule& dm)
{
    const QString entry = input.name.trimmed();
    if (entry.isEmpty())
        return Refusal {list.emptyMessage, Field::Name};
    // Checked before the rename starts, so a bad cap leaves everything as it was. A duplicate name
    // is found later, by renameEntry().
    const std::optional<double> cap = capValue(list, input.cap);
    if (!cap)
        return Refusal {notANumberMessage(kCapWord), Field::Extra};

    // saveRenamedEntry() calls the lambda before it returns, so the locals captured by reference
    // are still alive.
    return saveRenamedEntry(list, oldName, entry, dm, [&] {
        QString sets = QStringLiteral("%1 = ?, thePY = ?, BName = ?, Remark = ?").arg(name(list.nameColumn));
        QVariantList values {entry, RetPY(entry), dm.book(), input.remark};
        if (list.capColumn) {
            sets += QStringLiteral(", %1 = ?").arg(name(list.capColumn));
            values << *cap;
        }
        // Goes in last, because the mark in the WHERE clause follows those of the SET list, with
        // or without a cap.
        values << id;
        Database::exec(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(name(list.table), sets), values);
    });
}

void deleteEntry(const NamedList& list, qint64 id)
{
    Transaction transaction;
    Database::exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(name(list.table)), {id});
    transaction.commit();
}

void deleteEntry(const NamedList& list, qint64 id, DataModule& dm)
{
    // Commits the delete before the refill, so the lookup is read without the removed name.
    deleteEntry(list, id);
    dm.refill(list.pick);
}

} // namespace zqb
