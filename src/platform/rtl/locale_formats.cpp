/*
 * Maps the C library's locale descriptions onto FormatSettings values. Strftime formats are
 * rewritten directive by directive into date/time patterns, failing as a whole on any directive
 * without a numeric match. The POSIX symbol, space and sign placement is first built as a layout
 * string in the "$"/"n" shape of currency_layouts.h and then looked up there to get its index.
 */
#include "platform/rtl/locale_formats.h"

#include <algorithm>
#include <cctype>

#include "platform/rtl/currency_layouts.h"

namespace quindel::rtl {

namespace {

std::string Unsigned(const MonetaryLayout& layout) {
    // A space between the symbol and the sign (sep_by_space 2) has no code
    // of its own; it reads as the usual space between symbol and amount.
    const std::string space = layout.sepBySpace != 0 ? " " : "";
    // Only four outcomes, each in kCurrencyLayouts, so CurrencyFormatFor always finds one of 0 to
    // 3.
    return layout.symbolPrecedes ? "$" + space + "n" : "n" + space + "$";
}

bool AppendDirective(char directive, std::string& pattern) {
    switch (directive) {
        case 'd':
            pattern += "dd";
            return true;
        case 'e':
            pattern += "d";
            return true;
        case 'm':
            pattern += "mm";
            return true;
        case 'Y':
            pattern += "yyyy";
            return true;
        case 'y':
            pattern += "yy";
            return true;
        case 'H':
            pattern += "hh";
            return true;
        case 'k':
            pattern += "h";
            return true;
        case 'I':
            pattern += "hh";
            return true;
        case 'l':
            pattern += "h";
            return true;
        case 'M':
            pattern += "nn";
            return true;
        case 'S':
            pattern += "ss";
            return true;
        case 'p':
            pattern += "ampm";
            return true;
        case 'D':
            pattern += "mm/dd/yy";
            return true;
        case 'F':
            pattern += "yyyy-mm-dd";
            return true;
        case 'T':
            pattern += "hh:nn:ss";
            return true;
        case 'R':
            pattern += "hh:nn";
            return true;
        case 'r':
            pattern += "hh:nn:ss ampm";
            return true;
        case '%':
            pattern += '%';
            return true;
        default:
            return false;
    }
}

}  // namespace

std::optional<std::string> DatePatternFromStrftime(std::string_view format) {
    std::string pattern;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '%') {
            // A lone % at the end, or any directive AppendDirective does not know, rejects the
            // whole format.
            if (++i == format.size() || !AppendDirective(format[i], pattern)) return std::nullopt;
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'') {
            // Letters are pattern tokens, so literal ones go in quotes.
            pattern += '"';
            pattern += c;
            pattern += '"';
        } else if (c == '"') {
            // A double quote cannot stand between double quotes, so it goes between single ones.
            pattern += "'\"'";
        } else {
            pattern += c;
        }
    }
    // An empty format yields nothing, so FromLocale falls back to its default pattern.
    if (pattern.empty()) return std::nullopt;
    return pattern;
}

int CurrencyFormatFor(const MonetaryLayout& positive) {
    const auto found = std::find(kCurrencyLayouts.begin(), kCurrencyLayouts.end(), Unsigned(positive));
    return static_cast<int>(found - kCurrencyLayouts.begin());
}

int NegCurrFormatFor(const MonetaryLayout& negative) {
    std::string layout = Unsigned(negative);
    const auto symbol = layout.find('$');
    // sign_posn 0 brackets the layout, 2 puts the sign last, 3 right before the symbol, 4 right
    // after it; 1 and any other value put it first.
    switch (negative.signPosition) {
        case 0:
            layout = "(" + layout + ")";
            break;
        case 2:
            layout += "-";
            break;
        case 3:
            layout.insert(symbol, "-");
            break;
        case 4:
            // symbol + 1 is just past the one-byte "$".
            layout.insert(symbol + 1, "-");
            break;
        default:
            layout = "-" + layout;
            break;
    }
    const auto found = std::find(kNegativeCurrencyLayouts.begin(), kNegativeCurrencyLayouts.end(), layout);
    if (found != kNegativeCurrencyLayouts.end()) return static_cast<int>(found - kNegativeCurrencyLayouts.begin());
    // No code for this placement: a leading minus, spaced like the locale.
    const bool spaced = negative.sepBySpace != 0;
    // For example the symbol first, a space, and the sign after the symbol builds "$- n", which is
    // not in the table and becomes 9, "-$ n"; "n $" with the sign last is "n $-", found as 10.
    if (negative.symbolPrecedes) return spaced ? 9 : 1;
    return spaced ? 8 : 5;
}

}  // namespace quindel::rtl
