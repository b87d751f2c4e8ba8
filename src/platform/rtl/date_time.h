#pragma once
// Calendar dates and times of day as text under regional settings.
// Patterns (case-insensitive letters): d dd day, m mm month (minutes right
// after an hour), yy yyyy year, h hh hour (12-hour when the pattern holds
// ampm), n nn minutes, s ss seconds, ampm the settings' AM/PM strings,
// "text" or 'text' as written; any other character stands for itself.

#include <string>
#include <string_view>

#include "platform/rtl/format_settings.h"

namespace quindel::rtl {

struct DateTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool HasTimeOfDay() const { return hour != 0 || minute != 0 || second != 0 || millisecond != 0; }
    bool operator==(const DateTime&) const = default;
};

// The local date and time of the host.
DateTime Now();

std::string FormatDateTime(std::string_view pattern, const DateTime& value,
                           const FormatSettings& settings = Regional());

// The short date format; the long time format; the date followed by a blank
// and the time unless the value has no time of day.
std::string DateToStr(const DateTime& value, const FormatSettings& settings = Regional());
std::string TimeToStr(const DateTime& value, const FormatSettings& settings = Regional());
std::string DateTimeToStr(const DateTime& value, const FormatSettings& settings = Regional());

}  // namespace quindel::rtl
