/*
 * Checks the number formatting routines against one table of cases, each run under a decimal-comma
 * and a decimal-point setting. Formatted picks FormatFloat, FloatToStr or Format by the case kind.
 * It passes the value on through std::visit as a long double or a Currency, so each row exercises
 * the overload for its own type. Separate tests cover the currency sign layouts, a multi-byte
 * thousand separator, and the masks and directives that are refused.
 */
#include "platform/rtl/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <variant>

#include "platform/rtl/convert_error.h"

namespace quindel::rtl {
namespace {

// The settings the screens expect, and a decimal-point host.
FormatSettings Comma() {
    // With currencyFormat 2 the symbol comes before the number with a space, and with
    // negCurrFormat 9 the minus comes before the symbol, as the %2.2m rows expect: "R$ 1.234,50"
    // and "-R$ 1.234,50".
    FormatSettings s;
    s.decimalSeparator = ",";
    s.thousandSeparator = ".";
    s.currencyString = "R$";
    s.currencyFormat = 2;
    s.negCurrFormat = 9;
    return s;
}

FormatSettings Point() {
    // With currencyFormat 0 and negCurrFormat 1 the symbol touches the number and the minus leads:
    // "$1,234.50" and "-$1,234.50".
    FormatSettings s;
    s.decimalSeparator = ".";
    s.thousandSeparator = ",";
    s.currencyString = "$";
    s.currencyFormat = 0;
    s.negCurrFormat = 1;
    return s;
}

using Value = std::variant<long double, Currency>;

// Selects which routine Formatted calls: FormatFloat with a mask, FloatToStr, or Format with a
// directive string.
enum class Kind { Mask, General, Format };

struct Case {
    Kind kind;
    std::string pattern;  // mask or format; unused for General
    Value value;
    // Expected text under Comma() and under Point() respectively.
    std::string withComma;
    std::string withPoint;
};

std::string Formatted(const Case& c, const FormatSettings& s) {
    return std::visit(
        [&](auto v) {
            switch (c.kind) {
                case Kind::Mask:
                    return FormatFloat(c.pattern, v, s);
                case Kind::General:
                    return FloatToStr(v, s);
                case Kind::Format:
                    return Format(c.pattern, v, s);
            }
            // Reached only for a Kind outside the three enumerators; it keeps every path of the
            // lambda returning a string.
            return std::string();
        },
        c.value);
}

// Builds a Currency from its raw scaled integer; the rows show four implied decimals, so
// Raw(26750) is 2.675 and Raw(125000) is 12.5.
Currency Raw(std::int64_t raw) { return Currency::fromRaw(raw); }

// Currency rows round exact decimal amounts: Raw(26750) rounds to 2,68 as the double 2.675 does,
// and the int64 maximum, 922337203685477.5807, rounds to ,58. General format keeps 15 significant
// digits, so Raw(1234567890123456), which is 123456789012.3456, shows as 123456789012.346.
const Case kCases[] = {
    // Money mask: grouping, two decimals, half away from zero on the decimal value.
    {Kind::Mask, "###,##0.00", 1234.5L, "1.234,50", "1,234.50"},
    {Kind::Mask, "###,##0.00", 0.0L, "0,00", "0.00"},
    {Kind::Mask, "###,##0.00", 2.675, "2,68", "2.68"},  // binary 2.67499999...
    {Kind::Mask, "###,##0.00", -2.675, "-2,68", "-2.68"},
    {Kind::Mask, "###,##0.00", 1234567.891L, "1.234.567,89", "1,234,567.89"},
    {Kind::Mask, "###,##0.00", 999999.995L, "1.000.000,00", "1,000,000.00"},
    {Kind::Mask, "###,##0.00", -0.004L, "0,00", "0.00"},  // no negative zero
    {Kind::Mask, "###,##0.00", Raw(26750), "2,68", "2.68"},
    {Kind::Mask, "###,##0.00", Raw(-12345678), "-1.234,57", "-1,234.57"},
    {Kind::Mask, "###,##0.00", Raw(std::numeric_limits<std::int64_t>::max()), "922.337.203.685.477,58",
     "922,337,203,685,477.58"},
    // Quantity mask: no grouping.
    {Kind::Mask, "##0.00", 2.0L, "2,00", "2.00"},
    {Kind::Mask, "##0.00", 1234.5L, "1234,50", "1234.50"},
    {Kind::Mask, "##0.00", 1.005, "1,01", "1.01"},  // binary 1.00499999...
    {Kind::Mask, "##0.00", 0.125L, "0,13", "0.13"},
    {Kind::Mask, "0.##", 1.5L, "1,5", "1.5"},
    {Kind::Mask, "0.##", 3.0L, "3", "3"},
    {Kind::Mask, "#,##0", 1234.5L, "1.235", "1,235"},
    // General format: shortest form, 15 significant digits, exponent outside 1E-4 .. 1E15.
    {Kind::General, "", 12.5L, "12,5", "12.5"},
    {Kind::General, "", 10.0L, "10", "10"},
    {Kind::General, "", 0.0L, "0", "0"},
    {Kind::General, "", -0.75L, "-0,75", "-0.75"},
    {Kind::General, "", 0.1 + 0.2, "0,3", "0.3"},
    {Kind::General, "", 2.0 / 3.0, "0,666666666666667", "0.666666666666667"},
    {Kind::General, "", 1234567.0L, "1234567", "1234567"},
    {Kind::General, "", 999999999999999.0L, "999999999999999", "999999999999999"},
    {Kind::General, "", 1e15L, "1E15", "1E15"},
    {Kind::General, "", 1.5e20L, "1,5E20", "1.5E20"},
    {Kind::General, "", 0.0001L, "0,0001", "0.0001"},
    {Kind::General, "", 0.00001L, "1E-5", "1E-5"},
    {Kind::General, "", -1.25e-7L, "-1,25E-7", "-1.25E-7"},
    {Kind::General, "", std::numeric_limits<double>::max(), "1,79769313486232E308", "1.79769313486232E308"},
    {Kind::General, "", std::numeric_limits<long double>::quiet_NaN(), "NAN", "NAN"},
    {Kind::General, "", -std::numeric_limits<long double>::infinity(), "-INF", "-INF"},
    {Kind::General, "", Raw(125000), "12,5", "12.5"},
    {Kind::General, "", Raw(100000), "10", "10"},
    {Kind::General, "", Raw(1), "0,0001", "0.0001"},
    {Kind::General, "", Raw(1234567890123456), "123456789012,346", "123456789012.346"},
    // Fixed and currency directives.
    {Kind::Format, "%2.2f", 1234.5L, "1234,50", "1234.50"},
    {Kind::Format, "%2.2f", 0.5L, "0,50", "0.50"},
    {Kind::Format, "%2.2f", -3.14159L, "-3,14", "-3.14"},
    {Kind::Format, "%2.2f", 2.675, "2,68", "2.68"},
    {Kind::Format, "%2.2f", Raw(125000), "12,50", "12.50"},
    {Kind::Format, "%8.2f", 1.5L, "    1,50", "    1.50"},
    {Kind::Format, "%-8.2f|", 1.5L, "1,50    |", "1.50    |"},
    {Kind::Format, "%2.2m", 1234.5L, "R$ 1.234,50", "$1,234.50"},
    {Kind::Format, "%2.2m", Raw(-12345000), "-R$ 1.234,50", "-$1,234.50"},
    {Kind::Format, "%2.2m", 0.0L, "R$ 0,00", "$0.00"},
    {Kind::Format, "Total %2.2m (100%%)", Raw(125000), "Total R$ 12,50 (100%)", "Total $12.50 (100%)"},
};

TEST(RtlNumberFormat, CasesUnderBothSeparators) {
    for (const Case& c : kCases) {
        // Names the failing row, since every row runs inside this one test.
        SCOPED_TRACE(c.pattern + " -> " + c.withComma);
        EXPECT_EQ(Formatted(c, Comma()), c.withComma);
        EXPECT_EQ(Formatted(c, Point()), c.withPoint);
    }
}

TEST(RtlNumberFormat, CurrencyLayoutsPlaceSymbolSignAndSpace) {
    FormatSettings s = Point();
    // Each negCurrFormat code with the text expected for -1.5 under the point settings.
    const struct {
        int negCurrFormat;
        const char* expected;
    } negatives[] = {{0, "($1.50)"},  {3, "$1.50-"},    {8, "-1.50 $"},
                     {12, "$ -1.50"}, {14, "($ 1.50)"}, {15, "(1.50 $)"}};
    for (const auto& n : negatives) {
        s.negCurrFormat = n.negCurrFormat;
        EXPECT_EQ(Format("%2.2m", -1.5L, s), n.expected) << n.negCurrFormat;
    }
    s.currencyFormat = 3;
    s.currencyString = "€";
    s.thousandSeparator = "\u202F";  // a multi-byte separator, as some locales have
    // currencyFormat 3 places the symbol after the number with a space.
    EXPECT_EQ(Format("%2.2m", 1234.5L, s), "1\u202F234.50 €");
    // The text is ten characters but fourteen bytes, since U+202F and the euro sign take three
    // UTF-8 bytes each, so a width of 12 adds two spaces.
    EXPECT_EQ(Format("%12.2m", 1234.5L, s), "  1\u202F234.50 €");  // width counts characters

    s.currencyFormat = 4;
    // A currencyFormat of 4 has no layout and is refused with std::out_of_range rather than
    // formatted.
    EXPECT_THROW(Format("%2.2m", 1.0L, s), std::out_of_range);
}

TEST(RtlNumberFormat, RefusesMasksAndFormatsItDoesNotKnow) {
    // An exponent mask, an empty mask, a mask with a section for negatives and a mask with literal
    // text are each refused with std::invalid_argument.
    EXPECT_THROW(FormatFloat("0.00E+00", 1.0L, Point()), std::invalid_argument);
    EXPECT_THROW(FormatFloat("", 1.0L, Point()), std::invalid_argument);
    EXPECT_THROW(FormatFloat("#,##0.00;(#,##0.00)", 1.0L, Point()), std::invalid_argument);
    EXPECT_THROW(FormatFloat("R$ #0.00", 1.0L, Point()), std::invalid_argument);

    // The try form lets the test check the message, which quotes the whole format string; %d is
    // refused for a floating argument.
    try {
        Format("%d", 1.0L, Point());
        ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "Format '%d' invalid or incompatible with argument");
    }
    try {
        // Two directives with only one argument fail on the second.
        Format("%2.2f %2.2f", 1.0L, Point());
        ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_STREQ(e.what(), "No argument for format '%2.2f %2.2f'");
    }
    // A lone percent sign at the end is no directive; a literal percent is written %%, as the last
    // table row shows.
    EXPECT_THROW(Format("50%", 1.0L, Point()), ConvertError);
}

}  // namespace
}  // namespace quindel::rtl
