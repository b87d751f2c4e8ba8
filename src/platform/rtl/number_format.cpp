/*
 * Turns long double values and Currency amounts into text in three styles: masks such as
 * "#,##0.00", the general form of FloatToStr, and one-value Format strings with %f and %m. Each
 * public function first makes a Number, either a fixed special text or a Decimal (floats cut to 15
 * significant digits, amounts exact), then rounds it to the place its style needs and lays the
 * digits out with the settings' separators. The sign belongs to the style: a plain minus for masks
 * and general text, the currency layout codes for amounts.
 */
#include "platform/rtl/number_format.h"

#include <cmath>
#include <optional>
#include <stdexcept>

#include "platform/rtl/convert_error.h"
#include "platform/rtl/currency_layouts.h"
#include "platform/rtl/decimal.h"

namespace quindel::rtl {

namespace {

// Floating-point values keep the digits that a decimal type of 15
// significant digits would hold.
constexpr int kFloatPrecision = 15;

// Infinite and undefined values have fixed texts; the rest become digits.
struct Number {
    std::optional<std::string> special;
    Decimal decimal;
};

Number FromFloat(long double value) {
    // These texts bypass masks, decimals and currency layouts in every style; only Format's width
    // still pads them.
    if (std::isnan(value)) return {"NAN", {}};
    if (std::isinf(value)) return {value < 0 ? "-INF" : "INF", {}};
    return {std::nullopt, Decimal::FromFloat(value, kFloatPrecision)};
}

Number FromCurrency(Currency value) { return {std::nullopt, Decimal::FromCurrency(value)}; }

std::string Grouped(const std::string& digits, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits after it:
        // "1234567" gives "1,234,567".
        if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
        text += digits[i];
    }
    return text;
}

struct FixedLayout {
    // One required integer digit by default, so 0.5 prints as "0.5".
    std::size_t minIntegerDigits = 1;
    std::size_t minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
};

// The unsigned digits of an already rounded value.
std::string FixedDigits(const Decimal& rounded, const FixedLayout& layout, const FormatSettings& settings) {
    std::string whole = rounded.IntegerDigits();
    // Padding comes before grouping, so padded zeros are grouped as well.
    if (whole.size() < layout.minIntegerDigits) whole.insert(0, layout.minIntegerDigits - whole.size(), '0');
    if (layout.grouping) whole = Grouped(whole, settings.thousandSeparator);
    std::string fraction = rounded.FractionDigits();
    if (fraction.size() < layout.minDecimals) fraction.append(layout.minDecimals - fraction.size(), '0');
    // Without fraction digits there is no separator: 12 with no minimum decimals prints "12".
    return fraction.empty() ? whole : whole + settings.decimalSeparator + fraction;
}

std::string Fixed(const Number& number, const FixedLayout& layout, const FormatSettings& settings) {
    if (number.special) return *number.special;
    const Decimal rounded = number.decimal.RoundedToDecimals(layout.maxDecimals);
    const std::string digits = FixedDigits(rounded, layout, settings);
    // The sign is taken after rounding, and Normalize clears it on zero, so -0.004 to two decimals
    // gives "0.00", not "-0.00".
    return rounded.negative ? "-" + digits : digits;
}

FixedLayout ParseMask(std::string_view mask) {
    if (mask.empty()) throw std::invalid_argument("empty number mask");
    FixedLayout layout;
    // A mask with no '0' before the point requires no integer digit: "#.##" prints 0.5 as ".5".
    layout.minIntegerDigits = 0;
    bool inFraction = false;
    bool zeroSeen = false;
    int placeholders = 0;
    for (const char c : mask) {
        if (c == '.' && !inFraction) {
            inFraction = true;
        } else if (c == ',' && !inFraction) {
            // A comma anywhere in the integer part turns grouping on; where it stands does not
            // matter.
            layout.grouping = true;
        } else if ((c == '0' || c == '#') && !inFraction) {
            // Every placeholder from the first '0' on is a required digit.
            zeroSeen = zeroSeen || c == '0';
            // "#0#" requires two integer digits, "##" none.
            if (zeroSeen) ++layout.minIntegerDigits;
        } else if (c == '0' || c == '#') {
            ++placeholders;
            // The last '0' after the point sets the minimum: "0.0#0" requires three decimals and
            // "0.#0" two; maxDecimals counts every placeholder.
            if (c == '0') layout.minDecimals = static_cast<std::size_t>(placeholders);
        } else {
            // Anything else, a second point or a comma after the point included, throws
            // std::invalid_argument.
            throw std::invalid_argument("unsupported number mask \"" + std::string(mask) + "\"");
        }
    }
    layout.maxDecimals = placeholders;
    return layout;
}

std::string General(const Number& number, const FormatSettings& settings) {
    if (number.special) return *number.special;
    const Decimal d = number.decimal.RoundedToSignificant(kFloatPrecision);
    if (d.IsZero()) return "0";
    const std::string sign = d.negative ? "-" : "";
    // Scientific form below 0.0001 or from 10^15 up: 0.0001 has digits "1", exponent -3 and prints
    // fixed; 0.00001 has exponent -4 and prints "1E-5"; 1.5e20 prints "1.5E20".
    if (d.exponent > kFloatPrecision || d.exponent < -3) {
        std::string text = sign + d.digits.substr(0, 1);
        if (d.digits.size() > 1) text += settings.decimalSeparator + d.digits.substr(1);
        return text + "E" + std::to_string(d.exponent - 1);
    }
    // The default layout only pads; the digits are already cut to 15 significant, so every kept
    // fraction digit is printed.
    return sign + FixedDigits(d, FixedLayout{}, settings);
}

std::string CurrencyText(const Number& number, int decimals, const FormatSettings& settings) {
    if (number.special) return *number.special;
    FixedLayout layout;
    layout.minDecimals = static_cast<std::size_t>(decimals);
    layout.maxDecimals = decimals;
    layout.grouping = true;
    // The layout follows the rounded value, so an amount that rounds to zero takes the positive
    // layout; the digits are unsigned and any minus or brackets come from the layout string.
    // -1234.5 with negCurrFormat 0 and "$" gives "($1,234.50)".
    const Decimal rounded = number.decimal.RoundedToDecimals(decimals);
    // at() refuses a layout code outside the tables.
    const std::string_view shape = rounded.negative
                                       ? kNegativeCurrencyLayouts.at(static_cast<std::size_t>(settings.negCurrFormat))
                                       : kCurrencyLayouts.at(static_cast<std::size_t>(settings.currencyFormat));
    std::string text;
    for (const char c : shape) {
        if (c == '$')
            text += settings.currencyString;
        else if (c == 'n')
            text += FixedDigits(rounded, layout, settings);
        else
            text += c;
    }
    return text;
}

std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx), so a multi-byte currency
    // symbol pads as one column.
    for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}

std::string FormatOne(std::string_view format, const Number& number, const FormatSettings& settings) {
    const auto invalid = [&] {
        return ConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
    };
    std::string text;
    bool used = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            text += format[i];
            continue;
        }
        // %% is a literal percent sign and does not use the value; a format without any specifier
        // returns its text and ignores the value.
        if (++i < format.size() && format[i] == '%') {
            text += '%';
            continue;
        }
        // Only one value is given, so a second specifier throws ConvertError.
        if (used) throw ConvertError("No argument for format '" + std::string(format) + "'");
        used = true;
        const bool left = i < format.size() && format[i] == '-';
        if (left) ++i;
        std::size_t width = 0;
        for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) width = width * 10 + (format[i] - '0');
        std::optional<int> precision;
        if (i < format.size() && format[i] == '.') {
            int digits = 0;
            // A point with no digits after it means precision 0.
            for (++i; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i)
                digits = digits * 10 + (format[i] - '0');
            precision = digits;
        }
        if (i == format.size()) throw invalid();
        std::string field;
        // Setting bit 0x20 folds 'F' and 'M' to lower case; any other type letter throws.
        switch (format[i] | 0x20) {  // the type letter in either case
            case 'f': {
                FixedLayout layout;
                // %f prints exactly `precision` decimals, 2 by default, without grouping.
                layout.maxDecimals = precision.value_or(2);
                layout.minDecimals = static_cast<std::size_t>(layout.maxDecimals);
                field = Fixed(number, layout, settings);
                break;
            }
            case 'm':
                // %m is grouped and uses the settings' currency decimals unless a precision is
                // given.
                field = CurrencyText(number, precision.value_or(settings.currencyDecimals), settings);
                break;
            default:
                throw invalid();
        }
        const std::size_t length = CharacterCount(field);
        // Width only pads with spaces, on the right for '-', and never cuts a longer field.
        if (length < width) {
            const std::string pad(width - length, ' ');
            field = left ? field + pad : pad + field;
        }
        text += field;
    }
    return text;
}

}  // namespace

std::string FormatFloat(std::string_view mask, long double value, const FormatSettings& settings) {
    return Fixed(FromFloat(value), ParseMask(mask), settings);
}

// Amounts keep all their digits until the mask rounds them; there is no 15-digit cut here.
std::string FormatFloat(std::string_view mask, Currency value, const FormatSettings& settings) {
    return Fixed(FromCurrency(value), ParseMask(mask), settings);
}

std::string FloatToStr(long double value, const FormatSettings& settings) {
    return General(FromFloat(value), settings);
}

// The amount starts exact, but General still rounds it to 15 significant digits.
std::string FloatToStr(Currency value, const FormatSettings& settings) {
    return General(FromCurrency(value), settings);
}

std::string Format(std::string_view format, long double value, const FormatSettings& settings) {
    return FormatOne(format, FromFloat(value), settings);
}

std::string Format(std::string_view format, Currency value, const FormatSettings& settings) {
    return FormatOne(format, FromCurrency(value), settings);
}

}  // namespace quindel::rtl
