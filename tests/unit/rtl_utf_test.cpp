/*
 * Checks conversion between UTF-8, UTF-16 and UTF-32. Well-formed text round-trips, including an
 * embedded NUL and a character outside the basic plane, and each ill-formed unit becomes its own
 * U+FFFD.
 */
#include "platform/rtl/utf.h"

#include <gtest/gtest.h>

namespace quindel::rtl {
namespace {

TEST(RtlUtf, WellFormedTextRoundTrips) {
    // The length argument of the last string keeps the NUL inside it.
    for (const std::string& text :
         {std::string(""), std::string("Mesa 12"), std::string("Feijão à moda"), std::string("R$ 1.234,50 \u20AC"),
          std::string("\U0001F37A beer"), std::string("nul\0inside", 10)}) {
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
        EXPECT_EQ(Utf32ToUtf8(Utf8ToUtf32(text)), text);
    }
    EXPECT_EQ(Utf8ToUtf16("ç\U0001F37A"), u"ç\U0001F37A");
    EXPECT_EQ(Utf8ToUtf16("\U0001F37A").size(), 2u);  // a surrogate pair
    EXPECT_EQ(Utf8ToUtf32("ç\U0001F37A"), U"ç\U0001F37A");
}

TEST(RtlUtf, IllFormedUnitsBecomeReplacementCharacters) {
    // A broken sequence must not swallow the character after it.
    EXPECT_EQ(Utf8ToUtf32("a\xC3(b"), U"a\uFFFD(b");
    EXPECT_EQ(Utf8ToUtf32("\xFFok"), U"\uFFFDok");
    // A sequence cut off at the end of the text gives one U+FFFD for each byte left.
    EXPECT_EQ(Utf8ToUtf32("end\xE2\x82"), U"end\uFFFD\uFFFD");
    EXPECT_EQ(Utf8ToUtf32("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // an encoded surrogate
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");            // an overlong form
    EXPECT_EQ(Utf16ToUtf8(std::u16string{char16_t(0xD800), u'x'}), "\uFFFDx");
    EXPECT_EQ(Utf16ToUtf8(std::u16string{u'x', char16_t(0xDC00)}), "x\uFFFD");
}

}  // namespace
}  // namespace quindel::rtl
