/*
 * Fills a fresh test database and reads it back as text, so that a test can compare the state
 * before and after a ledger action. The constructor opens 乙 first and 甲 last. A usual test notes
 * lastLine(), calls save() or another action, then looks at linesAfter(), balances() and
 * otherBook(). Comparing two dump() results shows whether an action left any trace at all.
 */
#pragma once
// A small book for the bookkeeping tests: 现金 500 and 银行卡 100 of 张伟 in
// book 甲, one category of each list, and a book 乙 whose 现金 (7) no action
// of 甲 may touch.
#include "TestDb.h"

#include "ledger/Ledger.h"
#include "store/Database.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zqb::test {

inline QString u(const char* text) { return QString::fromUtf8(text); }

// The remark comes before toAccount, so a transfer without a remark must pass "" in its place.
inline RecordValues rec(const char* date, const char* category, const char* amount, const char* account,
                        const char* remark = "", const char* toAccount = "", const char* member = "张伟")
{
    RecordValues v;
    v.date = u(date);
    v.category = u(category);
    v.amount = u(amount);
    v.account = u(account);
    v.toAccount = u(toAccount);
    v.member = u(member);
    v.remark = u(remark);
    return v;
}

inline StepInput step(const char* date, const char* amount, const char* account, const char* remark = "",
                      const char* member = "张伟")
{
    // Filled by position: member comes before remark here, the reverse of the parameters. Both are
    // strings, so a swap would still compile.
    return {u(date), u(amount), u(account), u(member), u(remark)};
}

struct LedgerBook {
    TestDb db;

    LedgerBook()
    {
        db.openBook(u("乙"));
        Database::exec(u("INSERT INTO SAccount (AName, BName, theState, AMoney, theType, FName) "
                         "VALUES ('现金', '乙', '启用', 7, '现金', '李娜')"));
        db.openBook(u("甲"));
        // The string_view makes the comparison below one of contents; two const char* would
        // compare addresses. It gives 现金 500 and the other account 100.
        for (const char* account : {"现金", "银行卡"})
            Database::exec(u("INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) "
                             "VALUES (?, '甲', '', '启用', ?, '现金', '张伟')"),
                           {u(account), account == std::string_view("现金") ? 500 : 100});
        Database::exec(u("INSERT INTO SFamily (FName, BName) VALUES ('张伟', '甲')"));
        Database::exec(u("INSERT INTO InD (IName, BName, theState) VALUES ('工资', '甲', '启用')"));
        Database::exec(u("INSERT INTO OutD (OName, BName, theState) VALUES ('餐饮', '甲', '启用')"));
        Database::exec(u("INSERT INTO TD (TName, BName, theState) VALUES ('股票', '甲', '启用')"));
        Database::exec(u("INSERT INTO PD (PName, BName, theState) VALUES ('老王', '甲', '启用')"));
    }

    DataModule& dm() { return *db.dm; }

    // Takes a copy, so the caller's values stay as they were and can be saved again. An empty
    // result means accepted; a refusal marks the test failed but does not stop it.
    qint64 save(const RecordKind& kind, RecordValues values)
    {
        const Checked refused = saveNew(kind, values, dm());
        EXPECT_EQ(refused, std::nullopt);
        return values.id;
    }
    void must(const Checked& result) { EXPECT_EQ(result, std::nullopt); }

    QStringList balances() const
    {
        return db.rows(u("SELECT AName, AMoney FROM SAccount WHERE BName = '甲' ORDER BY ID"));
    }
    QString otherBook() const
    {
        // value(0) gives an empty string when no row is found, where indexing would be out of
        // range.
        return db.rows(u("SELECT AMoney FROM SAccount WHERE BName = '乙'")).value(0);
    }
    // MAX is NULL on an empty table; IFNULL turns that into 0, after which linesAfter(0) returns
    // each line of 甲.
    qint64 lastLine() const { return Database::scalar(u("SELECT IFNULL(MAX(ID), 0) FROM UList")).toLongLong(); }
    // date, kind, remark, in, out, account, member, source table, source id, event, balance after
    QStringList linesAfter(qint64 id) const
    {
        return db.rows(u("SELECT theDate, theType, Remark, theIn, theOut, AName, FName, theT, theID, theE, AMoney "
                         "FROM UList WHERE ID > ? AND BName = '甲' ORDER BY ID"),
                       {id});
    }

    // Every table, every row, the AUTOINCREMENT counters included.
    QStringList dump() const
    {
        QStringList all;
        // The fixed order of tables and rows makes two dumps of the same data equal. A table name
        // cannot be a bound parameter, so it is put into the SQL in quotes.
        for (const QStringList& table :
             Database::rows(u("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
            all << u("== ") + table.first();
            all += db.rows(u("SELECT * FROM \"%1\" ORDER BY rowid").arg(table.first()));
        }
        return all;
    }
};

} // namespace zqb::test
