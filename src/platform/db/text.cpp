/*
 * Converts between text and the data layer's numbers and date-times. Split takes a decimal text
 * written with the regional separator apart once, into sign, digits and exponent. TextToFloat then
 * reads it as a double through strtod, and TextToCurrency as an exact Currency built from the
 * digits. Formatting goes to the rtl routines, and a DateTime's fraction in ten-thousandths of a
 * second maps to and from rtl milliseconds. Malformed or out-of-range text raises
 * rtl::ConvertError with the same message.
 */
#include "platform/db/text.h"

#include <cstdlib>
#include <limits>

#include "platform/rtl/convert_error.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/number_format.h"
#include "platform/rtl/strings.h"

namespace quindel::db {

namespace {

[[noreturn]] void NotANumber(std::string_view text) {
    throw rtl::ConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

// Sign, digits and fraction of a decimal text written with the regional
// separator, blanks around it skipped.
struct DecimalText {
    bool negative = false;
    std::string whole, fraction;
    std::string exponent;  // with its sign, "" when none
};

// Accepts an optional sign, digits, and an optional separator followed by digits, with at least
// one digit in all. An optional 'e' or 'E' may follow, with an optional sign and at least one
// digit, and nothing may come after. Example with separator ",": " -1,5e3 " gives negative, whole
// "1", fraction "5" and exponent "3". An empty separator admits no fraction.
DecimalText Split(std::string_view original) {
    const std::string trimmed = rtl::Trim(original);
    std::string_view text = trimmed;
    const std::string& separator = rtl::Regional().decimalSeparator;
    DecimalText d;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        d.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    auto digits = [&](std::string& into) {
        while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
            into += text.front();
            text.remove_prefix(1);
        }
    };
    digits(d.whole);
    if (!separator.empty() && text.substr(0, separator.size()) == separator) {
        text.remove_prefix(separator.size());
        digits(d.fraction);
    }
    if (d.whole.empty() && d.fraction.empty()) NotANumber(original);
    if (!text.empty() && (text.front() == 'e' || text.front() == 'E')) {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
            d.exponent += text.front();
            text.remove_prefix(1);
        }
        const std::size_t before = d.exponent.size();
        digits(d.exponent);
        if (d.exponent.size() == before) NotANumber(original);
    }
    if (!text.empty()) NotANumber(original);
    return d;
}

}  // namespace

std::string FloatToText(double value) { return rtl::FloatToStr(static_cast<long double>(value)); }

std::string CurrencyToText(Currency value) { return rtl::FloatToStr(value); }

rtl::DateTime ToRtl(const DateTime& t) {
    // Dividing by 10 truncates: a fraction of 12345 becomes 1234 milliseconds, and FromRtl turns
    // that back into 12340.
    return rtl::DateTime{t.year, t.month, t.day, t.hour, t.minute, t.second, t.fraction / 10};
}

DateTime FromRtl(const rtl::DateTime& t) {
    return DateTime{t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond * 10};
}

std::string DateTimeToText(const DateTime& value, FieldType type) {
    switch (type) {
        case FieldType::Date:
            return rtl::DateToStr(ToRtl(value));
        case FieldType::Time:
            return rtl::TimeToStr(ToRtl(value));
        default:
            return rtl::DateTimeToStr(ToRtl(value));
    }
}

double TextToFloat(std::string_view text) {
    const DecimalText d = Split(text);
    // The parts are rebuilt with '.' for strtod, with an empty whole part written as "0": ",5"
    // becomes "0.5" and "3," becomes "3.". A value too large for a double comes back as infinity
    // and is refused.
    std::string c = (d.negative ? "-" : "") + (d.whole.empty() ? "0" : d.whole) + "." + d.fraction;
    if (!d.exponent.empty()) c += "e" + d.exponent;
    char* end = nullptr;
    const double value = std::strtod(c.c_str(), &end);
    if (end != c.c_str() + c.size() || value == std::numeric_limits<double>::infinity() ||
        value == -std::numeric_limits<double>::infinity())
        NotANumber(text);
    return value;
}

Currency TextToCurrency(std::string_view text) {
    const DecimalText d = Split(text);
    // A text with an exponent leaves the exact path and goes through TextToFloat and a double.
    if (!d.exponent.empty()) return Currency::fromLongDouble(TextToFloat(text));
    // Exact: whole units and four decimals, a longer fraction rounded to the
    // nearest ten-thousandth (a tie to the even neighbour).
    std::string fraction = d.fraction;
    fraction.resize(std::max<std::size_t>(fraction.size(), 4), '0');
    std::int64_t raw = 0;
    // Example: "12,345" pads the fraction to "3450", so the digits "123450" give raw 123450, that
    // is 12.3450.
    const std::string digits = d.whole + fraction.substr(0, 4);
    for (char c : digits) {
        // Stops before raw * 10 + 9 could pass the int64 maximum.
        if (raw > (std::numeric_limits<std::int64_t>::max() - 9) / 10) NotANumber(text);
        raw = raw * 10 + (c - '0');
    }
    const std::string rest = fraction.substr(4);
    if (!rest.empty()) {
        // Example: "0,00015" leaves raw 1 and rest "5", a tie with an odd raw, so it becomes 2.
        // "0,00005" is a tie with an even raw and stays 0, and "0,000051" is above half and
        // becomes 1.
        const bool above = rest[0] > '5' || (rest[0] == '5' && rest.find_first_not_of('0', 1) != std::string::npos);
        const bool tie = rest[0] == '5' && !above;
        if (above || (tie && raw % 2 != 0)) ++raw;
    }
    // The sign is applied last, so a negative value rounds by its magnitude.
    return Currency::fromRaw(d.negative ? -raw : raw);
}

}  // namespace quindel::db
