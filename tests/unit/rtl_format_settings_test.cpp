/*
 * The C library's locale data is turned into FormatSettings. strftime date formats become token
 * patterns, monetary layouts (symbol position, spacing, sign position) become currency format
 * codes, and FromLocale is read under a controlled environment. A pt_BR locale is compiled with
 * localedef into a per-process temporary folder and found through LOCPATH. The locale variables
 * are reset around each test.
 */
#include "platform/rtl/format_settings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/rtl/date_time.h"
#include "platform/rtl/locale_formats.h"
#include "platform/rtl/number_format.h"

namespace quindel::rtl {
namespace {

TEST(RtlLocaleFormats, StrftimeFormatsBecomePatterns) {
    const struct {
        const char* strftime;
        std::optional<std::string> pattern;
    } cases[] = {
        {"%d/%m/%Y", "dd/mm/yyyy"},
        {"%m/%d/%y", "mm/dd/yy"},
        {"%d.%m.%Y", "dd.mm.yyyy"},
        {"%F", "yyyy-mm-dd"},
        {"%T", "hh:nn:ss"},
        {"%r", "hh:nn:ss ampm"},
        {"%I:%M:%S %p", "hh:nn:ss ampm"},
        {"%Hh%M", "hh\"h\"nn"},      // literal letters are quoted
        {"%e %b %Y", std::nullopt},  // month names have no numeric pattern
        {"%a %d", std::nullopt},
        {"%", std::nullopt},
        {"", std::nullopt},
    };
    // Formats that need names, and incomplete or empty ones, give nullopt.
    for (const auto& c : cases) EXPECT_EQ(DatePatternFromStrftime(c.strftime), c.pattern) << c.strftime;

    // A quoted literal stays literal when the pattern is used.
    FormatSettings s;
    // The quoted "h" prints as a letter: "14h05".
    EXPECT_EQ(FormatDateTime(*DatePatternFromStrftime("%Hh%M"), DateTime{2025, 1, 2, 14, 5, 0, 0}, s), "14h05");
}

TEST(RtlLocaleFormats, MonetaryLayoutsBecomeCurrencyFormatCodes) {
    const struct {
        MonetaryLayout layout;
        int currencyFormat;
        int negCurrFormat;
    } cases[] = {
        {{true, 1, 1}, 2, 9},    // R$ 1,00 / -R$ 1,00
        {{true, 0, 1}, 0, 1},    // $1.00 / -$1.00
        {{false, 1, 1}, 3, 8},   // 1,00 € / -1,00 €
        {{true, 0, 0}, 0, 0},    // ($1.00)
        {{false, 1, 2}, 3, 10},  // 1,00 €-
        {{false, 0, 3}, 1, 6},   // 1,00-€
        {{true, 0, 4}, 0, 2},    // $-1.00
        {{true, 1, 4}, 2, 9},    // "$- 1.00" has no code: leading minus
        {{false, 0, 4}, 1, 7},   // 1.00$-
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrencyFormatFor(c.layout), c.currencyFormat);
        // On failure it prints the three layout fields.
        EXPECT_EQ(NegCurrFormatFor(c.layout), c.negCurrFormat)
            << c.layout.symbolPrecedes << c.layout.sepBySpace << c.layout.signPosition;
    }
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
public:
    // Only the first value seen for a name is saved, so setting a name twice still restores the
    // value from before the first call. A null value unsets the variable.
    void Set(const char* name, const char* value) {
        if (!saved_.contains(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Puts back each saved value, and unsets each name that was absent before.
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    // nullopt marks a variable that did not exist.
    std::map<std::string, std::optional<std::string>> saved_;
};

class RtlFromLocale : public ::testing::Test {
protected:
    // The machine may carry no Brazilian locale; the test compiles its own
    // from the C library's locale sources once.
    static void SetUpTestSuite() {
        // The process id in the folder name keeps concurrent runs apart. The path is allocated
        // here and freed in TearDownTestSuite.
        folder_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            ("quindel-locales-" + std::to_string(getpid())));
        std::filesystem::create_directories(*folder_);
        // Output is discarded; only the exit status, zero on success, decides built_.
        const std::string command =
            "localedef -i pt_BR -f UTF-8 '" + (*folder_ / "pt_BR.UTF-8").string() + "' >/dev/null 2>&1";
        built_ = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite() {
        std::filesystem::remove_all(*folder_);
        delete folder_;
    }

    void SetUp() override {
        // Runs before each test. LOCPATH points at the compiled locale, and every locale variable
        // is cleared so only what a test sets applies; environment_ restores them all when the
        // fixture is destroyed.
        environment_.Set("LOCPATH", folder_->c_str());
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LANG"})
            environment_.Set(name, nullptr);
    }

    static inline std::filesystem::path* folder_ = nullptr;
    static inline bool built_ = false;
    ScopedEnvironment environment_;
};

TEST_F(RtlFromLocale, BrazilianLocaleGivesTheSettingsTheScreensExpect) {
    // Skips rather than fails when the locale could not be built.
    if (!built_) GTEST_SKIP() << "localedef could not build pt_BR.UTF-8";
    environment_.Set("LC_ALL", "pt_BR.UTF-8");
    const FormatSettings s = FormatSettings::FromLocale();
    EXPECT_EQ(s.decimalSeparator, ",");
    EXPECT_EQ(s.thousandSeparator, ".");
    EXPECT_EQ(s.shortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(s.longTimeFormat, "hh:nn:ss");
    EXPECT_EQ(s.currencyString, "R$");
    EXPECT_EQ(s.currencyFormat, 2);
    EXPECT_EQ(s.negCurrFormat, 9);
    EXPECT_EQ(s.currencyDecimals, 2);
    EXPECT_EQ(FormatFloat("###,##0.00", 1234.5L, s), "1.234,50");
    // Format code 9 puts the minus before the symbol, giving "-R$ 1.234,50".
    EXPECT_EQ(Format("%2.2m", -1234.5L, s), "-R$ 1.234,50");
}

TEST_F(RtlFromLocale, CategoriesAreReadOneByOne) {
    if (!built_) GTEST_SKIP() << "localedef could not build pt_BR.UTF-8";
    // LANG sets C as the fallback. Numbers come from pt_BR, and time falls back to C because the
    // name is not installed. Money is left to LANG, so the currency string is empty.
    environment_.Set("LANG", "C");
    environment_.Set("LC_NUMERIC", "pt_BR.UTF-8");
    environment_.Set("LC_TIME", "no_SUCH.UTF-8");  // not installed: stays C
    const FormatSettings s = FormatSettings::FromLocale();
    EXPECT_EQ(s.decimalSeparator, ",");
    EXPECT_EQ(s.shortDateFormat, "mm/dd/yy");
    EXPECT_EQ(s.currencyString, "");
}

// Without the fixture, LOCPATH is not set here. LC_ALL names a locale that does not exist, so
// every category reads as C.
TEST(RtlFromLocaleWithoutLocales, MissingLocaleReadsAsC) {
    ScopedEnvironment environment;
    environment.Set("LANG", nullptr);
    environment.Set("LC_ALL", "no_SUCH.UTF-8");
    const FormatSettings s = FormatSettings::FromLocale();
    EXPECT_EQ(s.decimalSeparator, ".");
    EXPECT_EQ(s.thousandSeparator, "");
    EXPECT_EQ(s.shortDateFormat, "mm/dd/yy");
    EXPECT_EQ(s.longTimeFormat, "hh:nn:ss");
    EXPECT_EQ(s.currencyDecimals, 2);
    // Printed with no padded decimals: "12.5".
    EXPECT_EQ(FloatToStr(12.5L, s), "12.5");
}

}  // namespace
}  // namespace quindel::rtl
