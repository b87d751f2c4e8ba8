/*
 * Checks StrToInt and StrToIntDef on signed 32-bit decimal text, Trim on control codes at both
 * ends, and QuotedStr on apostrophes.
 */
#include "platform/rtl/strings.h"

#include <gtest/gtest.h>

namespace quindel::rtl {
namespace {

TEST(RtlStrings, StrToIntTakesSignedDecimalIntegers) {
    const struct {
        const char* text;
        std::int32_t value;
    } valid[] = {
        {"0", 0},
        {"42", 42},
        {"-42", -42},
        {"+7", 7},
        {"  15", 15},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-0", 0},
    };
    for (const auto& v : valid) {
        EXPECT_EQ(StrToInt(v.text), v.value) << v.text;
        // StrToIntDef returns the parsed value wherever StrToInt succeeds, and the default
        // otherwise.
        EXPECT_EQ(StrToIntDef(v.text, -99), v.value) << v.text;
    }
}

TEST(RtlStrings, StrToIntRefusesAnythingElseNamingTheText) {
    // Leading spaces are accepted, but a leading tab, a trailing blank, a doubled or bare sign,
    // hex, an exponent, a separator or anything outside the int32 range is refused.
    for (const char* text : {"", " ", "12a", "1.5", "1,5", "12 ", "2147483648", "-2147483649", "99999999999999999999",
                             "--1", "+", "-", "+-1", "0x10", "$10", "1e3", "\t5"}) {
        try {
            StrToInt(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const ConvertError& e) {
            EXPECT_EQ(e.what(), "'" + std::string(text) + "' is not a valid integer value");
        }
        EXPECT_EQ(StrToIntDef(text, -99), -99) << text;
    }
}

TEST(RtlStrings, TrimRemovesCodes32AndBelowAtBothEnds) {
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"  Mesa 1  ", "Mesa 1"},
        {"\t\r\n\x01x\x1f ", "x"},
        {"", ""},
        {" \t ", ""},
        {"a  b", "a  b"},
        {"\x7f"
         "a\x7f",
         "\x7f"
         "a\x7f"},  // DEL (127) is kept
        {"\xc2\xa0"
         "a ",
         "\xc2\xa0"
         "a"},  // so is a no-break space (160)
        {" ção ", "ção"},
    };
    // Only bytes of code 32 and below are cut, so the UTF-8 bytes of ç and of a no-break space,
    // all above 127, stay.
    for (const auto& c : cases) EXPECT_EQ(Trim(c.text), c.trimmed) << c.text;
}

TEST(RtlStrings, QuotedStrDoublesInnerApostrophes) {
    EXPECT_EQ(QuotedStr("001"), "'001'");
    EXPECT_EQ(QuotedStr("Célia D'Ávila"), "'Célia D''Ávila'");
    // Each of the two apostrophes is doubled and the result is wrapped in one more on each side:
    // six in all.
    EXPECT_EQ(QuotedStr("''"), "''''''");
    EXPECT_EQ(QuotedStr(""), "''");
}

}  // namespace
}  // namespace quindel::rtl
