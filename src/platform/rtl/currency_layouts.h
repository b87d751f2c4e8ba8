#pragma once
// The placements of the currency string ('$') around an amount ('n') that
// FormatSettings::currencyFormat and negCurrFormat number.

#include <array>
#include <string_view>

namespace quindel::rtl {

inline constexpr std::array<std::string_view, 4> kCurrencyLayouts = {"$n", "n$", "$ n", "n $"};

inline constexpr std::array<std::string_view, 16> kNegativeCurrencyLayouts = {
    "($n)", "-$n",  "$-n",  "$n-",  "(n$)", "-n$",  "n-$",   "n$-",
    "-n $", "-$ n", "n $-", "$ n-", "$ -n", "n- $", "($ n)", "(n $)"};

}  // namespace quindel::rtl
