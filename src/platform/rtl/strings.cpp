/*
 * Parses 32-bit integers from text through one shared parser behind a throwing and a defaulting
 * entry point, trims bytes of code 32 or less from both ends, and quotes text as an SQL literal.
 */
#include "platform/rtl/strings.h"

#include <limits>
#include <optional>

namespace quindel::rtl {

namespace {

// The cast makes bytes of 128 and above, such as those of UTF-8 letters, count as non-blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::optional<std::int32_t> ParseInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // A text of only spaces, or a sign with no digits, is rejected.
    if (i == text.size()) return std::nullopt;
    // Accumulate as a negative number so that the most negative value fits.
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 - (c - '0');
        if (value < kMin) return std::nullopt;
    }
    // Example: "2147483648" accumulates to -2147483648, which passes the range check in the loop,
    // but its negation exceeds the maximum, so nullopt is returned.
    if (!negative) {
        if (-value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
        return static_cast<std::int32_t>(-value);
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::int32_t StrToInt(std::string_view text) {
    if (auto value = ParseInt(text)) return *value;
    throw ConvertError("'" + std::string(text) + "' is not a valid integer value");
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback) { return ParseInt(text).value_or(fallback); }

std::string Trim(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return std::string(text.substr(first, last - first));
}

std::string QuotedStr(std::string_view text) {
    std::string literal = "'";
    for (char c : text) {
        literal += c;
        // Example: O'Hara becomes 'O''Hara'.
        if (c == '\'') literal += '\'';
    }
    return literal + "'";
}

}  // namespace quindel::rtl
