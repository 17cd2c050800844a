// A long seeded run of every action on a small book. Afterwards every
// journal line's balance is the opening balance plus the lines before it, so
// the journal explains each account to the cent; and every debt, credit and
// investment still outstanding is its amount plus its increases minus its
// decreases and what was paid back.
#include "LedgerBook.h"

#include "store/Amount.h"

#include <map>
#include <random>

using namespace zqb;
using namespace zqb::test;

namespace {

// What the model expects of one debt, credit or investment. The stored amount has to equal
// original + changes - repaid: 1000.00 borrowed, raised by 500.00 and repaid by 300.00 gives
// 100000 + 50000 - 30000 = 120000 cents.
struct Outstanding {
    qint64 original = 0; // cents, as last typed (or as left by a write-off)
    // A signed sum: an increase adds its cents, a decrease subtracts them.
    qint64 changes = 0;
    // For an investment this holds the principal paid back and leaves the profit out, since only
    // principal lowers the amount.
    qint64 repaid = 0;
};

// Runs random actions on a real book and repeats each accepted one that touches a stepped record
// in the model. The two are compared only at the end, so an action that moves an amount has to
// update the model in the same method.
class RandomBook {
public:
    explicit RandomBook(unsigned seed) : m_random(seed)
    {
        // Each action still commits; only the wait for the disk goes.
        Database::exec(u("PRAGMA synchronous = OFF"));
    }

    void step()
    {
        switch (pick(16)) {
        case 0: saveOne(incomeKind()); break;
        case 1: saveOne(expenseKind()); break;
        case 2: saveOne(transferKind()); break;
        case 3: saveOne(debtKind()); break;
        case 4: saveOne(creditKind()); break;
        case 5: saveOne(investmentKind()); break;
        case 6:
        case 7: editOne(*recordKinds()[pick(6)]); break;
        case 8: removeOne(*recordKinds()[pick(6)]); break;
        case 9: repayOne(pick(2) ? debtKind() : creditKind()); break;
        case 10: unrepayOne(pick(2) ? debtKind() : creditKind()); break;
        // Only kinds with steps can change an amount, so this relies on recordKinds() listing them
        // at positions 3 to 5.
        case 11: changeOne(*recordKinds()[3 + pick(3)]); break;
        case 12: writeOffOne(); break;
        case 13: returnOne(); break;
        case 14: undoOne(); break;
        case 15:
            // With the outer draw this comes to one step in 320, as a month delete can clear many
            // rows at once. It is limited to the first three kinds because removeMonth does not
            // update the model.
            if (pick(20) == 0)
                removeMonth(*recordKinds()[pick(3)]);
            break;
        }
    }

    LedgerBook book;
    // IDs repeat from table to table, so the kind is part of the key. It is compared by address,
    // which means recordKinds() and functions such as creditKind() must hand out the same objects.
    std::map<std::pair<const RecordKind*, qint64>, Outstanding> model;
    std::map<QString, qint64> opening {{u("现金"), 50000}, {u("银行卡"), 10000}};
    int done = 0, refused = 0;

private:
    // Gives 0 to n - 1. n must be at least 1, since an empty range is not valid for the
    // distribution.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
    QString amount()
    {
        // Now and then a third decimal, which is kept to the cent.
        const int cents = std::uniform_int_distribution<int>(1, 99999)(m_random);
        // The same draw gives 123.45 or, one time in ten, 12.345. A small draw such as 4 becomes
        // 0.004, which is zero in cents and gets a repayment refused.
        return pick(10) == 0 ? QString::number(cents / 1000.0, 'f', 3) : QString::number(cents / 100.0, 'f', 2);
    }
    // Days stop at 28, so each date exists in both November and December.
    QString date() { return u("2026-%1-%2").arg(11 + pick(2)).arg(1 + pick(28), 2, 10, QLatin1Char('0')); }
    QString account()
    {
        static const char* names[] = {"现金", "银行卡", "支付宝"};
        const QString name = u(names[pick(3)]);
        // emplace leaves an existing entry alone: 现金 keeps its 50000, while 支付宝 enters with zero.
        opening.emplace(name, 0);
        return name;
    }
    std::optional<qint64> anyId(const char* table)
    {
        // The fixed order makes the pick depend on the draw and the data alone. Rows of other
        // books are left out.
        const QStringList ids = book.db.rows(u("SELECT ID FROM %1 WHERE BName = '甲' ORDER BY ID").arg(u(table)));
        if (ids.isEmpty())
            return std::nullopt;
        return ids.at(pick(static_cast<int>(ids.size()))).toLongLong();
    }
    RecordValues typed(const RecordKind& kind)
    {
        RecordValues v;
        v.date = date();
        v.category = kind.categoryColumn ? u(pick(2) ? "甲类" : "乙类") : QString();
        v.amount = amount();
        v.account = account();
        // Both accounts come from the same three names, so about one transfer in three names the
        // same account twice and is refused.
        v.toAccount = kind.isTransfer() ? account() : QString();
        v.member = u("张伟");
        v.remark = u("备注%1").arg(pick(100));
        return v;
    }
    // A Checked that holds a value is a refusal; an empty one means the action went through.
    void count(const Checked& result) { result ? ++refused : ++done; }
    // The text must be a valid number, because the parse result is used unchecked.
    static qint64 cents(const QString& text) { return toCents(*parseAmount(text)); }

    void saveOne(const RecordKind& kind)
    {
        RecordValues v = typed(kind);
        const Checked result = saveNew(kind, v, book.dm());
        count(result);
        // saveNew has filled in v.id by now, which is why the values are kept in a variable.
        if (!result && kind.hasSteps())
            model[{&kind, v.id}] = {cents(v.amount), 0, 0};
    }
    void editOne(const RecordKind& kind)
    {
        const std::optional<qint64> id = anyId(kind.table);
        if (!id)
            return;
        RecordValues v = typed(kind);
        const Checked result = saveEdit(kind, v, *loadRecord(kind, *id), book.dm());
        count(result);
        if (!result && kind.hasSteps()) {
            Outstanding& o = model[{&kind, *id}];
            // An edit types the amount still outstanding, so the original is worked back from it.
            // With +200 changed and 300 repaid, typing 800 gives 800 - 200 + 300 = 900, and 900 +
            // 200 - 300 is 800 again.
            o.original = cents(v.amount) - o.changes + o.repaid;
        }
    }
    void removeOne(const RecordKind& kind)
    {
        const std::optional<qint64> id = anyId(kind.table);
        if (!id)
            return;
        const Checked result = removeRecord(kind, *id, book.dm());
        count(result);
        // For kinds without steps there is no entry and the erase does nothing.
        if (!result)
            model.erase({&kind, *id});
    }
    void removeMonth(const RecordKind& kind)
    {
        const ListQuery listed = recordListQuery(kind, book.db.state, thisMonthFilter(kind, book.db.clock.today()));
        done += removeListed(kind, listed, book.dm());
    }
    void repayOne(const RecordKind& kind)
    {
        const std::optional<qint64> id = anyId(kind.table);
        if (!id)
            return;
        const QString a = amount();
        const Checked result = repay(kind, *id, {date(), a, account(), u("张伟"), {}}, book.dm());
        count(result);
        if (!result)
            model[{&kind, *id}].repaid += cents(a);
    }
    void unrepayOne(const RecordKind& kind)
    {
        const std::optional<qint64> id = anyId(kind.steps.repaid);
        if (!id)
            return;
        // Read before the delete, because afterwards nothing tells which record the repayment
        // belonged to or how much it was.
        const QStringList row = book.db.rows(u("SELECT %1, RMoney FROM %2 WHERE ID = ?")
                                                 .arg(u(kind.steps.key), u(kind.steps.repaid)),
                                             {*id})
                                    .first()
                                    .split(QLatin1Char('|'));
        deleteRepayment(kind, *id, book.dm());
        ++done;
        model[{&kind, row[0].toLongLong()}].repaid -= toCents(row[1].toDouble());
    }
    void changeOne(const RecordKind& kind)
    {
        const std::optional<qint64> id = anyId(kind.table);
        if (!id)
            return;
        const bool increase = pick(2);
        const QString a = amount();
        const Checked result = changeAmount(kind, *id, increase, {date(), a, account(), u("张伟"), {}}, book.dm());
        count(result);
        if (!result)
            model[{&kind, *id}].changes += increase ? cents(a) : -cents(a);
    }
    void writeOffOne()
    {
        const std::optional<qint64> id = anyId("Debt");
        if (!id)
            return;
        writeOff(*id);
        ++done;
        Outstanding& o = model[{&creditKind(), *id}];
        // A write-off brings the amount to zero but keeps what was repaid. With +200 changed and
        // 300 repaid the original becomes 100, and 100 + 200 - 300 = 0.
        o.original = o.repaid - o.changes;
    }
    void returnOne()
    {
        const std::optional<qint64> id = anyId("TTable");
        if (!id)
            return;
        const QString principal = pick(4) == 0 ? u("0") : amount();
        // One profit in three is zero; the others are a gain or a loss with equal chance.
        const QString profit = pick(3) == 0 ? u("0") : (pick(2) ? u("-") : QString()) + amount();
        const Checked result =
            bookReturn(*id, {date(), principal, profit, account(), u("张伟"), {}}, book.dm());
        count(result);
        // The profit is left out here, as it does not lower the amount invested.
        if (!result)
            model[{&investmentKind(), *id}].repaid += cents(principal);
    }
    void undoOne()
    {
        const std::optional<qint64> id = anyId("TTableR");
        if (!id)
            return;
        // RMoney of a return row is its principal, the part the undo adds back to the investment.
        const QStringList row =
            book.db.rows(u("SELECT TID, RMoney FROM TTableR WHERE ID = ?"), {*id}).first().split(QLatin1Char('|'));
        undoReturn(*id, book.dm());
        ++done;
        model[{&investmentKind(), row[0].toLongLong()}].repaid -= toCents(row[1].toDouble());
    }

    std::mt19937 m_random;
};

} // namespace

TEST(Invariants, ThousandsOfActionsLeaveTheJournalExplainingEveryBalance)
{
    RandomBook run(20261220);
    for (int i = 0; i < 2500; ++i)
        run.step();
    // Guards against a run in which most actions found no record or were refused, which would make
    // the checks below pass too easily.
    EXPECT_GT(run.done, 1500);
    EXPECT_GT(run.refused, 0);

    // Each line carries the balance its account reached by the lines before it.
    std::map<QString, qint64> running = run.opening;
    int lines = 0;
    // Read in the order written, not by date: the dates are random, but each balance builds on the
    // line written before it.
    for (const QStringList& line :
         Database::rows(u("SELECT AName, theIn, theOut, AMoney, ID FROM UList WHERE BName = '甲' ORDER BY ID"))) {
        qint64& balance = running[line[0]];
        balance += toCents(line[1].toDouble()) - toCents(line[2].toDouble());
        // Stops at the first line that is off. Comparing cents keeps floating-point residue out of
        // it.
        ASSERT_EQ(balance, toCents(line[3].toDouble())) << "line " << line[4].toStdString();
        ++lines;
    }
    EXPECT_GT(lines, 2000);
    // The last running balance must also be what the account itself stores.
    for (const QStringList& account : Database::rows(u("SELECT AName, AMoney FROM SAccount WHERE BName = '甲'")))
        EXPECT_EQ(running[account[0]], toCents(account[1].toDouble())) << account[0].toStdString();
    EXPECT_EQ(run.book.otherBook(), u("7"));

    int records = 0;
    for (const auto& [key, o] : run.model) {
        const RecordKind& kind = *key.first;
        const QVariant amount = Database::scalar(
            u("SELECT %1 FROM %2 WHERE ID = ?").arg(u(kind.amountColumn), u(kind.table)), {QVariant(key.second)});
        // The model drops an entry only after an accepted delete, so each key left in it must
        // still have its row.
        ASSERT_TRUE(amount.isValid()) << kind.table << " " << key.second;
        EXPECT_EQ(toCents(amount.toDouble()), o.original + o.changes - o.repaid) << kind.table << " " << key.second;
        ++records;
    }
    EXPECT_GT(records, 50);
    // Every repaid amount is the sum of the record's repayment rows.
    for (const RecordKind* kind : {&debtKind(), &creditKind()}) {
        // Lists the records that differ, so the result must be empty. IFNULL covers records
        // without repayments, and ROUND drops residue below a cent. Investments are not included
        // because their RMoney collects profit.
        EXPECT_EQ(run.book.db.rows(u("SELECT ID FROM %1 r WHERE ROUND(RMoney - IFNULL((SELECT SUM(RMoney) FROM %2 "
                                     "WHERE %3 = r.ID), 0), 2) <> 0")
                                       .arg(u(kind->table), u(kind->steps.repaid), u(kind->steps.key))),
                  QStringList());
    }
}
