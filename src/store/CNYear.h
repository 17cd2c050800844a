#pragma once
#include <QDate>
#include <QString>

namespace zqb {

// Chinese lunar calendar for the lunar years 1990 to 2050, from a built-in
// table (1990-01-27 to 2051-02-10).

// Kinds for RetCNNum.
enum CNNumKind { CNNumYear = 1, CNNumMonth = 2, CNNumDay = 3 };

// The lunar date of a Gregorian date, packed: bits 0-4 the day (1-30),
// bits 5-8 the month (1-12), bits 9-20 the lunar year, bit 21 set for a leap
// month. 0 when the date lies outside the table (or is invalid).
int RetLunar(const QDate& date);

// A packed lunar date taken apart; all zero for 0.
struct LunarDate {
    int year = 0;
    int month = 0;
    int day = 0;
    bool leap = false;
};
LunarDate unpackLunar(int packed);

// Chinese numerals: kind 1 digit by digit (2024 二零二四, 0 empty), kind 2 a
// month (一 … 十二), kind 3 a day (初一 … 初十, 十一 … 三十). Months and days
// are meant for 0 to 99; other values give an empty text.
QString RetCNNum(int value, int kind);

// "农历二零二四年一月初一", "农历二零一七年六月(闰)初一"; "输入越界" outside the table.
QString RetLunarText(const QDate& date);

// The status-bar date line: "公历2024年02月10日 农历二零二四年一月初一  星期六".
// Empty for an invalid date.
QString dateLine(const QDate& date);

// Days of the lunar year that begins in the given Gregorian year (leap month
// included); 0 outside 1990-2050.
int lunarYearDays(int year);

} // namespace zqb
