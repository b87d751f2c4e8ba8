/*
 * Builds Decimal values from floats and amounts and rounds them by cutting the digit string. Each
 * producer ends in Normalize, so every value keeps the header's form: no leading or trailing zero
 * digit, and zero as no digits, positive, exponent 0. Both rounding methods come down to Kept,
 * which takes a count of digits to keep from the first significant one.
 */
#include "platform/rtl/decimal.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace quindel::rtl {

Decimal Decimal::FromFloat(long double value, int significant) {
    if (significant < 1 || significant > 19) throw std::invalid_argument("significant digits out of 1 to 19");
    // "%.*Le" rounds correctly to the digits asked for: "-d.ddde+XX".
    char text[64];
    // A precision of significant-1 after the point gives `significant` digits in all.
    std::snprintf(text, sizeof text, "%.*Le", significant - 1, value);
    Decimal result;
    const char* p = text;
    if (*p == '-') {
        result.negative = true;
        ++p;
    }
    for (; *p != 'e'; ++p) {
        if (*p != '.') result.digits += *p;
    }
    // The exponent of d.ddd is one less than that of 0.dddd: 1234.5 at three digits prints
    // "1.23e+03", stored as digits "123", exponent 4.
    result.exponent = std::atoi(p + 1) + 1;
    result.Normalize();
    return result;
}

Decimal Decimal::FromCurrency(Currency value) {
    Decimal result;
    const std::int64_t raw = value.raw();
    result.negative = raw < 0;
    // Unsigned, so that the most negative amount has a magnitude too.
    const std::uint64_t magnitude = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    result.digits = std::to_string(magnitude);
    // Four of the digits are decimals: raw 12345 (1.2345) gives exponent 1; raw 50 gives "50",
    // exponent -2, normalized to "5", the value 0.005.
    result.exponent = static_cast<int>(result.digits.size()) - 4;
    result.Normalize();
    return result;
}

// The count is the digits before the wanted decimal place: 1.2345 (exponent 1) to two decimals
// keeps 3 digits, 1.23.
Decimal Decimal::RoundedToDecimals(int decimals) const { return Kept(exponent + decimals); }

Decimal Decimal::RoundedToSignificant(int significant) const { return Kept(significant); }

std::string Decimal::IntegerDigits() const {
    if (exponent <= 0) return "";
    std::string whole = digits.substr(0, static_cast<std::size_t>(exponent));
    // Pads with zeros when the exponent reaches past the digits: "12" with exponent 4 is 1200.
    whole.append(static_cast<std::size_t>(exponent) - whole.size(), '0');
    return whole;
}

std::string Decimal::FractionDigits() const {
    if (exponent >= static_cast<int>(digits.size())) return "";
    if (exponent >= 0) return digits.substr(static_cast<std::size_t>(exponent));
    // A negative exponent puts zeros before the digits: "5" with exponent -2 is 0.005.
    return std::string(static_cast<std::size_t>(-exponent), '0') + digits;
}

Decimal Decimal::Kept(int count) const {
    if (count >= static_cast<int>(digits.size())) return *this;
    Decimal result = *this;
    // The whole value lies more than one place below the last kept place, so it rounds to zero:
    // 0.004 to no decimals is Kept(-2).
    if (count < 0) {
        result.digits.clear();
    } else {
        const bool up = digits[static_cast<std::size_t>(count)] >= '5';
        result.digits.resize(static_cast<std::size_t>(count));
        // 19.95 to one decimal keeps "199", which carries to "2" with exponent 2, that is 20; 0.6
        // to no decimals keeps no digit and becomes "1" with exponent 1.
        if (up) {
            // Carry through trailing nines; all nines become a single 1.
            int i = count - 1;
            while (i >= 0 && result.digits[static_cast<std::size_t>(i)] == '9') --i;
            if (i < 0) {
                result.digits.assign(1, '1');
                ++result.exponent;
            } else {
                ++result.digits[static_cast<std::size_t>(i)];
                result.digits.resize(static_cast<std::size_t>(i) + 1);
            }
        }
    }
    result.Normalize();
    return result;
}

void Decimal::Normalize() {
    std::size_t lead = 0;
    while (lead < digits.size() && digits[lead] == '0') ++lead;
    digits.erase(0, lead);
    exponent -= static_cast<int>(lead);
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    // Clearing the sign keeps a value rounded to zero from printing as minus zero.
    if (digits.empty()) {
        negative = false;
        exponent = 0;
    }
}

}  // namespace quindel::rtl
