#pragma once
// Numbers and amounts as text under regional settings, with the rules of
// the order screens and tickets:
//   FormatFloat("###,##0.00", 1234.5)  -> "1.234,50" (decimal comma, "." grouping)
//   FloatToStr(12.5)                   -> "12,5"   (general: up to 15 significant
//                                                  digits, no grouping, "1E20" when large)
//   Format("%2.2f", 1234.5)            -> "1234,50"
//   Format("%2.2m", 1234.5)            -> "R$ 1.234,50" (currency string and layout)
// Values are first taken as decimals (15 significant digits for floating
// point, every digit for Currency) and then rounded half away from zero.

#include <string>
#include <string_view>

#include "platform/rtl/currency.h"
#include "platform/rtl/format_settings.h"

namespace quindel::rtl {

// Masks of digit placeholders: '0' (always written) and '#' (written when
// significant), one optional '.', and ',' anywhere before it to group
// thousands. Other masks throw std::invalid_argument.
std::string FormatFloat(std::string_view mask, long double value, const FormatSettings& settings = Regional());
std::string FormatFloat(std::string_view mask, Currency value, const FormatSettings& settings = Regional());

std::string FloatToStr(long double value, const FormatSettings& settings = Regional());
std::string FloatToStr(Currency value, const FormatSettings& settings = Regional());

// `format` holds text, "%%" and one directive %[-][width][.precision]f
// (fixed, default precision 2) or m (currency, default the settings'
// currency decimals) for `value`. Anything else throws ConvertError.
std::string Format(std::string_view format, long double value, const FormatSettings& settings = Regional());
std::string Format(std::string_view format, Currency value, const FormatSettings& settings = Regional());

}  // namespace quindel::rtl
