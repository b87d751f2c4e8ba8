#include "platform/rtl/format_settings.h"

#include <langinfo.h>
#include <locale.h>

#include <climits>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/rtl/locale_formats.h"

namespace quindel::rtl {

namespace {

// The C library's locale for the numeric, time and monetary categories as
// the environment names them; a category whose locale is not installed
// stays "C", as setlocale() would leave it.
class EnvironmentLocale {
public:
    EnvironmentLocale() : locale_(newlocale(LC_ALL_MASK, "C", nullptr)) {
        if (locale_ == nullptr) throw std::runtime_error("cannot create the C locale");
        for (int mask : {LC_NUMERIC_MASK, LC_TIME_MASK, LC_MONETARY_MASK}) {
            if (locale_t merged = newlocale(mask, "", locale_)) locale_ = merged;
        }
    }
    ~EnvironmentLocale() { freelocale(locale_); }
    EnvironmentLocale(const EnvironmentLocale&) = delete;
    EnvironmentLocale& operator=(const EnvironmentLocale&) = delete;

    std::string Text(nl_item item) const { return nl_langinfo_l(item, locale_); }

    // Monetary numbers come as the first byte of the item; CHAR_MAX or -1
    // (as the C locale has it) mean the locale leaves the value unspecified.
    std::optional<int> Number(nl_item item) const {
        const int value = static_cast<signed char>(nl_langinfo_l(item, locale_)[0]);
        if (value < 0 || value == CHAR_MAX) return std::nullopt;
        return value;
    }

private:
    locale_t locale_;
};

MonetaryLayout Layout(const EnvironmentLocale& locale, nl_item precedes, nl_item space, nl_item sign) {
    return MonetaryLayout{locale.Number(precedes).value_or(1) != 0, locale.Number(space).value_or(0),
                          locale.Number(sign).value_or(1)};
}

std::optional<FormatSettings> fixedSettings;
std::once_flag fixedOnce;

}  // namespace

FormatSettings FormatSettings::FromLocale() {
    const EnvironmentLocale locale;
    FormatSettings settings;
    settings.decimalSeparator = locale.Text(RADIXCHAR);
    settings.thousandSeparator = locale.Text(THOUSEP);
    settings.shortDateFormat = DatePatternFromStrftime(locale.Text(D_FMT)).value_or("yyyy-mm-dd");
    settings.longTimeFormat = DatePatternFromStrftime(locale.Text(T_FMT)).value_or("hh:nn:ss");
    settings.timeAMString = locale.Text(AM_STR);
    settings.timePMString = locale.Text(PM_STR);
    settings.currencyString = locale.Text(CURRENCY_SYMBOL);
    settings.currencyFormat = CurrencyFormatFor(Layout(locale, P_CS_PRECEDES, P_SEP_BY_SPACE, P_SIGN_POSN));
    settings.negCurrFormat = NegCurrFormatFor(Layout(locale, N_CS_PRECEDES, N_SEP_BY_SPACE, N_SIGN_POSN));
    settings.currencyDecimals = locale.Number(FRAC_DIGITS).value_or(2);
    return settings;
}

const FormatSettings& Regional() {
    std::call_once(fixedOnce, [] { fixedSettings = FormatSettings::FromLocale(); });
    return *fixedSettings;
}

void SetRegional(FormatSettings settings) {
    bool fixedNow = false;
    std::call_once(fixedOnce, [&] {
        fixedSettings = std::move(settings);
        fixedNow = true;
    });
    if (!fixedNow) throw std::logic_error("the regional settings are already fixed");
}

}  // namespace quindel::rtl
