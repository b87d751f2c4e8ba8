/*
 * Converts between UTF-8, UTF-16 and UTF-32 through one template that decodes a code point from
 * the source units and encodes it into the target string, so each public function is one
 * instantiation of it.
 */
#include "platform/rtl/utf.h"

#include <boost/locale/utf.hpp>
#include <iterator>

namespace quindel::rtl {

namespace {

namespace utf = boost::locale::utf;

constexpr utf::code_point kReplacement = 0xFFFD;

template <typename Out, typename In>
std::basic_string<Out> Convert(std::basic_string_view<In> text) {
    std::basic_string<Out> result;
    // Only a starting guess of one output unit per input unit.
    result.reserve(text.size());
    auto out = std::back_inserter(result);
    const In* p = text.data();
    const In* const end = p + text.size();
    while (p != end) {
        const In* const start = p;
        utf::code_point c = utf::utf_traits<In>::decode(p, end);
        if (c == utf::illegal || c == utf::incomplete) {
            // The decoder may have swallowed the unit that broke the
            // sequence; resume right after the first unit instead.
            c = kReplacement;
            // Example: the bytes C3 41 yield U+FFFD, and then 'A' is decoded on the next pass.
            p = start + 1;
        }
        utf::utf_traits<Out>::encode(c, out);
    }
    return result;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) { return Convert<char16_t>(text); }
std::string Utf16ToUtf8(std::u16string_view text) { return Convert<char>(text); }
std::u32string Utf8ToUtf32(std::string_view text) { return Convert<char32_t>(text); }
std::string Utf32ToUtf8(std::u32string_view text) { return Convert<char>(text); }

}  // namespace quindel::rtl
