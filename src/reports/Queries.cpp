/*
 * Describes ten record queries as data: for each one a QuerySpec with the table or join, list
 * columns, sums, filters, ordering and spreadsheet layout, and for some also a print layout and a
 * detail list. Nothing is executed here; the specs only carry the SQL fragments and captions.
 * Small helpers build single columns and filters, and the make functions assemble them, with twin
 * windows sharing one maker fed by a flag or a struct of words. Each public accessor builds its
 * spec on the first call and hands out the same constant object from then on, and allQueries
 * collects their addresses.
 */
#include "reports/Queries.h"

namespace zqb::reports {
namespace {

// The inner spaces are part of the caption the remark filter shows. Being a namespace-scope
// QString, it is set up during static initialisation, so the accessors below should not be called
// from the initialiser of a static in another source file.
const QString kRemarkCaption = QStringLiteral("备        注");
// Goes into pick filters only; lookup passes 0 in the same place.
constexpr int kNameLength = 20;

// The initialiser is positional: caption, expression, kind, hidden flag, width. Kind defaults to
// Name, so date, amount and free-text columns must pass theirs explicitly.
Column shown(const QString& caption, const QString& expression, Column::Kind kind = Column::Name, int width = 0)
{
    return Column { caption, expression, kind, false, width };
}

// The column is still part of the query, so its value is there to be read although the grid does
// not show it. Dropping one as unused would remove that value from the rows.
Column hidden(const QString& caption, const QString& expression)
{
    return Column { caption, expression, Column::Text, true, 0 };
}

// Needs no pick kind and no choices, hence the two empty braces. Every query below except the
// accounts puts this filter first.
FilterSpec dates(const QString& caption, const QString& expression)
{
    return { caption, FilterSpec::DateRange, expression, {}, {}, 0, true, QStringLiteral("Date") };
}

// Pick: typing narrows to the one entry whose name or pinyin code matches.
FilterSpec pick(const QString& caption, const QString& expression, PickKind kind, const char* name)
{
    return { caption, FilterSpec::Pick, expression, kind, {}, kNameLength, false, QLatin1String(name) };
}

// Takes the same arguments as pick but builds the Lookup kind with no length. Income, expenses and
// transfers use pick; the other queries use lookup, so changing one helper leaves the other group
// untouched.
FilterSpec lookup(const QString& caption, const QString& expression, PickKind kind, const char* name)
{
    return { caption, FilterSpec::Lookup, expression, kind, {}, 0, false, QLatin1String(name) };
}

// Takes the expression as a parameter because the joined step queries need it qualified, as in
// BorrowR.Remark, while single-table queries pass plain Remark.
FilterSpec remark(const QString& expression)
{
    return { kRemarkCaption, FilterSpec::Contains, expression, {}, {}, 0, false, QStringLiteral("Remark") };
}

// These two carry a caption, a width and a kind but no SQL expression. A spreadsheet column is
// therefore tied to its data by position alone: each excel.columns list must follow the shown list
// columns in the same order, leaving out the hidden ones.
ExcelColumn text(const QString& caption, double width) { return { caption, width, ExcelKind::Text }; }
ExcelColumn money(const QString& caption, double width) { return { caption, width, ExcelKind::Amount }; }

// Unlike a spreadsheet column, a printed one names its database field, so the printed order may
// differ from the grid's. Stretch is relative to the default of 1.
PrintColumn field(const QString& head, const QString& name, double stretch = 1)
{
    PrintColumn column;
    column.head = head;
    column.field = name;
    column.stretch = stretch;
    return column;
}

// Sets both flags together, so a column built here is formatted as an amount and also totalled. It
// gets slightly more room than a plain field, 1.1 against 1.
PrintColumn summed(const QString& head, const QString& name)
{
    PrintColumn column = field(head, name, 1.1);
    column.amount = column.summed = true;
    return column;
}

// Reads the record's ID field under the heading 序号. ID need not be among the list columns, because
// the print set names its own table and fields.
PrintColumn number() { return field(QStringLiteral("序号"), QStringLiteral("ID"), 0.6); }
PrintColumn printedRemark() { return field(QStringLiteral("备注"), QStringLiteral("Remark"), 2.6); }

// The table is given again, separately from base.from, so a change of table has to be made in both
// places. The transfers are the only caller that passes false for ordered.
QueryPrint printed(const QString& table, const QString& word, const QList<PrintColumn>& columns, bool ordered = true)
{
    QueryPrint print;
    print.from = table;
    print.layout.titleWord = word;
    print.layout.columns = columns;
    print.ordered = ordered;
    return print;
}

// The key is the column of the step table that holds the ID of the owning record, for example BID
// in BorrowR pointing at Borrow.ID.
QueryDetail steps(const QString& table, const QString& key, const QList<Column>& columns)
{
    QueryDetail detail;
    detail.list.from = table;
    detail.list.columns = columns;
    // Newest step first; ID settles the order of steps that share a date, so the list does not
    // shuffle between reads.
    detail.list.order = QStringLiteral("RDate DESC, ID DESC");
    detail.key = key;
    return detail;
}

// The four windows of one record table with an amount, an account and a
// member: income, expenses, debts, credits (investments add a second sum).
QList<SortChoice> sortsOf(std::initializer_list<std::pair<const char*, const char*>> choices)
{
    // Builds sort choices from caption and column pairs and derives the kind from the column's
    // name, so the caller need not state it. The investment query is its only user.
    QList<SortChoice> out;
    for (const auto& [caption, expression] : choices) {
        // fromUtf8 is needed for the Chinese captions, which a Latin-1 conversion would garble.
        const QString column = QString::fromUtf8(expression);
        Column::Kind kind = Column::Name;
        // The test is a case-sensitive suffix match: TDate becomes Date, TMoney and RMoney become
        // Amount, and TName or AName stay Name. A date or amount column whose name ends
        // differently would silently be treated as a name.
        if (column.endsWith(QLatin1String("Date")))
            kind = Column::Date;
        else if (column.endsWith(QLatin1String("Money")))
            kind = Column::Amount;
        out << SortChoice { QString::fromUtf8(caption), column, kind };
    }
    return out;
}

// Income and expenses mirror each other: only the table, its columns and
// the words differ.
QuerySpec makeIncomeOrExpense(bool income)
{
    // Everything that differs is settled here first. With income true the words become 收入 and 收入类别
    // and the columns IDate, IName and IMoney of InTable; with false they are 支出, 支出类别, ODate,
    // OName and OMoney of OutTable. The rest of the function is common to both, so a change there
    // reaches both windows.
    const QString word = income ? QStringLiteral("收入") : QStringLiteral("支出");
    const QString date = income ? QStringLiteral("IDate") : QStringLiteral("ODate");
    const QString name = income ? QStringLiteral("IName") : QStringLiteral("OName");
    const QString amount = income ? QStringLiteral("IMoney") : QStringLiteral("OMoney");
    const QString table = income ? QStringLiteral("InTable") : QStringLiteral("OutTable");
    const QString category = word + QStringLiteral("类别");
    QuerySpec s;
    s.objectName = income ? QStringLiteral("TfrmP_In") : QStringLiteral("TfrmP_Out");
    s.caption = word + QStringLiteral("查询");
    s.base.from = table;
    // The book column comes first and hidden. The six shown columns after it set the order that
    // excel.columns below has to repeat.
    s.base.columns = { hidden(QStringLiteral("账薄名称"), QStringLiteral("BName")),
                       shown(QStringLiteral("日期"), date, Column::Date),
                       shown(category, name),
                       shown(QStringLiteral("金额"), amount, Column::Amount),
                       shown(QStringLiteral("账户名称"), QStringLiteral("AName")),
                       shown(QStringLiteral("家庭成员"), QStringLiteral("FName")),
                       shown(QStringLiteral("备注"), QStringLiteral("Remark"), Column::Text, 405) };
    // Uses the same amount expression as the list column, so the total and the listed figures come
    // from one source.
    s.sums = { Column { QStringLiteral("合计金额"), amount } };
    s.filters = { dates(word + QStringLiteral("日期"), date),
                  pick(category, name, income ? PickKind::InType : PickKind::OutType, "Type"),
                  pick(QStringLiteral("账户名称"), QStringLiteral("AName"), PickKind::Account, "Account"),
                  pick(QStringLiteral("家庭成员"), QStringLiteral("FName"), PickKind::Family, "Family"),
                  remark(QStringLiteral("Remark")) };
    s.sorts = { { QStringLiteral("日期"), date, Column::Date }, { category, name, Column::Name },
                { QStringLiteral("金额"), amount, Column::Amount },
                { QStringLiteral("账户名称"), QStringLiteral("AName"), Column::Name },
                { QStringLiteral("家庭成员"), QStringLiteral("FName"), Column::Name } };
    s.excel.word = QStringLiteral("-") + word + QStringLiteral("表");
    s.excel.columns = { text(QStringLiteral("日期"), 10), text(category, 12), money(QStringLiteral("金额"), 10),
                        text(QStringLiteral("账户名称"), 12), text(QStringLiteral("家庭成员"), 12),
                        text(QStringLiteral("备注"), 56) };
    // Positions count from 1 and include one leading column that is not in excel.columns. The
    // amount is the third entry there, so it sits at 4. Inserting a column before it means raising
    // this number.
    s.excel.summed = { 4 };
    s.print = printed(table, word + QStringLiteral("报表"),
                      { number(), field(word + QStringLiteral("日期"), date), field(category, name),
                        summed(word + QStringLiteral("金额"), amount),
                        field(QStringLiteral("账户名称"), QStringLiteral("AName")),
                        field(QStringLiteral("家庭成员"), QStringLiteral("FName")), printedRemark() });
    return s;
}

// Transfers have two account columns, OldN for the source and NewN for the target, and neither has
// a filter: only date, member and remark narrow this list.
QuerySpec makeTransfer()
{
    QuerySpec s;
    s.objectName = QStringLiteral("TfrmP_A");
    s.caption = QStringLiteral("转帐查询");
    s.base.from = QStringLiteral("ChangeT");
    s.base.columns = { hidden(QStringLiteral("账薄名称"), QStringLiteral("BName")),
                       shown(QStringLiteral("日期"), QStringLiteral("CDate"), Column::Date),
                       shown(QStringLiteral("原账户"), QStringLiteral("OldN")),
                       shown(QStringLiteral("到账账户"), QStringLiteral("NewN")),
                       shown(QStringLiteral("转账金额"), QStringLiteral("CMoney"), Column::Amount),
                       shown(QStringLiteral("家庭成员"), QStringLiteral("FName")),
                       shown(QStringLiteral("备注"), QStringLiteral("Remark"), Column::Text, 405) };
    s.sums = { Column { QStringLiteral("合计金额"), QStringLiteral("CMoney") } };
    s.filters = { dates(QStringLiteral("转账日期"), QStringLiteral("CDate")),
                  pick(QStringLiteral("家庭成员"), QStringLiteral("FName"), PickKind::Family, "Family"),
                  remark(QStringLiteral("Remark")) };
    s.fixedOrder = QStringLiteral("CDate DESC, ID DESC"); // no sort boxes: newest first
    s.excel.word = QStringLiteral("-转账表");
    s.excel.columns = { text(QStringLiteral("日期"), 10), text(QStringLiteral("原账户"), 12),
                        text(QStringLiteral("到账账户"), 10), money(QStringLiteral("转账金额"), 12),
                        text(QStringLiteral("家庭成员"), 12), text(QStringLiteral("备注"), 56) };
    // One more than in the income sheet, because two account columns precede the amount: leading
    // column 1, date 2, OldN 3, NewN 4, CMoney 5.
    s.excel.summed = { 5 };
    s.excel.page = ExcelPageSetup::landscapeOnly();
    s.print = printed(QStringLiteral("ChangeT"), QStringLiteral("转账报表"),
                      { number(), field(QStringLiteral("转帐日期"), QStringLiteral("CDate")),
                        field(QStringLiteral("原始帐户"), QStringLiteral("OldN")),
                        field(QStringLiteral("到账账户"), QStringLiteral("NewN")),
                        summed(QStringLiteral("转账金额"), QStringLiteral("CMoney")),
                        field(QStringLiteral("家庭成员"), QStringLiteral("FName")), printedRemark() },
                      false);
    return s;
}

// Debts and credits: the same window on Borrow/BorrowR and Debt/DebtR.
struct OwedWords {
    // The fields are filled by position from plain strings, so swapping two of them still compiles
    // and only shows up as a wrong caption or a failing query. New fields must be added at the
    // same place in both initialisers.
    const char *id, *caption, *table, *date, *person, *amount, *steps, *key;
    // personCaption heads the grid column, the spreadsheet column and the sort choice, while
    // personFilter is the spaced-out label of the filter box. stepCaption names the amount in the
    // detail list.
    const char *personCaption, *personFilter, *amountCaption, *repaidCaption, *stepCaption;
    const char *word, *printWord, *personHead;
};

// Builds the record list and, through steps, the detail list of repayments under a record. RMoney
// occurs in both: in the record table it is the amount repaid so far, in the step table the amount
// of one step.
QuerySpec makeOwed(const OwedWords& w)
{
    // The words hold Chinese text as UTF-8 bytes, so they must be decoded as such. A field left
    // out of the initialiser would be a null pointer, which fromUtf8 turns into an empty string
    // without complaint.
    const auto u = [](const char* text) { return QString::fromUtf8(text); };
    QuerySpec s;
    s.objectName = u(w.id);
    s.caption = u(w.caption);
    s.base.from = u(w.table);
    // Besides the book column, ID is carried hidden at the end. It is the value that the step
    // table's key column refers to, so the detail list depends on it.
    s.base.columns = { hidden(QStringLiteral("账薄名称"), QStringLiteral("BName")),
                       shown(QStringLiteral("日期"), u(w.date), Column::Date),
                       shown(u(w.personCaption), u(w.person)),
                       shown(u(w.amountCaption), u(w.amount), Column::Amount),
                       shown(QStringLiteral("账户名称"), QStringLiteral("AName")),
                       shown(QStringLiteral("家庭成员"), QStringLiteral("FName")),
                       shown(u(w.repaidCaption), QStringLiteral("RMoney"), Column::Amount),
                       shown(QStringLiteral("备注"), QStringLiteral("Remark"), Column::Text, 280),
                       hidden(QStringLiteral("ID"), QStringLiteral("ID")) };
    s.sums = { Column { QStringLiteral("合计金额"), u(w.amount) } };
    s.filters = { dates(QStringLiteral("日        期"), u(w.date)),
                  lookup(u(w.personFilter), u(w.person), PickKind::PType, "Person"),
                  lookup(QStringLiteral("账户名称"), QStringLiteral("AName"), PickKind::Account, "Account"),
                  lookup(QStringLiteral("家庭成员"), QStringLiteral("FName"), PickKind::Family, "Family"),
                  remark(QStringLiteral("Remark")) };
    s.sorts = { { QStringLiteral("日期"), u(w.date), Column::Date },
                { u(w.personCaption), u(w.person), Column::Name },
                { QStringLiteral("金额"), u(w.amount), Column::Amount },
                { QStringLiteral("账户名称"), QStringLiteral("AName"), Column::Name },
                { QStringLiteral("家庭成员"), QStringLiteral("FName"), Column::Name } };
    s.excel.word = u(w.word);
    s.excel.columns = { text(QStringLiteral("日期"), 10), text(u(w.personCaption), 12), money(u(w.amountCaption), 10),
                        text(QStringLiteral("账户名称"), 12), text(QStringLiteral("家庭成员"), 12),
                        money(u(w.repaidCaption), 10), text(QStringLiteral("备注"), 46) };
    // Only the owed amount is totalled in the sheet; the repaid amount, at position 7, is not. The
    // print layout below totals both.
    s.excel.summed = { 4 };
    s.print = printed(u(w.table), u(w.printWord),
                      { number(), field(QStringLiteral("日期"), u(w.date)), field(u(w.personHead), u(w.person)),
                        summed(u(w.amountCaption), u(w.amount)),
                        field(QStringLiteral("账户名称"), QStringLiteral("AName")),
                        field(QStringLiteral("家庭成员"), QStringLiteral("FName")),
                        summed(u(w.repaidCaption), QStringLiteral("RMoney")), printedRemark() });
    // For debts this lists the BorrowR rows by BID, for credits the DebtR rows by DID. The account
    // and member shown are the step's own, which may differ from those on the record.
    s.detail = steps(u(w.steps), u(w.key),
                     { shown(QStringLiteral("日期"), QStringLiteral("RDate"), Column::Date),
                       shown(u(w.stepCaption), QStringLiteral("RMoney"), Column::Amount),
                       shown(QStringLiteral("账户名称"), QStringLiteral("AName")),
                       shown(QStringLiteral("家庭成员"), QStringLiteral("FName")),
                       shown(QStringLiteral("备注"), QStringLiteral("Remark"), Column::Text) });
    return s;
}

// Follows the pattern of makeOwed but carries two sums, the invested amount and the return, so
// sums, labels, spreadsheet and print each hold two amount entries.
QuerySpec makeInvestment()
{
    QuerySpec s;
    s.objectName = QStringLiteral("TfrmTZ_Qu");
    s.caption = QStringLiteral("投资查询");
    s.base.from = QStringLiteral("TTable");
    s.base.columns = { hidden(QStringLiteral("账薄名称"), QStringLiteral("BName")),
                       shown(QStringLiteral("日期"), QStringLiteral("TDate"), Column::Date),
                       shown(QStringLiteral("投资类别"), QStringLiteral("TName")),
                       shown(QStringLiteral("投资金额"), QStringLiteral("TMoney"), Column::Amount),
                       shown(QStringLiteral("收益金额"), QStringLiteral("RMoney"), Column::Amount),
                       shown(QStringLiteral("账户名称"), QStringLiteral("AName")),
                       shown(QStringLiteral("家庭成员"), QStringLiteral("FName")),
                       shown(QStringLiteral("备注"), QStringLiteral("Remark"), Column::Text, 280),
                       hidden(QStringLiteral("ID"), QStringLiteral("ID")) };
    s.sums = { Column { QStringLiteral("合计投资金额"), QStringLiteral("TMoney") },
               Column { QStringLiteral("合计收益金额"), QStringLiteral("RMoney") } };
    // The labels pair with sums by position: TMoney first, RMoney second. Reordering one list
    // without the other would put a total under the wrong label.
    s.sumLabels = { QStringLiteral("合计投资金额："), QStringLiteral("合计收益金额：") };
    s.filters = { dates(QStringLiteral("日        期"), QStringLiteral("TDate")),
                  lookup(QStringLiteral("投资类别"), QStringLiteral("TName"), PickKind::TZType, "Type"),
                  lookup(QStringLiteral("账户名称"), QStringLiteral("AName"), PickKind::Account, "Account"),
                  lookup(QStringLiteral("家庭成员"), QStringLiteral("FName"), PickKind::Family, "Family"),
                  remark(QStringLiteral("Remark")) };
    s.sorts = sortsOf({ { "日期", "TDate" }, { "投资类别", "TName" }, { "投资金额", "TMoney" }, { "收益金额", "RMoney" },
                        { "账户名称", "AName" }, { "家庭成员", "FName" } });
    s.excel.word = QStringLiteral("-投资表");
    s.excel.columns = { text(QStringLiteral("日期"), 10), text(QStringLiteral("投资类别"), 10),
                        money(QStringLiteral("投资金额"), 10), money(QStringLiteral("收益金额"), 10),
                        text(QStringLiteral("账户名称"), 10), text(QStringLiteral("家庭成员"), 10),
                        text(QStringLiteral("备注"), 10) };
    // Both amounts are totalled: TMoney is the third entry and RMoney the fourth, which gives 4
    // and 5 after the leading column.
    s.excel.summed = { 4, 5 };
    s.excel.page = ExcelPageSetup::bottomMargin();
    s.print = printed(QStringLiteral("TTable"), QStringLiteral("投资报表"),
                      { number(), field(QStringLiteral("投资日期"), QStringLiteral("TDate")),
                        field(QStringLiteral("投资类别"), QStringLiteral("TName")),
                        summed(QStringLiteral("投资金额"), QStringLiteral("TMoney")),
                        summed(QStringLiteral("收益金额"), QStringLiteral("RMoney")),
                        field(QStringLiteral("帐户名称"), QStringLiteral("AName")),
                        field(QStringLiteral("家庭成员"), QStringLiteral("FName")), printedRemark() });
    // RMoney changes meaning between the two tables. In TTable it is the return, but in TTableR it
    // is the principal taken back, and the return of a step is SMoney.
    s.detail = steps(QStringLiteral("TTableR"), QStringLiteral("TID"),
                     { shown(QStringLiteral("收益日期"), QStringLiteral("RDate"), Column::Date),
                       shown(QStringLiteral("收回本金"), QStringLiteral("RMoney"), Column::Amount),
                       shown(QStringLiteral("收益金额"), QStringLiteral("SMoney"), Column::Amount),
                       shown(QStringLiteral("账户名称"), QStringLiteral("AName")),
                       shown(QStringLiteral("家庭成员"), QStringLiteral("FName")),
                       shown(QStringLiteral("备注"), QStringLiteral("Remark"), Column::Text) });
    return s;
}

// The steps of a record joined to it. The master is a subquery showing only
// what is needed, so the book column and the step's own columns stay
// unambiguous; the engine flattens it into a plain join.
struct StepWords {
    // Also filled by position. steps is the table being listed, key its column pointing at the
    // master, and person is read from the master, whereas amount is read from the step.
    const char *id, *caption, *steps, *key, *master, *person, *amount;
    // accountCaption and accountSort are kept apart because the collection query spells them
    // differently, 账户名称 in the grid and 帐户名称 among the sort choices.
    const char *bookCaption, *personCaption, *personFilter, *amountCaption, *accountCaption, *accountSort;
    const char *word;
    PickKind personPick;
};

// Lists single steps across all records, where makeOwed and makeInvestment show them only under
// their record. It sets no print layout and no detail.
QuerySpec makeSteps(const StepWords& w)
{
    const auto u = [](const char* text) { return QString::fromUtf8(text); };
    const QString steps = u(w.steps);
    // The prefix, for example "BorrowR.", goes on every step column. ID exists on both sides of
    // the join, and the prefix keeps each name tied to its table.
    const QString of = steps + QLatin1Char('.');
    const QString person = u(w.master) + QLatin1Char('.') + u(w.person);
    const QString amount = of + u(w.amount);
    QuerySpec s;
    s.objectName = u(w.id);
    s.caption = u(w.caption);
    // For repayments this becomes "BorrowR JOIN (SELECT ID, BPro FROM Borrow) AS Borrow ON
    // BorrowR.BID = Borrow.ID". The subquery takes the master's own name as alias, so Borrow.BPro
    // works in columns, filters and sorts. As an inner join it leaves out a step whose master
    // record no longer exists.
    s.base.from = QStringLiteral("%1 JOIN (SELECT ID, %2 FROM %3) AS %3 ON %1.%4 = %3.ID")
                      .arg(steps, u(w.person), u(w.master), u(w.key));
    // A bare ID would be ambiguous in this join. It has to be the step's ID, since the rows listed
    // are steps; the master's ID would repeat for each step of one record.
    s.idExpression = of + QStringLiteral("ID");
    s.base.columns = { hidden(u(w.bookCaption), of + QStringLiteral("BName")),
                       shown(QStringLiteral("日期"), of + QStringLiteral("RDate"), Column::Date),
                       shown(u(w.personCaption), person),
                       shown(u(w.amountCaption), amount, Column::Amount),
                       shown(u(w.accountCaption), of + QStringLiteral("AName")),
                       shown(QStringLiteral("家庭成员"), of + QStringLiteral("FName")),
                       shown(QStringLiteral("备注"), of + QStringLiteral("Remark"), Column::Text) };
    s.sums = { Column { QStringLiteral("合计金额"), amount } };
    // All filter expressions are qualified like the columns. The person filter works on the
    // master's column, so choosing a creditor finds the steps of all that creditor's records.
    s.filters = { dates(QStringLiteral("日        期"), of + QStringLiteral("RDate")),
                  lookup(u(w.personFilter), person, w.personPick, "Person"),
                  lookup(u(w.accountCaption), of + QStringLiteral("AName"), PickKind::Account, "Account"),
                  lookup(QStringLiteral("家庭成员"), of + QStringLiteral("FName"), PickKind::Family, "Family"),
                  remark(of + QStringLiteral("Remark")) };
    s.sorts = { { QStringLiteral("日期"), of + QStringLiteral("RDate"), Column::Date },
                { u(w.personCaption), person, Column::Name },
                { u(w.amountCaption), amount, Column::Amount },
                { u(w.accountSort), of + QStringLiteral("AName"), Column::Name },
                { QStringLiteral("家庭成员"), of + QStringLiteral("FName"), Column::Name } };
    s.excel.word = u(w.word);
    s.excel.columns = { text(QStringLiteral("日期"), 10), text(u(w.personCaption), 10), money(u(w.amountCaption), 10),
                        text(u(w.accountCaption), 10), text(QStringLiteral("家庭成员"), 10),
                        text(QStringLiteral("备注"), 20) };
    s.excel.summed = { 4 };
    s.excel.page = ExcelPageSetup::bottomMargin();
    return s;
}

// The odd one out: it lists accounts, not dated records, so it has no hidden book column, no date
// filter and no sort choices.
QuerySpec makeAccounts()
{
    QuerySpec s;
    s.objectName = QStringLiteral("TfrmA_Q");
    s.caption = QStringLiteral("账户查询");
    s.base.from = QStringLiteral("SAccount");
    // The placeholder is filled from whereValues, so the two must agree in number and order.
    // Accounts in any state other than 启用 stay out of the list.
    s.base.where = QStringLiteral("theState = ?");
    s.base.whereValues = { QStringLiteral("启用") };
    s.base.columns = { shown(QStringLiteral("账户分类"), QStringLiteral("theType")),
                       shown(QStringLiteral("家庭成员"), QStringLiteral("FName")),
                       shown(QStringLiteral("账户名称"), QStringLiteral("AName")),
                       shown(QStringLiteral("账户余额"), QStringLiteral("AMoney"), Column::Amount),
                       shown(QStringLiteral("备注"), QStringLiteral("Remark"), Column::Text) };
    // Groups by type, then member, then account name, with the Chinese text ordered by the PINYIN
    // collation. That collation is not part of standard SQL and must be known to the connection.
    // ID at the end keeps equal names in a steady order.
    s.fixedOrder = QStringLiteral("theType COLLATE PINYIN, FName COLLATE PINYIN, AName COLLATE PINYIN, ID");
    s.sums = { Column { QStringLiteral("账户余额"), QStringLiteral("AMoney") } };
    // SQL's SUM over no rows gives NULL rather than 0. This is the only spec that asks for a zero
    // in that case.
    s.emptySumIsZero = true;
    s.countLabel = QStringLiteral("账户记录：");
    s.sumLabels = { QStringLiteral("账户余额：") };
    s.moneyStatus = true;
    // The choices are fixed texts compared with theType, so they have to match the stored account
    // types exactly. A new type needs an entry here before it can be filtered.
    FilterSpec type { kAccountTypeFilter, FilterSpec::Choice, QStringLiteral("theType"), {},
                       { QStringLiteral("现金"), QStringLiteral("银行卡"), QStringLiteral("信用卡"),
                         QStringLiteral("电子账户"), QStringLiteral("其它") },
                       10, false, QStringLiteral("Type") };
    s.filters = { type, lookup(QStringLiteral("家庭成员"), QStringLiteral("FName"), PickKind::Family, "Family"),
                  lookup(QStringLiteral("账户名称"), QStringLiteral("AName"), PickKind::Account, "Account"),
                  remark(QStringLiteral("Remark")) };
    s.excel.word = QStringLiteral("-账户表");
    s.excel.columns = { text(QStringLiteral("账户分类"), 10), text(QStringLiteral("家庭成员"), 12),
                        text(QStringLiteral("账户名称"), 14), money(QStringLiteral("账户余额"), 10),
                        text(QStringLiteral("备注"), 20) };
    // Type, member and name come before the balance, so it is the fourth entry and lands at
    // position 5 after the leading column.
    s.excel.summed = { 5 };
    s.excel.page = ExcelPageSetup::portrait();
    // Without a date filter there is no period to give, so the range is switched off for this
    // sheet.
    s.excel.range = false;
    s.excel.moneyTotals = true;
    return s;
}

} // namespace

const QuerySpec& incomeQuery()
{
    // A function-local static is built once, on the first call, even if several threads arrive
    // together. Callers get a reference that stays valid until the program ends, so it can be kept
    // but not altered. The other accessors work the same way.
    static const QuerySpec spec = makeIncomeOrExpense(true);
    return spec;
}

const QuerySpec& expenseQuery()
{
    static const QuerySpec spec = makeIncomeOrExpense(false);
    return spec;
}

const QuerySpec& transferQuery()
{
    static const QuerySpec spec = makeTransfer();
    return spec;
}

const QuerySpec& debtQuery()
{
    // The names are easily crossed: debts owed to others live in Borrow with steps in BorrowR,
    // while the table called Debt belongs to creditQuery. The person here is the creditor, 债权人.
    static const QuerySpec spec = makeOwed({ "TfrmP_B", "债务查询", "Borrow", "BDate", "BPro", "BMoney", "BorrowR", "BID",
                                             "债权人", "债  权  人", "债务金额", "已还金额", "还债金额", "-债务表",
                                             "债务报表", "债权人名" });
    return spec;
}

const QuerySpec& creditQuery()
{
    // The mirror case: money others owe, read from Debt and DebtR, with the debtor, 债务人, as the
    // person.
    static const QuerySpec spec = makeOwed({ "TfrmP_D", "债权查询", "Debt", "DDate", "DPro", "DMoney", "DebtR", "DID",
                                             "债务人", "债  务  人", "债权金额", "已收金额", "收债金额", "-债权表",
                                             "债权报表", "债务人名" });
    return spec;
}

const QuerySpec& investmentQuery()
{
    static const QuerySpec spec = makeInvestment();
    return spec;
}

const QuerySpec& repaymentQuery()
{
    // Covers the same BorrowR rows that appear as detail in debtQuery, but as one list with its
    // own filters and total.
    static const QuerySpec spec
        = makeSteps({ "TfrmBR_Q", "还债记录查询", "BorrowR", "BID", "Borrow", "BPro", "RMoney", "账薄名称", "债权人",
                      "债  权  人", "还债金额", "账户名称", "账户名称", "-还债表", PickKind::PType });
    return spec;
}

const QuerySpec& collectionQuery()
{
    // The collection counterpart over DebtR, joined to Debt through DID to fetch the debtor's
    // name.
    static const QuerySpec spec
        = makeSteps({ "TfrmDR_Q", "收债记录查询", "DebtR", "DID", "Debt", "DPro", "RMoney", "账薄名称", "债务人",
                      "债  务  人", "收债金额", "账户名称", "帐户名称", "-收债表", PickKind::PType });
    return spec;
}

const QuerySpec& returnQuery()
{
    // Here the person slot holds the investment category, TTable.TName, which is why the pick kind
    // is TZType instead of PType. The amount is SMoney, the return; the recovered principal in
    // RMoney is neither listed nor totalled.
    static const QuerySpec spec
        = makeSteps({ "TfrmTR_Q", "收益记录查询", "TTableR", "TID", "TTable", "TName", "SMoney", "帐薄名称", "投资类别",
                      "投资类别", "收益金额", "帐户名称", "帐户名称", "-收益表", PickKind::TZType });
    return spec;
}

const QuerySpec& accountQuery()
{
    static const QuerySpec spec = makeAccounts();
    return spec;
}

// Calling this builds any spec not yet built. The pointers refer to the accessors' static objects,
// so the caller must not delete them, and each equals the address its accessor returns. A new
// query has to be added here by hand to be included.
QList<const QuerySpec*> allQueries()
{
    return { &incomeQuery(),     &expenseQuery(),    &transferQuery(),   &debtQuery(),       &creditQuery(),
             &investmentQuery(), &repaymentQuery(),  &collectionQuery(), &returnQuery(),     &accountQuery() };
}

} // namespace zqb::reports
