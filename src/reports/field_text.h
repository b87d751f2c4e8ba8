#pragma once
// How the layouts turn the fields of their data into text, under the
// regional settings they were given: a field without a display format
// prints its value's ordinary text (a number in the general format, 2 as
// "2" and two and a half as "2,5"; a date as the regional date, with the
// time when it has one), a formatted field its value through the format
// ("%2.2f", "%2.2m"), and a NULL prints as nothing either way.

#include <string>
#include <string_view>

#include "platform/db/rowset.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format_settings.h"

namespace quindel::reports {

// The field of the current row (nothing when there is no current row).
std::string FieldText(db::RowSet& data, std::string_view field, const rtl::FormatSettings& settings);
std::string FieldFormat(db::RowSet& data, std::string_view field, std::string_view format,
                        const rtl::FormatSettings& settings);

// The moment a ticket or bill was prepared: the regional date and time
// joined by " - ".
std::string PrintStamp(const rtl::DateTime& at, const rtl::FormatSettings& settings);

}  // namespace quindel::reports
