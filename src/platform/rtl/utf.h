#pragma once
// Conversions between the UTF-8 texts the program keeps and the code units
// or code points that some text rules count in. Ill-formed input becomes
// U+FFFD, one per offending unit; well-formed text round-trips unchanged.

#include <string>
#include <string_view>

namespace quindel::rtl {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

std::u32string Utf8ToUtf32(std::string_view text);
std::string Utf32ToUtf8(std::u32string_view text);

}  // namespace quindel::rtl
