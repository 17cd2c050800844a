#include "store/CNYear.h"

#include <array>
#include <cstdint>

namespace zqb {

namespace {

constexpr int kFirstYear = 1990;
constexpr int kTotalDays = 22295; // 1990-01-27 to 2051-02-10
const QDate kFirstDay(1990, 1, 27);

// One word per lunar year from 1990. Bits 0-11: month k+1 is long (30 days)
// when bit k is set. Bits 12-15, L: 0 no leap month; 1-12 a short leap month
// after month L; 13-15 a long leap month after month L-8, whose own regular
// month is then its bit plus 28 days.
//
// Two words are corrected from the table as it is usually passed around:
// 2022 is 0x0AB5, not 0x0AD5 (its sixth month has 30 days: 2022-07-28 is
// 六月三十, 2022-07-29 七月初一), and 2032 is 0x0B69, not 0x0B56 (2032-03-11 is
// 一月三十, 2032-04-10 三月初一, 2032-05-09 四月初一). Both corrections keep the
// year lengths, so the table still spans 22 295 days.
//
// 2050 has a long leap month after month 3, which this format can only say
// for months 5-7. The word keeps the short form, so from 2050-04-21 to
// 2050-05-20 the dates read one day early (三月三十 for 闰三月初一, …,
// 闰三月二十九 for 闰三月三十); every other day of 2050 is right.
// clang-format off
constexpr std::array<std::uint16_t, 61> kYears = {
    0x5F52, 0x0E92, 0x0D26, 0x352E, 0x0A57, 0x8AD6, 0x035A, 0x06D5, 0x5B69, 0x0749, // 1990
    0x0693, 0x4A9B, 0x052B, 0x0A5B, 0x2AAE, 0x056A, 0x7DD5, 0x0BA4, 0x0B49, 0x5D53, // 2000
    0x0A95, 0x052D, 0x455D, 0x0AB5, 0x9BAA, 0x05D2, 0x0DA5, 0xEEAA, 0x0D4A, 0x0C95, // 2010
    0x4A9E, 0x0556, 0x0AB5, 0x2ADA, 0x06D2, 0x6765, 0x0725, 0x064B, 0x5657, 0x0CAB, // 2020
    0x055A, 0x356E, 0x0B69, 0xBF52, 0x0B52, 0x0B25, 0xED2B, 0x0A4B, 0x04AB, 0x52BB, // 2030
    0x05AD, 0x0B6A, 0x2DAA, 0x0D92, 0x7EA5, 0x0D25, 0x0A55, 0xDA5D, 0x04B6, 0x05B5, // 2040
    0x36D6, // 2050
};
// clang-format on

// The months of one year word: which month is followed by a leap month
// (0 none), how long that leap month is, and each regular month's length.
struct YearShape {
    int leapAfter = 0;
    int leapDays = 0;

    int monthDays(std::uint16_t word, int month) const
    {
        const int days = 29 + ((word >> (month - 1)) & 1);
        return month == leapAfter && leapDays == 30 ? days - 1 : days;
    }
};

YearShape shapeOf(std::uint16_t word)
{
    const int l = word >> 12;
    if (l > 12)
        return { l - 8, 30 };
    return { l, l == 0 ? 0 : 29 };
}

constexpr std::array<const char16_t*, 11> kNumerals
    = { u"零", u"一", u"二", u"三", u"四", u"五", u"六", u"七", u"八", u"九", u"十" };

QString numeral(int digit)
{
    return QString::fromUtf16(kNumerals[digit]);
}

} // namespace

int RetLunar(const QDate& date)
{
    if (!date.isValid())
        return 0;
    qint64 n = kFirstDay.daysTo(date);
    if (n < 0 || n > kTotalDays)
        return 0;
    for (int k = 0; k < int(kYears.size()); ++k) {
        const std::uint16_t word = kYears[k];
        const int year = kFirstYear + k;
        const YearShape shape = shapeOf(word);
        for (int month = 1; month <= 12; ++month) {
            const int days = shape.monthDays(word, month);
            if (n < days)
                return int(n) + 1 + 32 * month + 512 * year;
            n -= days;
            if (month == shape.leapAfter) {
                if (n < shape.leapDays)
                    return (int(n) + 1 + 32 * month + 512 * year) | (1 << 21);
                n -= shape.leapDays;
            }
        }
    }
    return 0; // n == kTotalDays: the day after the table
}

LunarDate unpackLunar(int packed)
{
    if (packed == 0)
        return {};
    return { (packed >> 9) & 0xFFF, (packed >> 5) & 0xF, packed & 0x1F, ((packed >> 21) & 1) != 0 };
}

QString RetCNNum(int value, int kind)
{
    if (kind == CNNumYear) {
        if (value <= 0)
            return {};
        QString text;
        for (QChar c : QString::number(value))
            text += numeral(c.digitValue());
        return text;
    }
    if (value < 0 || value > 99)
        return {};
    if (value > 10) {
        const int tens = value / 10;
        const int units = value % 10;
        QString text;
        if (tens > 1)
            text += numeral(tens);
        text += numeral(10);
        if (units != 0)
            text += numeral(units);
        return text;
    }
    if (kind == CNNumMonth)
        return numeral(value);
    return QStringLiteral("初") + numeral(value);
}

QString RetLunarText(const QDate& date)
{
    const LunarDate lunar = unpackLunar(RetLunar(date));
    if (lunar.year == 0)
        return QStringLiteral("输入越界");
    return QStringLiteral("农历") + RetCNNum(lunar.year, CNNumYear) + QStringLiteral("年")
        + RetCNNum(lunar.month, CNNumMonth) + QStringLiteral("月") + (lunar.leap ? QStringLiteral("(闰)") : QString())
        + RetCNNum(lunar.day, CNNumDay);
}

QString dateLine(const QDate& date)
{
    if (!date.isValid())
        return {};
    static const std::array<const char16_t*, 7> weekdays
        = { u"  星期一", u"  星期二", u"  星期三", u"  星期四", u"  星期五", u"  星期六", u"  星期日" };
    return QStringLiteral("公历%1年%2月%3日 ")
               .arg(date.year(), 4, 10, QLatin1Char('0'))
               .arg(date.month(), 2, 10, QLatin1Char('0'))
               .arg(date.day(), 2, 10, QLatin1Char('0'))
        + RetLunarText(date) + QString::fromUtf16(weekdays[date.dayOfWeek() - 1]);
}

int lunarYearDays(int year)
{
    const int k = year - kFirstYear;
    if (k < 0 || k >= int(kYears.size()))
        return 0;
    const std::uint16_t word = kYears[k];
    const YearShape shape = shapeOf(word);
    int days = shape.leapDays;
    for (int month = 1; month <= 12; ++month)
        days += shape.monthDays(word, month);
    return days;
}

} // namespace zqb
