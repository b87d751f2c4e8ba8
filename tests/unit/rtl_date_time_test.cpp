/*
 * DateTime is turned into text by FormatSettings. DateToStr follows shortDateFormat, TimeToStr
 * follows longTimeFormat with the settings' AM and PM strings, and DateTimeToStr joins both.
 * FormatDateTime reads its own pattern tokens and rejects the ones that need names. Now is
 * compared against the C library's local time.
 */
#include "platform/rtl/date_time.h"

#include <gtest/gtest.h>

#include <time.h>

#include <stdexcept>

namespace quindel::rtl {
namespace {

FormatSettings DayMonthYear() {
    FormatSettings s;
    s.shortDateFormat = "dd/mm/yyyy";
    s.longTimeFormat = "hh:nn:ss";
    return s;
}

// The AM and PM texts come from the settings, not from the pattern.
FormatSettings MonthDayYear12Hour() {
    FormatSettings s;
    s.shortDateFormat = "m/d/yyyy";
    s.longTimeFormat = "h:nn:ss ampm";
    s.timeAMString = "AM";
    s.timePMString = "PM";
    return s;
}

constexpr DateTime kAfternoon{2025, 12, 9, 14, 5, 9, 250};
constexpr DateTime kMidnight{2025, 12, 9, 0, 0, 0, 0};

TEST(RtlDateTime, DateAndTimeTextsFollowTheSettings) {
    const struct {
        DateTime value;
        const char* dayMonth;
        const char* monthDay;
    } dates[] = {
        {kAfternoon, "09/12/2025", "12/9/2025"},
        {{2024, 2, 29, 0, 0, 0, 0}, "29/02/2024", "2/29/2024"},
        {{1, 1, 1, 0, 0, 0, 0}, "01/01/0001", "1/1/0001"},
    };
    for (const auto& d : dates) {
        EXPECT_EQ(DateToStr(d.value, DayMonthYear()), d.dayMonth);
        EXPECT_EQ(DateToStr(d.value, MonthDayYear12Hour()), d.monthDay);
    }

    const struct {
        DateTime value;
        const char* twentyFour;
        const char* twelve;
    } times[] = {
        {kAfternoon, "14:05:09", "2:05:09 PM"},
        {{2025, 1, 1, 0, 30, 0, 0}, "00:30:00", "12:30:00 AM"},
        {{2025, 1, 1, 12, 0, 1, 0}, "12:00:01", "12:00:01 PM"},
        {{2025, 1, 1, 23, 59, 59, 999}, "23:59:59", "11:59:59 PM"},
    };
    for (const auto& t : times) {
        EXPECT_EQ(TimeToStr(t.value, DayMonthYear()), t.twentyFour);
        EXPECT_EQ(TimeToStr(t.value, MonthDayYear12Hour()), t.twelve);
    }

    EXPECT_EQ(DateTimeToStr(kAfternoon, DayMonthYear()), "09/12/2025 14:05:09");
    // At exactly midnight the time part is left out.
    EXPECT_EQ(DateTimeToStr(kMidnight, DayMonthYear()), "09/12/2025");
}

TEST(RtlDateTime, PatternTokens) {
    const FormatSettings s = DayMonthYear();
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"dd.mm.yyyy", "09.12.2025"},  // the pick-up counter's date literal form
        {"DD/MM/YY", "09/12/25"},      // letters in either case
        {"d/m/y", "9/12/25"},
        {"hh:mm", "14:05"},  // m right after an hour is minutes
        {"hh:nn:ss - dd/mm", "14:05:09 - 09/12"},
        {"\"Dia\" d 'de' m", "Dia 9 de 12"},  // quoted text is not read as tokens
        {"hhh", "1414"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.pattern, kAfternoon, s), c.expected) << c.pattern;

    // Month and weekday names are not supported and throw invalid_argument.
    EXPECT_THROW(FormatDateTime("dd mmm yyyy", kAfternoon, s), std::invalid_argument);
    EXPECT_THROW(FormatDateTime("dddd", kAfternoon, s), std::invalid_argument);
}

TEST(RtlDateTime, NowIsTheLocalClock) {
    // Up to three attempts. Each attempt is kept only if time() read the same second before and
    // after Now.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const time_t before = time(nullptr);
        const DateTime now = Now();
        if (time(nullptr) != before) continue;  // a second went by in between
        tm local{};
        localtime_r(&before, &local);
        // The millisecond is taken from now itself, because time() carries only whole seconds.
        EXPECT_EQ(now, (DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                 local.tm_sec, now.millisecond}));
        EXPECT_GE(now.millisecond, 0);
        EXPECT_LT(now.millisecond, 1000);
        return;
    }
    FAIL() << "the clock never held still for a second";
}

}  // namespace
}  // namespace quindel::rtl
