/*
 * Builds a reproducible SQLite file holding two account books, keeps it for later runs beside a
 * small text stamp, and checks its contents against the counts taken while writing.
 * ensureLargeBook compares the stamp with the current version and pinyin codes, then either
 * returns the stored counts or calls generateLargeBook. Generation draws its random choices from
 * one seeded Rng: the kinds of records are shuffled first, then Writer runs createBook, record for
 * each entry in date order, and finish. Amounts stay whole cents in Writer::Book and become yuan
 * only when bound. Adding, removing or reordering a single random draw changes all data after it.
 */
#include "LargeBook.h"

#include "RawSqlite.h"
#include "schema_text.h"
#include "books/NewBook.h"
#include "store/Database.h"
#include "store/IMCode.h"

#include <QDate>

#include <algorithm>
#include <chrono>
#include <deque>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace zqb::bench {
namespace {

// UTF-8 copies that live for the whole run, and pointers into them.
std::vector<const char*> cStrings(const QStringList& names)
{
    // A deque never moves its strings, so the pointers stay valid.
    static std::deque<std::string> storage;
    // The static storage grows with each call and is not emptied, so a caller should convert a
    // list once and keep the result, as the three category functions do with their own statics.
    std::vector<const char*> pointers;
    for (const QString& name : names) {
        storage.push_back(name.toStdString());
        // The pointer is taken from the stored string, not from the temporary that toStdString
        // returned, which is gone by the end of the previous statement.
        pointers.push_back(storage.back().c_str());
    }
    return pointers;
}

namespace fs = std::filesystem;

// splitmix64: the same sequence on every platform and library, unlike the
// standard distributions.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        // Unsigned addition wraps modulo 2^64 by definition, so the state may run past its maximum
        // without harm, and the whole generator is this one number.
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // n must not be 0, as the remainder would be undefined. The slight preference for low values
    // is negligible for the small n used here.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    // The top 53 bits fill a double's mantissa exactly, giving multiples of 2^-53 from 0 up to but
    // not including 1. skewed() and chance() rely on the open upper end.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // Both ends are included and lo must not exceed hi: between(50000, 2000000) takes a remainder
    // of 1950001, so the largest offset is 1950000.
    std::int64_t between(std::int64_t lo, std::int64_t hi)
    {
        return lo + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // Index in [0, n) with the first entries far more frequent, as a
    // household uses a few categories for most of its records.
    std::size_t skewed(std::size_t n)
    {
        // Cubing pushes values towards 0: with n = 20 and u = 0.5 the product is 2.5, so half of
        // the draws give index 0 to 2. The min catches a product rounded up to n. An n of 0 would
        // wrap n - 1 to a huge index.
        const double u = unit();
        return std::min(n - 1, static_cast<std::size_t>(static_cast<double>(n) * u * u * u));
    }
    // Uses up one draw whatever the answer. As unit() stays below 1, p = 1 gives true every time
    // and p = 0 gives false every time.
    bool chance(double p) { return unit() < p; }

private:
    std::uint64_t m_state;
};

constexpr std::uint64_t kSeed = 20070101;
// Twenty years of 365 days make 7300, and the leap days of 2008, 2012, 2016, 2020 and 2024 add 5.
// Day indexes count from 0, so the last one is 7304.
constexpr int kDays = 7305; // 2007-01-01 .. 2026-12-31
// Eighteen years of 365 days plus the same five leap days, as an index into the dates. It leaves
// 730 days for the small book.
constexpr int kSmallFirstDay = 6575; // 2025-01-01

// record() books BorrowR, DebtR and InvestR against a row already written for Borrow, Debt or
// Invest, so a list of kinds must hold the parent kind before its return kind.
enum class Kind : std::uint8_t { Out, In, Transfer, Borrow, BorrowR, Debt, DebtR, Invest, InvestR };

struct AccountSpec {
    const char* name;
    const char* type;
    std::size_t owner; // index into the book's members
    std::int64_t openingCents;
};

// A row that returns are booked against. Each return moves cents from remainingCents to
// returnedCents, so their sum stays the amount first entered, and finish() writes the final
// values.
struct Parent {
    std::int64_t id;
    std::int64_t remainingCents;
    std::int64_t returnedCents;
};

// The position of a name is also its index in Book::partyUse, and the same order is used when the
// counts are written back.
const std::array<const char*, 12> kCounterparties = {"王强", "刘洋", "陈静", "杨帆", "赵磊", "黄丽",
                                                     "周杰", "吴敏", "徐涛", "孙艳", "马超", "朱琳"};

const std::array<const char*, 16> kRemarks = {"超市购物", "早餐",     "午饭",       "给孩子买书",
                                              "网上购物", "交通卡充值", "朋友聚餐",   "年终奖",
                                              "季度奖",   "水电煤缴费", "周末出游",   "同事结婚随礼",
                                              "体检",     "换季衣物",   "物业费",     "还信用卡"};

const char* const kEnabled = "启用";
const char* const kDisabled = "停用";
const char* const kNew = "新增";

// The order of these twelve numbers is the stored format, and parseCounts must read them in the
// same order. They have to stay on one line because readStamp splits the stamp by lines.
std::string amountKey(const BookCounts& c)
{
    std::ostringstream out;
    out << c.inRecords << ' ' << c.outRecords << ' ' << c.transfers << ' ' << c.borrows << ' ' << c.borrowReturns
        << ' ' << c.debts << ' ' << c.debtReturns << ' ' << c.investments << ' ' << c.investmentReturns << ' '
        << c.journalLines << ' ' << c.inCents << ' ' << c.outCents;
    return out.str();
}

// Reads the fields by position, not by name. If a field is added or moved here and in amountKey,
// kLargeBookVersion has to change too, or an older stamp would be read into the wrong fields.
BookCounts parseCounts(const std::string& text)
{
    BookCounts c;
    std::istringstream in(text);
    in >> c.inRecords >> c.outRecords >> c.transfers >> c.borrows >> c.borrowReturns >> c.debts >> c.debtReturns >>
        c.investments >> c.investmentReturns >> c.journalLines >> c.inCents >> c.outCents;
    return c;
}

// thePY codes come from RetPY, so a cached file is stale once its answers change.
std::string pinyinFingerprint()
{
    return RetPY(QStringLiteral("工资补助津贴银行手续费购买数码产品其他投资")).toStdString();
}

std::string pinyin(const char* name) { return RetPY(QString::fromUtf8(name)).toStdString(); }

// Called only at the moment of binding. Sums are kept in integer cents, so hundreds of thousands
// of additions gather no rounding error in the running balances.
double yuan(std::int64_t cents) { return static_cast<double>(cents) / 100.0; }

// One book being written: its master data, the running balances and use
// counts, and the prepared statements shared by both books.
class Writer {
public:
    // The statements are prepared here, so the tables must exist before a Writer is made. The
    // inserts for Borrow, Debt and TTable take the same seven values in the same order, and the
    // three return inserts likewise. The literal 0 for SMoney keeps the positions of TTableR in
    // step. record() depends on this when it picks a statement and binds it with shared code.
    explicit Writer(const RawDb& db)
        : m_db(db),
          m_out(db, "INSERT INTO OutTable (BName, ODate, OName, OMoney, AName, FName, Remark) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
          m_in(db, "INSERT INTO InTable (BName, IDate, IName, IMoney, AName, FName, Remark) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
          m_change(db, "INSERT INTO ChangeT (BName, OldN, NewN, CMoney, CDate, FName, Remark) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
          m_borrow(db, "INSERT INTO Borrow (BName, BDate, BPro, BMoney, AName, FName, Remark, RMoney) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
          m_borrowR(db, "INSERT INTO BorrowR (BID, RDate, RMoney, AName, FName, Remark, BName) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
          m_debt(db, "INSERT INTO Debt (BName, DDate, DPro, DMoney, AName, FName, Remark, RMoney) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
          m_debtR(db, "INSERT INTO DebtR (DID, RDate, RMoney, AName, FName, Remark, BName) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?)"),
          m_invest(db, "INSERT INTO TTable (BName, TDate, TName, TMoney, AName, FName, Remark, RMoney) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
          m_investR(db, "INSERT INTO TTableR (TID, RDate, RMoney, SMoney, AName, FName, Remark, BName) "
                        "VALUES (?, ?, ?, 0, ?, ?, ?, ?)"),
          m_line(db, "INSERT INTO UList (theDate, theType, Remark, theIn, theOut, AName, AMoney, FName, BName, "
                     "theT, theID, theE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
    {
    }

    // The state of one book while it is written. The caller sets name, accounts and members;
    // createBook fills accountIds, balance and accountUse, which run parallel to accounts, so one
    // index addresses all four.
    struct Book {
        std::string name;
        std::vector<AccountSpec> accounts;
        std::vector<const char*> members;
        std::vector<std::int64_t> accountIds;
        std::vector<std::int64_t> balance;
        std::vector<std::int64_t> accountUse;
        // The use counts are sized from the category lists when the Book is made, with one zero
        // per name, so record() can count by index without a bounds check.
        std::vector<std::int64_t> inUse = std::vector<std::int64_t>(incomeCategories().size());
        std::vector<std::int64_t> outUse = std::vector<std::int64_t>(expenseCategories().size());
        std::vector<std::int64_t> investUse = std::vector<std::int64_t>(investmentCategories().size());
        std::vector<std::int64_t> partyUse = std::vector<std::int64_t>(kCounterparties.size());
        std::vector<Parent> borrows, debts, investments;
        // Positions in borrows, debts and investments of the parents with something left to
        // return. They are indexes, not pointers, because push_back on those vectors may move
        // their elements.
        std::vector<std::size_t> openBorrows, openDebts, openInvestments;
        BookCounts counts;
    };

    // Run once per book, before its first record(), with name, members and accounts already set.
    // Each account also gets an opening line in the journal, even with an opening amount of 0.
    void createBook(Book& book, const std::string& startDate)
    {
        {
            Stmt s(m_db, "INSERT INTO SBook (BName, BPass, BDate, Remark, thePX, theJZPX) VALUES (?, '', ?, ?, 5, 3)");
            s.bindText(1, book.name).bindText(2, startDate).bindText(3, "基准测试账簿").run();
        }
        {
            Stmt s(m_db, "INSERT INTO SMRX (BName, BPassKG, BPass, FName, AName, IName, OName, TName, PName, TX_M, "
                         "TX_T) VALUES (?, 0, '', '', '', '', '', '', '', -1, 0)");
            s.bindText(1, book.name).run();
        }
        insertList("InD", "IName", book.name, incomeCategories().data(), incomeCategories().size(), false);
        insertList("OutD", "OName", book.name, expenseCategories().data(), expenseCategories().size(), true);
        insertList("TD", "TName", book.name, investmentCategories().data(), investmentCategories().size(), false);
        insertList("PD", "PName", book.name, kCounterparties.data(), kCounterparties.size(), false);
        // Two expense categories fell out of use; their old records keep naming them.
        {
            // These names must match entries of the default expense list exactly. An UPDATE that
            // matches no row succeeds silently, so a renamed category would just stay enabled.
            Stmt s(m_db, "UPDATE OutD SET theState = ? WHERE BName = ? AND OName IN ('养路费', '订阅报章杂志')");
            s.bindText(1, kDisabled).bindText(2, book.name).run();
            Stmt cap(m_db, "UPDATE OutD SET theMC = 3000 WHERE BName = ? AND OName = '食品'");
            cap.bindText(1, book.name).run();
        }
        {
            Stmt s(m_db, "INSERT INTO SFamily (FName, BName, thePY, theGX, BirDate, Remark) VALUES (?, ?, ?, '', '', '')");
            for (const char* member : book.members) {
                const std::string py = pinyin(member);
                s.bindText(1, member).bindText(2, book.name).bindText(3, py).run();
            }
        }
        Stmt account(m_db, "INSERT INTO SAccount (AName, BName, thePY, theState, theCount, Remark, AMoney, theType, "
                           "FName) VALUES (?, ?, ?, ?, 0, '', ?, ?, ?)");
        for (const AccountSpec& spec : book.accounts) {
            const std::string py = pinyin(spec.name);
            account.bindText(1, spec.name)
                .bindText(2, book.name)
                .bindText(3, py)
                .bindText(4, kEnabled)
                .bindDouble(5, yuan(spec.openingCents))
                .bindText(6, spec.type)
                .bindText(7, book.members[spec.owner])
                .run();
            // Read before line() is called, because its insert into UList replaces the
            // connection's last row ID.
            const std::int64_t id = sqlite3_last_insert_rowid(m_db.handle());
            book.accountIds.push_back(id);
            // The balance has to be in place before line() below, which writes balance[account]
            // into the journal as the amount after the entry.
            book.balance.push_back(spec.openingCents);
            book.accountUse.push_back(0);
            line(book, startDate, "开户", "", spec.openingCents, 0, book.accountIds.size() - 1, book.members[spec.owner],
                 "SAccount", id);
        }
    }

    // Writes one record, its journal line or lines, and the matching changes to balances and
    // counts. Within a kind the balance changes before line() is called. The master rows are not
    // touched here; finish() writes their totals once at the end.
    void record(Book& book, Kind kind, const std::string& date, Rng& rng)
    {
        const std::size_t a = rng.below(book.accounts.size());
        const char* member = book.members[rng.below(book.members.size())];
        // The second draw happens only when the first succeeds, so about 30 percent of records
        // take one more number from the sequence than the others.
        const char* remark = rng.chance(0.3) ? kRemarks[rng.below(kRemarks.size())] : "";
        // Counts the account chosen for any kind of record. A transfer also counts its receiving
        // account further down.
        ++book.accountUse[a];
        switch (kind) {
        case Kind::Out: {
            const std::size_t c = rng.skewed(expenseCategories().size());
            // The product of three fractions favours small amounts: the range is 0.50 to 3000.49
            // yuan, while the mean is about 375 (an eighth of 300000 cents, plus 50).
            const std::int64_t cents = 50 + static_cast<std::int64_t>(rng.unit() * rng.unit() * rng.unit() * 300000.0);
            m_out.bindText(1, book.name).bindText(2, date).bindText(3, expenseCategories()[c]).bindDouble(4, yuan(cents));
            m_out.bindText(5, book.accounts[a].name).bindText(6, member).bindText(7, remark).run();
            ++book.outUse[c];
            ++book.counts.outRecords;
            book.counts.outCents += cents;
            book.balance[a] -= cents;
            // lastId() is evaluated as an argument, before line() does its own insert, so it still
            // gives the row just added to OutTable.
            line(book, date, expenseCategories()[c], remark, 0, cents, a, member, "OutTable", lastId());
            break;
        }
        case Kind::In: {
            const std::size_t c = rng.skewed(incomeCategories().size());
            const std::int64_t cents = rng.between(50000, 2000000);
            m_in.bindText(1, book.name).bindText(2, date).bindText(3, incomeCategories()[c]).bindDouble(4, yuan(cents));
            m_in.bindText(5, book.accounts[a].name).bindText(6, member).bindText(7, remark).run();
            ++book.inUse[c];
            ++book.counts.inRecords;
            book.counts.inCents += cents;
            book.balance[a] += cents;
            line(book, date, incomeCategories()[c], remark, cents, 0, a, member, "InTable", lastId());
            break;
        }
        case Kind::Transfer: {
            // Steps 1 to n - 1 places round the list, so the target differs from a. With 10
            // accounts, a = 8 and a draw of 3, the target is (8 + 1 + 3) % 10 = 2. At least two
            // accounts are needed, as below(0) is undefined.
            const std::size_t to = (a + 1 + rng.below(book.accounts.size() - 1)) % book.accounts.size();
            const std::int64_t cents = rng.between(10000, 1000000);
            m_change.bindText(1, book.name).bindText(2, book.accounts[a].name).bindText(3, book.accounts[to].name);
            m_change.bindDouble(4, yuan(cents)).bindText(5, date).bindText(6, member).bindText(7, remark).run();
            // Kept in a variable because two journal lines refer to this row, and the first of
            // them already changes the last row ID.
            const std::int64_t id = lastId();
            ++book.accountUse[to];
            ++book.counts.transfers;
            // Each balance is changed just before its own line, so each line shows its account
            // after the move. One transfer therefore adds two journal lines under one ID.
            book.balance[a] -= cents;
            line(book, date, "转账", remark, 0, cents, a, member, "ChangeT", id);
            book.balance[to] += cents;
            line(book, date, "转账", remark, cents, 0, to, member, "ChangeT", id);
            break;
        }
        case Kind::Borrow:
        case Kind::Debt:
        case Kind::Invest: {
            const bool invest = kind == Kind::Invest;
            const std::size_t p = rng.below(invest ? investmentCategories().size() : kCounterparties.size());
            const char* name = invest ? investmentCategories()[p] : kCounterparties[p];
            // Investments run from 1000 to 100000 yuan, borrowed and lent sums from 5000 to 50000.
            // Returns are at most 2000 yuan, which keeps parents open for a long time.
            const std::int64_t cents = rng.between(invest ? 100000 : 500000, invest ? 10000000 : 5000000);
            Stmt& s = kind == Kind::Borrow ? m_borrow : kind == Kind::Debt ? m_debt : m_invest;
            s.bindText(1, book.name).bindText(2, date).bindText(3, name).bindDouble(4, yuan(cents));
            s.bindText(5, book.accounts[a].name).bindText(6, member).bindText(7, remark).run();
            const std::int64_t id = lastId();
            auto& parents = kind == Kind::Borrow ? book.borrows : kind == Kind::Debt ? book.debts : book.investments;
            auto& open = kind == Kind::Borrow ? book.openBorrows : kind == Kind::Debt ? book.openDebts
                                                                                   : book.openInvestments;
            // The size before the push is the index the new parent gets on the next line, so these
            // two lines must keep their order.
            open.push_back(parents.size());
            parents.push_back({id, cents, 0});
            if (invest) {
                ++book.investUse[p];
                ++book.counts.investments;
            } else {
                ++book.partyUse[p];
                ++(kind == Kind::Borrow ? book.counts.borrows : book.counts.debts);
            }
            // Borrowed money reaches the account; lent or invested money leaves it.
            const bool in = kind == Kind::Borrow;
            book.balance[a] += in ? cents : -cents;
            // An investment's journal line carries the category's own name as its type, where
            // borrowing and lending use a fixed word.
            const char* type = kind == Kind::Borrow ? "债务" : kind == Kind::Debt ? "债权" : name;
            const char* table = kind == Kind::Borrow ? "Borrow" : kind == Kind::Debt ? "Debt" : "TTable";
            line(book, date, type, remark, in ? cents : 0, in ? 0 : cents, a, member, table, id);
            break;
        }
        case Kind::BorrowR:
        case Kind::DebtR:
        case Kind::InvestR: {
            auto& parents = kind == Kind::BorrowR ? book.borrows : kind == Kind::DebtR ? book.debts : book.investments;
            auto& open = kind == Kind::BorrowR ? book.openBorrows : kind == Kind::DebtR ? book.openDebts
                                                                                     : book.openInvestments;
            // Parents are large and returns small, so an open parent is always
            // there; the fallback only keeps the counts exact.
            std::size_t slot = 0;
            // back() needs at least one parent of this kind, which shuffledKinds provides by
            // moving one to the front. If none is open, the last parent has 0 left, so a return of
            // 0.00 is written and still counted.
            Parent* parent = &parents.back();
            if (!open.empty()) {
                slot = rng.below(open.size());
                parent = &parents[open[slot]];
            }
            // Capped at what is left: with 5000 cents remaining and a draw of 80000, the return is
            // 5000. The remainder thus ends at exactly 0 and cannot go negative, which the test
            // for closing a parent relies on.
            const std::int64_t cents = std::min(parent->remainingCents, rng.between(10000, 200000));
            parent->remainingCents -= cents;
            parent->returnedCents += cents;
            if (!open.empty() && parent->remainingCents == 0) {
                // Removes the closed parent in constant time by moving the last entry into its
                // slot. The order of open parents changes, but in the same way on each run, so
                // later draws stay reproducible.
                open[slot] = open.back();
                open.pop_back();
            }
            Stmt& s = kind == Kind::BorrowR ? m_borrowR : kind == Kind::DebtR ? m_debtR : m_investR;
            s.bindInt(1, parent->id).bindText(2, date).bindDouble(3, yuan(cents)).bindText(4, book.accounts[a].name);
            s.bindText(5, member).bindText(6, remark).bindText(7, book.name).run();
            const std::int64_t id = lastId();
            // Repaying a debt takes money out; collecting a credit or a
            // principal brings it in.
            const bool in = kind != Kind::BorrowR;
            book.balance[a] += in ? cents : -cents;
            ++(kind == Kind::BorrowR ? book.counts.borrowReturns
               : kind == Kind::DebtR ? book.counts.debtReturns
                                     : book.counts.investmentReturns);
            const char* type = kind == Kind::BorrowR ? "还债" : kind == Kind::DebtR ? "收债" : "收回本金";
            const char* table = kind == Kind::BorrowR ? "BorrowR" : kind == Kind::DebtR ? "DebtR" : "TTableR";
            line(book, date, type, remark, in ? cents : 0, in ? 0 : cents, a, member, table, id);
            break;
        }
        }
    }

    // Balances, remaining amounts and use counts as the windows would have
    // left them after entering every record one by one.
    void finish(Book& book)
    {
        // Needs every record() of the book to be done. The accounts still hold their opening
        // amount and a count of 0 until this statement replaces both, which spares an UPDATE per
        // record.
        Stmt account(m_db, "UPDATE SAccount SET AMoney = ?, theCount = ? WHERE ID = ?");
        for (std::size_t i = 0; i < book.accountIds.size(); ++i)
            account.bindDouble(1, yuan(book.balance[i])).bindInt(2, book.accountUse[i]).bindInt(3, book.accountIds[i]).run();
        const auto parents = [this](const char* sql, const std::vector<Parent>& rows, bool withReturned) {
            Stmt s(m_db, sql);
            for (const Parent& p : rows) {
                // The ID is the last parameter of either statement: number 3 when the returned
                // amount is written too, number 2 when only the remaining amount is.
                s.bindDouble(1, yuan(p.remainingCents)).bindInt(withReturned ? 3 : 2, p.id);
                if (withReturned)
                    s.bindDouble(2, yuan(p.returnedCents));
                s.run();
            }
        };
        // BMoney ends as what is still owed: 20000 yuan borrowed with 3000 repaid is stored as
        // BMoney 17000 and RMoney 3000.
        parents("UPDATE Borrow SET BMoney = ?, RMoney = ? WHERE ID = ?", book.borrows, true);
        parents("UPDATE Debt SET DMoney = ?, RMoney = ? WHERE ID = ?", book.debts, true);
        // A return of principal lowers TMoney; RMoney is the gain, none here.
        parents("UPDATE TTable SET TMoney = ? WHERE ID = ?", book.investments, false);
        counts("InD", "IName", book.name, incomeCategories().data(), book.inUse);
        counts("OutD", "OName", book.name, expenseCategories().data(), book.outUse);
        counts("TD", "TName", book.name, investmentCategories().data(), book.investUse);
        counts("PD", "PName", book.name, kCounterparties.data(), book.partyUse);
    }

private:
    // The last insert on the whole connection, whichever table it went to, so it must be read
    // before the next insert.
    std::int64_t lastId() const { return sqlite3_last_insert_rowid(m_db.handle()); }

    // Adds one journal row and counts it. It only reads book.balance, so the caller must already
    // have applied this entry to the account.
    void line(Book& book, const std::string& date, const char* type, const char* remark, std::int64_t inCents,
              std::int64_t outCents, std::size_t account, const char* member, const char* table, std::int64_t id)
    {
        m_line.bindText(1, date).bindText(2, type).bindText(3, remark).bindDouble(4, yuan(inCents));
        m_line.bindDouble(5, yuan(outCents)).bindText(6, book.accounts[account].name);
        m_line.bindDouble(7, yuan(book.balance[account])).bindText(8, member).bindText(9, book.name);
        m_line.bindText(10, table).bindInt(11, id).bindText(12, kNew).run();
        ++book.counts.journalLines;
    }

    void insertList(const char* table, const char* column, const std::string& bookName, const char* const* names,
                    std::size_t count, bool expense)
    {
        // Table and column names cannot be bound as parameters, so they are joined into the text;
        // the callers pass literals. The extra theMC column takes a literal 0, which leaves the
        // four bound positions the same with and without it.
        std::string sql = std::string("INSERT INTO ") + table + " (" + column + ", thePY, BName, Remark, theState, theCount" +
                          (expense ? ", theMC" : "") + ") VALUES (?, ?, ?, '', ?, 0" + (expense ? ", 0" : "") + ")";
        Stmt s(m_db, sql);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string py = pinyin(names[i]);
            s.bindText(1, names[i]).bindText(2, py).bindText(3, bookName).bindText(4, kEnabled).run();
        }
    }

    // names and use must share one order, with names at least as long as use. The book's name is
    // part of the condition because both books hold the same category names.
    void counts(const char* table, const char* column, const std::string& bookName, const char* const* names,
                const std::vector<std::int64_t>& use)
    {
        Stmt s(m_db, std::string("UPDATE ") + table + " SET theCount = ? WHERE BName = ? AND " + column + " = ?");
        for (std::size_t i = 0; i < use.size(); ++i)
            s.bindInt(1, use[i]).bindText(2, bookName).bindText(3, names[i]).run();
    }

    // Held by reference, so the connection must outlive the Writer and its prepared statements.
    const RawDb& m_db;
    Stmt m_out, m_in, m_change, m_borrow, m_borrowR, m_debt, m_debtR, m_invest, m_investR, m_line;
};

// Returns exactly the requested number of each kind in a random order that depends only on the
// state of rng.
std::vector<Kind> shuffledKinds(const std::vector<std::pair<Kind, std::int64_t>>& counts, Rng& rng)
{
    std::vector<Kind> kinds;
    for (const auto& [kind, n] : counts)
        kinds.insert(kinds.end(), static_cast<std::size_t>(n), kind);
    // A Fisher-Yates shuffle: below(i) covers 0 to i - 1, so an entry may also stay where it is.
    // Drawing through Rng keeps the order independent of the standard library's own shuffle.
    for (std::size_t i = kinds.size(); i > 1; --i)
        std::swap(kinds[i - 1], kinds[rng.below(i)]);
    // Every return needs an earlier parent: open one of each kind first.
    std::size_t front = 0;
    for (Kind parent : {Kind::Borrow, Kind::Debt, Kind::Invest}) {
        // The search starts behind the parents already moved, so a later swap cannot displace
        // them. A kind that is absent leaves front alone; the small book has none of the three and
        // keeps its shuffled order.
        const auto it = std::find(kinds.begin() + static_cast<std::ptrdiff_t>(front), kinds.end(), parent);
        if (it != kinds.end())
            std::iter_swap(kinds.begin() + static_cast<std::ptrdiff_t>(front++), it);
    }
    return kinds;
}

// Appends to the full name, giving large.zqk.stamp, where replacing the extension would drop the
// .zqk.
fs::path stampOf(const fs::path& file) { return fs::path(file.string() + ".stamp"); }

std::map<std::string, std::string> readStamp(const fs::path& file)
{
    std::map<std::string, std::string> values;
    std::ifstream in(file);
    std::string row;
    // A missing file ends the loop at once and gives an empty map, which ensureLargeBook treats as
    // no cached book. Only the first = splits a row, so a value may contain more of them; rows
    // without one are skipped.
    while (std::getline(in, row)) {
        const auto eq = row.find('=');
        if (eq != std::string::npos)
            values[row.substr(0, eq)] = row.substr(eq + 1);
    }
    return values;
}

} // namespace

// Writes to a .partial file and renames it at the end, so an exception on the way leaves an
// existing book untouched.
LargeBook generateLargeBook(const std::string& file)
{
    const auto started = std::chrono::steady_clock::now();
    const fs::path target(file);
    const fs::path partial(file + ".partial");
    std::error_code ec;
    // A leftover from an interrupted run would be opened with its old tables still in it. The
    // error code form does not throw when there is nothing to remove.
    fs::remove(partial, ec);
    fs::remove(fs::path(partial.string() + "-journal"), ec);
    if (target.has_parent_path())
        fs::create_directories(target.parent_path());

    LargeBook result;
    result.file = file;
    {
        // The block ends the life of the connection before the rename. db comes first in it, so
        // the Writer and the statements that use it are destroyed earlier.
        RawDb db(partial.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        // Must run before the Writer is constructed, which prepares its inserts against these
        // tables.
        db.exec(kSchemaText);
        // A throw-away file until the rename: no journal, no syncs, a big cache.
        db.exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -262144; "
                "PRAGMA temp_store = MEMORY");
        // One transaction covers the whole load. Without it, each of the roughly one million
        // inserts would be a transaction of its own.
        db.exec("BEGIN");

        std::vector<std::string> dates;
        dates.reserve(kDays);
        for (int day = 0; day < kDays; ++day)
            dates.push_back(QDate(2007, 1, 1).addDays(day).toString(QStringLiteral("yyyy-MM-dd")).toStdString());

        // Shared by both shuffles and all records of both books, so changing the number of records
        // of either book alters the other one as well.
        Rng rng(kSeed);
        Writer writer(db);
        Writer::Book large;
        large.name = kLargeBookName;
        large.members.assign(kMembers.begin(), kMembers.end());
        large.accounts = {{"我的现金", "现金", 1, 150000},        {"老公的现金", "现金", 0, 80000},
                          {"家庭备用金", "现金", 1, 500000},      {"我的农行卡", "银行卡", 1, 2000000},
                          {"老公的工行卡", "银行卡", 0, 3500000}, {"建行工资卡", "银行卡", 0, 1200000},
                          {"支付宝", "电子账户", 1, 60000},       {"微信钱包", "电子账户", 0, 30000},
                          {"公交卡", "其它", 2, 10000},           {"招行信用卡", "信用卡", 0, 0}};
        Writer::Book small;
        small.name = kSmallBookName;
        small.members = {"张子涵"};
        small.accounts = {{"零用钱现金", "现金", 0, 20000}, {"零用钱银行卡", "银行卡", 0, 100000}};

        writer.createBook(large, dates.front());
        writer.createBook(small, dates[kSmallFirstDay]);
        {
            Stmt remembered(db, "INSERT INTO SMRB (BName) VALUES (?)");
            remembered.bindText(1, large.name).run();
        }

        // 489995 records in all, about 67 a day. With a second line for each of the 20000
        // transfers and 10 account openings, the journal of this book gets 510005 lines.
        const std::vector<Kind> largeKinds = shuffledKinds({{Kind::Out, 300000},
                                                            {Kind::In, 110000},
                                                            {Kind::Transfer, 20000},
                                                            {Kind::Borrow, 8000},
                                                            {Kind::BorrowR, 12000},
                                                            {Kind::Debt, 8000},
                                                            {Kind::DebtR, 12000},
                                                            {Kind::Invest, 8000},
                                                            {Kind::InvestR, 11995}},
                                                           rng);
        const std::vector<Kind> smallKinds =
            shuffledKinds({{Kind::Out, 2000}, {Kind::In, 400}, {Kind::Transfer, 100}}, rng);

        // Both books in date order, the small one's records between the large one's.
        const auto largeN = static_cast<std::int64_t>(largeKinds.size());
        const auto smallN = static_cast<std::int64_t>(smallKinds.size());
        std::size_t next = 0;
        for (std::int64_t i = 0; i < largeN; ++i) {
            // Multiplying first spreads the records evenly: i = 67 still gives day 0 and i = 68
            // gives day 1. The product reaches about 3.58 billion, beyond a signed 32-bit integer,
            // hence the 64-bit types. The last record lands on day 7304, inside dates.
            const auto day = static_cast<std::size_t>(i * kDays / largeN);
            for (; next < smallKinds.size(); ++next) {
                // 2500 records over 730 days: next = 3 gives day 6575 and next = 4 gives 6576. The
                // last one falls on day 7304, which the large book also reaches, so none is left
                // over when the outer loop ends.
                const auto smallDay = static_cast<std::size_t>(
                    kSmallFirstDay + static_cast<std::int64_t>(next) * (kDays - kSmallFirstDay) / smallN);
                if (smallDay > day)
                    break;
                writer.record(small, smallKinds[next], dates[smallDay], rng);
            }
            writer.record(large, largeKinds[static_cast<std::size_t>(i)], dates[day], rng);
        }
        // Both totals have to be written before COMMIT, while the transaction is still open.
        writer.finish(large);
        writer.finish(small);
        db.exec("COMMIT");
        result.large = large.counts;
        result.small = small.counts;
    }
    // The finished file takes the target's name in one step, so no other program finds a
    // half-written book there.
    fs::rename(partial, target);
    result.generationSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // Written last: a first run that stops before this point leaves no stamp, and the next
    // ensureLargeBook generates again.
    std::ofstream stamp(stampOf(target), std::ios::trunc);
    stamp << "version=" << kLargeBookVersion << '\n'
          << "pinyin=" << pinyinFingerprint() << '\n'
          << "seconds=" << result.generationSeconds << '\n'
          << "large=" << amountKey(result.large) << '\n'
          << "small=" << amountKey(result.small) << '\n';
    return result;
}

// Returns the book in folder, generating it only when the stamp does not fit. The database itself
// is not opened for this decision; verifyBooks compares its contents.
LargeBook ensureLargeBook(const std::string& folder)
{
    const fs::path file = fs::path(folder) / "large.zqk";
    const auto stamp = readStamp(stampOf(file));
    const auto value = [&stamp](const char* key) {
        const auto it = stamp.find(key);
        return it == stamp.end() ? std::string() : it->second;
    };
    // value() gives an empty string for an absent key, so a missing or incomplete stamp fails one
    // of these comparisons and leads to a new book.
    if (fs::is_regular_file(file) && value("version") == std::to_string(kLargeBookVersion) &&
        value("pinyin") == pinyinFingerprint() && !value("large").empty()) {
        LargeBook cached;
        cached.file = file.string();
        cached.reused = true;
        // stod throws on empty text. The seconds row is written before the large row tested above,
        // so a stamp that passed the test normally has it.
        cached.generationSeconds = std::stod(value("seconds"));
        cached.large = parseCounts(value("large"));
        cached.small = parseCounts(value("small"));
        std::printf("large book: cached %s (generated in %.2f s)\n", cached.file.c_str(), cached.generationSeconds);
        return cached;
    }
    std::printf("large book: generating %s ...\n", file.string().c_str());
    // The text has no effect on the buffer by itself, so without the flush a redirected output
    // might show it only after the long generation.
    std::fflush(stdout);
    LargeBook made = generateLargeBook(file.string());
    std::printf("large book: generated in %.2f s\n", made.generationSeconds);
    return made;
}

// Compares rows and sums in the file with the counts kept during generation and throws
// std::runtime_error at the first difference, naming the table and both numbers.
void verifyBooks(const LargeBook& book)
{
    RawDb db(book.file, SQLITE_OPEN_READONLY);
    const auto expect = [](const std::string& what, std::int64_t found, std::int64_t wanted) {
        if (found != wanted)
            throw std::runtime_error(what + ": found " + std::to_string(found) + ", generated " +
                                     std::to_string(wanted));
    };
    std::int64_t outRows = 0;
    for (const auto& [name, counts] : {std::pair{kLargeBookName, book.large}, std::pair{kSmallBookName, book.small}}) {
        // TOTAL gives 0.0 for a book without rows, where SUM would give NULL. ROUND is needed
        // before CAST, which cuts off decimals: a sum stored as 1233.9999 cents would otherwise
        // become 1233.
        Stmt out(db, "SELECT COUNT(*), CAST(ROUND(TOTAL(OMoney) * 100) AS INTEGER) FROM OutTable WHERE BName = ?");
        out.bindText(1, name).step();
        expect(std::string(name) + " OutTable rows", out.columnInt(0), counts.outRecords);
        expect(std::string(name) + " OutTable cents", out.columnInt(1), counts.outCents);
        outRows += out.columnInt(0);
        Stmt in(db, "SELECT COUNT(*), CAST(ROUND(TOTAL(IMoney) * 100) AS INTEGER) FROM InTable WHERE BName = ?");
        in.bindText(1, name).step();
        expect(std::string(name) + " InTable rows", in.columnInt(0), counts.inRecords);
        expect(std::string(name) + " InTable cents", in.columnInt(1), counts.inCents);
        Stmt lines(db, "SELECT COUNT(*) FROM UList WHERE BName = ?");
        lines.bindText(1, name).step();
        expect(std::string(name) + " UList rows", lines.columnInt(0), counts.journalLines);
    }
    // Counts without a book name, so rows filed under neither book, which the checks above cannot
    // see, also raise an error.
    Stmt all(db, "SELECT COUNT(*) FROM OutTable");
    all.step();
    expect("OutTable rows of both books", all.columnInt(0), outRows);
}

std::vector<QString> sampleNames(int count, std::uint64_t seed)
{
    // Common characters of names and of everyday words.
    static const QString common = QStringLiteral(
        "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢"
        "伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰萍红鹏飞宇浩然子涵雨轩欣怡梓晨博文思源嘉俊志国建"
        "食品水电费煤气衣服鞋帽日常用房租医疗药保健话手机上网邮寄学杂培训书籍音像外出就餐旅游度假娱乐公共汽车油");
    // A generator of its own, so the same count and seed give the same names whatever else has run
    // before.
    Rng rng(seed);
    std::vector<QString> names;
    names.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Lengths run from 2 to 6 characters, as below(5) gives 0 to 4.
        const int length = 2 + static_cast<int>(rng.below(5));
        QString name;
        name.reserve(length);
        for (int k = 0; k < length; ++k)
            name += common.at(static_cast<qsizetype>(rng.below(static_cast<std::size_t>(common.size()))));
        names.push_back(name);
    }
    return names;
}

// Converted on the first call and kept for the rest of the run, so the reference and the pointers
// stay valid. The position in the list is the index that the use counts and skewed() work with, as
// in the two functions below.
const std::vector<const char*>& incomeCategories()
{
    static const std::vector<const char*> names = cStrings(defaultInTypes());
    return names;
}

const std::vector<const char*>& expenseCategories()
{
    static const std::vector<const char*> names = cStrings(defaultOutTypes());
    return names;
}

const std::vector<const char*>& investmentCategories()
{
    static const std::vector<const char*> names = cStrings(defaultTZTypes());
    return names;
}

// Leaves the database open when it already holds this file, so benchmarks on the same book do not
// pay for reopening it. Names are compared as text, so another spelling of the same path opens it
// again.
void useShared(const std::string& file)
{
    const QString name = QString::fromStdString(file);
    if (!Database::isOpen() || Database::fileName() != name)
        Database::open(name);
}

} // namespace zqb::bench
