/*
 * Checks Crypt, which turns a password into upper-case hexadecimal under action "C" and back under
 * "D". The first hex pair is an offset that differs between calls. Each later pair is the
 * character code plus the previous pair's value, mod 255, xored with the next key character, as
 * the long-password test recomputes. Restoring reads each piece through StrToInt with a '$'
 * prefix, so text that is not hex raises the conversion error naming that piece.
 */
#include <gtest/gtest.h>

#include <bitset>
#include <string>

#include "platform/rtl/convert_error.h"
#include "platform/rtl/utf.h"
#include "session/funcoes.h"

namespace quindel {
namespace {

constexpr std::string_view kKey =
    "PQZ8RWT3NBV6XKM1CHG5YDL9FJS2UEO7AIQ4PZW8TRN3VBX6MKC1GHY5DLF9SJU2OEA7QIZ4WPR8NTB3XVK6CMH1YGL D5";

// Reads the two hex digits of the given pair; pair 0 is the offset.
int HexPair(const std::string& text, std::size_t pair) { return std::stoi(text.substr(2 * pair, 2), nullptr, 16); }

// Every character from code 1 to 254, as UTF-8.
std::string AllRestorableCharacters() {
    std::u16string units;
    // Code 255 is left out because, as the "FF50" case shows, it can come back as 0.
    for (char16_t c = 1; c <= 254; ++c) units += c;
    return rtl::Utf16ToUtf8(units);
}

TEST(SessionCrypt, EmptyTextAndUnknownActionsGiveTheEmptyText) {
    for (const char* action : {"C", "D", "c", "d", "", "X", "CD"}) EXPECT_EQ(Crypt(action, ""), "") << action;
    // Only an exact "C" or "D" acts; lower case, empty, combined or padded actions give the empty
    // text.
    for (const char* action : {"c", "d", "", "X", "CD", "C "}) EXPECT_EQ(Crypt(action, "7F90A35D"), "") << action;
}

TEST(SessionCrypt, RestoresKnownScrambledTexts) {
    const struct {
        std::string scrambled, password;
    } cases[] = {
        {"7F90A35D", "Abc"},
        {"7f90a35d", "Abc"},  // hexadecimal digits in either case
        {"0023D91242F1452267D4", "senha 123"},
        {"FFB7", "ç"},
        {"FF50", std::string(1, '\0')},  // code 255 under offset 255 comes back as 0
        {"7F9", "\u00D9"},               // three characters: the lone digit is one value
        {"7F90A", "A"},                  // a last lone digit after a pair is never read
    };
    for (const auto& c : cases) EXPECT_EQ(Crypt("D", c.scrambled), c.password) << c.scrambled;
}

TEST(SessionCrypt, ScramblesIntoUpperCaseHexThatRestoresForEveryOffset) {
    const std::string password = AllRestorableCharacters();
    std::bitset<256> offsets;
    // Scrambles until all 256 offsets have appeared or 20000 tries have passed, checking that each
    // result restores.
    for (int i = 0; i < 20000 && !offsets.all(); ++i) {
        const std::string scrambled = Crypt("C", password);
        // One pair for the offset and one per character: 2 + 508 hex digits for the 254
        // characters.
        ASSERT_EQ(scrambled.size(), 2 + 2 * 254u);
        ASSERT_EQ(scrambled.find_first_not_of("0123456789ABCDEF"), std::string::npos) << scrambled;
        ASSERT_EQ(Crypt("D", scrambled), password) << "offset " << scrambled.substr(0, 2);
        offsets.set(static_cast<std::size_t>(HexPair(scrambled, 0)));
    }
    EXPECT_TRUE(offsets.all()) << "offsets drawn: " << offsets.count();
}

TEST(SessionCrypt, TwoScramblesWithDifferentOffsetsDifferAndBothRestore) {
    const std::string first = Crypt("C", "segredo");
    std::string second = Crypt("C", "segredo");
    // Scrambles again, at most 1000 times, until the offset differs.
    for (int i = 0; i < 1000 && second.substr(0, 2) == first.substr(0, 2); ++i) second = Crypt("C", "segredo");
    ASSERT_NE(first.substr(0, 2), second.substr(0, 2));
    EXPECT_NE(first.substr(2), second.substr(2));
    EXPECT_EQ(Crypt("D", first), "segredo");
    EXPECT_EQ(Crypt("D", second), "segredo");
}

TEST(SessionCrypt, LongPasswordsUseTheKeyAgainFromItsFirstCharacter) {
    std::string password;
    // 200 printable characters from '!' on, more than kKey holds, so i % kKey.size() wraps back to
    // its first character.
    for (int i = 0; i < 200; ++i) password += static_cast<char>('!' + i % 90);
    const std::string scrambled = Crypt("C", password);
    ASSERT_EQ(scrambled.size(), 2 + 2 * password.size());
    // Each value is (code + previous value) mod 255, xor the key character in turn.
    for (std::size_t i = 0; i < password.size(); ++i) {
        // The value before character i is pair i; for i = 0 that is the offset.
        const int previous = HexPair(scrambled, i);
        const int expected = ((static_cast<unsigned char>(password[i]) + previous) % 255) ^ kKey[i % kKey.size()];
        ASSERT_EQ(HexPair(scrambled, i + 1), expected) << "character " << i + 1;
    }
    EXPECT_EQ(Crypt("D", scrambled), password);
}

TEST(SessionCrypt, CharactersBeyondOneByteComeBackModulo255) {
    // UTF-16 units are scrambled one by one: U+0101 (257) restores as 2.
    const std::string scrambled = Crypt("C", "\u0101");
    EXPECT_EQ(Crypt("D", scrambled), "\x02");
}

TEST(SessionCrypt, RestoringTextThatIsNotHexRaisesTheConversionError) {
    const struct {
        std::string scrambled, message;
    } cases[] = {
        {"A", "'$' is not a valid integer value"},      {"7F", "'$' is not a valid integer value"},
        {"7FZZ", "'$ZZ' is not a valid integer value"}, {"G190", "'$G1' is not a valid integer value"},
        {"7F9 ", "'$9 ' is not a valid integer value"}, {"7F-1", "'$-1' is not a valid integer value"},
    };
    // Each message shows '$' followed by the piece read. "A" and "7F" leave no full pair and
    // report '$' alone, "G190" fails on its offset, and "7F9 " fails on a digit followed by a
    // blank.
    for (const auto& c : cases) {
        try {
            Crypt("D", c.scrambled);
            ADD_FAILURE() << c.scrambled;
        } catch (const rtl::ConvertError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace quindel
