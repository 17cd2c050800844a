// Save new, save edit and delete of an income and of a transfer through the
// bookkeeping operations, each beside the bare statements of the same action
// (the same texts, prepared once on a raw connection) in one transaction.
// The names are picked from the lists, so neither side creates one; the
// "statements" counter says how many each side runs per action.
//
// Registered on its own, on the copy work.zqk that the benchmark main
// prepares before any benchmark runs:
//   ledger/<kind>/<action>/rolled_back/{ours,raw}   no fsync: our own overhead
//   ledger/<kind>/<action>/committed/{ours,raw}     FULL sync, as the program
// Both connections use the program's settings (rollback journal, FULL sync,
// secure delete). A committed new is followed by its committed delete, and
// the committed edit goes there and back, so the file stays as it was.
#include "BenchSupport.h"
#include "LargeBook.h"
#include "RawSqlite.h"

#include "ledger/Ledger.h"
#include "store/Database.h"
#include "store/IMCode.h"
#include "store/DataModule.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace zqb;
using namespace zqb::bench;

// Both the shared connection and the raw one open this path, so the two sides work on the same
// data.
std::string workFile()
{
    return (benchFolder() / "work.zqk").string();
}

// The raw side binds UTF-8 std::string, while the program's own types use QString.
std::string utf8(const QString& text)
{
    return text.toStdString();
}

// The statements our operations run, prepared once.
struct RawStatements {
    // The journal line has 13 parameters and reads the balance in a subquery. An empty or missing
    // balance counts as 0: NULLIF turns '' into NULL and COALESCE turns NULL into 0. Account and
    // book are therefore bound twice, once for the line and once for the lookup.
    explicit RawStatements(const RawDb& db)
        : begin(db, "BEGIN")
        , commit(db, "COMMIT")
        , rollback(db, "ROLLBACK")
        , countCategory(db, "UPDATE InD SET theCount = theCount + 1 WHERE BName = ? AND IName = ?")
        , countAccount(db, "UPDATE SAccount SET theCount = theCount + 1 WHERE BName = ? AND AName = ?")
        , up(db, "UPDATE SAccount SET AMoney = ROUND(AMoney + ?, 2) WHERE BName = ? AND AName = ?")
        , down(db, "UPDATE SAccount SET AMoney = ROUND(AMoney - ?, 2) WHERE BName = ? AND AName = ?")
        , line(db,
              "INSERT INTO UList (theDate, theType, Remark, theIn, theOut, AName, AMoney, FName, BName, theT, "
              "theID, theE) VALUES (?, ?, ?, ?, ?, ?, "
              "ROUND(COALESCE(NULLIF((SELECT AMoney FROM SAccount WHERE BName = ? AND AName = ? "
              "ORDER BY ID LIMIT 1), ''), 0), 2), ?, ?, ?, ?, ?)")
        , inInsert(db,
              "INSERT INTO InTable (IDate, IName, IMoney, AName, FName, Remark, BName) "
              "VALUES (?, ?, ?, ?, ?, ?, ?)")
        , inUpdate(db,
              "UPDATE InTable SET IDate = ?, IName = ?, IMoney = ?, AName = ?, FName = ?, Remark = ? "
              "WHERE ID = ?")
        , inSelect(db, "SELECT ID, IDate, IName, IMoney, AName, FName, Remark FROM InTable WHERE ID = ?")
        , inDelete(db, "DELETE FROM InTable WHERE ID = ?")
        , trInsert(db,
              "INSERT INTO ChangeT (CDate, CMoney, OldN, NewN, FName, Remark, BName) "
              "VALUES (?, ?, ?, ?, ?, ?, ?)")
        , trUpdate(db,
              "UPDATE ChangeT SET CDate = ?, CMoney = ?, OldN = ?, NewN = ?, FName = ?, Remark = ? "
              "WHERE ID = ?")
        , trSelect(db, "SELECT ID, CDate, CMoney, OldN, NewN, FName, Remark FROM ChangeT WHERE ID = ?")
        , trDelete(db, "DELETE FROM ChangeT WHERE ID = ?")
    {
    }
    // Members are initialised in the order declared here, which the constructor's list follows.
    Stmt begin, commit, rollback, countCategory, countAccount, up, down, line;
    Stmt inInsert, inUpdate, inSelect, inDelete, trInsert, trUpdate, trSelect, trDelete;
};

// One record as both sides enter it.
struct Typed {
    // An income leaves toAccount empty and a transfer leaves category empty. The amount is kept as
    // text for our operations, which take what a user types, and again as the number in value for
    // the raw bindings. The two must agree.
    std::string date, category, amount, account, toAccount, member, remark;
    double value = 0;
};

// Members are destroyed in reverse order, so the prepared statements in s go before the raw
// connection they belong to. Keep raw declared ahead of s.
struct Setup {
    BookState state;
    FixedClock clock;
    std::unique_ptr<DataModule> dm;
    RawDb raw;
    std::unique_ptr<RawStatements> s;
    std::string book;
    Typed income, incomeEdited, transfer, transferEdited;
    qint64 incomeId = 0, transferId = 0; // existing records the edits and deletes work on
};

// Builds the state on the first call and returns the same object afterwards. It is filled in a
// local and moved into the static at the very end, so a failure on the way leaves nothing half
// built and the next benchmark starts over.
Setup& setup()
{
    static std::unique_ptr<Setup> s;
    const QString file = QString::fromStdString(workFile());
    if (!s) {
        requireGeneratedFile("work.zqk");
        // The shared connection must be on the work file before the queries below can read it.
        useShared(file.toStdString());
        auto fresh = std::make_unique<Setup>();
        fresh->book = kLargeBookName;
        fresh->state.bookName = QString::fromUtf8(kLargeBookName);
        fresh->state.startDate = QStringLiteral("2026-12-20");
        fresh->dm = std::make_unique<DataModule>(fresh->state, fresh->clock);
        // The names are picked from the lists, as a window offers them.
        fresh->dm->refillAll();
        const QVariantList book { fresh->state.bookName };
        // Two accounts are needed, because a transfer needs both ends and the edited income moves
        // to the other account.
        const QList<QStringList> accounts
            = Database::rows(QStringLiteral("SELECT AName FROM SAccount WHERE BName = ? ORDER BY ID LIMIT 2"), book);
        const QString category
            = Database::scalar(QStringLiteral("SELECT IName FROM InD WHERE BName = ? ORDER BY ID"), book).toString();
        // The newest record of the book. MAX over no rows is NULL, which converts to 0 and is
        // caught by the check below.
        fresh->incomeId
            = Database::scalar(QStringLiteral("SELECT MAX(ID) FROM InTable WHERE BName = ?"), book).toLongLong();
        fresh->transferId
            = Database::scalar(QStringLiteral("SELECT MAX(ID) FROM ChangeT WHERE BName = ?"), book).toLongLong();
        if (accounts.size() < 2 || category.isEmpty() || !fresh->incomeId || !fresh->transferId)
            throw std::runtime_error("the large book lacks accounts, categories or records");
        const std::string a = utf8(accounts[0][0]), b = utf8(accounts[1][0]), member = kMembers[1];
        // The fields follow the order in Typed, with the number last. The edited income changes
        // date, amount and account, so the edit has to touch two balances.
        fresh->income = { "2026-12-20", utf8(category), "88.8", a, "", member, "工资", 88.8 };
        fresh->incomeEdited = { "2026-12-19", utf8(category), "77.7", b, "", member, "工资 改", 77.7 };
        fresh->transfer = { "2026-12-20", "", "200", a, b, member, "房租", 200 };
        // The edited transfer swaps the two accounts as well as changing the amount, so both
        // balances move in the undo and again in the new booking.
        fresh->transferEdited = { "2026-12-19", "", "150", b, a, member, "房租 改", 150 };
        const auto listed = [&](PickKind pick, const QString& name) {
            return fresh->dm->lookup(pick)->stringList().contains(name);
        };
        // A name missing from the pick lists could make our side do extra work that the raw side
        // has no statements for, so the setup stops here instead of measuring unequal work.
        if (!listed(PickKind::InType, category) || !listed(PickKind::Account, accounts[0][0])
            || !listed(PickKind::Account, accounts[1][0]) || !listed(PickKind::Family, QString::fromUtf8(member.c_str())))
            throw std::runtime_error("the names the saves enter are not in the pick lists");
        // A second connection to the same file. The raw side leaves no transaction open after an
        // iteration, as its locks would block the shared connection.
        fresh->raw = RawDb(workFile());
        // These settings belong to the connection, so they are set before the statements are
        // prepared and timed.
        fresh->raw.exec("PRAGMA foreign_keys = OFF; PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; "
                        "PRAGMA secure_delete = ON");
        fresh->s = std::make_unique<RawStatements>(fresh->raw);
        s = std::move(fresh);
    }
    // Repeated on each call, so the shared connection is on the work file even when another
    // benchmark has used a different one in between.
    useShared(file.toStdString());
    return *s;
}

// The record id is not set here: a new record gets its id from saveNew.
RecordValues values(const Typed& t)
{
    const auto q = [](const std::string& text) { return QString::fromStdString(text); };
    RecordValues v;
    v.date = q(t.date);
    v.category = q(t.category);
    v.amount = q(t.amount);
    v.account = q(t.account);
    v.toAccount = q(t.toAccount);
    v.member = q(t.member);
    v.remark = q(t.remark);
    return v;
}

// ---- raw side ---------------------------------------------------------------

void rawLine(Setup& x, const std::string& date, const std::string& kind, const std::string& remark, double in,
    double out, const std::string& account, const std::string& member, const char* table, sqlite3_int64 id,
    const char* event)
{
    // The balance after the move, read by the statement that writes the line.
    RawStatements& s = *x.s;
    // The parameters go in the statement's textual order: 1 to 6 are the line's first columns, 7
    // and 8 the book and account of the balance lookup, 9 to 13 the remaining columns.
    s.line.bindText(1, date).bindText(2, kind).bindText(3, remark).bindDouble(4, in).bindDouble(5, out);
    s.line.bindText(6, account).bindText(7, x.book).bindText(8, account).bindText(9, member).bindText(10, x.book);
    s.line.bindText(11, table).bindInt(12, id).bindText(13, event).run();
}

// The amount is passed without a sign and direction picks the statement: above 0 adds, otherwise
// subtracts. Both round to two places, so binary fractions do not pile up in the balance.
void rawMove(Setup& x, double amount, int direction, const std::string& account)
{
    (direction > 0 ? x.s->up : x.s->down).bindDouble(1, amount).bindText(2, x.book).bindText(3, account).run();
}

// Counts the use of both names, raises the balance, stores the record and writes the journal line.
// The caller supplies the transaction, as for the other raw actions, and gets the new id to delete
// the record later.
sqlite3_int64 rawIncomeNew(Setup& x, const Typed& t)
{
    RawStatements& s = *x.s;
    s.countCategory.bindText(1, x.book).bindText(2, t.category).run();
    s.countAccount.bindText(1, x.book).bindText(2, t.account).run();
    rawMove(x, t.value, 1, t.account);
    s.inInsert.bindText(1, t.date)
        .bindText(2, t.category)
        .bindDouble(3, t.value)
        .bindText(4, t.account)
        .bindText(5, t.member)
        .bindText(6, t.remark)
        .bindText(7, x.book)
        .run();
    // Must be taken before rawLine, whose own insert would replace the last row id.
    const sqlite3_int64 id = sqlite3_last_insert_rowid(x.raw.handle());
    rawLine(x, t.date, t.category, t.remark, t.value, 0, t.account, t.member, "InTable", id, "新增");
    return id;
}

// Takes the old booking back and makes the new one, each with its own journal line. With 100 on
// one account and an edit from 88.8 to 77.7, the first line shows 11.2 and the second 88.9.
void rawIncomeEdit(Setup& x, sqlite3_int64 id, const Typed& old, const Typed& t)
{
    RawStatements& s = *x.s;
    // The old amount leaves the old account, which may differ from the new one, so a plain
    // difference between the amounts would not do.
    rawMove(x, old.value, -1, old.account);
    rawLine(x, old.date, old.category, old.remark, 0, old.value, old.account, old.member, "InTable", id, "恢复");
    rawMove(x, t.value, 1, t.account);
    s.inUpdate.bindText(1, t.date)
        .bindText(2, t.category)
        .bindDouble(3, t.value)
        .bindText(4, t.account)
        .bindText(5, t.member)
        .bindText(6, t.remark)
        .bindInt(7, id)
        .run();
    rawLine(x, t.date, t.category, t.remark, t.value, 0, t.account, t.member, "InTable", id, "修改");
}

// The stored record supplies the amount and account to take back, so the caller needs only the id.
// An unknown id changes nothing.
void rawIncomeDelete(Setup& x, sqlite3_int64 id)
{
    RawStatements& s = *x.s;
    s.inSelect.bindInt(1, id);
    if (!s.inSelect.step()) {
        // The early return has to reset as well, or the statement could not be bound again.
        s.inSelect.reset();
        return;
    }
    // The texts are copied into strings because SQLite's column data is no longer valid after the
    // reset.
    const std::string date(s.inSelect.columnText(1)), category(s.inSelect.columnText(2));
    const double amount = s.inSelect.columnDouble(3);
    const std::string account(s.inSelect.columnText(4)), member(s.inSelect.columnText(5)),
        remark(s.inSelect.columnText(6));
    s.inSelect.reset();
    rawMove(x, amount, -1, account);
    rawLine(x, date, category, remark, 0, amount, account, member, "InTable", id, "删除");
    // The record goes last, once its values have been used for the balance and the journal.
    s.inDelete.bindInt(1, id).run();
}

// Moves the amount from account to toAccount and writes two journal lines that share the record's
// id, one for the money going out and one for the money coming in.
sqlite3_int64 rawTransferNew(Setup& x, const Typed& t)
{
    RawStatements& s = *x.s;
    // The route is appended to the remark, so "房租" from A to B is stored as "房租 A->B" in the
    // record and in both lines.
    const std::string remark = t.remark + " " + t.account + "->" + t.toAccount;
    // Both balances move before either line is written. Each line looks up its own account, so it
    // still shows the balance after its own move.
    rawMove(x, t.value, -1, t.account);
    rawMove(x, t.value, 1, t.toAccount);
    s.trInsert.bindText(1, t.date)
        .bindDouble(2, t.value)
        .bindText(3, t.account)
        .bindText(4, t.toAccount)
        .bindText(5, t.member)
        .bindText(6, remark)
        .bindText(7, x.book)
        .run();
    const sqlite3_int64 id = sqlite3_last_insert_rowid(x.raw.handle());
    rawLine(x, t.date, "转账", remark, 0, t.value, t.account, t.member, "ChangeT", id, "新增");
    rawLine(x, t.date, "转账", remark, t.value, 0, t.toAccount, t.member, "ChangeT", id, "新增");
    return id;
}

// Writes four journal lines: two that undo the old transfer and two for the new one. Changing 200
// from A to B into 150 from B to A adds 350 to A and takes 350 from B.
void rawTransferEdit(Setup& x, sqlite3_int64 id, const Typed& old, const Typed& t)
{
    RawStatements& s = *x.s;
    // Undoing reverses the directions: the old source gets its money back, then the old target
    // gives it up. Each undo line is written right after its move, so it shows the balance before
    // the new amounts are applied.
    rawMove(x, old.value, 1, old.account);
    rawLine(x, old.date, "转账", old.remark, old.value, 0, old.account, old.member, "ChangeT", id, "恢复");
    rawMove(x, old.value, -1, old.toAccount);
    rawLine(x, old.date, "转账", old.remark, 0, old.value, old.toAccount, old.member, "ChangeT", id, "恢复");
    rawMove(x, t.value, -1, t.account);
    rawMove(x, t.value, 1, t.toAccount);
    // The remark is stored as given, without the route that a new transfer appends.
    s.trUpdate.bindText(1, t.date)
        .bindDouble(2, t.value)
        .bindText(3, t.account)
        .bindText(4, t.toAccount)
        .bindText(5, t.member)
        .bindText(6, t.remark)
        .bindInt(7, id)
        .run();
    rawLine(x, t.date, "转账", t.remark, 0, t.value, t.account, t.member, "ChangeT", id, "修改");
    rawLine(x, t.date, "转账", t.remark, t.value, 0, t.toAccount, t.member, "ChangeT", id, "修改");
}

// Follows the income delete, but returns the amount to the source and takes it from the target,
// with a journal line for both accounts.
void rawTransferDelete(Setup& x, sqlite3_int64 id)
{
    RawStatements& s = *x.s;
    s.trSelect.bindInt(1, id);
    if (!s.trSelect.step()) {
        s.trSelect.reset();
        return;
    }
    const std::string date(s.trSelect.columnText(1));
    const double amount = s.trSelect.columnDouble(2);
    const std::string from(s.trSelect.columnText(3)), to(s.trSelect.columnText(4)), member(s.trSelect.columnText(5)),
        remark(s.trSelect.columnText(6));
    s.trSelect.reset();
    // Both balances are put back before the lines are written, so the lines record the balances
    // after the delete.
    rawMove(x, amount, 1, from);
    rawMove(x, amount, -1, to);
    rawLine(x, date, "转账", remark, amount, 0, from, member, "ChangeT", id, "删除");
    rawLine(x, date, "转账", remark, 0, amount, to, member, "ChangeT", id, "删除");
    s.trDelete.bindInt(1, id).run();
}

// ---- the pairs --------------------------------------------------------------

struct KindBench {
    // Describes one kind of record for the generic benchmark bodies. The records are named by
    // pointers to members of Setup, since this table is used at registration, before any Setup
    // exists. They are applied to the object that setup() returns once a benchmark runs.
    const char* name;
    const RecordKind& (*kind)();
    Typed Setup::*typed;
    Typed Setup::*edited;
    qint64 Setup::*existing;
    sqlite3_int64 (*rawNew)(Setup&, const Typed&);
    void (*rawEdit)(Setup&, sqlite3_int64, const Typed&, const Typed&);
    void (*rawDelete)(Setup&, sqlite3_int64);
};

// The registered lambdas keep references to these entries, so the table must have static lifetime.
const KindBench kKinds[] = {
    { "InTable", incomeKind, &Setup::income, &Setup::incomeEdited, &Setup::incomeId, rawIncomeNew, rawIncomeEdit,
        rawIncomeDelete },
    { "ChangeT", transferKind, &Setup::transfer, &Setup::transferEdited, &Setup::transferId, rawTransferNew,
        rawTransferEdit, rawTransferDelete },
};

// A filled Checked is a refusal and an empty one means success. The throw ends the benchmark, so a
// refused save is not timed as a quick one.
void check(const Checked& result)
{
    if (result)
        throw std::runtime_error("refused: " + result->message.toStdString());
}

// The stored record as the raw side's "old" values.
Typed stored(const RecordKind& kind, qint64 id)
{
    // Goes through loadRecord, so both sides start from the same stored values. The amount arrives
    // as text and is converted for the raw bindings.
    const std::optional<RecordValues> v = loadRecord(kind, id);
    if (!v)
        throw std::runtime_error("no record");
    return { utf8(v->date), utf8(v->category), utf8(v->amount), utf8(v->account), utf8(v->toAccount), utf8(v->member),
        utf8(v->remark), v->amount.toDouble() };
}

// The action number is the index into the names in registerAll: 0 is new, 1 is edit, 2 is delete.
void oursRolledBack(benchmark::State& st, const KindBench& k, int action)
{
    Setup& x = setup();
    const RecordKind& kind = k.kind();
    const RecordValues typed = values(x.*k.typed), edited = values(x.*k.edited);
    // Loaded before the statement count is taken, so this read is not charged to the action. Only
    // the edit uses it, as the record's old state.
    const std::optional<RecordValues> snapshot = loadRecord(kind, x.*k.existing);
    const quint64 before = Database::statementCount();
    for (auto _ : st) {
        Transaction outer; // never committed: every iteration leaves the file as it was
        // A fresh copy for each iteration, because a save can write into the row, as saveNew does
        // with the id.
        RecordValues row = action == 1 ? edited : typed;
        if (action == 0)
            check(saveNew(kind, row, *x.dm));
        else if (action == 1)
            check(saveEdit(kind, row, *snapshot, *x.dm));
        else
            check(removeRecord(kind, x.*k.existing, *x.dm));
    }
    // The BEGIN of the action included; its rollback is the engine's own.
    st.counters["statements"]
        = benchmark::Counter(double(Database::statementCount() - before), benchmark::Counter::kAvgIterations);
}

// The raw counterpart, with an explicit BEGIN and ROLLBACK around each action. A trace hook counts
// the statements, since this connection does not go through Database.
void rawRolledBack(benchmark::State& st, const KindBench& k, int action)
{
    Setup& x = setup();
    const Typed old = stored(k.kind(), x.*k.existing);
    std::uint64_t count = 0;
    // SQLite calls the hook as a statement starts to run and passes back the address of count.
    sqlite3_trace_v2(
        x.raw.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void* counter, void*, void*) {
            ++*static_cast<std::uint64_t*>(counter);
            return 0;
        },
        &count);
    for (auto _ : st) {
        x.s->begin.run();
        if (action == 0)
            benchmark::DoNotOptimize(k.rawNew(x, x.*k.typed));
        else if (action == 1)
            k.rawEdit(x, x.*k.existing, old, x.*k.edited);
        else
            k.rawDelete(x, x.*k.existing);
        x.s->rollback.run();
        // Leaves out the ROLLBACK. A new income runs BEGIN, two use counts, one balance update,
        // the record, the journal line and ROLLBACK: seven statements, reported as six.
        --count; // as on our side
    }
    // The hook holds the address of a local variable, so it has to be removed before this function
    // returns.
    sqlite3_trace_v2(x.raw.handle(), 0, nullptr, nullptr);
    st.counters["statements"] = benchmark::Counter(double(count), benchmark::Counter::kAvgIterations);
}

// Committed: a new record and its delete, or an edit there and back, each
// action its own transaction.
void oursCommitted(benchmark::State& st, const KindBench& k, int action)
{
    // Action 0 is the new record with its delete and any other value the edit with its way back,
    // so one iteration covers two committed actions.
    Setup& x = setup();
    const RecordKind& kind = k.kind();
    const RecordValues typed = values(x.*k.typed);
    RecordValues there = values(x.*k.edited), back = *loadRecord(kind, x.*k.existing);
    for (auto _ : st) {
        if (action == 0) {
            RecordValues row = typed;
            check(saveNew(kind, row, *x.dm));
            // Uses the id that saveNew put into the row, so the delete hits the record just made.
            check(removeRecord(kind, row.id, *x.dm));
        } else {
            // Copies are saved in each iteration, so whatever a save writes into them does not
            // carry over to the next.
            RecordValues to = there, from = back;
            check(saveEdit(kind, to, back, *x.dm));
            // The edited record now serves as the old state and the original values as the new
            // ones.
            check(saveEdit(kind, from, to, *x.dm));
        }
    }
}

// Commits after each of the two actions, so the raw side also waits for the disk twice per
// iteration.
void rawCommitted(benchmark::State& st, const KindBench& k, int action)
{
    Setup& x = setup();
    const Typed back = stored(k.kind(), x.*k.existing);
    Typed there = x.*k.edited;
    for (auto _ : st) {
        if (action == 0) {
            x.s->begin.run();
            const sqlite3_int64 id = k.rawNew(x, x.*k.typed);
            x.s->commit.run();
            x.s->begin.run();
            k.rawDelete(x, id);
            x.s->commit.run();
        } else {
            x.s->begin.run();
            k.rawEdit(x, x.*k.existing, back, there);
            x.s->commit.run();
            x.s->begin.run();
            // The same edit with old and new exchanged: the amounts just booked are taken back and
            // the original ones applied.
            k.rawEdit(x, x.*k.existing, there, back);
            x.s->commit.run();
        }
    }
}

using Body = void (*)(benchmark::State&, const KindBench&, int);

// An exception, from the setup as well as from a refused save, marks this one benchmark as failed
// with its message, and the remaining ones still run.
void guarded(benchmark::State& st, Body body, const KindBench& k, int action)
{
    try {
        body(st, k, action);
    } catch (const std::exception& e) {
        st.SkipWithError(e.what());
    }
}

// Names are put together from kind, action, mode and side, as in
// "ledger/InTable/new/rolled_back/ours".
int registerAll()
{
    const char* rolledBack[] = { "new", "edit", "delete" };
    const char* committed[] = { "new+delete", "edit+back" };
    for (const KindBench& k : kKinds) {
        const std::string stem = std::string("ledger/") + k.name + "/";
        // The loop index is also the action number handed to the body, so the order of the names
        // must match the branches there. The lambda copies the index and the function pointer, as
        // both are gone by the time it runs.
        for (int a = 0; a < 3; ++a)
            for (const auto& [side, body] : { std::pair<const char*, Body> { "ours", oursRolledBack },
                     std::pair<const char*, Body> { "raw", rawRolledBack } })
                benchmark::RegisterBenchmark((stem + rolledBack[a] + "/rolled_back/" + side).c_str(),
                    [body = body, &k, a](benchmark::State& st) { guarded(st, body, k, a); })
                    ->UseRealTime()
                    ->Unit(benchmark::kMicrosecond);
        // Two entries only, because a committed delete is measured together with its new record.
        // The unit is milliseconds here, since the wait for the disk is part of the figure.
        for (int a = 0; a < 2; ++a)
            for (const auto& [side, body] : { std::pair<const char*, Body> { "ours", oursCommitted },
                     std::pair<const char*, Body> { "raw", rawCommitted } })
                benchmark::RegisterBenchmark((stem + committed[a] + "/committed/" + side).c_str(),
                    [body = body, &k, a](benchmark::State& st) { guarded(st, body, k, a); })
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond);
    }
    return 0;
}

// The initialiser runs at program start, after kKinds above it, and that order is needed because
// registration walks the table.
[[maybe_unused]] const int registered = registerAll();

} // namespace
