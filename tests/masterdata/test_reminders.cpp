/*
 * Tests the monthly amount reminders kept in UWarn: checking them against the booked records,
 * listing, adding, editing and deleting. Thresholds and records are planted by SQL, then myTX adds
 * up a member's records for the month of the clock and returns a message for each threshold
 * reached. The clock of the test database stands in December 2026 until a test moves it, and the
 * dates and captions of the cases depend on that. The functions that add and save return an empty
 * Checked on success, so EXPECT_FALSE around them means accepted.
 */
#include "masterdata/Reminders.h"

#include "TestDb.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zqb;
using zqb::test::TestDb;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Book 甲 (current) with members 小红 and 小明; book 乙 beside it.
class Reminders : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.openBook(s("乙"));
        db.openBook(s("甲"));
        for (const char* member : {"小红", "小明"})
            Database::exec(s("INSERT INTO SFamily (FName, BName) VALUES (?, '甲')"), {s(member)});
    }
    // Writes the row directly, past the checks of addReminder, so a test can plant padded names, a
    // disabled state or two thresholds for one member and kind. The highest ID is taken as that of
    // the row just added, which relies on IDs counting upwards.
    qint64 reminder(const char* kind, const char* member, double amount, const char* state = "启用",
                    const char* hint = "少花点", const char* book = "甲")
    {
        Database::exec(s("INSERT INTO UWarn (theType, FName, WMoney, Remark, BName, theState) VALUES (?, ?, ?, ?, ?, ?)"),
                       {s(kind), s(member), amount, s(hint), s(book), s(state)});
        return Database::scalar(s("SELECT MAX(ID) FROM UWarn")).toLongLong();
    }
    TestDb db;
};

struct Record {
    const char* table; // with its date and amount columns
    const char* member;
    const char* date;
    double amount;
    const char* book = "甲";
};

// Picks the date and amount columns that belong to the table, for example BDate and BMoney for
// Borrow. A name not listed falls through to TDate and TMoney of TTable, so a further table needs
// its own branch. Table and column names go into the text because SQL placeholders stand only for
// values.
void insert(const Record& r)
{
    const QString table = s(r.table);
    const QString date = table == s("InTable") ? s("IDate") : table == s("OutTable") ? s("ODate")
                       : table == s("Borrow")  ? s("BDate") : table == s("Debt")     ? s("DDate") : s("TDate");
    const QString amount = table == s("InTable") ? s("IMoney") : table == s("OutTable") ? s("OMoney")
                         : table == s("Borrow")  ? s("BMoney") : table == s("Debt")     ? s("DMoney") : s("TMoney");
    Database::exec(s("INSERT INTO %1 (BName, FName, %2, %3) VALUES (?, ?, ?, ?)").arg(table, date, amount),
                   {s(r.book), s(r.member), s(r.date), r.amount});
}

struct Threshold {
    const char* kind;
    const char* member;
    double amount;
    const char* state = "启用";
};

struct CheckCase {
    const char* name;
    std::vector<Threshold> thresholds;
    std::vector<Record> records;
    const char* kind;
    // Each reached threshold as "caption / second line".
    std::vector<const char*> expected;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class ReminderCheck : public Reminders, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ReminderCheck, ShowsEveryReachedThresholdInStoredOrder)
{
    const CheckCase& c = GetParam();
    for (const Threshold& t : c.thresholds)
        reminder(t.kind, t.member, t.amount, t.state);
    for (const Record& r : c.records)
        insert(r);
    QStringList shown;
    for (const ReminderMessage& m : myTX(s(c.kind), *db.dm))
        shown << m.caption + s(" / ") + m.lines.value(1);
    QStringList expected;
    for (const char* e : c.expected)
        expected << s(e);
    EXPECT_EQ(shown, expected);
}

// Each kind is summed from its own table: 支出 from OutTable, 收入 from InTable, 债务 from Borrow, 债权
// from Debt, 投资 from TTable. A sum equal to the threshold reaches it: 600 + 400 is enough for
// 1000, 999.99 is not. In OtherMonthsAndOtherBookDoNotCount just the 99.99 counts towards 100. 老王
// is not in SFamily, so the 500 booked there counts as 0: the threshold of 100 stays silent and
// the one of 0 is shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReminderCheck,
    ::testing::Values(
        CheckCase{"EqualCountsAsReached", {{"支出", "小红", 1000}},
                  {{"OutTable", "小红", "2026-12-01", 600}, {"OutTable", "小红", "2026-12-20", 400}}, "支出",
                  {"小红 2026-12 支出 提醒 / 每月提醒金额：1,000.00，本月记账金额：1,000.00。"}},
        CheckCase{"OneCentShortIsNot", {{"支出", "小红", 1000}}, {{"OutTable", "小红", "2026-12-05", 999.99}},
                  "支出", {}},
        // 0.7 + 0.1 is a hair below 0.8 as a double.
        CheckCase{"ComparedInCents", {{"支出", "小红", 0.8}},
                  {{"OutTable", "小红", "2026-12-05", 0.7}, {"OutTable", "小红", "2026-12-06", 0.1}}, "支出",
                  {"小红 2026-12 支出 提醒 / 每月提醒金额：0.80，本月记账金额：0.80。"}},
        CheckCase{"DisabledNever", {{"支出", "小红", 10, "停用"}}, {{"OutTable", "小红", "2026-12-05", 5000}}, "支出",
                  {}},
        CheckCase{"TwoMembersTwoMessagesInStoredOrder", {{"收入", "小明", 100}, {"收入", "小红", 50}},
                  {{"InTable", "小红", "2026-12-02", 50}, {"InTable", "小明", "2026-12-03", 120},
                   {"InTable", "小明", "2026-12-04", 3000}},
                  "收入",
                  {"小明 2026-12 收入 提醒 / 每月提醒金额：100.00，本月记账金额：3,120.00。",
                   "小红 2026-12 收入 提醒 / 每月提醒金额：50.00，本月记账金额：50.00。"}},
        CheckCase{"OtherMonthsAndOtherBookDoNotCount", {{"支出", "小红", 100}},
                  {{"OutTable", "小红", "2026-11-30", 500}, {"OutTable", "小红", "2027-01-01", 500},
                   {"OutTable", "小红", "2025-12-20", 500}, {"OutTable", "小红", "2026-12-20", 500, "乙"},
                   {"OutTable", "小明", "2026-12-20", 500}, {"OutTable", "小红", "2026-12-10", 99.99}},
                  "支出", {}},
        CheckCase{"OtherKindsDoNotCount", {{"收入", "小红", 10}, {"支出", "小红", 10}},
                  {{"InTable", "小红", "2026-12-01", 50}, {"Borrow", "小红", "2026-12-01", 50}}, "支出", {}},
        CheckCase{"GoneMemberCountsZeroEvenWithRecordsLeft", {{"支出", "老王", 100}, {"支出", "老王", 0}},
                  {{"OutTable", "老王", "2026-12-05", 500}}, "支出",
                  {"老王 2026-12 支出 提醒 / 每月提醒金额：0.00，本月记账金额：0.00。"}},
        CheckCase{"ZeroThresholdWithNothingBooked", {{"投资", "小明", 0}}, {}, "投资",
                  {"小明 2026-12 投资 提醒 / 每月提醒金额：0.00，本月记账金额：0.00。"}},
        CheckCase{"DebtsOnBorrow", {{"债务", "小红", 200}}, {{"Borrow", "小红", "2026-12-01", 200}}, "债务",
                  {"小红 2026-12 债务 提醒 / 每月提醒金额：200.00，本月记账金额：200.00。"}},
        CheckCase{"CreditsOnDebt", {{"债权", "小红", 200}},
                  {{"Debt", "小红", "2026-12-01", 150}, {"Borrow", "小红", "2026-12-01", 150}}, "债权", {}},
        CheckCase{"InvestmentsOnTTable", {{"投资", "小红", 1234.5}}, {{"TTable", "小红", "2026-12-31", 1234.5}},
                  "投资", {"小红 2026-12 投资 提醒 / 每月提醒金额：1,234.50，本月记账金额：1,234.50。"}},
        CheckCase{"UnknownKindGivesNone", {{"支出", "小红", 0}}, {}, "转账", {}}),
    [](const ::testing::TestParamInfo<CheckCase>& p) { return std::string(p.param.name); });

TEST_F(Reminders, MessageLinesAreTrimmedAndTheMonthFollowsTheClock)
{
    // The stored member has spaces around it but still matches the records of 小红, and the message
    // shows the trimmed text. The record lies in January 2027, so nothing is reached while the
    // clock is in December; at 23:59 on 31 January it still counts.
    reminder("支出", " 小红 ", 10, "启用", "  这个月省着点  ");
    insert({"OutTable", "小红", "2027-01-02", 10});
    EXPECT_TRUE(myTX(s("支出"), *db.dm).isEmpty());

    db.clock.at = QDateTime(QDate(2027, 1, 31), QTime(23, 59));
    const QList<ReminderMessage> shown = myTX(s("支出"), *db.dm);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, s("小红 2027-01 支出 提醒"));
    EXPECT_EQ(shown[0].lines,
              (QStringList{s("小红："), s("每月提醒金额：10.00，本月记账金额：10.00。"), s("这个月省着点")}));
}

TEST_F(Reminders, ListShowsTheCurrentBookByKindAndMember)
{
    // These rows get the IDs 1 to 4 and the list returns 3, 1, 2: 支出 before 收入, then 小明 before 小红.
    // The disabled reminder is still listed, while ID 4 is left out because it belongs to 乙.
    reminder("支出", "小红", 1000);
    reminder("收入", "小明", 20.5, "停用");
    reminder("支出", "小明", 3);
    reminder("支出", "小红", 9, "启用", "别的账簿", "乙");
    const ListQuery list = reminderListQuery();
    QStringList captions, hidden;
    for (const Column& column : list.columns) {
        captions << column.caption;
        if (column.hidden)
            hidden << column.caption;
    }
    EXPECT_EQ(captions, (QStringList{s("提醒类别"), s("家庭成员"), s("提醒金额"), s("提醒提示"), s("账薄名称"),
                                     s("状态"), s("ID")}));
    EXPECT_EQ(hidden, (QStringList{s("账薄名称"), s("ID")}));
    EXPECT_EQ(db.rows(list.selectSql(), list.values(s("甲"))),
              (QStringList{s("支出|小明|3|少花点|甲|启用|3"), s("支出|小红|1000|少花点|甲|启用|1"),
                           s("收入|小明|20.5|少花点|甲|停用|2")}));
}

struct AddCase {
    const char* name;
    ReminderInput input;
    const char* message;
    Field field;
};

void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

class AddReminder : public Reminders, public ::testing::WithParamInterface<AddCase> {};

// Where the input breaks more than one rule, the earlier rule decides, in the order member,
// amount, hint: MemberFirst also lacks an amount and a hint, AmountEmpty also lacks a hint. The
// reminder planted first is the one that SameMemberAndKind collides with.
TEST_P(AddReminder, RefusesInOrderAndWritesNothing)
{
    reminder("支出", "小红", 1000);
    const AddCase& c = GetParam();
    const QStringList before = db.rows(s("SELECT * FROM UWarn ORDER BY ID"));
    const Checked refused = addReminder(c.input, *db.dm);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->message, s(c.message));
    EXPECT_EQ(refused->field, c.field);
    EXPECT_EQ(db.rows(s("SELECT * FROM UWarn ORDER BY ID")), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AddReminder,
    ::testing::Values(
        AddCase{"MemberFirst", {s("支出"), s(" "), QString(), QString()}, "请选择 家庭成员！", Field::Member},
        AddCase{"AmountEmpty", {s("支出"), s("小明"), s("  "), QString()}, "提醒金额 不能为空！请重新录入！",
                Field::Amount},
        AddCase{"AmountText", {s("支出"), s("小明"), s("12元"), s("提示")}, "提醒金额 必须是数字！", Field::Amount},
        AddCase{"AmountNan", {s("支出"), s("小明"), s("nan"), s("提示")}, "提醒金额 必须是数字！", Field::Amount},
        AddCase{"AmountInfinite", {s("支出"), s("小明"), s("inf"), s("提示")}, "提醒金额 必须是数字！", Field::Amount},
        AddCase{"HintBlank", {s("支出"), s("小明"), s("10"), s("   ")}, "提醒提示  不能为空！请重新录入！",
                Field::Hint},
        AddCase{"SameMemberAndKind", {s("支出"), s("小红"), s("10"), s("再来")}, "提醒 添加重复！", Field::None}),
    [](const ::testing::TestParamInfo<AddCase>& p) { return std::string(p.param.name); });

TEST_F(Reminders, AddKeepsOnePerMemberAndKindInTheBook)
{
    // The same member and kind in 乙 is no duplicate for 甲, nor is 收入 beside 支出 for one member. The
    // amount is rounded to cents, 1000.456 to 1000.46, and 0 is allowed. The hint is trimmed and a
    // new reminder starts as 启用.
    reminder("支出", "小红", 1000, "启用", "x", "乙");
    EXPECT_FALSE(addReminder({s("支出"), s("小红"), s("1000.456"), s("  少花点 ")}, *db.dm));
    EXPECT_FALSE(addReminder({s("收入"), s("小红"), s("0"), s("收入也看看")}, *db.dm));
    EXPECT_EQ(db.rows(s("SELECT theType, FName, WMoney, Remark, BName, theState FROM UWarn WHERE BName = '甲' "
                        "ORDER BY ID")),
              (QStringList{s("支出|小红|1000.46|少花点|甲|启用"), s("收入|小红|0|收入也看看|甲|启用")}));
}

TEST_F(Reminders, EditChangesAmountAndHintOfItsRowOnly)
{
    // The hint is stored with its spaces. readReminder trims it, but the row must still hold the
    // raw text after the refused saves, which shows that they wrote nothing.
    const qint64 id = reminder("支出", "小红", 1000, "启用", " 旧提示 ");
    // Has the same member and amount as the first row, so an update that lost its ID condition
    // would show here.
    reminder("收入", "小红", 1000);
    ASSERT_TRUE(readReminder(id));
    EXPECT_EQ(readReminder(id)->amountText, s("1000"));
    EXPECT_EQ(readReminder(id)->hint, s("旧提示"));
    EXPECT_FALSE(readReminder(id + 100));

    struct Refused {
        const char* amount;
        const char* hint;
        const char* message;
        Field field;
    };
    for (const Refused& r : {Refused{"", "x", "提醒金额 不能为空！请重新录入！", Field::Amount},
                             Refused{"1.2.3", "x", "提醒金额 必须是数字！", Field::Amount},
                             Refused{"5", " ", "提醒提示 不能为空！请重新录入！", Field::Hint}}) {
        const Checked refused = saveReminder(id, s(r.amount), s(r.hint));
        ASSERT_TRUE(refused) << r.message;
        EXPECT_EQ(refused->message, s(r.message));
        EXPECT_EQ(refused->field, r.field);
    }
    EXPECT_EQ(db.rows(s("SELECT WMoney, Remark FROM UWarn ORDER BY ID")),
              (QStringList{s("1000| 旧提示 "), s("1000|少花点")}));

    EXPECT_FALSE(saveReminder(id, s("999.99"), s(" 新提示 ")));
    EXPECT_EQ(db.rows(s("SELECT WMoney, Remark FROM UWarn ORDER BY ID")),
              (QStringList{s("999.99|新提示"), s("1000|少花点")}));
    EXPECT_EQ(readReminder(id)->amountText, s("999.99"));

    deleteReminder(id);
    EXPECT_EQ(db.rows(s("SELECT theType FROM UWarn")), QStringList{s("收入")});
}

} // namespace
