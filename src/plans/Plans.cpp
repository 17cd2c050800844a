/*
 * Writes series of planned records, lists and totals those still due, and executes them as real
 * records. A repeat rule is turned into dates, and savePlans stores one UPlan row per date, marked
 * as not executed. The list queries built here are passed back to the totals, the deletion and the
 * execution, which reuse their condition and so act on the rows listed. Execution saves a record
 * through the ledger and marks the plan in the same transaction, which takes it off the lists.
 */
#include "plans/Plans.h"

#include "ledger/Ledger.h"
#include "store/Amount.h"
#include "store/Database.h"
#include "store/Formats.h"

#include <QSet>

#include <algorithm>

namespace zqb {
namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

// PState holds these words, and both list queries ask for 否, so a plan leaves them once it is
// marked 是.
const QString kNotExecuted = QStringLiteral("否");
const QString kExecuted = QStringLiteral("是");
// executePlans reads these columns by position; a change of order here has to be made there as
// well.
const QString kPlanColumns = QStringLiteral("ID, PType, PDate, PName, PMoney, AName, FName, Remark");

// 7 becomes "07". The padding keeps dates comparable as text, which the due test relies on.
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// A kind as execution writes it: the record of its window, but no name is
// added to a list and no use count raised.
RecordKind executedKind(const RecordKind& kind)
{
    // Works on a copy, so the kind that the record window uses keeps its settings.
    RecordKind k = kind;
    k.countsUse = false;
    k.creates.clear();
    return k;
}

// One row of UPlan as execution needs it. describe() names it in the result message, for example
// "2024-05-01 支出 房租 1200.00".
struct Plan {
    qint64 id = 0;
    QString kind, date, name, account, member, remark;
    double amount = 0;
    QString describe() const
    {
        return QStringList { date, kind, name, QString::number(amount, 'f', 2) }.join(QLatin1Char(' '));
    }
};

// The condition that picks the listed rows of one book. The book's placeholder comes first, so the
// bound values must begin with the book. The brackets keep an OR inside the list's own condition
// from reaching past the book.
QString whereOf(const ListQuery& listed)
{
    QString sql = QStringLiteral(" WHERE %1 = ?").arg(checkedName(listed.bookColumn));
    if (!listed.where.isEmpty())
        sql += QStringLiteral(" AND (") + listed.where + QLatin1Char(')');
    return sql;
}

} // namespace

// The day stops at 28 because it is pasted into the date text of whatever month comes up, and
// February has no more in a common year. A step of at least 1 keeps the divisions by n and k in
// planDates from dividing by zero.
RepeatRule clamped(RepeatRule rule)
{
    rule.n = std::clamp(rule.n, 1, 31);
    rule.d = std::clamp(rule.d, 1, 28);
    rule.m = std::clamp(rule.m, 1, 12);
    rule.k = std::clamp(rule.k, 1, 12);
    return rule;
}

// The end date proposed for a rule: the rarer the repeat, the longer the span, from one month for
// daily plans to 60 months for yearly ones.
QDate presetEnd(Repeat option, QDate start)
{
    switch (option) {
    case Repeat::Daily: return start.addMonths(1);
    case Repeat::EveryNDays: return start.addMonths(3);
    case Repeat::Monthly: return start.addMonths(12);
    case Repeat::Yearly: return start.addMonths(60);
    case Repeat::EveryKMonths: return start.addMonths(12);
    }
    return start.addMonths(1);
}

// Turns a rule and a span into date texts. Daily plans begin on the start date itself; the other
// repeats take their first step before writing a date. For those the span sets the number of
// steps, not a last date that is compared. An end before the start gives an empty list.
QStringList planDates(const RepeatRule& given, QDate start, QDate end)
{
    const RepeatRule rule = clamped(given);
    const qint64 days = start.daysTo(end);
    QStringList dates;
    if (days < 0)
        return dates;
    // A month of 30.4375 days is 487/16, a year of 365.25 days 1461/4: whole
    // numbers keep the step counts exact.
    const qint64 months = days * 16 / 487;
    // 365 days give 5840 / 487 = 11 months, and 1826 days give 7304 / 1461 = 4 years, both rounded
    // down. The loops below run once more than that, so these spans give 12 monthly and 5 yearly
    // dates.
    const qint64 years = days * 4 / 1461;
    const QString d = twoDigits(rule.d);
    QDate p = start;
    switch (rule.option) {
    case Repeat::Daily:
        dates.reserve(days + 1);
        for (qint64 i = 0; i <= days; ++i, p = p.addDays(1))
            dates << p.toString(kDateFormat);
        break;
    case Repeat::EveryNDays:
        // Ten days with n = 3 give 10 / 3 = 3 and so four dates: 3, 6, 9 and 12 days after the
        // start.
        for (qint64 i = 0; i <= days / rule.n; ++i) {
            p = p.addDays(rule.n);
            dates << p.toString(kDateFormat);
        }
        break;
    case Repeat::Monthly:
        // Year and month come from the moving date, the day from the rule: a start of 2024-01-31
        // with d = 5 gives 2024-02-05 first. That addMonths shortens the 31st to the end of
        // February does not matter, as its day is not used.
        for (qint64 i = 0; i <= months; ++i) {
            p = p.addMonths(1);
            dates << p.toString(QStringLiteral("yyyy-MM-")) + d;
        }
        break;
    case Repeat::Yearly: {
        const QString md = QLatin1Char('-') + twoDigits(rule.m) + QLatin1Char('-') + d;
        // The year moves on while month and day come from the rule: a start in 2024 with m = 3 and
        // d = 5 gives 2025-03-05 first.
        for (qint64 i = 0; i <= years; ++i) {
            p = p.addYears(1);
            dates << p.toString(QStringLiteral("yyyy")) + md;
        }
        break;
    }
    case Repeat::EveryKMonths:
        // Walks month by month and writes each k-th one: 11 whole months with k = 3 give months 3,
        // 6, 9 and 12 after the start. If months + 1 is below k, no date is written.
        for (qint64 c = 1; c <= months + 1; ++c) {
            p = p.addMonths(1);
            if (c % rule.k == 0)
                dates << p.toString(QStringLiteral("yyyy-MM-")) + d;
        }
        break;
    }
    return dates;
}

// One row per kind: the word stored in PType, the captions and the refusal text, the pick list for
// the name, and the ledger kind that executes it. The ledger kinds are held by address, so they
// must outlive this list.
const QList<PlanKind>& planKinds()
{
    static const QList<PlanKind> kinds {
        { s("收入"), s("收入类别："), s("收入类别"), s("请选择 收入类别！"), PickKind::InType, &incomeKind() },
        { s("支出"), s("支出类别："), s("支出类别"), s("请选择 支出类别！"), PickKind::OutType, &expenseKind() },
        { s("投资"), s("投资类别："), s("投资类别"), s("请选择 投资类别！"), PickKind::TZType, &investmentKind() },
        { s("债务"), s("债  权  人："), s("债权人"), s("请选择 债权人！"), PickKind::PType, &debtKind() },
        { s("债权"), s("债  务  人："), s("债务人"), s("请选择 债务人！"), PickKind::PType, &creditKind() },
    };
    return kinds;
}

// The pointer leads into the static list and stays valid; an unknown word gives nullptr.
const PlanKind* planKind(const QString& word)
{
    for (const PlanKind& kind : planKinds())
        if (kind.word == word)
            return &kind;
    return nullptr;
}

// Compares the text and not the value: empty, 0, 0. and .0 are caught here, and other spellings
// are left to parseAmount.
bool amountCountsAsEmpty(const QString& text)
{
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("0.") || t == QLatin1String(".0");
}

// Checks the input in a fixed order and returns the first refusal, then writes the whole series.
// The count behind saved is zeroed at the start, so after a refusal it reads 0, and it is set
// after the commit.
Checked savePlans(const PlanInput& input, DataModule& dm, int* saved)
{
    if (saved)
        *saved = 0;
    // Looked up first, because the refusal of a missing name takes its text and field from the
    // kind.
    const PlanKind* kind = planKind(input.kind);
    if (!kind)
        return Refusal { s("请选择 计划类别！"), Field::Type };
    const QString name = input.name.trimmed();
    // Every kind needs its name: a record window refuses a record without one.
    if (name.isEmpty())
        return Refusal { kind->noName, kind->pick == PickKind::PType ? Field::Counterparty : Field::Category };
    if (amountCountsAsEmpty(input.amount))
        return Refusal { s("金额不能为空！请重新录入！"), Field::Amount };
    const std::optional<double> amount = parseAmount(input.amount);
    if (!amount)
        return Refusal { notANumberMessage(s("金额")), Field::Amount };
    const QString account = input.account.trimmed();
    if (account.isEmpty())
        return Refusal { s("请选择 账户名称！"), Field::Account };
    const QString member = input.member.trimmed();
    if (member.isEmpty())
        return Refusal { s("请选择 家庭成员！"), Field::Member };
    // The end must lie after the start, so planDates gets a span of at least one day.
    if (!input.start.isValid() || !input.end.isValid() || input.end <= input.start)
        return Refusal { s("结束日期 不能小于或等于 开始日期，请重新选择日期！"), Field::Date };
    // A slip of the picker must not write millions of rows.
    if (input.end > input.start.addYears(100))
        return Refusal { s("结束日期 不能超过 开始日期 100 年！"), Field::Date };

    const QStringList dates = planDates(input.rule, input.start, input.end);
    const QString sql = QStringLiteral("INSERT INTO UPlan (BName, PType, PDate, PName, PMoney, AName, FName, PState, "
                                       "Remark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The series is one transaction, committed after the last row, so a failure halfway does not
    // leave part of it as a finished series.
    Transaction transaction;
    for (const QString& date : dates)
        Database::run(sql, { dm.book(), kind->word, date, name, *amount, account, member, kNotExecuted, input.remark });
    transaction.commit();
    if (saved)
        *saved = int(dates.size());
    return std::nullopt;
}

ListQuery planListQuery(const QString& kind, const QString& nameCaption, const QList<Condition>& filter)
{
    ListQuery query;
    query.from = QStringLiteral("UPlan");
    query.columns = {
        { QStringLiteral("ID"), QStringLiteral("ID"), Column::Count, true },
        { s("类别"), QStringLiteral("PType"), Column::Text },
        { s("日期"), QStringLiteral("PDate"), Column::Date },
        { nameCaption, QStringLiteral("PName"), Column::Name },
        { s("金额"), QStringLiteral("PMoney"), Column::Amount },
        { s("账户名称"), QStringLiteral("AName"), Column::Name },
        { s("家庭成员"), QStringLiteral("FName"), Column::Name },
        { s("备注"), QStringLiteral("Remark"), Column::Text, false, 280 },
    };
    // The two placeholders stand in the order of whereValues; a change to one needs the same
    // change to the other.
    query.where = QStringLiteral("PState = ? AND PType = ?");
    query.whereValues = { kNotExecuted, kind };
    return query.filtered(filter);
}

ListQuery duePlanQuery(const QString& startDate)
{
    // Takes the columns of the plan list with an empty kind, then replaces condition and values
    // together, so due plans of all kinds are listed. PDate is compared as text, which works
    // because the year comes first and month and day are padded. executePlans follows the order
    // set here.
    ListQuery query = planListQuery(QString(), s("计划名称"));
    query.where = QStringLiteral("PState = ? AND PDate <= ?");
    query.whereValues = { kNotExecuted, startDate };
    query.order = QStringLiteral("PDate DESC, ID");
    // The dialog is narrower than the list windows.
    query.columns.last().width = 180;
    return query;
}

// Totals for the listed rows. With no rows SUM is null and reads as 0. The sum is rounded to whole
// cents, so the tail of binary fractions does not show: 0.1 + 0.2 comes back as 0.3.
PlanTotals planTotals(const ListQuery& listed, const QString& book)
{
    Rows query = Database::exec(
        QStringLiteral("SELECT COUNT(*), SUM(%1) FROM %2").arg(QStringLiteral("PMoney"), listed.from) + whereOf(listed),
        listed.values(book));
    PlanTotals totals;
    if (query.next()) {
        totals.count = query.value(0).toLongLong();
        totals.sum = double(toCents(query.value(1).toDouble())) / 100.0;
    }
    return totals;
}

// The amount rounded to cents and written without padding zeros: 1200.50 gives "1200.5" and 1200
// gives "1200".
QString plainAmount(double amount)
{
    return QString::number(double(toCents(amount)) / 100.0, 'g', 15);
}

void deletePlan(qint64 id)
{
    Transaction transaction;
    Database::run(QStringLiteral("DELETE FROM UPlan WHERE ID = ?"), { id });
    transaction.commit();
}

// Deletes what the list's condition matches and returns how many rows that was. They are counted
// with the same condition and values before the delete, inside one transaction.
int deleteListed(const ListQuery& listed, const QString& book)
{
    Transaction transaction;
    const QString where = whereOf(listed);
    const int count = Database::scalar(QStringLiteral("SELECT COUNT(*) FROM UPlan") + where, listed.values(book)).toInt();
    Database::run(QStringLiteral("DELETE FROM UPlan") + where, listed.values(book));
    transaction.commit();
    return count;
}

ExcelReport planReport(const QString& book, const QString& nameCaption, const QList<QStringList>& rows)
{
    ExcelReport report;
    report.book = book;
    report.word = s("-计划表");
    report.numberWidth = 4;
    report.columns = { { s("类别"), 4 }, { s("日期"), 10 }, { nameCaption, 12 },
        { s("金额"), 10, ExcelKind::Amount }, { s("账户名称"), 10 }, { s("家庭成员"), 10 }, { s("备注"), 14 } };
    report.rows = rows;
    // Columns and rows have to be filled in before this call, which is handed the report to work
    // out the totals.
    report.totals = excelCountAndSums(report, { 5 });
    report.page = ExcelPageSetup::bottomMargin();
    return report;
}

// Chooses the text by the number of plans not run: plain success for none, one sentence for a
// single one, otherwise a list. With 13 not run, that is a heading, ten reasons and a line for the
// other three.
QString PlanRun::message() const
{
    if (notRun.isEmpty())
        return s("计划执行成功！");
    // Both texts go into one arg() call, so a %1 or %2 inside a plan's name is not taken for a
    // placeholder.
    const auto told = [](const PlanNotRun& plan) { return s("计划 %1 未执行：%2").arg(plan.plan, plan.reason); };
    if (notRun.size() == 1)
        return s("已执行 %1 个计划，").arg(executed) + told(notRun.first());
    // A box of a few lines: a monthly series on a deleted account can leave
    // hundreds behind.
    constexpr qsizetype kListed = 10;
    QStringList lines { s("已执行 %1 个计划，%2 个计划未执行：").arg(executed).arg(notRun.size()) };
    for (qsizetype i = 0; i < notRun.size() && i < kListed; ++i)
        lines << told(notRun.at(i));
    if (notRun.size() > kListed)
        lines << s("另有 %1 个计划未执行。").arg(notRun.size() - kListed);
    return lines.join(QLatin1Char('\n'));
}

PlanRun executePlans(const ListQuery& listed, const QString& startDate, DataModule& dm,
                     const std::function<void(int, int)>& progress)
{
    // The plans are read into memory before the first write, because executing one changes the
    // PState that the list's condition tests.
    QList<Plan> plans;
    {
        QString sql = QStringLiteral("SELECT %1 FROM UPlan").arg(kPlanColumns) + whereOf(listed);
        if (!listed.order.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + listed.order;
        Rows query = Database::exec(sql, listed.values(dm.book()));
        // The struct is filled by position and holds the amount last, while the query has it as
        // column 4; hence the jump from 3 to 5 and back.
        while (query.next())
            plans << Plan { query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString(),
                query.value(3).toString(), query.value(5).toString(), query.value(6).toString(),
                query.value(7).toString(), query.value(4).toDouble() };
    }

    // Built in the order of planKinds(), so the index found by kindAt fits both lists.
    static const QList<RecordKind> kinds = [] {
        QList<RecordKind> all;
        for (const PlanKind& kind : planKinds())
            all << executedKind(*kind.record);
        return all;
    }();

    // The accounts of the book, read once: nothing deletes one during the run.
    QSet<QString> accounts;
    for (const QStringList& row :
         Database::rows(QStringLiteral("SELECT AName FROM SAccount WHERE BName = ?"), { dm.book() }))
        accounts.insert(row.first());

    const auto kindAt = [](const QString& word) {
        for (qsizetype i = 0; i < planKinds().size(); ++i)
            if (planKinds().at(i).word == word)
                return i;
        return qsizetype(-1);
    };
    const int total = int(plans.size());

    // Each plan is all or nothing: its checks come before any write, and an
    // engine failure in the middle of a plan rolls the run back to its start
    // and runs the plans before the failing one again. One savepoint per run
    // rather than per plan, and one commit: the engine copies every page a
    // savepoint touches, and a commit per plan costs its own disk flushes.
    // A plan that cannot run is passed over: it stays due, the rest go on.
    Transaction transaction;
    std::optional<PlanNotRun> failed;
    std::optional<DbError> error;
    // The number of plans the next pass may run. A failure lowers it to the failing index, so it
    // shrinks with each retry and the loop ends. If the third of five plans fails, the second pass
    // runs the first two and the last three stay due.
    qsizetype limit = plans.size();
    for (;;) {
        // Made anew for each pass, so counts and refusals of a pass that was rolled back are not
        // kept.
        PlanRun run;
        qsizetype failedAt = -1;
        Database::run(QStringLiteral("SAVEPOINT planrun"));
        for (qsizetype i = 0; i < limit && failedAt < 0; ++i) {
            const Plan& plan = plans.at(i);
            // A text comparison of dates. A later plan is counted as skipped and keeps its state.
            if (plan.date > startDate) {
                ++run.skipped;
            } else {
                const qsizetype at = kindAt(plan.kind);
                std::optional<QString> refused;
                try {
                    if (at < 0) {
                        refused = s("类别 %1 不是计划的类别。").arg(plan.kind);
                    } else if (!accounts.contains(plan.account)) {
                        // Execution adds no name, so the balance would move nothing.
                        refused = s("账户 %1 已不存在，计划未执行。").arg(plan.account);
                    } else {
                        RecordValues row;
                        row.date = plan.date;
                        row.category = plan.name;
                        // RecordValues takes the amount as text; 15 significant digits write a
                        // stored 0.1 as "0.1".
                        row.amount = QString::number(plan.amount, 'g', 15);
                        row.account = plan.account;
                        row.member = plan.member;
                        row.remark = plan.remark;
                        // The record and the 是 mark fall under the same savepoint, so a rollback
                        // takes back both and no plan is marked without its record.
                        if (Checked refusal = saveNew(kinds.at(at), row, dm))
                            refused = refusal->message;
                        else
                            Database::run(
                                QStringLiteral("UPDATE UPlan SET PState = ? WHERE ID = ?"), { kExecuted, plan.id });
                    }
                } catch (const DbError& e) {
                    // Keeps the failure outside the pass, since run is thrown away. If a retry
                    // fails too, the earlier plan's failure replaces this one.
                    failedAt = i;
                    failed = PlanNotRun { plan.describe(), userMessage(e) };
                    error = e;
                    break;
                }
                if (refused)
                    // Refused before anything of the plan was written.
                    run.notRun << PlanNotRun { plan.describe(), *refused };
                else
                    ++run.executed;
            }
            // Skipped and refused plans are reported as well. After a rollback the count starts
            // again at 1, with the same total.
            if (progress)
                progress(int(i + 1), total);
        }
        // The pass got through its plans, so its writes are kept. A failure from an earlier pass
        // is added behind the refusals, together with its error.
        if (failedAt < 0) {
            Database::run(QStringLiteral("RELEASE planrun"));
            if (failed) {
                run.notRun << *failed;
                run.error = error;
            }
            transaction.commit();
            return run;
        }
        // ROLLBACK TO undoes the writes but leaves the savepoint open; the release closes it
        // before the next pass opens one of the same name.
        Database::run(QStringLiteral("ROLLBACK TO planrun"));
        Database::run(QStringLiteral("RELEASE planrun"));
        limit = failedAt;
    }
}

} // namespace zqb
