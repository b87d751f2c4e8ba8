#pragma once
// Text helpers with the semantics the screens rely on: whole numbers from
// typed text and trimming of control characters and blanks.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/convert_error.h"

namespace quindel::rtl {

// Leading characters of code 32 or less skipped, optional sign, decimal
// digits, 32-bit range. Anything else throws ConvertError with the text
// "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

// As StrToInt, but gives `fallback` instead of throwing.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback);

// Removes every character of code 32 or less at both ends.
std::string Trim(std::string_view text);

// `text` as an SQL string literal: in apostrophes, each inner one doubled.
std::string QuotedStr(std::string_view text);

}  // namespace quindel::rtl
