/*
 * Books, edits and removes money records, keeping the record's row, the account balances and the
 * journal (UList) in step. A RecordKind supplies the tables, columns, checks and legs, so saveNew,
 * saveEdit and removeRecord run the same steps for different kinds; a leg names one account and
 * the direction the record moves it. User input is checked before a Transaction opens, and
 * commit() comes last. Repayments, amount changes and investment returns have rows of their own
 * and adjust their parent record. Undoing something writes opposite journal lines and leaves the
 * earlier ones standing.
 */
#include "ledger/Ledger.h"

#include "store/Amount.h"
#include "store/Database.h"
#include "store/Formats.h"


#include <algorithm>
#include <cmath>

namespace zqb {
namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}
QString name(const char* identifier)
{
    // Table and column names cannot be bound as ? parameters, so they go through checkedName
    // before they become part of the SQL text.
    return checkedName(QString::fromLatin1(identifier));
}
QString amountText(double value)
{
    // Fifteen significant digits hide binary noise: a value held as 0.30000000000000004 becomes
    // "0.3".
    return QString::number(value, 'g', 15);
}

// These are the event words of journal lines: an edit writes kRestore for the old amount and
// kEdited for the new one, deletions and undone returns write kDeleted, and repay, changeAmount
// and bookReturn write kNew.
const QString kRestore = QStringLiteral("恢复");
const QString kEdited = QStringLiteral("修改");
const QString kDeleted = QStringLiteral("删除");
const QString kNew = QStringLiteral("新增");

// The one atom of every action: a balance moved, then (when a line is due)
// the journal line that explains it: "in" when the balance rose, "out" when
// it fell, the amount as given.
void move(DataModule& dm, double amount, int direction, const QString& account)
{
    if (direction > 0)
        dm.AccountUp(amount, account);
    else
        dm.AccountDown(amount, account);
}

// What a journal line says besides its amount, direction and event. table and id name the row that
// caused the line, which is how recordHoldings finds a record's lines again. table is a bare
// pointer, so its text must outlive the Line.
struct Line {
    QString date, kind, remark;
    QString account, member;
    const char* table;
    qint64 id;
};

// One of the in and out amounts is filled and the other is 0.0. The sign is left alone: -20 with
// direction 1 gives an in amount of -20. No balance changes here, so a caller must pair this with
// move for the same amount, direction and account.
void write(DataModule& dm, const Line& line, double amount, int direction, const QString& event)
{
    dm.List_Add(line.date, line.kind, line.remark, direction > 0 ? amount : 0.0, direction > 0 ? 0.0 : amount,
        line.account, line.member, QString::fromLatin1(line.table), line.id, event);
}

void moveAndWrite(DataModule& dm, const Line& line, double amount, int direction, const QString& event)
{
    move(dm, amount, direction, line.account);
    write(dm, line, amount, direction, event);
}

// The marks are counted from columns, so values must have the same length and order. Only the
// table name is checked here; column names have to be literals or come from name().
qint64 insert(const QString& table, const QStringList& columns, const QVariantList& values)
{
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    Database::run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(checkedName(table), columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  values);
    return Database::lastInsertId();
}

// A leg on any field other than ToAccount means the main account. The result refers into row and
// must not outlive it.
const QString& legAccount(const RecordValues& row, const Leg& leg)
{
    return leg.field == Field::ToAccount ? row.toAccount : row.account;
}

QString journalKind(const RecordKind& kind, const RecordValues& row)
{
    // A kind without a fixed journal word shows the record's category in its place.
    return kind.journalKind.isEmpty() ? row.category : kind.journalKind;
}

Line recordLine(const RecordKind& kind, const RecordValues& row, const Leg& leg)
{
    return { row.date, journalKind(kind, row), row.remark, legAccount(row, leg), row.member, kind.table, row.id };
}

// The record's own columns, in the order recordColumns() reads and writes.
QStringList recordColumns(const RecordKind& kind)
{
    QStringList columns { name(kind.dateColumn) };
    if (kind.categoryColumn)
        columns << name(kind.categoryColumn);
    columns << name(kind.amountColumn);
    // There is one account column per leg. recordValues and readStored walk the legs in the same
    // way, and bookReturn and undoReturn list their values by hand in this order, so a change here
    // has to be made in all of them.
    for (const Leg& leg : kind.legs)
        columns << name(leg.accountColumn);
    columns << QStringLiteral("FName") << QStringLiteral("Remark");
    return columns;
}

QVariantList recordValues(const RecordKind& kind, const RecordValues& row, double amount)
{
    QVariantList values { row.date };
    if (kind.categoryColumn)
        values << row.category;
    values << amount;
    for (const Leg& leg : kind.legs)
        values << legAccount(row, leg);
    values << row.member << row.remark;
    return values;
}

// A record read back: the values in the entry panel's form and the amount.
struct Stored {
    RecordValues row;
    double amount = 0;
};

// Fields are read by position: the ID first, as selectRecordSql places it, then the order of
// recordColumns(). The optional category shifts all that follow, hence the running index.
Stored readStored(const RecordKind& kind, const Rows& query)
{
    Stored stored;
    RecordValues& row = stored.row;
    int i = 0;
    row.id = query.value(i++).toLongLong();
    row.date = query.value(i++).toString();
    if (kind.categoryColumn)
        row.category = query.value(i++).toString();
    stored.amount = query.value(i++).toDouble();
    row.amount = amountText(stored.amount);
    // The conditional chooses which member is assigned, so each leg's account lands where
    // legAccount looks for it.
    for (const Leg& leg : kind.legs)
        (leg.field == Field::ToAccount ? row.toAccount : row.account) = query.value(i++).toString();
    row.member = query.value(i++).toString();
    row.remark = query.value(i++).toString();
    return stored;
}

QString selectRecordSql(const RecordKind& kind)
{
    return QStringLiteral("SELECT ID, %1 FROM %2")
        .arg(recordColumns(kind).join(QStringLiteral(", ")), name(kind.table));
}

std::optional<Stored> loadStored(const RecordKind& kind, qint64 id)
{
    Rows query = Database::exec(selectRecordSql(kind) + QStringLiteral(" WHERE ID = ?"), { id });
    if (!query.next())
        return std::nullopt;
    return readStored(kind, query);
}

// A typed name of only blanks is no name.
void trimNames(RecordValues& row)
{
    row.category = row.category.trimmed();
    row.account = row.account.trimmed();
    row.toAccount = row.toAccount.trimmed();
    row.member = row.member.trimmed();
}

// A counterparty is kept in the category member. A field without a case of its own yields the
// amount text.
const QString& checkedValue(const RecordValues& row, Field field)
{
    switch (field) {
    case Field::Category:
    case Field::Counterparty:
        return row.category;
    case Field::Account:
        return row.account;
    case Field::ToAccount:
        return row.toAccount;
    case Field::Member:
        return row.member;
    default:
        return row.amount;
    }
}

// The kind's checks in order; the amount is also read here, so a text that
// is no number is refused at the amount's place in the order.
Checked checkRecord(const RecordKind& kind, const RecordValues& row, bool edit, double& amount)
{
    // The first failing check ends the loop, so the order of kind.checks decides which message the
    // user sees. amount is written only once an Amount check has parsed it; until then it keeps
    // the caller's value.
    for (const Check& check : kind.checks) {
        // An edit uses its own wording where the kind has one, and otherwise the message for a new
        // record.
        const QString& message = edit && !check.onEdit.isEmpty() ? check.onEdit : check.onNew;
        if (check.rule == Check::DiffersFromAccount) {
            if (row.toAccount == row.account)
                return Refusal { message, check.field };
            continue;
        }
        if (checkedValue(row, check.field).trimmed().isEmpty())
            return Refusal { message, check.field };
        if (check.field == Field::Amount) {
            const std::optional<double> value = parseAmount(row.amount);
            if (!value)
                return Refusal { notANumberMessage(kind.amountWord), Field::Amount };
            amount = *value;
        }
    }
    return std::nullopt;
}


// A change of a debt, credit or investment as its row holds it.
struct Change {
    Line line;
    double money; // the increase, negative for a decrease
    qint64 cents; // how it moved its account's balance
};

QList<Change> changesOf(const RecordKind& kind, qint64 recordId)
{
    Rows query = Database::exec(
        QStringLiteral("SELECT ID, theDate, theMoney, AName, FName, Remark FROM %1 WHERE %2 = ? ORDER BY ID")
            .arg(name(kind.steps.changes), name(kind.steps.key)),
        { recordId });
    // money keeps the sign changeAmount stored, so below zero means a decrease. cents also takes
    // in the leg's direction: a decrease of 50 on a leg of -1 is -5000 * -1 = 5000, since the
    // account gained 50.
    QList<Change> changes;
    while (query.next()) {
        const double money = query.value(2).toDouble();
        changes << Change { { query.value(1).toString(), money < 0 ? kind.steps.decreaseKind : kind.steps.increaseKind,
                                query.value(5).toString(), query.value(3).toString(), query.value(4).toString(),
                                kind.steps.changes, query.value(0).toLongLong() },
            money, toCents(money) * kind.legs.front().direction };
    }
    return changes;
}

// How the record's own journal lines (new, edits, import) moved each
// account, in cents, the accounts in the order the lines met them. An edit
// that moved the record to another account shows as the reversal on the old
// one and the new amount on the new one.
QList<std::pair<QString, qint64>> recordHoldings(const RecordKind& kind, qint64 id, DataModule& dm)
{
    // Each column is turned into cents before the subtraction, so the sums are whole numbers
    // without rounding drift. With a leg of 1, a record of 1000 on A edited to 800 on B gives A
    // 100000 - 100000 = 0 and B 80000. A stays in the list with 0, which differs from an empty
    // list, where no lines were found at all.
    QList<std::pair<QString, qint64>> held;
    Rows lines = Database::exec(QStringLiteral("SELECT AName, theIn, theOut FROM UList WHERE theT = ? AND "
                                                    "theID = ? AND BName = ? ORDER BY ID"),
        { QString::fromLatin1(kind.table), id, dm.book() });
    while (lines.next()) {
        const QString account = lines.value(0).toString();
        const qint64 cents = toCents(lines.value(1).toDouble()) - toCents(lines.value(2).toDouble());
        auto at = std::find_if(held.begin(), held.end(), [&](const auto& h) { return h.first == account; });
        if (at == held.end())
            held.append({ account, cents });
        else
            at->second += cents;
    }
    return held;
}

// Every leg of the stored record reversed with its line of the event. A
// debt, credit or investment gives back on each account exactly what it and
// its changes still hold there: what the record's own lines moved (after any
// edit, and a write-off moves nothing), and each change where it was booked.
// A record without lines of its own (the journal cleared by hand) is taken
// to hold on its account what its amount and changes say.
void reverseRecord(const RecordKind& kind, const Stored& stored, DataModule& dm, const QString& event)
{
    const RecordValues& row = stored.row;
    // Without steps the stored amount is all there is to give back, so each leg is run the other
    // way with it. As in saveNew, the balances move first and the lines follow.
    if (!kind.hasSteps()) {
        for (const Leg& leg : kind.legs)
            move(dm, stored.amount, -leg.direction, legAccount(row, leg));
        for (const Leg& leg : kind.legs)
            write(dm, recordLine(kind, row, leg), stored.amount, -leg.direction, event);
        return;
    }
    const Leg& leg = kind.legs.front();
    const QList<Change> changes = changesOf(kind, row.id);
    QList<std::pair<QString, qint64>> held = recordHoldings(kind, row.id, dm);
    if (held.isEmpty()) {
        // The stored amount already contains the changes, so they are taken off to find the
        // record's own part. On a leg of 1, an amount of 1200 that includes an increase of 200
        // gives 120000 - 20000 = 100000; netOn adds the change back on the account where it was
        // booked.
        qint64 own = toCents(stored.amount) * leg.direction;
        for (const Change& change : changes)
            own -= change.cents;
        held.append({ row.account, own });
    }
    const auto heldOn = [&](const QString& account) {
        for (const auto& [holder, cents] : held)
            if (holder == account)
                return cents;
        return qint64(0);
    };
    // The record's own holding plus the changes booked on the same account. With a leg of 1, 1000
    // on A, an increase of 200 on A and another of 300 on B, A nets 120000 and B 30000.
    const auto netOn = [&](const QString& account) {
        qint64 cents = heldOn(account);
        for (const Change& change : changes)
            if (change.line.account == account)
                cents += change.cents;
        return cents;
    };
    // Lines carry the record's amount sign, as the journal tables give them.
    const auto takeBack = [&](const QString& account, qint64 cents) {
        // cents is signed by its effect on the balance, and leg.direction turns it back into the
        // record's sign. 50000 on a leg of 1 ends in AccountDown with 500, and -50000 on a leg of
        // -1 in AccountUp with 500. The account is replaced because recordLine fills in the one
        // the record names now.
        Line line = recordLine(kind, row, leg);
        line.account = account;
        moveAndWrite(dm, line, static_cast<double>(cents * leg.direction) / 100.0, -leg.direction, event);
    };

    // The record's present account gets its line even if the net is zero; the other accounts are
    // skipped in that case.
    takeBack(row.account, netOn(row.account));
    // The other accounts are gathered once each, from the record's own lines first and then from
    // the changes. Without the contains test, an account with two changes would be reversed twice.
    QStringList others;
    for (const auto& h : held)
        if (h.first != row.account && !others.contains(h.first))
            others << h.first;
    for (const Change& change : changes)
        if (change.line.account != row.account && !others.contains(change.line.account))
            others << change.line.account;
    for (const QString& account : others) {
        if (heldOn(account) != 0) {
            // The record once stood here: one line for all it left behind.
            if (const qint64 cents = netOn(account))
                takeBack(account, cents);
            continue;
        }
        // The record itself holds nothing on this account, so each change is undone under its own
        // date, kind and row ID instead of as one sum.
        for (const Change& change : changes) {
            if (change.line.account != account)
                continue;
            // An increase moved the account the record's way, a decrease the other.
            const int direction = change.money < 0 ? -leg.direction : leg.direction;
            // The sign has already gone into direction, so the amount is passed as positive: a
            // change of -50 on a leg of 1 has direction -1 and is undone by moving 50 up.
            moveAndWrite(dm, change.line, std::abs(change.money), -direction, event);
        }
    }
}

void deleteRow(const char* table, qint64 id)
{
    Database::exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(name(table)), { id });
}

QString today(DataModule& dm)
{
    return dm.clock().today().toString(kDateFormat);
}

} // namespace

// Works through the kind's list in its order and expects names that are already trimmed. saveNew
// and saveEdit call it after opening their transaction, so that new names are committed together
// with the record that uses them.
void createNames(const RecordKind& kind, const RecordValues& row, DataModule& dm)
{
    for (Create create : kind.creates) {
        switch (create) {
        case Create::Category:
            dm.mySaveNew(
                QString::fromLatin1(kind.categoryTable), QString::fromLatin1(kind.categoryNameColumn), row.category);
            break;
        case Create::Member:
            dm.NewFamily(row.member);
            break;
        case Create::Account:
            dm.NewAccount(row.account, row.member);
            break;
        case Create::ToAccount:
            dm.NewAccount(row.toAccount, row.member);
            break;
        }
    }
}

// The caller gets the amount as text from amountText, a form saveEdit can parse again when the
// result serves as its snapshot.
std::optional<RecordValues> loadRecord(const RecordKind& kind, qint64 id)
{
    std::optional<Stored> stored = loadStored(kind, id);
    if (!stored)
        return std::nullopt;
    return stored->row;
}

// Works on a copy, so a refusal leaves row as it was typed. After the commit, row receives the
// trimmed names, the final remark, the new ID and the amount in its normal form.
Checked saveNew(const RecordKind& kind, RecordValues& row, DataModule& dm, const QString& event)
{
    RecordValues typed = row;
    trimNames(typed);
    double amount = 0;
    if (Checked refused = checkRecord(kind, typed, false, amount))
        return refused;

    Transaction transaction;
    createNames(kind, typed, dm);
    if (kind.countsUse) {
        dm.myCountUp(
            QString::fromLatin1(kind.categoryTable), QString::fromLatin1(kind.categoryNameColumn), typed.category);
        dm.myCountUp(QStringLiteral("SAccount"), QStringLiteral("AName"), typed.account);
    }
    // typed feeds both the row and the journal lines below, so both carry the route: the remark
    // "rent" from A to B becomes "rent A->B".
    if (kind.remarkGetsRoute)
        typed.remark += QLatin1Char(' ') + typed.account + QStringLiteral("->") + typed.toAccount;
    // The balances can move now, but the journal lines have to wait for insert, because each of
    // them carries the new record's ID.
    for (const Leg& leg : kind.legs)
        move(dm, amount, leg.direction, legAccount(typed, leg));
    QStringList columns = recordColumns(kind);
    columns << QStringLiteral("BName");
    QVariantList values = recordValues(kind, typed, amount);
    values << dm.book();
    typed.id = insert(QString::fromLatin1(kind.table), columns, values);
    typed.amount = amountText(amount);
    for (const Leg& leg : kind.legs)
        write(dm, recordLine(kind, typed, leg), amount, leg.direction, event);
    transaction.commit();
    row = typed;
    return std::nullopt;
}

// The old state is undone from snapshot and not read again, so snapshot must hold the record as
// stored, including its ID and accounts. The ID in row is ignored and replaced by the snapshot's.
Checked saveEdit(const RecordKind& kind, RecordValues& row, const RecordValues& snapshot, DataModule& dm)
{
    RecordValues typed = row;
    trimNames(typed);
    double amount = 0;
    if (Checked refused = checkRecord(kind, typed, true, amount))
        return refused;
    const std::optional<double> old = parseAmount(snapshot.amount);
    if (!old)
        return Refusal { notANumberMessage(kind.amountWord), Field::Amount };
    typed.id = snapshot.id;

    Transaction transaction;
    createNames(kind, typed, dm);
    // The old amount is returned on the old account before the new one is applied, so a changed
    // account needs no special case. On a leg of -1, an edit from 100 to 80 moves the balance by
    // +100 and then -80, a net gain of 20.
    for (const Leg& leg : kind.legs)
        moveAndWrite(dm, recordLine(kind, snapshot, leg), *old, -leg.direction, kRestore);
    for (const Leg& leg : kind.legs)
        move(dm, amount, leg.direction, legAccount(typed, leg));
    QStringList sets;
    for (const QString& column : recordColumns(kind))
        sets << column + QStringLiteral(" = ?");
    QVariantList values = recordValues(kind, typed, amount);
    // The ID goes last because WHERE ID = ? follows the marks of the SET list.
    values << typed.id;
    Database::exec(
        QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(name(kind.table), sets.join(QStringLiteral(", "))), values);
    typed.amount = amountText(amount);
    for (const Leg& leg : kind.legs)
        write(dm, recordLine(kind, typed, leg), amount, leg.direction, kEdited);
    transaction.commit();
    row = typed;
    return std::nullopt;
}

// A kind with a repaid column is judged by that total, which repay raises and deleteRepayment
// lowers. Otherwise any row in steps.repaid blocks the deletion, provided the kind has a refusal
// message. A kind with neither passes.
Checked recordDeletable(const RecordKind& kind, qint64 id)
{
    if (kind.repaidColumn) {
        const double repaid = Database::scalar(
            QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(name(kind.repaidColumn), name(kind.table)), { id })
                                  .toDouble();
        if (toCents(repaid) > 0)
            return Refusal { kind.refuseDeleteMessage, Field::None };
    } else if (!kind.refuseDeleteMessage.isEmpty() && kind.steps.repaid) {
        if (Database::scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                 .arg(name(kind.steps.repaid), name(kind.steps.key)),
                { id })
                .isValid())
            return Refusal { kind.refuseDeleteMessage, Field::None };
    }
    return std::nullopt;
}

// An ID that is not found changes nothing and is not reported as a refusal. The record is loaded
// first because reverseRecord works from its stored values, not from what a window shows.
Checked removeRecord(const RecordKind& kind, qint64 id, DataModule& dm)
{
    Transaction transaction;
    const std::optional<Stored> stored = loadStored(kind, id);
    if (!stored)
        return std::nullopt;
    if (Checked refused = recordDeletable(kind, id))
        return refused;
    reverseRecord(kind, *stored, dm, kDeleted);
    deleteRow(kind.table, id);
    transaction.commit();
    return std::nullopt;
}

int removeListed(
    const RecordKind& kind, const ListQuery& listed, DataModule& dm, const std::function<void(int, int)>& progress)
{
    QString sql = selectRecordSql(kind) + QStringLiteral(" WHERE %1 = ?").arg(checkedName(listed.bookColumn));
    // The brackets keep an OR inside the filter from reaching past the book condition in front of
    // it.
    if (!listed.where.isEmpty())
        sql += QStringLiteral(" AND (") + listed.where + QLatin1Char(')');
    if (!listed.order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + listed.order;

    Transaction transaction;
    // All records are read before the first is deleted, and the inner block ends the query, so the
    // loop below does not change tables under an open read. The whole list is held in memory for
    // that.
    QList<Stored> rows;
    {
        Rows query = Database::exec(sql, listed.values(dm.book()));
        while (query.next())
            rows << readStored(kind, query);
    }
    int done = 0;
    // progress receives a count from 1 up to the number of rows and runs while the transaction is
    // open. There is one commit for the whole list, not one per record.
    for (const Stored& stored : rows) {
        reverseRecord(kind, stored, dm, kDeleted);
        deleteRow(kind.table, stored.row.id);
        if (progress)
            progress(++done, static_cast<int>(rows.size()));
        else
            ++done;
    }
    transaction.commit();
    return done;
}

std::optional<QString> overMonthCap(const QString& month, const QString& category, DataModule& dm)
{
    const QString entry = category.trimmed();
    // LIMIT 2 is enough to tell one match from several. A category with no entry or with two in
    // this book has no usable cap, and a cap of zero or less means no limit.
    const QList<QStringList> caps = Database::rows(
        QStringLiteral("SELECT theMC FROM OutD WHERE BName = ? AND OName = ? LIMIT 2"), { dm.book(), entry });
    if (caps.size() != 1)
        return std::nullopt;
    const double cap = caps.first().first().toDouble();
    if (toCents(cap) <= 0)
        return std::nullopt;
    // Dates are compared as text. For a month "2024-05", "2024-05-31" sorts below "2024-05~"
    // because '~' comes after the digits and '-' in ASCII, so the last day is found without
    // knowing the month's length.
    const double total = Database::scalar(QStringLiteral("SELECT SUM(OMoney) FROM OutTable WHERE BName = ? AND "
                                                         "ODate >= ? AND ODate < ? AND OName = ?"),
        { dm.book(), month, month + QLatin1Char('~'), entry })
                             .toDouble();
    // Reaching the cap exactly is still within it: with a cap of 500, a total of 500.00 gives no
    // message and 500.01 does.
    if (toCents(total) <= toCents(cap))
        return std::nullopt;
    return month + QLatin1Char(' ') + entry + QStringLiteral(" 已超月上限！");
}

bool repayable(double outstanding)
{
    return !isZeroAmount(outstanding);
}

// Kinds without a repaid column, and records that no longer exist, return without a refusal and
// without booking anything.
Checked repay(const RecordKind& kind, qint64 recordId, const StepInput& input, DataModule& dm)
{
    const StepTables& steps = kind.steps;
    if (!kind.repaidColumn)
        return std::nullopt;
    if (input.amount.trimmed().isEmpty())
        return Refusal { steps.stepWord + QStringLiteral(" 不能为空！"), Field::Amount };
    const std::optional<double> amount = parseAmount(input.amount);
    if (!amount)
        return Refusal { notANumberMessage(steps.stepWord), Field::Amount };
    const QVariant outstanding = Database::scalar(
        QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(name(kind.amountColumn), name(kind.table)), { recordId });
    if (!outstanding.isValid())
        return std::nullopt;
    // Comparing in cents lets the exact remainder through even if the stored double is off in its
    // last digits.
    if (toCents(*amount) > toCents(outstanding.toDouble()))
        return Refusal { steps.tooMuch, Field::Amount };
    if (toCents(*amount) <= 0)
        return Refusal { steps.notPositive, Field::Amount };
    const QString account = input.account.trimmed();
    if (account.isEmpty())
        return Refusal { steps.noAccount, Field::Account };
    const QString member = input.member.trimmed();
    if (member.isEmpty())
        return Refusal { s("请选择 家庭成员！"), Field::Member };

    Transaction transaction;
    const qint64 id = insert(QString::fromLatin1(steps.repaid),
        { name(steps.key), QStringLiteral("RDate"), QStringLiteral("RMoney"), QStringLiteral("AName"),
            QStringLiteral("FName"), QStringLiteral("Remark"), QStringLiteral("BName") },
        { recordId, input.date, *amount, account, member, input.remark, dm.book() });
    // The amount moves from the outstanding column to the repaid one, so their sum stays the same:
    // 500 open and 0 repaid become 300 and 200 after paying 200. ROUND keeps both columns at two
    // decimals over many steps.
    Database::exec(QStringLiteral("UPDATE %1 SET %2 = ROUND(%2 - ?, 2), RMoney = ROUND(RMoney + ?, 2) WHERE ID = ?")
                       .arg(name(kind.table), name(kind.amountColumn)),
        { *amount, *amount, recordId });
    // A repayment runs against the record's own leg: if the record raised its account, paying back
    // lowers the account chosen here, which may be a different one.
    moveAndWrite(dm, { input.date, steps.stepKind, input.remark, account, member, steps.repaid, id }, *amount,
        -kind.legs.front().direction, kNew);
    transaction.commit();
    return std::nullopt;
}

// Mirrors repay: the amount returns to the outstanding column, leaves the repaid one, and moves
// the account in the record's own direction. The account is the one saved on the repayment, not
// the record's.
void deleteRepayment(const RecordKind& kind, qint64 repaymentId, DataModule& dm)
{
    const StepTables& steps = kind.steps;
    if (!kind.repaidColumn)
        return;
    Transaction transaction;
    Rows query = Database::exec(
        QStringLiteral("SELECT %1, RMoney, AName, FName FROM %2 WHERE ID = ?").arg(name(steps.key), name(steps.repaid)),
        { repaymentId });
    if (!query.next())
        return;
    const qint64 recordId = query.value(0).toLongLong();
    const double amount = query.value(1).toDouble();
    const QString account = query.value(2).toString();
    const QString member = query.value(3).toString();
    // The fields have been copied out above, so the read can be closed before the updates begin.
    query.finish();
    Database::exec(QStringLiteral("UPDATE %1 SET %2 = ROUND(%2 + ?, 2), RMoney = ROUND(RMoney - ?, 2) WHERE ID = ?")
                       .arg(name(kind.table), name(kind.amountColumn)),
        { amount, amount, recordId });
    moveAndWrite(dm,
        { dm.state().startDate, steps.stepKind, steps.stepKind + QStringLiteral(" 删除"), account, member, steps.repaid,
            repaymentId },
        amount, kind.legs.front().direction, kDeleted);
    deleteRow(steps.repaid, repaymentId);
    transaction.commit();
}

// Adds to or takes from the record's amount after it was booked, with a row in steps.changes that
// changesOf reads when the record is deleted. Kinds without steps, and records that are gone,
// return without a refusal.
Checked changeAmount(const RecordKind& kind, qint64 recordId, bool increase, const StepInput& input, DataModule& dm)
{
    const StepTables& steps = kind.steps;
    if (!kind.hasSteps())
        return std::nullopt;
    const QString account = input.account.trimmed();
    if (account.isEmpty())
        return Refusal { s("账户名称 不能为空！请选择 账户名称！"), Field::Account };
    if (input.amount.trimmed().isEmpty())
        return Refusal { s("金额 不能为空！请录入 金额！"), Field::Amount };
    const std::optional<double> amount = parseAmount(input.amount);
    if (!amount)
        return Refusal { notANumberMessage(s("金额")), Field::Amount };
    const QString member = input.member.trimmed();
    if (member.isEmpty())
        return Refusal { s("家庭成员 不能为空！请选择 家庭成员！"), Field::Member };

    Transaction transaction;
    if (!Database::scalar(QStringLiteral("SELECT 1 FROM %1 WHERE ID = ?").arg(name(kind.table)), { recordId })
             .isValid())
        return std::nullopt;
    const QString remark = !increase && steps.trimDecreaseRemark ? input.remark.trimmed() : input.remark;
    // The row and the record's amount take the signed value, while the journal gets the typed
    // amount and a turned direction. On a leg of 1, a decrease of 50 stores -50, lowers the record
    // by 50 and moves the account down by 50.
    const double signedAmount = increase ? *amount : -*amount;
    const qint64 id = insert(QString::fromLatin1(steps.changes),
        { name(steps.key), QStringLiteral("theDate"), QStringLiteral("theMoney"), QStringLiteral("AName"),
            QStringLiteral("FName"), QStringLiteral("Remark"), QStringLiteral("BName") },
        { recordId, input.date, signedAmount, account, member, remark, dm.book() });
    Database::exec(QStringLiteral("UPDATE %1 SET %2 = ROUND(%2 + ?, 2) WHERE ID = ?")
                       .arg(name(kind.table), name(kind.amountColumn)),
        { signedAmount, recordId });
    const int direction = increase ? kind.legs.front().direction : -kind.legs.front().direction;
    moveAndWrite(dm,
        { input.date, increase ? steps.increaseKind : steps.decreaseKind, remark, account, member, steps.changes, id },
        *amount, direction, kNew);
    transaction.commit();
    return std::nullopt;
}

// Only the outstanding amount is cleared. No balance moves and no journal line is written, which
// is why reverseRecord looks at the lines and not at the amount: a credit of 1000 written off
// still holds 1000 on its account.
void writeOff(qint64 creditId)
{
    Transaction transaction;
    Database::exec(QStringLiteral("UPDATE Debt SET DMoney = 0 WHERE ID = ?"), { creditId });
    transaction.commit();
}

// Takes principal and profit as separate figures. The principal may be zero, for a return that
// pays only profit, and the profit may be negative for a loss; the profit text must still be a
// number.
Checked bookReturn(qint64 investmentId, const ReturnInput& input, DataModule& dm)
{
    const QString principalWord = s("收回本金");
    if (input.principal.trimmed().isEmpty())
        return Refusal { s("收回本金 不能为空！"), Field::Amount };
    const std::optional<double> principal = parseAmount(input.principal);
    if (!principal)
        return Refusal { notANumberMessage(principalWord), Field::Amount };
    if (toCents(*principal) < 0)
        return Refusal { s("收回本金 不能小于零！"), Field::Amount };
    const QString account = input.account.trimmed();
    if (account.isEmpty())
        return Refusal { s("请选择 账户名称！"), Field::Account };
    const QString member = input.member.trimmed();
    if (member.isEmpty())
        return Refusal { s("请选择 家庭成员！"), Field::Member };
    const std::optional<double> profit = parseAmount(input.profit);
    if (!profit)
        return Refusal { notANumberMessage(s("收益金额")), Field::Extra };

    Transaction transaction;
    const QVariant category
        = Database::scalar(QStringLiteral("SELECT TName FROM TTable WHERE ID = ?"), { investmentId });
    if (!category.isValid())
        return std::nullopt;
    const qint64 id = insert(QStringLiteral("TTableR"),
        { QStringLiteral("TID"), QStringLiteral("RDate"), QStringLiteral("RMoney"), QStringLiteral("SMoney"),
            QStringLiteral("AName"), QStringLiteral("FName"), QStringLiteral("Remark"), QStringLiteral("BName") },
        { investmentId, input.date, *principal, *profit, account, member, input.remark, dm.book() });
    // RMoney means different things in the two tables: TTableR keeps the principal there and the
    // profit in SMoney, while TTable adds up the profit. A return of 1000 with profit 50 lowers
    // TMoney by 1000 and raises TTable's RMoney by 50.
    Database::exec(QStringLiteral("UPDATE TTable SET TMoney = ROUND(TMoney - ?, 2), RMoney = ROUND(RMoney + ?, 2) "
                                  "WHERE ID = ?"),
        { *principal, *profit, investmentId });
    if (!isZeroAmount(*principal))
        moveAndWrite(
            dm, { input.date, principalWord, input.remark, account, member, "TTableR", id }, *principal, 1, kNew);
    // A loss keeps direction 1 with a negative amount: principal 1000 and profit -20 move the
    // account by +1000 and -20, 980 in all. Zero parts get no line.
    if (!isZeroAmount(*profit))
        moveAndWrite(dm, { input.date, s("收益"), input.remark, account, member, "TTableR", id }, *profit, 1, kNew);
    // The profit or loss also shows as an ordinary record; its balance moved
    // above, so the record is written directly.
    const qint64 cents = toCents(*profit);
    // The values follow recordColumns() for the kind, with the book last. A loss is stored as a
    // positive expense, so -20 becomes 20 in OutTable. Moving a balance here would count the
    // profit twice.
    if (cents > 0)
        insert(QStringLiteral("InTable"), recordColumns(incomeKind()) << QStringLiteral("BName"),
            { input.date, category, *profit, account, member, s("投资收益"), dm.book() });
    else if (cents < 0)
        insert(QStringLiteral("OutTable"), recordColumns(expenseKind()) << QStringLiteral("BName"),
            { input.date, category, -*profit, account, member, s("投资亏损"), dm.book() });
    transaction.commit();
    return std::nullopt;
}

// The record that bookReturn wrote for the profit or loss stays; an opposite record dated today
// offsets it. Undoing a return with profit 50 adds an expense of 50, and undoing a loss of 20 adds
// an income of 20.
void undoReturn(qint64 returnId, DataModule& dm)
{
    Transaction transaction;
    Rows query = Database::exec(QStringLiteral("SELECT TID, RMoney, SMoney, AName, FName, Remark FROM TTableR "
                                                    "WHERE ID = ?"),
        { returnId });
    if (!query.next())
        return;
    const qint64 investmentId = query.value(0).toLongLong();
    const double principal = query.value(1).toDouble();
    const double profit = query.value(2).toDouble();
    const QString account = query.value(3).toString();
    const QString member = query.value(4).toString();
    const QString remark = query.value(5).toString();
    query.finish();
    const QString date = today(dm);
    const QString category
        = Database::scalar(QStringLiteral("SELECT TName FROM TTable WHERE ID = ?"), { investmentId }).toString();

    // The reverse of bookReturn's update: the principal goes back into TMoney and the profit comes
    // off the investment's total.
    Database::exec(QStringLiteral("UPDATE TTable SET TMoney = ROUND(TMoney + ?, 2), RMoney = ROUND(RMoney - ?, 2) "
                                  "WHERE ID = ?"),
        { principal, profit, investmentId });
    const qint64 cents = toCents(profit);
    if (cents < 0)
        insert(QStringLiteral("InTable"), recordColumns(incomeKind()) << QStringLiteral("BName"),
            { date, category, -profit, account, member, s("删除投资记录"), dm.book() });
    else if (cents > 0)
        insert(QStringLiteral("OutTable"), recordColumns(expenseKind()) << QStringLiteral("BName"),
            { date, category, profit, account, member, s("删除投资记录"), dm.book() });
    // The lines mirror the return's own, so the journal still explains the
    // balance after the undo.
    if (!isZeroAmount(principal))
        moveAndWrite(
            dm, { date, s("收回本金"), remark, account, member, "TTableR", returnId }, principal, -1, kDeleted);
    // Direction -1 with the signed profit reverses either case: 50 moves the account down by 50,
    // and -20 passed to AccountDown cancels the -20 that bookReturn passed to AccountUp.
    if (cents != 0)
        moveAndWrite(dm, { date, s("收益"), remark, account, member, "TTableR", returnId }, profit, -1, kDeleted);
    deleteRow("TTableR", returnId);
    transaction.commit();
}

} // namespace zqb
