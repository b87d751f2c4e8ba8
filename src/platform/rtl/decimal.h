#pragma once
// A number as its decimal digits, the form in which values are rounded
// before they become text: 0.d1d2...dn x 10^exponent, with no leading or
// trailing zero digit (zero has no digits). Rounding goes half away from
// zero on these digits, so 2.675 to two decimals gives 2.68 whatever the
// binary value behind it.

#include <string>

#include "platform/rtl/currency.h"

namespace quindel::rtl {

struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }

    // A finite value to `significant` digits (1 to 19).
    static Decimal FromFloat(long double value, int significant);
    // Exact: every digit of the amount.
    static Decimal FromCurrency(Currency value);

    Decimal RoundedToDecimals(int decimals) const;
    Decimal RoundedToSignificant(int significant) const;

    // Digits before the decimal point ("" when there are none) and after it
    // (trailing zeros dropped).
    std::string IntegerDigits() const;
    std::string FractionDigits() const;

private:
    Decimal Kept(int count) const;
    void Normalize();
};

}  // namespace quindel::rtl
