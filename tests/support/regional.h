#pragma once
// The regional settings the screens expect (decimal comma, "." grouping,
// day/month/year, "R$ 1,00"), for tests that format numbers, dates and money.

#include "platform/rtl/format_settings.h"

namespace quindel::test {

inline rtl::FormatSettings BrazilianSettings() {
    rtl::FormatSettings s;
    s.decimalSeparator = ",";
    s.thousandSeparator = ".";
    s.shortDateFormat = "dd/mm/yyyy";
    s.longTimeFormat = "hh:nn:ss";
    s.currencyString = "R$";
    s.currencyFormat = 2;
    s.negCurrFormat = 9;
    return s;
}

// Makes them the process-wide settings; a test program does this once, at
// start, before anything reads them.
inline bool UseBrazilianSettings() {
    rtl::SetRegional(BrazilianSettings());
    return true;
}

}  // namespace quindel::test
