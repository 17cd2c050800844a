#pragma once
// Plans: money movements expected on future dates, entered once or as a
// series, listed while unexecuted and executed into the records they
// describe. A plan becomes its record through the ledger's own save, so the
// record, the balance and the journal line are those of a record window.
#include "ledger/RecordKind.h"
#include "store/DbError.h"
#include "store/ExcelReport.h"
#include "store/ListQuery.h"
#include "store/Refusal.h"
#include "store/DataModule.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zqb {

// --- The repetition of a series. ---

enum class Repeat { Daily, EveryNDays, Monthly, Yearly, EveryKMonths };

struct RepeatRule {
    Repeat option = Repeat::Daily;
    int n = 7;  // every N days, 1..31
    int d = 20; // day of month, 1..28
    int m = 1;  // month of the yearly option, 1..12
    int k = 3;  // every K months, 1..12
};

// The values brought into their ranges.
RepeatRule clamped(RepeatRule rule);
// The end date an option presets from the start date.
QDate presetEnd(Repeat option, QDate start);
// The plan dates of a series from start to end, as "yyyy-mm-dd" texts. Every
// day covers both ends; the other options begin one period after the start,
// and their last date may fall after the end.
QStringList planDates(const RepeatRule& rule, QDate start, QDate end);

// --- The five kinds. ---

struct PlanKind {
    QString word;           // PType: "收入" "支出" "投资" "债务" "债权"
    QString label;          // the new-plan dialog: "收入类别：", "债  权  人："
    QString caption;        // the list's name column and filter: "收入类别", "债权人"
    QString noName;         // "请选择 收入类别！"
    PickKind pick;          // the name list
    const RecordKind* record; // what execution writes
};

// In the order of the list windows' radio buttons: 收入 支出 投资 债务 债权.
const QList<PlanKind>& planKinds();
// nullptr for a word that is none of the five.
const PlanKind* planKind(const QString& word);

// --- Entering a series. ---

struct PlanInput {
    QString kind;    // PType word
    QString name, amount, account, member, remark;
    RepeatRule rule;
    QDate start, end;
};

// "0", "0." and ".0" are no amount; "0.00" is one.
bool amountCountsAsEmpty(const QString& text);

// "保存" of the new-plan dialog: the checks in order (Field::Date stands for
// the end date), then one row per plan date, all in one transaction. saved
// gets the number of plans written.
Checked savePlans(const PlanInput& input, DataModule& dm, int* saved = nullptr);

// --- The lists. ---

// The unexecuted plans of one kind under the filter, in the database's order;
// nameCaption heads the PName column.
ListQuery planListQuery(const QString& kind, const QString& nameCaption, const QList<Condition>& filter = {});
// Every unexecuted plan dated on or before the start-up date, newest first.
ListQuery duePlanQuery(const QString& startDate);

struct PlanTotals {
    qint64 count = 0;
    double sum = 0;
};
PlanTotals planTotals(const ListQuery& listed, const QString& book);
// The sum as "合计金额：" shows it, a plain number.
QString plainAmount(double amount);

// "删除选中计划": the plan with that ID.
void deletePlan(qint64 id);
// "全部删除": every plan the list holds; returns how many went.
int deleteListed(const ListQuery& listed, const QString& book);

// The export "-计划表" of the listed rows (texts as shown, in the columns
// 类别 日期 <name> 金额 账户名称 家庭成员 备注).
ExcelReport planReport(const QString& book, const QString& nameCaption, const QList<QStringList>& rows);

// --- Execution. ---

// A plan the run left unexecuted, and why.
struct PlanNotRun {
    QString plan;   // "2026-12-01 收入 工资 500.00"
    QString reason; // "账户 钱包 已不存在，计划未执行。"
};

struct PlanRun {
    int executed = 0;
    int skipped = 0;         // dated after the start-up date
    // Due plans left unexecuted, in list order: those that cannot run (an
    // account gone, a kind unknown), and last the one an engine error
    // stopped the run at.
    QList<PlanNotRun> notRun;
    std::optional<DbError> error; // when the engine refused a plan; the run stopped there
    bool stopped() const { return !notRun.isEmpty(); }
    // "计划执行成功！", or how many went and which plans did not, with why.
    QString message() const;
};

// Executes the listed plans in list order. Plans dated after startDate are
// skipped. Each plan is all or nothing (marked executed, its record, the
// balance, the journal line); a plan that cannot run is passed over and the
// others go on; an engine failure stops the run at that plan, the ones
// before it staying executed. progress(done, total) after each plan.
PlanRun executePlans(const ListQuery& listed, const QString& startDate, DataModule& dm,
                     const std::function<void(int, int)>& progress = {});

} // namespace zqb
