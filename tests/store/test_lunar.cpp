/*
 * Checks the conversion of Gregorian dates to the Chinese lunar calendar, the Chinese numerals and
 * the composed date line. RetLunar turns a date into one packed integer, which unpackLunar splits
 * again, while RetLunarText and dateLine give the wording. Fixed cases pin the results around leap
 * months and at both ends of the supported range. One long walk then compares neighbouring days
 * with each other and the counted days with lunarYearDays. The tests share no state, so their
 * order does not matter.
 */
#include "store/CNYear.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

using namespace zqb;

namespace {

QDate day(const char* iso)
{
    // Text that is not an ISO date gives an invalid QDate, not an error, so literals need the
    // zero-padded form, as in 2024-02-10.
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

struct DateCase {
    const char* date;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DateCase; without it a failing case prints as raw bytes.
void PrintTo(const DateCase& c, std::ostream* os)
{
    *os << c.date;
}

class LunarText : public ::testing::TestWithParam<DateCase> { };

TEST_P(LunarText, ReadsTheDate)
{
    EXPECT_EQ(RetLunarText(day(GetParam().date)), QString::fromUtf8(GetParam().text));
}

// 1990-01-27 and 2051-02-10 are the first and last dates converted, so the day just outside each
// gives the out-of-range text. 2025-01-28 still belongs to lunar 2024, whose last day it is.
INSTANTIATE_TEST_SUITE_P(WorkedDates, LunarText,
    ::testing::Values(DateCase { "1990-01-26", "输入越界" }, DateCase { "1990-01-27", "农历一九九零年一月初一" },
        DateCase { "2017-07-23", "农历二零一七年六月(闰)初一" },
        DateCase { "2017-08-21", "农历二零一七年六月(闰)三十" }, DateCase { "2017-08-22", "农历二零一七年七月初一" },
        DateCase { "2024-02-10", "农历二零二四年一月初一" }, DateCase { "2025-01-28", "农历二零二四年十二月二十九" },
        DateCase { "2051-02-10", "农历二零五零年十二月二十九" }, DateCase { "2051-02-11", "输入越界" }));

// The two corrected year words.
INSTANTIATE_TEST_SUITE_P(CorrectedYears, LunarText,
    ::testing::Values(DateCase { "2022-07-28", "农历二零二二年六月三十" },
        DateCase { "2022-07-29", "农历二零二二年七月初一" }, DateCase { "2032-03-11", "农历二零三二年一月三十" },
        DateCase { "2032-04-10", "农历二零三二年三月初一" }, DateCase { "2032-05-09", "农历二零三二年四月初一" }));

// 2050's long leap month after month 3 cannot be written in a year word: the
// leap month reads one day early, and the fourth month is right again.
INSTANTIATE_TEST_SUITE_P(Year2050, LunarText,
    ::testing::Values(DateCase { "2050-04-20", "农历二零五零年三月二十九" },
        DateCase { "2050-04-21", "农历二零五零年三月三十" }, DateCase { "2050-05-20", "农历二零五零年三月(闰)二十九" },
        DateCase { "2050-05-21", "农历二零五零年四月初一" }));

TEST(RetLunar, PacksDayMonthYearAndLeapBit)
{
    // The day sits in the low 5 bits, the month counts in 32s, the year in 512s, and the leap flag
    // is bit 21: 1 + 192 + 1032704 + 2097152 = 3130049. Years below 4096 cannot reach the flag,
    // since 512 * 4096 is 1 << 21.
    EXPECT_EQ(RetLunar(day("2017-07-23")), 1 + 32 * 6 + 512 * 2017 + (1 << 21));
    EXPECT_EQ(RetLunar(day("2025-01-28")), 29 + 32 * 12 + 512 * 2024);

    const LunarDate lunar = unpackLunar(RetLunar(day("2017-08-21")));
    EXPECT_EQ(std::make_tuple(lunar.year, lunar.month, lunar.day, lunar.leap), std::make_tuple(2017, 6, 30, true));
}

TEST(RetLunar, IsZeroOutsideTheTableAndForAnInvalidDate)
{
    // Zero is free to mean "no lunar date" because a real one packs a day of at least 1.
    EXPECT_EQ(RetLunar(day("1990-01-26")), 0);
    EXPECT_EQ(RetLunar(day("2051-02-11")), 0);
    EXPECT_EQ(RetLunar(day("1900-01-01")), 0);
    EXPECT_EQ(RetLunar(QDate()), 0);
    EXPECT_EQ(RetLunarText(QDate()), QStringLiteral("输入越界"));
}

TEST(RetLunar, TheYearsSpan22295Days)
{
    int total = 0;
    for (int year = 1990; year <= 2050; ++year)
        total += lunarYearDays(year);
    // From 1990-01-27, 61 years with 15 leap days make 22280 days and reach 2051-01-27; 14 more
    // reach 2051-02-10, and counting both ends adds 1.
    EXPECT_EQ(total, 22295);
    EXPECT_EQ(lunarYearDays(1989), 0);
    EXPECT_EQ(lunarYearDays(2051), 0);
    // Thirteen months, as the sixth comes twice; the ordinary year below has twelve.
    EXPECT_EQ(lunarYearDays(2017), 384); // a leap year
    EXPECT_EQ(lunarYearDays(2024), 354);
}

// Walks every day of the table: each day follows the one before, months have
// 29 or 30 days, a leap month follows the regular month of its number, and
// each lunar year runs for the days its word says.
TEST(RetLunar, EveryDayFollowsTheDayBefore)
{
    using MonthKey = std::tuple<int, int, bool>;
    // The leap flag is part of the key, or the two sixth months of 2017 would be counted as one of
    // 59 days.
    std::map<MonthKey, int> monthDays;
    std::map<int, int> yearDays;
    LunarDate prev;
    int days = 0;
    // The walk ends at the first date that packs to 0, so a gap inside the table would stop it
    // early and fail the day count below.
    for (QDate d = day("1990-01-27"); RetLunar(d) != 0; d = d.addDays(1), ++days) {
        const LunarDate cur = unpackLunar(RetLunar(d));
        ++monthDays[{ cur.year, cur.month, cur.leap }];
        ++yearDays[cur.year];
        if (days == 0) {
            ASSERT_EQ(std::make_tuple(cur.year, cur.month, cur.day, cur.leap), std::make_tuple(1990, 1, 1, false));
        } else if (cur.day != 1) {
            ASSERT_EQ(std::make_tuple(cur.year, cur.month, cur.day, cur.leap),
                std::make_tuple(prev.year, prev.month, prev.day + 1, prev.leap))
                << d.toString(Qt::ISODate).toStdString();
        } else {
            ASSERT_GE(prev.day, 29) << d.toString(Qt::ISODate).toStdString();
            // A new month may start in just three ways: the leap twin of the month before, the
            // next number in the same year, or month 1 after month 12. The last two also hold when
            // the month before was a leap one.
            const bool leapAfterRegular = cur.leap && !prev.leap && cur.month == prev.month && cur.year == prev.year;
            const bool nextMonth = !cur.leap && cur.year == prev.year && cur.month == prev.month + 1;
            const bool nextYear = !cur.leap && cur.year == prev.year + 1 && cur.month == 1 && prev.month == 12;
            ASSERT_TRUE(leapAfterRegular || nextMonth || nextYear) << d.toString(Qt::ISODate).toStdString();
        }
        prev = cur;
    }
    EXPECT_EQ(days, 22295);
    EXPECT_EQ(std::make_tuple(prev.year, prev.month, prev.day), std::make_tuple(2050, 12, 29));
    for (const auto& [year, count] : yearDays)
        EXPECT_EQ(count, lunarYearDays(year)) << year;

    // 2017: a long leap month after a regular sixth month of 29 days.
    EXPECT_EQ((monthDays[{ 2017, 6, false }]), 29);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. A month the walk never met would read as 0 here, because operator[] inserts it.
    EXPECT_EQ((monthDays[{ 2017, 6, true }]), 30);
    EXPECT_EQ((monthDays[{ 2022, 6, false }]), 30);
}

struct NumCase {
    int value;
    int kind;
    const char* text;
};

void PrintTo(const NumCase& c, std::ostream* os)
{
    *os << c.value << " kind " << c.kind;
}

class CNNum : public ::testing::TestWithParam<NumCase> { };

TEST_P(CNNum, WritesTheNumeral)
{
    EXPECT_EQ(RetCNNum(GetParam().value, GetParam().kind), QString::fromUtf8(GetParam().text));
}

// The kind decides the form: 10 is 十 as a month but 初十 as a day, and a year is spelled digit by
// digit. Year 0 gives an empty string.
INSTANTIATE_TEST_SUITE_P(Cases, CNNum,
    ::testing::Values(NumCase { 2024, CNNumYear, "二零二四" }, NumCase { 1990, CNNumYear, "一九九零" },
        NumCase { 0, CNNumYear, "" }, NumCase { 1, CNNumMonth, "一" }, NumCase { 10, CNNumMonth, "十" },
        NumCase { 11, CNNumMonth, "十一" }, NumCase { 12, CNNumMonth, "十二" }, NumCase { 1, CNNumDay, "初一" },
        NumCase { 10, CNNumDay, "初十" }, NumCase { 11, CNNumDay, "十一" }, NumCase { 19, CNNumDay, "十九" },
        NumCase { 20, CNNumDay, "二十" }, NumCase { 21, CNNumDay, "二十一" }, NumCase { 29, CNNumDay, "二十九" },
        NumCase { 30, CNNumDay, "三十" }));

TEST(DateLine, ComposesGregorianLunarAndWeekday)
{
    EXPECT_EQ(dateLine(day("2026-12-20")), QStringLiteral("公历2026年12月20日 农历二零二六年十一月十二  星期日"));
    EXPECT_EQ(dateLine(day("2024-02-12")), QStringLiteral("公历2024年02月12日 农历二零二四年一月初三  星期一"));
    EXPECT_EQ(dateLine(day("2017-07-23")), QStringLiteral("公历2017年07月23日 农历二零一七年六月(闰)初一  星期日"));
    // Outside the lunar range the Gregorian part and the weekday still appear; only an invalid
    // date empties the whole line.
    EXPECT_EQ(dateLine(day("1990-01-26")), QStringLiteral("公历1990年01月26日 输入越界  星期五"));
    EXPECT_EQ(dateLine(QDate()), QString());
}

TEST(DateLine, NamesEveryWeekdayMondayFirst)
{
    // The two leading spaces are part of the expected ending, so the separator is checked along
    // with the name.
    const char* names[] = { "  星期一", "  星期二", "  星期三", "  星期四", "  星期五", "  星期六", "  星期日" };
    const QDate monday = day("2024-02-12");
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(dateLine(monday.addDays(i)).endsWith(QString::fromUtf8(names[i]))) << i;
}

} // namespace
