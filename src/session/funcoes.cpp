#include "session/funcoes.h"

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string_view>

#include "platform/rtl/convert_error.h"
#include "platform/rtl/number_format.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/utf.h"

namespace quindel {

namespace {

bool IsBlank(char32_t c) { return c <= 32; }

std::size_t LeadingBlanks(const std::u32string& text) {
    std::size_t count = 0;
    while (count < text.size() && IsBlank(text[count])) ++count;
    return count;
}

std::size_t TrimmedLength(const std::u32string& text, std::size_t leading) {
    std::size_t end = text.size();
    while (end > leading && IsBlank(text[end - 1])) --end;
    return end - leading;
}

// The amount cut toward zero through its regional float text, the way the
// figures typed into the back office are cut.
long double Cut(Currency amount, int places, const rtl::FormatSettings& settings) {
    if (places > 9) {
        throw std::invalid_argument("Arredonda cannot cut to " + std::to_string(places) +
                                    " places: 1 to 9 are supported");
    }
    std::int64_t centena = 10;
    for (int i = 1; i < places; ++i) centena *= 10;
    std::int64_t scaledRaw = 0;
    std::string text = __builtin_mul_overflow(amount.raw(), centena, &scaledRaw)
                           ? rtl::FloatToStr(amount.toLongDouble() * static_cast<long double>(centena), settings)
                           : rtl::FloatToStr(Currency::fromRaw(scaledRaw), settings);
    // In exponent form ("1,5E15") the digits before the comma are not the
    // integer part; the whole text then goes to the conversion, which
    // refuses it as the out-of-range value it is.
    if (text.find('E') == std::string::npos) {
        const auto comma = text.find(',');
        if (comma != std::string::npos) text.resize(comma);
    }
    const std::int32_t whole = rtl::StrToInt(text);
    return Currency::fromLongDouble(static_cast<long double>(whole) / static_cast<long double>(centena)).toLongDouble();
}

// Half a unit added, then cut toward zero: half up for amounts of zero or
// more (a negative amount moves toward zero at exactly half, -1.235 -> -1.23).
long double RoundHalfUp(Currency amount, int places) {
    __extension__ using Int128 = __int128;  // room for the added half unit
    const Int128 raw = amount.raw();
    switch (places) {
        case 2:
            return static_cast<long double>((raw + 50) / 100) / 100.0L;
        case 3:
            return static_cast<long double>((raw + 5) / 10) / 1000.0L;
        default:
            throw std::invalid_argument("Arredonda rounds to 2 or 3 places, not " + std::to_string(places));
    }
}

constexpr std::u16string_view kKey =
    u"PQZ8RWT3NBV6XKM1CHG5YDL9FJS2UEO7AIQ4PZW8TRN3VBX6MKC1GHY5DLF9SJU2OEA7QIZ4WPR8NTB3XVK6CMH1YGL D5";
static_assert(kKey.size() == 94);

// Key positions run 1 to 94 and start over.
int NextKey(std::size_t& keyPos) {
    keyPos = keyPos < kKey.size() ? keyPos + 1 : 1;
    return kKey[keyPos - 1];
}

void AppendHex(std::string& text, int value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    text += kDigits[(value >> 4) & 0xF];
    text += kDigits[value & 0xF];
}

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

// One or two hexadecimal digits in either case; anything else (the empty
// text included) is the conversion error, naming the text in the
// platform's hexadecimal notation.
int ReadHex(std::u16string_view digits) {
    int value = 0;
    bool valid = !digits.empty();
    for (const char16_t c : digits) {
        const int digit = HexDigit(c);
        valid = valid && digit >= 0;
        value = value * 16 + digit;
    }
    if (!valid) {
        throw rtl::ConvertError("'$" + rtl::Utf16ToUtf8(digits) + "' is not a valid integer value");
    }
    return value;
}

int RandomOffset() {
    thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>{0, 255}(generator);
}

std::string Scramble(std::u16string_view password) {
    int offset = RandomOffset();
    std::string scrambled;
    AppendHex(scrambled, offset);
    std::size_t keyPos = 0;
    for (const char16_t c : password) {
        const int value = ((c + offset) % 255) ^ NextKey(keyPos);
        AppendHex(scrambled, value);
        offset = value;
    }
    return scrambled;
}

std::string Restore(std::u16string_view scrambled) {
    const auto pairAt = [&](std::size_t pos) {
        return pos < scrambled.size() ? scrambled.substr(pos, 2) : std::u16string_view{};
    };
    int offset = ReadHex(pairAt(0));
    std::u16string password;
    std::size_t keyPos = 0;
    std::size_t pos = 2;
    // The first pair is always read, so texts of one or two characters fail
    // on the missing pair; a last lone digit after it is never read.
    do {
        const int value = ReadHex(pairAt(pos));
        int code = value ^ NextKey(keyPos);
        code = code > offset ? code - offset : code + 255 - offset;
        password += static_cast<char16_t>(code);
        offset = value;
        pos += 2;
    } while (pos + 1 < scrambled.size());
    return rtl::Utf16ToUtf8(password);
}

}  // namespace

std::string TrocaCar(const std::string& VSCpo, const std::string& VSVar1, const std::string& VSVar2) {
    const std::u32string from = rtl::Utf8ToUtf32(VSVar1);
    if (from.size() != 1) return VSCpo;
    const std::u32string to = rtl::Utf8ToUtf32(VSVar2);
    std::u32string text = rtl::Utf8ToUtf32(VSCpo);
    std::size_t leading = LeadingBlanks(text);
    std::size_t length = TrimmedLength(text, leading);
    const std::size_t count = length;
    bool changed = false;
    // Positions count in the trimmed text as it stands after earlier
    // replacements, so a longer or shorter replacement moves the rest
    // while the walk still stops after `count` positions.
    for (std::size_t i = 0; i < count; ++i) {
        if (i < length && text[leading + i] == from[0]) {
            text.replace(leading + i, 1, to);
            changed = true;
            leading = LeadingBlanks(text);
            length = TrimmedLength(text, leading);
        }
    }
    return changed ? rtl::Utf32ToUtf8(text) : VSCpo;
}

long double Arredonda(Currency VNVlr, int VIQtdCas, const std::string& StaOpe) {
    return Arredonda(VNVlr, VIQtdCas, StaOpe, rtl::Regional());
}

long double Arredonda(Currency VNVlr, int VIQtdCas, const std::string& StaOpe, const rtl::FormatSettings& settings) {
    if (StaOpe == "T") return Cut(VNVlr, VIQtdCas, settings);
    return RoundHalfUp(VNVlr, VIQtdCas);
}

std::string Extract(const std::string& Delimitador, int Num, const std::string& Origem) {
    if (Num < 1) return "";
    // A single character's UTF-8 bytes occur in UTF-8 text only where that
    // character does, so the text can be cut at byte level.
    if (rtl::Utf8ToUtf32(Delimitador).size() != 1) return Num == 1 ? Origem : "";
    std::size_t start = 0;
    for (int field = 1;; ++field) {
        const std::size_t end = Origem.find(Delimitador, start);
        if (field == Num) return Origem.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) return "";
        start = end + Delimitador.size();
    }
}

std::string Crypt(const std::string& Action, const std::string& Src) {
    if (Src.empty()) return "";
    if (Action == "C") return Scramble(rtl::Utf8ToUtf16(Src));
    if (Action == "D") return Restore(rtl::Utf8ToUtf16(Src));
    return "";
}

}  // namespace quindel
