// Deleting a debt, credit or investment after any mix of changes, edits that
// move it to another account and a write-off puts every balance back where it
// started, and the journal still explains each balance line by line.
#include "LedgerBook.h"

#include "store/Amount.h"

#include <cctype>
#include <functional>
#include <map>
#include <string_view>

using namespace zqb;
using namespace zqb::test;

namespace {

// The accounts of the households' reproductions; 银行卡 of the book stays 100.
const std::map<QString, qint64> kOpening { { u("现金"), 10000 }, { u("银行卡"), 10000 }, { u("工资卡"), 100000 },
    { u("支付宝"), 0 } };

struct Steps {
    LedgerBook& b;
    const RecordKind& kind;

    const char* category() const { return &kind == &investmentKind() ? "股票" : "老王"; }
    void record(const char* amount, const char* account)
    {
        b.save(kind, rec("2026-12-01", category(), amount, account));
    }
    void change(bool increase, const char* amount, const char* account)
    {
        b.must(changeAmount(kind, 1, increase, step("2026-12-02", amount, account), b.dm()));
    }
    // The edit dialog as the user leaves it: only the account (and, when
    // given, the amount) typed over what the record shows.
    void moveTo(const char* account, const char* amount = nullptr)
    {
        const std::optional<RecordValues> snapshot = loadRecord(kind, 1);
        ASSERT_TRUE(snapshot);
        RecordValues edited = *snapshot;
        edited.account = u(account);
        if (amount)
            edited.amount = u(amount);
        b.must(saveEdit(kind, edited, *snapshot, b.dm()));
    }
};

struct Sequence {
    std::string name;
    const RecordKind& (*kind)();
    std::function<void(Steps&)> run;
    QStringList midway = {}; // 现金, 工资卡, 支付宝 before the delete, when given
    QStringList deleteLines = {}; // date, kind, remark, in, out, account, member, table, id, event, balance
};

void PrintTo(const Sequence& s, std::ostream* os)
{
    *os << s.name;
}

QStringList three(const char* cash, const char* card, const char* alipay)
{
    return { u("现金|") + u(cash), u("工资卡|") + u(card), u("支付宝|") + u(alipay) };
}

// Sequences every kind goes through, one case per kind.
const struct {
    const char* name;
    void (*run)(Steps&);
} kEveryKind[] = {
    // Changes on several accounts, then the record moved onto one of them.
    { "changed on two accounts, moved onto one",
        [](Steps& s) {
            s.record("1000", "现金");
            s.change(true, "300", "工资卡");
            s.change(false, "50", "支付宝");
            s.moveTo("工资卡", "900");
        } },
    // Moved, changed where it first stood, moved again.
    { "moved twice",
        [](Steps& s) {
            s.record("1000", "现金");
            s.moveTo("支付宝", "800");
            s.change(false, "100", "现金");
            s.moveTo("工资卡");
        } },
};

std::vector<Sequence> sequences()
{
    std::vector<Sequence> all = {
        // The three the household met.
        { "debt increased, then moved", debtKind,
            [](Steps& s) {
                s.record("1000", "现金");
                s.change(true, "200", "现金");
                s.moveTo("支付宝");
            },
            three("100", "1000", "1200"), { u("2026-12-01|债务||0|1200|支付宝|张伟|Borrow|1|删除|0") } },
        { "investment increased, then moved", investmentKind,
            [](Steps& s) {
                s.record("5000", "工资卡");
                s.change(true, "100", "工资卡");
                s.moveTo("现金");
            },
            three("-5000", "1000", "0"), { u("2026-12-01|股票||5100|0|现金|张伟|TTable|1|删除|100") } },
        { "credit increased elsewhere, then written off", creditKind,
            [](Steps& s) {
                s.record("500", "工资卡");
                s.change(true, "100", "现金");
                writeOff(1);
            },
            three("0", "500", "0"),
            { u("2026-12-01|债权||500|0|工资卡|张伟|Debt|1|删除|1000"),
                u("2026-12-02|增加债权||100|0|现金|张伟|DList|1|删除|100") } },

        // A write-off, then the written-off credit edited onto another account.
        { "credit written off, then moved", creditKind,
            [](Steps& s) {
                s.record("500", "工资卡");
                s.change(false, "100", "支付宝");
                writeOff(1);
                s.moveTo("现金", "300");
            } },
        { "credit moved, then written off", creditKind,
            [](Steps& s) {
                s.record("500", "工资卡");
                s.change(true, "100", "现金");
                s.moveTo("支付宝");
                writeOff(1);
            } },
    };
    const struct {
        const char* word;
        const RecordKind& (*kind)();
    } kinds[] = { { "debt ", debtKind }, { "credit ", creditKind }, { "investment ", investmentKind } };
    for (const auto& sequence : kEveryKind)
        for (const auto& k : kinds)
            all.push_back({ std::string(k.word) + sequence.name, k.kind, sequence.run });
    return all;
}

class Deletes : public ::testing::TestWithParam<Sequence> {
protected:
    void SetUp() override
    {
        Database::exec(u("UPDATE SAccount SET AMoney = 100 WHERE BName = '甲' AND AName = '现金'"));
        for (const char* account : { "工资卡", "支付宝" })
            Database::exec(u("INSERT INTO SAccount (AName, BName, thePY, theState, AMoney, theType, FName) "
                             "VALUES (?, '甲', '', '启用', ?, '现金', '张伟')"),
                { u(account), account == std::string_view("工资卡") ? 1000 : 0 });
    }
    QStringList three() const
    {
        return book.db.rows(u("SELECT AName, AMoney FROM SAccount WHERE BName = '甲' AND AName <> '银行卡' ORDER BY "
                              "CASE AName WHEN '现金' THEN 1 WHEN '工资卡' THEN 2 ELSE 3 END"));
    }
    LedgerBook book;
};

} // namespace

TEST_P(Deletes, EveryBalanceReturnsWhereItStarted)
{
    const Sequence& s = GetParam();
    const RecordKind& kind = s.kind();
    Steps steps { book, kind };
    s.run(steps);
    if (!s.midway.isEmpty()) {
        EXPECT_EQ(three(), s.midway);
    }
    const qint64 mark = book.lastLine();

    book.must(removeRecord(kind, 1, book.dm()));

    EXPECT_EQ(three(), ::three("100", "1000", "0"));
    EXPECT_EQ(book.balances().value(1), u("银行卡|100"));
    EXPECT_EQ(book.otherBook(), u("7"));
    if (!s.deleteLines.isEmpty()) {
        EXPECT_EQ(book.linesAfter(mark), s.deleteLines);
    }
    // The record is gone, its changes stay.
    EXPECT_EQ(Database::scalar(u("SELECT count(*) FROM %1").arg(u(kind.table))).toInt(), 0);
    EXPECT_GT(Database::scalar(u("SELECT count(*) FROM %1").arg(u(kind.steps.changes))).toInt(), 0);

    // Each line carries the balance its account reached by the lines before it.
    std::map<QString, qint64> running = kOpening;
    for (const QStringList& line :
        Database::rows(u("SELECT AName, theIn, theOut, AMoney, ID FROM UList WHERE BName = '甲' ORDER BY ID"))) {
        qint64& balance = running[line[0]];
        balance += toCents(line[1].toDouble()) - toCents(line[2].toDouble());
        EXPECT_EQ(balance, toCents(line[3].toDouble())) << "line " << line[4].toStdString();
    }
    EXPECT_EQ(running, kOpening);
}

INSTANTIATE_TEST_SUITE_P(Sequences, Deletes, ::testing::ValuesIn(sequences()), [](const auto& p) {
    std::string name;
    for (const char c : std::string(p.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

// With the journal cleared by hand, a delete still gives back what the
// record and its changes say they hold.
TEST(DeletesWithoutJournal, TakeBackWhatTheRowsHold)
{
    LedgerBook b;
    b.save(debtKind(), rec("2026-12-01", "老王", "1000", "现金"));
    b.must(changeAmount(debtKind(), 1, true, step("2026-12-02", "200", "银行卡"), b.dm()));
    b.must(changeAmount(debtKind(), 1, false, step("2026-12-03", "50", "现金"), b.dm()));
    Database::exec(u("DELETE FROM UList"));
    b.must(removeRecord(debtKind(), 1, b.dm()));
    EXPECT_EQ(b.balances(), (QStringList { u("现金|500"), u("银行卡|100") }));
    EXPECT_EQ(b.linesAfter(0),
        (QStringList { u("2026-12-01|债务||0|950|现金|张伟|Borrow|1|删除|500"),
            u("2026-12-02|增加债务||0|200|银行卡|张伟|BList|1|删除|100") }));
}
