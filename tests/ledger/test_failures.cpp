// A failure at any step of an action leaves the whole book as it was: the
// engine is made to refuse one statement (a temporary trigger) and every
// table is compared before and after.
#include "LedgerBook.h"

#include <functional>

using namespace zqb;
using namespace zqb::test;

namespace {

// Both strings are pasted into the CREATE TRIGGER text of the test below, on after BEFORE and when
// after WHEN, so each must be valid SQL in that place.
struct Step {
    const char* on;   // "INSERT ON InTable", "UPDATE OF AMoney ON SAccount"
    // The default 1 is true for every row, so the first matching statement fails. A condition
    // reaches one among several of a kind: saving a transfer updates AMoney for 现金 and for 新卡, and
    // NEW.AName tells them apart.
    const char* when = "1";
};

// before runs once on a new book, run once per step and once more at the end: five times for the
// four steps of the repaid debt. Each call has to find the state that before left, since run names
// records by fixed ids such as 1.
struct Action {
    const char* name;
    std::function<void(LedgerBook&)> before;
    std::function<void(LedgerBook&)> run;
    std::vector<Step> steps; // every statement the action runs, in order
};

// The snapshot is loaded just before saving, so saveEdit is handed the record as the book holds it
// at that moment.
void edit(LedgerBook& b, const RecordKind& kind, qint64 id, RecordValues values)
{
    const std::optional<RecordValues> snapshot = loadRecord(kind, id);
    ASSERT_TRUE(snapshot);
    b.must(saveEdit(kind, values, *snapshot, b.dm()));
}

ReturnInput ret(const char* principal, const char* profit)
{
    return {u("2026-12-10"), u(principal), u(profit), u("现金"), u("张伟"), u("卖出")};
}

// Setups that reuse debt or invest capture them by copy, because the returned std::function
// objects outlive the locals here.
std::vector<Action> actions()
{
    const auto noSetup = [](LedgerBook&) {};
    const auto income = [](LedgerBook& b) { b.save(incomeKind(), rec("2026-12-01", "工资", "100", "现金")); };
    // The change goes to 银行卡 while the record stands on 现金, so deleting the debt has to settle two
    // accounts, each with its own journal line.
    const auto debt = [](LedgerBook& b) {
        b.save(debtKind(), rec("2026-12-01", "老王", "1000", "现金"));
        b.must(changeAmount(debtKind(), 1, true, step("2026-12-02", "500", "银行卡"), b.dm()));
    };
    // 现金 opens at 500, so this leaves 100. Returning 400 and then 30 of profit gives 500 and 530,
    // the NEW.AMoney values by which the steps tell the two updates apart.
    const auto invest = [](LedgerBook& b) { b.save(investmentKind(), rec("2026-12-01", "股票", "400", "现金")); };
    return {
        {"income saved with three new names", noSetup,
         [](LedgerBook& b) { b.save(incomeKind(), rec("2026-12-01", "奖金", "100", "钱包", "", "", "李娜")); },
         {{"INSERT ON InD"}, {"INSERT ON SFamily"}, {"INSERT ON SAccount"}, {"UPDATE OF theCount ON InD"},
          {"UPDATE OF theCount ON SAccount"}, {"UPDATE OF AMoney ON SAccount"}, {"INSERT ON InTable"},
          {"INSERT ON UList"}}},
        {"transfer saved", noSetup,
         [](LedgerBook& b) { b.save(transferKind(), rec("2026-12-01", "", "200", "现金", "", "新卡")); },
         {{"INSERT ON SAccount"}, {"UPDATE OF AMoney ON SAccount", "NEW.AName = '现金'"},
          {"UPDATE OF AMoney ON SAccount", "NEW.AName = '新卡'"}, {"INSERT ON ChangeT"},
          {"INSERT ON UList", "NEW.AName = '现金'"}, {"INSERT ON UList", "NEW.AName = '新卡'"}}},
        {"income edited to another account", income,
         [](LedgerBook& b) { edit(b, incomeKind(), 1, rec("2026-12-02", "工资", "80", "银行卡")); },
         {{"UPDATE OF AMoney ON SAccount", "NEW.AName = '现金'"}, {"INSERT ON UList", "NEW.theE = '恢复'"},
          {"UPDATE OF AMoney ON SAccount", "NEW.AName = '银行卡'"}, {"UPDATE ON InTable"},
          {"INSERT ON UList", "NEW.theE = '修改'"}}},
        {"income list deleted", [](LedgerBook& b) {
             // Two records on different accounts let the steps refuse only the statements for
             // record 2; both records must still be there afterwards.
             b.save(incomeKind(), rec("2026-12-01", "工资", "100", "现金"));
             b.save(incomeKind(), rec("2026-12-02", "工资", "50", "银行卡"));
         },
         [](LedgerBook& b) { removeListed(incomeKind(), recordListQuery(incomeKind(), b.db.state), b.dm()); },
         {{"UPDATE OF AMoney ON SAccount", "NEW.AName = '银行卡'"}, {"INSERT ON UList", "NEW.theID = 2"},
          {"DELETE ON InTable", "OLD.ID = 2"}}},
        {"debt repaid", debt,
         [](LedgerBook& b) { b.must(repay(debtKind(), 1, step("2026-12-05", "300", "现金"), b.dm())); },
         {{"INSERT ON BorrowR"}, {"UPDATE ON Borrow"}, {"UPDATE OF AMoney ON SAccount"}, {"INSERT ON UList"}}},
        {"repayment deleted", [=](LedgerBook& b) {
             debt(b);
             b.must(repay(debtKind(), 1, step("2026-12-05", "300", "现金"), b.dm()));
         },
         [](LedgerBook& b) { deleteRepayment(debtKind(), 1, b.dm()); },
         {{"UPDATE ON Borrow"}, {"UPDATE OF AMoney ON SAccount"}, {"INSERT ON UList"}, {"DELETE ON BorrowR"}}},
        {"debt with a change elsewhere deleted", debt,
         [](LedgerBook& b) { b.must(removeRecord(debtKind(), 1, b.dm())); },
         {{"UPDATE OF AMoney ON SAccount", "NEW.AName = '现金'"}, {"INSERT ON UList", "NEW.theT = 'Borrow'"},
          {"UPDATE OF AMoney ON SAccount", "NEW.AName = '银行卡'"}, {"INSERT ON UList", "NEW.theT = 'BList'"},
          {"DELETE ON Borrow"}}},
        {"return with profit", invest, [](LedgerBook& b) { b.must(bookReturn(1, ret("400", "30"), b.dm())); },
         {{"INSERT ON TTableR"}, {"UPDATE ON TTable"}, {"UPDATE OF AMoney ON SAccount", "NEW.AMoney = 500"},
          {"INSERT ON UList", "NEW.theType = '收回本金'"}, {"UPDATE OF AMoney ON SAccount", "NEW.AMoney = 530"},
          {"INSERT ON UList", "NEW.theType = '收益'"}, {"INSERT ON InTable"}}},
        {"return with loss", invest, [](LedgerBook& b) { b.must(bookReturn(1, ret("100", "-20"), b.dm())); },
         {{"INSERT ON UList", "NEW.theType = '收益'"}, {"INSERT ON OutTable"}}},
        {"return undone", [=](LedgerBook& b) {
             // Undoing starts from 530 in 现金: taking back the 400 gives 130, then the 30 gives
             // 100.
             invest(b);
             b.must(bookReturn(1, ret("400", "30"), b.dm()));
         },
         [](LedgerBook& b) { undoReturn(1, b.dm()); },
         {{"UPDATE ON TTable"}, {"INSERT ON OutTable"}, {"UPDATE OF AMoney ON SAccount", "NEW.AMoney = 130"},
          {"INSERT ON UList", "NEW.theType = '收回本金'"}, {"UPDATE OF AMoney ON SAccount", "NEW.AMoney = 100"},
          {"INSERT ON UList", "NEW.theType = '收益'"}, {"DELETE ON TTableR"}}},
    };
}

} // namespace

TEST(Failures, AFailedStepLeavesEveryTableAsItWas)
{
    for (const Action& action : actions()) {
        LedgerBook book;
        action.before(book);
        // Taken after the setup and valid for all steps, as each failed run must restore exactly
        // this state.
        const QStringList before = book.dump();
        for (const Step& step : action.steps) {
            SCOPED_TRACE(std::string(action.name) + " / " + step.on + " when " + step.when);
            // RAISE(ABORT) undoes only the refused statement and leaves an open transaction open,
            // so earlier statements of the action vanish only if the action itself rolls back.
            Database::exec(u("CREATE TEMP TRIGGER boom BEFORE %1 FOR EACH ROW WHEN %2 BEGIN SELECT RAISE(ABORT, 'boom'); END")
                               .arg(u(step.on), u(step.when)));
            // This also fails when the trigger never fires, which exposes a step whose statement
            // the action does not run.
            EXPECT_THROW(action.run(book), DbError);
            // The next step creates a trigger of the same name, and the last run needs none in its
            // way.
            Database::exec(u("DROP TRIGGER boom"));
            EXPECT_EQ(book.dump(), before);
        }
        // And without a failure the action does change the book.
        SCOPED_TRACE(action.name);
        action.run(book);
        EXPECT_NE(book.dump(), before);
    }
}
