// Every (kind, action) pair of the journal tables: after the action the
// balances, the appended journal lines and the record are exactly these.
#include "LedgerBook.h"

#include <functional>

using namespace zqb;
using namespace zqb::test;

namespace {

// One row of the table. The test runs before, notes the last journal line, runs action and
// compares everything that follows from it. Each case gets a new book, which is why the expected
// IDs start at 1.
struct Case {
    const char* name;
    std::function<void(LedgerBook&)> before; // not part of what is compared
    std::function<void(LedgerBook&)> action;
    QStringList balances;                    // 现金, 银行卡 of 甲
    // Fields are date, category or event name, remark, in, out, account, member, table, ID, action
    // word and the account's balance after the line. An income of 100 on 现金 reads 100|0 and ends
    // in 600, as the account opens at 500. An empty list means the action must write no line at
    // all.
    QStringList lines;                       // appended by the action
    // Left null, the record is not looked at and state is ignored.
    const char* stateSql = nullptr;          // the record after the action
    QStringList state = {};
};

// Lets the table below be written in plain literals, each converted by u().
QStringList L(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list << u(text);
    return list;
}

// Builds the two rows in the order and form that balances() returns them. The figures are in yuan,
// not cents, and the opening book is money("500", "100").
QStringList money(const char* cash, const char* card) { return {u("现金|") + u(cash), u("银行卡|") + u(card)}; }

// Edits against the record as it is stored at that moment, which gives saveEdit the old values
// that the 恢复 lines take back.
void edit(LedgerBook& b, const RecordKind& kind, qint64 id, RecordValues values)
{
    const std::optional<RecordValues> snapshot = loadRecord(kind, id);
    // Keeps the empty optional from being read below. It leaves only this helper, so the case goes
    // on and its comparisons fail as well.
    ASSERT_TRUE(snapshot);
    b.must(saveEdit(kind, values, *snapshot, b.dm()));
}

// Deletes through the same list query a window would show, limited to the month of the book's
// clock, which stands at 2026-12-20. The count must be exactly 1, so a set-up may hold only one
// December record of the kind.
void removeAllThisMonth(LedgerBook& b, const RecordKind& kind)
{
    const ListQuery listed = recordListQuery(kind, b.db.state, thisMonthFilter(kind, b.db.clock.today()));
    EXPECT_EQ(removeListed(kind, listed, b.dm()), 1);
}

// Everything but the money is fixed, so the cases differ only in principal and profit. A negative
// profit is a loss.
ReturnInput ret(const char* principal, const char* profit)
{
    return {u("2026-12-10"), u(principal), u(profit), u("现金"), u("张伟"), u("卖出")};
}

// For cases that start from the opening book.
const auto nothing = [](LedgerBook&) {};

// The lambdas run after this function has returned, so they capture by value. Capturing one of the
// kind references copies the RecordKind itself, so the code called from a case sees a kind at
// another address and must not tell kinds apart by pointer.
std::vector<Case> cases()
{
    const RecordKind& in = incomeKind();
    const RecordKind& out = expenseKind();
    const RecordKind& tr = transferKind();
    const RecordKind& debt = debtKind();
    const RecordKind& credit = creditKind();
    const RecordKind& inv = investmentKind();
    // These six serve twice: as the action of the "new" cases and as the set-up of the later ones.
    // After saveIn 现金 stands at 600, so deleting that income must bring it back to 500.
    auto saveIn = [=](LedgerBook& b) { b.save(in, rec("2026-12-01", "工资", "100", "现金", "奖金")); };
    auto saveOut = [=](LedgerBook& b) { b.save(out, rec("2026-12-01", "餐饮", "30", "现金", "午饭")); };
    auto saveTr = [=](LedgerBook& b) { b.save(tr, rec("2026-12-01", "", "200", "现金", "房租", "银行卡")); };
    auto saveDebt = [=](LedgerBook& b) { b.save(debt, rec("2026-12-01", "老王", "1000", "现金", "借款")); };
    // Lending 1000 from an account holding 500 leaves -500; an overdrawn account is accepted.
    auto saveCredit = [=](LedgerBook& b) { b.save(credit, rec("2026-12-01", "老李", "1000", "现金", "借出")); };
    auto saveInv = [=](LedgerBook& b) { b.save(inv, rec("2026-12-01", "股票", "400", "现金", "买入")); };
    // Outstanding amount first, repaid amount second. A debt of 1000 with 300 repaid reads
    // 700|300, and deleting the repayment turns it back into 1000|0.
    const char* borrow = "SELECT BMoney, RMoney FROM Borrow";
    const char* lent = "SELECT DMoney, RMoney FROM Debt";
    // In this table RMoney collects the profit, not the principal. A return of 400 with 30 profit
    // leaves 0|30, and a loss of 20 without principal leaves 400|-20.
    const char* invested = "SELECT TMoney, RMoney FROM TTable";
    // An edit writes two steps: 恢复 takes the old values back under the old date and account, then
    // 修改 books the new ones. For the income edit 现金 goes 600 - 100 = 500 and 银行卡 100 + 80 = 180. A
    // delete writes the first step alone, under the word 删除. A negative income stays negative in
    // the in column and does not move to out.
    return {
        {"income new", nothing, saveIn, money("600", "100"),
         L({"2026-12-01|工资|奖金|100|0|现金|张伟|InTable|1|新增|600"}),
         "SELECT IDate, IName, IMoney, AName, FName, Remark, BName FROM InTable",
         L({"2026-12-01|工资|100|现金|张伟|奖金|甲"})},
        {"income new, negative", nothing, [=](LedgerBook& b) { b.save(in, rec("2026-12-01", "工资", "-50", "现金")); },
         money("450", "100"), L({"2026-12-01|工资||-50|0|现金|张伟|InTable|1|新增|450"})},
        {"income edit", saveIn, [=](LedgerBook& b) { edit(b, in, 1, rec("2026-12-02", "工资", "80", "银行卡", "改")); },
         money("500", "180"),
         L({"2026-12-01|工资|奖金|0|100|现金|张伟|InTable|1|恢复|500",
            "2026-12-02|工资|改|80|0|银行卡|张伟|InTable|1|修改|180"}),
         "SELECT ID, IDate, IMoney, AName, Remark FROM InTable", L({"1|2026-12-02|80|银行卡|改"})},
        {"income delete", saveIn, [=](LedgerBook& b) { b.must(removeRecord(in, 1, b.dm())); }, money("500", "100"),
         L({"2026-12-01|工资|奖金|0|100|现金|张伟|InTable|1|删除|500"}), "SELECT count(*) FROM InTable", L({"0"})},
        {"income delete all",
         [=](LedgerBook& b) {
             // Saved first so that it gets ID 1; the November income gets ID 2, the only one
             // expected to remain.
             saveIn(b);
             // Outside the clock's month, so its 50 must stay on 银行卡: 100 + 50 = 150.
             b.save(in, rec("2026-11-05", "工资", "50", "银行卡"));
         },
         [=](LedgerBook& b) { removeAllThisMonth(b, in); }, money("500", "150"),
         L({"2026-12-01|工资|奖金|0|100|现金|张伟|InTable|1|删除|500"}), "SELECT ID FROM InTable", L({"2"})},

        {"expense new", nothing, saveOut, money("470", "100"),
         L({"2026-12-01|餐饮|午饭|0|30|现金|张伟|OutTable|1|新增|470"})},
        {"expense edit", saveOut,
         [=](LedgerBook& b) { edit(b, out, 1, rec("2026-12-02", "餐饮", "20", "银行卡", "改")); }, money("500", "80"),
         L({"2026-12-01|餐饮|午饭|30|0|现金|张伟|OutTable|1|恢复|500",
            "2026-12-02|餐饮|改|0|20|银行卡|张伟|OutTable|1|修改|80"})},
        {"expense delete", saveOut, [=](LedgerBook& b) { b.must(removeRecord(out, 1, b.dm())); }, money("500", "100"),
         L({"2026-12-01|餐饮|午饭|30|0|现金|张伟|OutTable|1|删除|500"})},
        {"expense delete all",
         [=](LedgerBook& b) {
             saveOut(b);
             // The November expense has to survive the delete, which leaves 银行卡 at 100 - 20 = 80.
             b.save(out, rec("2026-11-05", "餐饮", "20", "银行卡"));
         },
         [=](LedgerBook& b) { removeAllThisMonth(b, out); }, money("500", "80"),
         L({"2026-12-01|餐饮|午饭|30|0|现金|张伟|OutTable|1|删除|500"}), "SELECT ID FROM OutTable", L({"2"})},

        {"transfer new", nothing, saveTr, money("300", "300"),
         L({"2026-12-01|转账|房租 现金->银行卡|0|200|现金|张伟|ChangeT|1|新增|300",
            "2026-12-01|转账|房租 现金->银行卡|200|0|银行卡|张伟|ChangeT|1|新增|300"}),
         "SELECT CDate, OldN, NewN, CMoney, FName, Remark, BName FROM ChangeT",
         L({"2026-12-01|现金|银行卡|200|张伟|房租 现金->银行卡|甲"})},
        {"transfer edit", saveTr,
         [=](LedgerBook& b) {
             // Turns the transfer round while the remark still carries the old route. The stored
             // remark must stay as typed, without a second route added. From 300 and 300 the old
             // transfer is taken back to 500 and 100, then 150 moves the other way: 银行卡 ends at
             // -50 and 现金 at 650.
             edit(b, tr, 1, rec("2026-12-02", "", "150", "银行卡", "房租 现金->银行卡", "现金"));
         },
         money("650", "-50"),
         L({"2026-12-01|转账|房租 现金->银行卡|200|0|现金|张伟|ChangeT|1|恢复|500",
            "2026-12-01|转账|房租 现金->银行卡|0|200|银行卡|张伟|ChangeT|1|恢复|100",
            "2026-12-02|转账|房租 现金->银行卡|0|150|银行卡|张伟|ChangeT|1|修改|-50",
            "2026-12-02|转账|房租 现金->银行卡|150|0|现金|张伟|ChangeT|1|修改|650"}),
         "SELECT OldN, NewN, CMoney, Remark FROM ChangeT", L({"银行卡|现金|150|房租 现金->银行卡"})},
        {"transfer delete", saveTr, [=](LedgerBook& b) { b.must(removeRecord(tr, 1, b.dm())); }, money("500", "100"),
         L({"2026-12-01|转账|房租 现金->银行卡|200|0|现金|张伟|ChangeT|1|删除|500",
            "2026-12-01|转账|房租 现金->银行卡|0|200|银行卡|张伟|ChangeT|1|删除|100"})},
        {"transfer delete all", saveTr, [=](LedgerBook& b) { removeAllThisMonth(b, tr); }, money("500", "100"),
         L({"2026-12-01|转账|房租 现金->银行卡|200|0|现金|张伟|ChangeT|1|删除|500",
            "2026-12-01|转账|房租 现金->银行卡|0|200|银行卡|张伟|ChangeT|1|删除|100"})},

        {"debt new", nothing, saveDebt, money("1500", "100"),
         L({"2026-12-01|债务|借款|1000|0|现金|张伟|Borrow|1|新增|1500"}),
         "SELECT BDate, BPro, BMoney, AName, FName, RMoney, Remark, BName FROM Borrow",
         L({"2026-12-01|老王|1000|现金|张伟|0|借款|甲"})},
        {"debt edit", saveDebt,
         [=](LedgerBook& b) { edit(b, debt, 1, rec("2026-12-02", "老王", "800", "银行卡", "改")); }, money("500", "900"),
         L({"2026-12-01|债务|借款|0|1000|现金|张伟|Borrow|1|恢复|500",
            "2026-12-02|债务|改|800|0|银行卡|张伟|Borrow|1|修改|900"}),
         borrow, L({"800|0"})},
        {"debt delete", saveDebt, [=](LedgerBook& b) { b.must(removeRecord(debt, 1, b.dm())); }, money("500", "100"),
         L({"2026-12-01|债务|借款|0|1000|现金|张伟|Borrow|1|删除|500"})},
        {"debt repayment", saveDebt,
         [=](LedgerBook& b) { b.must(repay(debt, 1, step("2026-12-05", "300", "现金", "还款"), b.dm())); },
         money("1200", "100"), L({"2026-12-05|还债|还款|0|300|现金|张伟|BorrowR|1|新增|1200"}), borrow,
         L({"700|300"})},
        {"debt repayment deleted",
         [=](LedgerBook& b) {
             saveDebt(b);
             // Brings 现金 from 1500 to 1200. Deleting the repayment puts the 300 back, but its
             // journal line carries the clock's date and the remark 还债 删除, not the date and remark
             // typed here.
             b.must(repay(debt, 1, step("2026-12-05", "300", "现金", "还款"), b.dm()));
         },
         [=](LedgerBook& b) { deleteRepayment(debt, 1, b.dm()); }, money("1500", "100"),
         L({"2026-12-20|还债|还债 删除|300|0|现金|张伟|BorrowR|1|删除|1500"}), borrow, L({"1000|0"})},
        {"debt increase", saveDebt,
         [=](LedgerBook& b) { b.must(changeAmount(debt, 1, true, step("2026-12-06", "500", "银行卡", "加"), b.dm())); },
         money("1500", "600"), L({"2026-12-06|增加债务|加|500|0|银行卡|张伟|BList|1|新增|600"}), borrow,
         L({"1500|0"})},
        {"debt decrease", saveDebt,
         [=](LedgerBook& b) { b.must(changeAmount(debt, 1, false, step("2026-12-06", "200", "现金", " 减"), b.dm())); },
         money("1300", "100"), L({"2026-12-06|减少债务| 减|0|200|现金|张伟|BList|1|新增|1300"}),
         "SELECT BID, theDate, theMoney, AName, FName, Remark, BName FROM BList",
         L({"1|2026-12-06|-200|现金|张伟| 减|甲"})},

        {"credit new", nothing, saveCredit, money("-500", "100"),
         L({"2026-12-01|债权|借出|0|1000|现金|张伟|Debt|1|新增|-500"}),
         "SELECT DPro, DMoney, RMoney FROM Debt", L({"老李|1000|0"})},
        {"credit edit", saveCredit,
         [=](LedgerBook& b) { edit(b, credit, 1, rec("2026-12-02", "老李", "800", "银行卡", "改")); },
         money("500", "-700"),
         L({"2026-12-01|债权|借出|1000|0|现金|张伟|Debt|1|恢复|500",
            "2026-12-02|债权|改|0|800|银行卡|张伟|Debt|1|修改|-700"})},
        {"credit delete", saveCredit, [=](LedgerBook& b) { b.must(removeRecord(credit, 1, b.dm())); },
         money("500", "100"), L({"2026-12-01|债权|借出|1000|0|现金|张伟|Debt|1|删除|500"})},
        {"credit collection", saveCredit,
         [=](LedgerBook& b) { b.must(repay(credit, 1, step("2026-12-05", "300", "现金", "收回"), b.dm())); },
         money("-200", "100"), L({"2026-12-05|收债|收回|300|0|现金|张伟|DebtR|1|新增|-200"}), lent, L({"700|300"})},
        {"credit collection deleted",
         [=](LedgerBook& b) {
             saveCredit(b);
             // The mirror of the debt case: collecting brings 现金 from -500 to -200, and deleting
             // the collection takes it back to -500.
             b.must(repay(credit, 1, step("2026-12-05", "300", "现金", "收回"), b.dm()));
         },
         [=](LedgerBook& b) { deleteRepayment(credit, 1, b.dm()); }, money("-500", "100"),
         L({"2026-12-20|收债|收债 删除|0|300|现金|张伟|DebtR|1|删除|-500"}), lent, L({"1000|0"})},
        {"credit increase", saveCredit,
         [=](LedgerBook& b) { b.must(changeAmount(credit, 1, true, step("2026-12-06", "200", "银行卡", "加"), b.dm())); },
         money("-500", "-100"), L({"2026-12-06|增加债权|加|0|200|银行卡|张伟|DList|1|新增|-100"}), lent,
         L({"1200|0"})},
        {"credit decrease", saveCredit,
         [=](LedgerBook& b) { b.must(changeAmount(credit, 1, false, step("2026-12-06", "200", "现金", "减"), b.dm())); },
         money("-300", "100"), L({"2026-12-06|减少债权|减|200|0|现金|张伟|DList|1|新增|-300"}), lent,
         L({"800|0"})},
        {"credit bad debt",
         [=](LedgerBook& b) {
             saveCredit(b);
             // Leaves 700 outstanding. The write-off sets that to 0 and keeps the 300 collected;
             // no money moves, so the balances stay and no journal line is expected.
             b.must(repay(credit, 1, step("2026-12-05", "300", "现金"), b.dm()));
         },
         [=](LedgerBook&) { writeOff(1); }, money("-200", "100"), {}, lent, L({"0|300"})},

        {"investment new", nothing, saveInv, money("100", "100"),
         L({"2026-12-01|股票|买入|0|400|现金|张伟|TTable|1|新增|100"}),
         "SELECT TDate, TName, TMoney, RMoney, AName, FName, Remark, BName FROM TTable",
         L({"2026-12-01|股票|400|0|现金|张伟|买入|甲"})},
        {"investment edit", saveInv,
         [=](LedgerBook& b) { edit(b, inv, 1, rec("2026-12-02", "股票", "300", "银行卡", "改")); }, money("500", "-200"),
         L({"2026-12-01|股票|买入|400|0|现金|张伟|TTable|1|恢复|500",
            "2026-12-02|股票|改|0|300|银行卡|张伟|TTable|1|修改|-200"})},
        {"investment delete", saveInv, [=](LedgerBook& b) { b.must(removeRecord(inv, 1, b.dm())); },
         money("500", "100"), L({"2026-12-01|股票|买入|400|0|现金|张伟|TTable|1|删除|500"})},
        {"investment return with profit", saveInv,
         [=](LedgerBook& b) { b.must(bookReturn(1, ret("400", "30"), b.dm())); }, money("530", "100"),
         L({"2026-12-10|收回本金|卖出|400|0|现金|张伟|TTableR|1|新增|500",
            "2026-12-10|收益|卖出|30|0|现金|张伟|TTableR|1|新增|530"}),
         "SELECT TMoney, RMoney, (SELECT group_concat(IDate || '|' || IName || '|' || printf('%.2f', IMoney) || '|' || AName || '|' || "
         "FName || '|' || Remark || '|' || BName) FROM InTable), (SELECT count(*) FROM OutTable) FROM TTable",
         L({"0|30|2026-12-10|股票|30.00|现金|张伟|投资收益|甲|0"})},
        {"investment return with loss", saveInv,
         [=](LedgerBook& b) { b.must(bookReturn(1, ret("0", "-20"), b.dm())); }, money("80", "100"),
         L({"2026-12-10|收益|卖出|-20|0|现金|张伟|TTableR|1|新增|80"}),
         "SELECT TMoney, RMoney, (SELECT group_concat(ODate || '|' || OName || '|' || printf('%.2f', OMoney) || '|' || AName || '|' || "
         "FName || '|' || Remark || '|' || BName) FROM OutTable), (SELECT count(*) FROM InTable) FROM TTable",
         L({"400|-20|2026-12-10|股票|20.00|现金|张伟|投资亏损|甲|0"})},
        {"investment return undone",
         [=](LedgerBook& b) {
             saveInv(b);
             // Raises 现金 from 100 to 500 by the principal and to 530 by the profit. The undo takes
             // them back in the same order, 530 - 400 = 130 and 130 - 30 = 100. The profit is
             // taken back through an expense record of 30 under the clock's date.
             b.must(bookReturn(1, ret("400", "30"), b.dm()));
         },
         [=](LedgerBook& b) { undoReturn(1, b.dm()); }, money("100", "100"),
         L({"2026-12-20|收回本金|卖出|0|400|现金|张伟|TTableR|1|删除|130",
            "2026-12-20|收益|卖出|0|30|现金|张伟|TTableR|1|删除|100"}),
         "SELECT TMoney, RMoney, (SELECT group_concat(ODate || '|' || OName || '|' || printf('%.2f', OMoney) || '|' || AName || '|' || "
         "FName || '|' || Remark || '|' || BName) FROM OutTable), (SELECT count(*) FROM TTableR) FROM TTable",
         L({"400|0|2026-12-20|股票|30.00|现金|张伟|删除投资记录|甲|0"})},
        {"investment increase", saveInv,
         [=](LedgerBook& b) { b.must(changeAmount(inv, 1, true, step("2026-12-06", "100", "银行卡", "加"), b.dm())); },
         money("100", "0"), L({"2026-12-06|增加投资|加|0|100|银行卡|张伟|TList|1|新增|0"}), invested,
         L({"500|0"})},
        {"investment decrease", saveInv,
         [=](LedgerBook& b) { b.must(changeAmount(inv, 1, false, step("2026-12-06", "100", "现金", " 减 "), b.dm())); },
         money("200", "100"), L({"2026-12-06|减少投资|减|100|0|现金|张伟|TList|1|新增|200"}),
         "SELECT TID, theDate, theMoney, AName, FName, Remark, BName FROM TList",
         L({"1|2026-12-06|-100|现金|张伟|减|甲"})},
    };
}

} // namespace

// Balances, journal and record are checked separately, so a failure shows which of them the action
// got wrong.
TEST(Journal, EveryActionOfEveryKindMovesAndWritesExactlyItsLines)
{
    for (const Case& c : cases()) {
        // Puts the case name into each failure, as all cases share the same lines of code.
        SCOPED_TRACE(c.name);
        // A new book for each case keeps IDs and balances independent of the order of the table.
        LedgerBook book;
        c.before(book);
        // Taken between set-up and action, so the lines written by the set-up are not compared.
        const qint64 mark = book.lastLine();
        c.action(book);
        EXPECT_EQ(book.balances(), c.balances);
        // The whole list is compared, so a missing line, an extra one or a changed order fails.
        EXPECT_EQ(book.linesAfter(mark), c.lines);
        if (c.stateSql) {
            EXPECT_EQ(book.db.rows(u(c.stateSql)), c.state);
        }
        // The second book must not change, whatever is done in the current one.
        EXPECT_EQ(book.otherBook(), u("7"));
    }
}
