#pragma once
// Regional settings for turning numbers, amounts, dates and times into text.
// FromLocale() reads them from the process environment (LC_ALL, LC_NUMERIC,
// LC_TIME, LC_MONETARY, LANG) through the C library. Regional() gives the
// process-wide settings, fixed once: either by SetRegional() before first
// use, or read from the locale on first use. A default-constructed value
// holds neutral settings (decimal point, "," grouping, month/day/year).

#include <string>

namespace quindel::rtl {

struct FormatSettings {
    std::string decimalSeparator = ".";
    std::string thousandSeparator = ",";

    // Date and time patterns: d dd m mm yy yyyy h hh n nn s ss ampm, text in
    // quotes, any other character as itself (see date_time.h).
    std::string shortDateFormat = "mm/dd/yyyy";
    std::string longTimeFormat = "hh:nn:ss";
    std::string timeAMString = "AM";
    std::string timePMString = "PM";

    // Where the currency string goes around a positive and a negative
    // amount: indexes into currency_layouts.h (2 is "$ 1", 9 is "-$ 1").
    std::string currencyString = "$";
    int currencyFormat = 0;
    int negCurrFormat = 1;
    int currencyDecimals = 2;

    static FormatSettings FromLocale();
};

// The process-wide settings. The first call reads them from the locale
// unless SetRegional() fixed them before; they never change afterwards.
const FormatSettings& Regional();

// Fixes the process-wide settings; meant for main() before any session
// runs. Throws std::logic_error once the settings are fixed.
void SetRegional(FormatSettings settings);

}  // namespace quindel::rtl
