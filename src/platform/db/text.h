#pragma once
// Internal to the data layer: numbers and dates to and from text, with the
// process-wide regional settings.

#include <string>
#include <string_view>

#include "platform/db/value.h"
#include "platform/rtl/date_time.h"

namespace quindel::db {

std::string FloatToText(double value);
std::string CurrencyToText(Currency value);
// A Date field reads as the short date, a Time as the long time, a DateTime
// as both (the time left out at midnight).
rtl::DateTime ToRtl(const DateTime& value);
DateTime FromRtl(const rtl::DateTime& value);

std::string DateTimeToText(const DateTime& value, FieldType type);

// Decimal numbers with the regional decimal separator; blanks around are
// allowed. Anything else raises rtl::ConvertError.
double TextToFloat(std::string_view text);
Currency TextToCurrency(std::string_view text);

}  // namespace quindel::db
