/*
 * Checks TrocaCar, Arredonda and Extract. Amounts go in and out as Currency, and Raw turns both
 * the result and the expected long double into the raw integer, so they compare at the amount's
 * precision. Arredonda with mode "T" cuts by scaling the value, formatting it with the given
 * regional settings and reading the integer part through StrToInt. Its failures therefore surface
 * as the conversion error quoting that text.
 */
#include "session/funcoes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/rtl/convert_error.h"

namespace quindel {
namespace {

// The cut in Arredonda finds the integer part at this comma.
rtl::FormatSettings DecimalComma() {
    rtl::FormatSettings s;
    s.decimalSeparator = ",";
    s.thousandSeparator = ".";
    return s;
}

// Under these settings a scaled value with a fraction keeps its point and is refused as an
// integer; a whole one such as 1200 still passes.
rtl::FormatSettings DecimalPoint() {
    rtl::FormatSettings s;
    s.decimalSeparator = ".";
    s.thousandSeparator = ",";
    return s;
}

Currency Amount(long double value) { return Currency::fromLongDouble(value); }

// The result as the callers keep it: an amount again.
std::int64_t Raw(long double result) { return Currency::fromLongDouble(result).raw(); }

TEST(SessionTrocaCar, ReplacesOneCharacterWithinTheTrimmedLength) {
    const struct {
        std::string text, from, to, expected;
    } cases[] = {
        {"12,5", ",", ".", "12.5"},
        {"19/11/2020", "/", ".", "19.11.2020"},
        {"1,5  ", ",", ".", "1.5  "},
        {"", ",", ".", ""},
        {"12,5", ",,", ".", "12,5"},  // not one character: unchanged
        {"12,5", "", ".", "12,5"},
        {"a b", " ", "_", "a_b"},      // inner blanks are examined...
        {"a b  ", " ", "_", "a_b  "},  // ...the blanks at the end are not
        {"1,2,3", ",", "ab", "1ab2ab3"},
        {"1,2,3,4", ",", "ab", "1ab2ab3,4"},  // the walk still stops after N positions
        {"1,2,3", ",", "", "123"},
        {"1,,2", ",", "", "1,2"},      // the second comma moved to a place already passed
        {"ção,5", ",", ".", "ção.5"},  // positions count characters, not bytes
        {"çaç", "ç", "c", "cac"},
        {" 1,5", ",", ".", " 1.5"},  // leading blanks: the same characters are tested and replaced
        {"\t1,5\t", ",", ".", "\t1.5\t"},
    };
    // from must be exactly one character, while to may be longer or empty; the walk covers as many
    // positions as the trimmed text has characters, counted before any replacement.
    for (const auto& c : cases) EXPECT_EQ(TrocaCar(c.text, c.from, c.to), c.expected) << c.text;
}

TEST(SessionArredonda, RoundsHalfUpToCentsOrThousandths) {
    const struct {
        long double value;
        int places;
        const char* mode;
        long double expected;
    } cases[] = {
        {2.675L, 2, "A", 2.68L},   {2.6749L, 2, "A", 2.67L},   {1.005L, 2, "A", 1.01L},   {1.2345L, 3, "A", 1.235L},
        {1.2344L, 3, "A", 1.234L}, {-1.234L, 2, "A", -1.22L},  {-1.236L, 2, "A", -1.23L}, {-1.235L, 2, "A", -1.23L},
        {0.0L, 2, "A", 0.0L},      {12.3456L, 2, "t", 12.35L},  // only "T" cuts
        {12.3456L, 2, "", 12.35L},
    };
    for (const auto& c : cases) {
        // Mode "A" rounds half up, and any mode other than an upper-case "T" rounds too.
        EXPECT_EQ(Raw(Arredonda(Amount(c.value), c.places, c.mode)), Raw(c.expected))
            << static_cast<double>(c.value) << " " << c.places << c.mode;
    }
    // No overflow for the largest amount.
    EXPECT_EQ(Raw(Arredonda(Currency::fromRaw(std::numeric_limits<std::int64_t>::max()), 2, "A")),
              std::numeric_limits<std::int64_t>::max() - 7);
}

TEST(SessionArredonda, RefusesRoundingPlacesOtherThanTwoOrThree) {
    // Rounding accepts only 2 or 3 places, and the message names the refused count.
    for (int places : {-1, 0, 1, 4}) {
        try {
            Arredonda(Amount(1.2345L), places, "A");
            ADD_FAILURE() << places;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(std::to_string(places)), std::string::npos) << e.what();
        }
    }
    // With "T", places from -5 to 9 are accepted in the cases below, but 10 is refused.
    EXPECT_THROW(Arredonda(Amount(1.0L), 10, "T", DecimalComma()), std::invalid_argument);
}

TEST(SessionArredonda, CutsTowardZeroThroughTheRegionalText) {
    const struct {
        long double value;
        int places;
        long double expected;
    } cases[] = {
        {12.3456L, 2, 12.34L}, {-12.3456L, 2, -12.34L}, {12.3456L, 0, 12.3L},
        {12.3456L, -5, 12.3L}, {12.3456L, 1, 12.3L},    {12.3456L, 4, 12.3456L},
        {0.1234L, 9, 0.1234L}, {-0.005L, 2, 0.0L},      {214748.3647L, 4, 214748.3647L},
        {0.0L, 2, 0.0L},
    };
    for (const auto& c : cases) {
        // Places at or below 1 cut to one decimal: 12.3456 with 0, -5 or 1 gives 12.3. With 4
        // places, 12.3456 becomes the text 123456 and comes back unchanged, and -0.005 at two
        // places becomes 0.
        EXPECT_EQ(Raw(Arredonda(Amount(c.value), c.places, "T", DecimalComma())), Raw(c.expected))
            << static_cast<double>(c.value) << " " << c.places;
    }
    EXPECT_EQ(Raw(Arredonda(Amount(12.0L), 2, "T", DecimalPoint())), Raw(12.0L));
}

TEST(SessionArredonda, CutRaisesTheConversionErrorWhenTheTextIsNoInteger) {
    const struct {
        long double value;
        int places;
        rtl::FormatSettings settings;
        const char* message;
    } cases[] = {
        {30000000.0L, 2, DecimalComma(), "'3000000000' is not a valid integer value"},
        {214748.3648L, 4, DecimalComma(), "'2147483648' is not a valid integer value"},
        {12.3456L, 2, DecimalPoint(), "'1234.56' is not a valid integer value"},
        // Scaling beyond the amount's range: the exponent form is not cut at its comma.
        {150000000000.0L, 5, DecimalComma(), "'1,5E16' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        try {
            // 3000000000 and 2147483648 exceed the int32 range of StrToInt, and 12.3456 under
            // DecimalPoint becomes 1234.56, which is not cut at a comma.
            Arredonda(Amount(c.value), c.places, "T", c.settings);
            ADD_FAILURE() << c.message;
        } catch (const rtl::ConvertError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(SessionExtract, TakesOneFieldOfTheLine) {
    const struct {
        std::string separator;
        int field;
        std::string text, expected;
    } cases[] = {
        {"-", 1, "12 - Bebidas", "12 "},
        {"-", 2, "12 - Bebidas", " Bebidas"},
        {"-", 0, "12 - Bebidas", ""},
        {"-", 3, "12 - Bebidas", ""},
        {"-", -1, "12 - Bebidas", ""},
        {"-", 2, "9 - Doce-de-leite", " Doce"},
        {"-", 4, "9 - Doce-de-leite", "leite"},
        {"-", 1, "-a", ""},
        {"-", 2, "a-", ""},
        {"-", 1, "", ""},
        {"-", 2, "a--b", ""},
        {"-", 3, "a--b", "b"},
        {" - ", 1, "12 - Bebidas", "12 - Bebidas"},  // not one character: never cuts
        {" - ", 2, "12 - Bebidas", ""},
        {"", 1, "12 - Bebidas", "12 - Bebidas"},
        {"-", 1, "7 – Café - Expresso", "7 – Café "},  // an en dash is not a hyphen
        {"–", 2, "7 – Café - Expresso", " Café - Expresso"},
    };
    // Fields count from 1 and split at a one-character separator counted in characters, so a
    // multi-byte en dash works. Empty fields between adjacent separators count, and field 0, a
    // negative field or one past the end gives empty text. A separator of any other length leaves
    // field 1 as the whole text and the rest empty.
    for (const auto& c : cases)
        EXPECT_EQ(Extract(c.separator, c.field, c.text), c.expected) << c.text << " " << c.field;
}

}  // namespace
}  // namespace quindel
