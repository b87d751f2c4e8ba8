#pragma once
// Translation of the C library's locale descriptions into FormatSettings
// terms: strftime date/time formats into date/time patterns, and the
// POSIX placement of the currency symbol and sign into the currency
// format codes (see format_settings.h).

#include <optional>
#include <string>
#include <string_view>

namespace quindel::rtl {

// The pattern for a strftime format such as "%d/%m/%Y" ("dd/mm/yyyy"), or
// nothing when the format uses a directive without a numeric equivalent
// (month or day names, era, week numbers).
std::optional<std::string> DatePatternFromStrftime(std::string_view format);

// POSIX monetary layout of one sign: cs_precedes, sep_by_space (0 to 2) and
// sign_posn (0 to 4), as localeconv() or nl_langinfo() give them.
struct MonetaryLayout {
    bool symbolPrecedes = true;
    int sepBySpace = 0;
    int signPosition = 1;
};

int CurrencyFormatFor(const MonetaryLayout& positive);
int NegCurrFormatFor(const MonetaryLayout& negative);

}  // namespace quindel::rtl
