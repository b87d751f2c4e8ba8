/*
 * Turns a DateTime into text by walking a pattern once from left to right: quoted text is copied,
 * "ampm" takes the settings' strings, each run of one pattern letter becomes a zero-padded field,
 * and anything else passes through. HasAmPm scans the whole pattern first, because an hour that
 * comes before the ampm token must already know it is on a 12-hour clock. The ...ToStr helpers
 * only pick a pattern from the settings and join date and time.
 */
#include "platform/rtl/date_time.h"

#include <time.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace quindel::rtl {

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Only the text side is lowered, so `word` must be given in lower case; the size check keeps the
// scan inside `text`.
bool StartsWithNoCase(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (Lower(text[at + i]) != word[i]) return false;
    }
    return true;
}

// Counts the letters from `at` on that equal text[at] in either case: "yyYy" is a run of 4. `at`
// must be inside the text.
std::size_t RunLength(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && Lower(text[end]) == Lower(text[at])) ++end;
    return end - at;
}

// Pads on the left up to `width` but never shortens: Digits(7, 2) is "07", Digits(2024, 2) stays
// "2024".
std::string Digits(int value, std::size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}

// Quoted text is skipped, so an "ampm" inside quotes does not switch the hours; an unclosed quote
// hides the rest of the pattern.
bool HasAmPm(std::string_view pattern) {
    char quote = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (quote != 0) {
            if (pattern[i] == quote) quote = 0;
        } else if (pattern[i] == '"' || pattern[i] == '\'') {
            quote = pattern[i];
        } else if (StartsWithNoCase(pattern, i, "ampm")) {
            return true;
        }
    }
    return false;
}

[[noreturn]] void Unsupported(std::string_view pattern) {
    throw std::invalid_argument("unsupported date/time pattern \"" + std::string(pattern) + "\"");
}

}  // namespace

// tm_year counts from 1900 and tm_mon from 0; the milliseconds are truncated from the nanoseconds.
DateTime Now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    return DateTime{local.tm_year + 1900,
                    local.tm_mon + 1,
                    local.tm_mday,
                    local.tm_hour,
                    local.tm_min,
                    local.tm_sec,
                    static_cast<int>(now.tv_nsec / 1000000)};
}

std::string FormatDateTime(std::string_view pattern, const DateTime& value, const FormatSettings& settings) {
    const bool twelveHour = HasAmPm(pattern);
    std::string text;
    bool afterHour = false;  // an "m" right after an hour means minutes
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const char token = Lower(c);
        // Without a closing quote the rest of the pattern is copied and i ends past the end, which
        // stops the loop.
        if (c == '"' || c == '\'') {
            const std::size_t close = pattern.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            text.append(pattern.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        if (StartsWithNoCase(pattern, i, "ampm")) {
            text += value.hour < 12 ? settings.timeAMString : settings.timePMString;
            i += 4;
            afterHour = false;
            continue;
        }
        // The run sets both the field width and how many letters are used up; "yyy" or longer
        // prints all four year digits.
        std::size_t run = RunLength(pattern, i);
        switch (token) {
            case 'y':
                text += run <= 2 ? Digits(value.year % 100, 2) : Digits(value.year, 4);
                break;
            case 'd':
                // Only one- and two-letter day and month fields exist; a longer run throws
                // std::invalid_argument.
                if (run > 2) Unsupported(pattern);
                text += Digits(value.day, run);
                break;
            case 'm':
                if (run > 2) Unsupported(pattern);
                text += Digits(afterHour ? value.minute : value.month, run);
                break;
            case 'h': {
                // Letters past two are not used up here: "hhh" prints the hour as hh and then
                // again as h.
                run = std::min<std::size_t>(run, 2);
                int hour = value.hour;
                // 12-hour clock: 0 becomes 12, 13 becomes 1, 12 stays 12.
                if (twelveHour) hour = hour % 12 == 0 ? 12 : hour % 12;
                text += Digits(hour, run);
                break;
            }
            case 'n':
                run = std::min<std::size_t>(run, 2);
                text += Digits(value.minute, run);
                break;
            case 's':
                run = std::min<std::size_t>(run, 2);
                text += Digits(value.second, run);
                break;
            default:
                // A literal leaves afterHour as it is, so in "hh:mm" the colon does not stop mm
                // from meaning minutes.
                text += c;
                ++i;
                continue;
        }
        // Any field other than an hour ends the minute reading: after "nn" or "ss" an m is the
        // month again.
        afterHour = token == 'h';
        i += run;
    }
    return text;
}

std::string DateToStr(const DateTime& value, const FormatSettings& settings) {
    return FormatDateTime(settings.shortDateFormat, value, settings);
}

std::string TimeToStr(const DateTime& value, const FormatSettings& settings) {
    return FormatDateTime(settings.longTimeFormat, value, settings);
}

std::string DateTimeToStr(const DateTime& value, const FormatSettings& settings) {
    std::string text = DateToStr(value, settings);
    // Exactly midnight with no milliseconds counts as no time of day and gives the date alone.
    if (value.HasTimeOfDay()) text += " " + TimeToStr(value, settings);
    return text;
}

}  // namespace quindel::rtl
