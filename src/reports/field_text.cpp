/*
 * Turns one field of a row set's current row into report text. FieldText chooses the conversion by
 * the field's type, using the regional settings; FieldFormat applies a printf-style format;
 * PrintStamp writes a date and time. Both field functions return an empty string for a null field.
 */
#include "reports/field_text.h"

#include "platform/rtl/number_format.h"

namespace quindel::reports {

std::string FieldText(db::RowSet& data, std::string_view field, const rtl::FormatSettings& settings) {
    db::Field& f = data.FieldByName(field);
    if (f.IsNull()) return {};
    switch (f.DataType()) {
        case db::FieldType::Integer:
            return std::to_string(f.AsInteger());
        case db::FieldType::Float:
            return rtl::FloatToStr(f.AsFloat(), settings);
        case db::FieldType::Currency:
            return rtl::FloatToStr(f.AsCurrency(), settings);
        case db::FieldType::Date:
            return rtl::DateToStr(f.AsDateTime(), settings);
        case db::FieldType::Time:
            return rtl::TimeToStr(f.AsDateTime(), settings);
        case db::FieldType::DateTime:
            return rtl::DateTimeToStr(f.AsDateTime(), settings);
        case db::FieldType::String:
        case db::FieldType::Memo:
        case db::FieldType::Blob:
            // Text types fall through to AsString, as does any type the switch does not list.
            break;
    }
    return f.AsString();
}

std::string FieldFormat(db::RowSet& data, std::string_view field, std::string_view format,
                        const rtl::FormatSettings& settings) {
    db::Field& f = data.FieldByName(field);
    if (f.IsNull()) return {};
    // Amounts keep every stored digit until the format rounds them.
    if (f.DataType() == db::FieldType::Currency) return rtl::Format(format, f.AsCurrency(), settings);
    // Any field that is not currency is read with AsFloat and widened, so integer fields also go
    // through this path.
    return rtl::Format(format, static_cast<long double>(f.AsFloat()), settings);
}

// The date and time in the regional formats, joined by " - ".
std::string PrintStamp(const rtl::DateTime& at, const rtl::FormatSettings& settings) {
    return rtl::DateToStr(at, settings) + " - " + rtl::TimeToStr(at, settings);
}

}  // namespace quindel::reports
