/*
 * Converts values between the kinds a Value holds and a field's type, and reads and writes a field
 * through its owner's current row. ConvertTo picks one To* helper per target type. Each helper
 * takes the kinds it can convert and hands the rest to Refuse, which raises rtl::ConvertError.
 * Setters convert before the owner stores the value. Getters return a stored value of the right
 * kind directly, convert any other, and read NULL as a zero value.
 */
#include "platform/db/field.h"

#include <cmath>
#include <limits>

#include "platform/db/text.h"
#include "platform/rtl/convert_error.h"
#include "platform/rtl/strings.h"

namespace quindel::db {

namespace {

[[noreturn]] void Refuse(const Value& value, FieldType type) {
    // Indexed by value.index(), so the names must follow the order of Value's alternatives: NULL,
    // integer, double, Currency, text, DateTime.
    static constexpr const char* kinds[] = {"NULL", "an integer", "a float", "an amount", "a text", "a date/time"};
    throw rtl::ConvertError(std::string("Cannot convert ") + kinds[value.index()] + " to " + FieldTypeName(type));
}

std::int64_t RoundToInteger(long double value, const Value& original) {
    // nearbyint rounds in the current rounding mode, which by default sends halves to the even
    // neighbour: 2.5 becomes 2 and 3.5 becomes 4. Infinities, NaN and values outside the int64
    // range are refused, naming the original value's kind.
    const long double rounded = std::nearbyint(value);
    if (!std::isfinite(rounded) || rounded < static_cast<long double>(std::numeric_limits<std::int64_t>::min()) ||
        rounded > static_cast<long double>(std::numeric_limits<std::int64_t>::max()))
        Refuse(original, FieldType::Integer);
    return static_cast<std::int64_t>(rounded);
}

Value ToInteger(const Value& v) {
    if (auto i = std::get_if<std::int64_t>(&v)) return *i;
    if (auto d = std::get_if<double>(&v)) return RoundToInteger(*d, v);
    if (auto c = std::get_if<Currency>(&v)) return RoundToInteger(c->toLongDouble(), v);
    if (auto s = std::get_if<std::string>(&v)) return std::int64_t{rtl::StrToInt(*s)};
    Refuse(v, FieldType::Integer);
}

Value ToFloat(const Value& v) {
    if (auto i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&v)) return *d;
    if (auto c = std::get_if<Currency>(&v)) return c->toDouble();
    if (auto s = std::get_if<std::string>(&v)) return TextToFloat(*s);
    Refuse(v, FieldType::Float);
}

Value ToCurrency(const Value& v) {
    if (auto i = std::get_if<std::int64_t>(&v)) return Currency::fromInteger(*i);
    if (auto d = std::get_if<double>(&v)) return Currency::fromLongDouble(*d);
    if (auto c = std::get_if<Currency>(&v)) return *c;
    if (auto s = std::get_if<std::string>(&v)) return TextToCurrency(*s);
    Refuse(v, FieldType::Currency);
}

Value ToText(const Value& v) {
    if (auto i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
    if (auto d = std::get_if<double>(&v)) return FloatToText(*d);
    if (auto c = std::get_if<Currency>(&v)) return CurrencyToText(*c);
    if (auto s = std::get_if<std::string>(&v)) return *s;
    // NULL never gets here, as ConvertTo and the getters return first, so only a DateTime is left;
    // it is written as a full date and time whatever the target field's type.
    return DateTimeToText(std::get<DateTime>(v), FieldType::DateTime);
}

Value ToDateTime(const Value& v, FieldType type) {
    if (auto t = std::get_if<DateTime>(&v)) return *t;
    Refuse(v, type);
}

}  // namespace

Value ConvertTo(FieldType type, const Value& value) {
    // A NULL stays NULL for every field type.
    if (IsNull(value)) return value;
    switch (type) {
        case FieldType::Integer:
            return ToInteger(value);
        case FieldType::Float:
            return ToFloat(value);
        case FieldType::Currency:
            return ToCurrency(value);
        case FieldType::String:
        case FieldType::Memo:
        case FieldType::Blob:
            return ToText(value);
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime:
            return ToDateTime(value, type);
    }
    // Reached only for a FieldType the switch does not list; the value is then kept as given.
    return value;
}

Field::Field(FieldOwner& owner, std::size_t index, std::string name, FieldType type, int size)
    : owner_(&owner), index_(index), name_(std::move(name)), type_(type), size_(size) {}

const Value& Field::AsValue() const { return owner_->FieldValue(index_); }

bool Field::IsNull() const { return db::IsNull(AsValue()); }

std::int64_t Field::AsInteger() const {
    const Value& v = AsValue();
    if (auto i = std::get_if<std::int64_t>(&v)) return *i;
    // A stored integer is returned as it is; any other non-NULL kind is converted, so a text field
    // holding "12" reads as 12.
    return IsNull() ? 0 : std::get<std::int64_t>(ToInteger(v));
}

double Field::AsFloat() const {
    const Value& v = AsValue();
    return db::IsNull(v) ? 0.0 : std::get<double>(ToFloat(v));
}

Currency Field::AsCurrency() const {
    const Value& v = AsValue();
    return db::IsNull(v) ? Currency() : std::get<Currency>(ToCurrency(v));
}

std::string Field::AsString() const {
    const Value& v = AsValue();
    if (db::IsNull(v)) return {};
    if (auto s = std::get_if<std::string>(&v)) return *s;
    // A DateTime is written with the field's own type, unlike ToText, which always uses DateTime.
    if (auto t = std::get_if<DateTime>(&v)) return DateTimeToText(*t, type_);
    return std::get<std::string>(ToText(v));
}

std::string Field::AsBytes() const { return AsString(); }

rtl::DateTime Field::AsDateTime() const {
    const Value& v = AsValue();
    // Any stored kind other than DateTime is refused; text is not parsed as a date.
    return db::IsNull(v) ? rtl::DateTime{} : ToRtl(std::get<DateTime>(ToDateTime(v, FieldType::DateTime)));
}

// Conversion comes first, so the owner only ever receives the field's own kind or NULL.
void Field::Store(const Value& value) { owner_->SetFieldValue(index_, ConvertTo(type_, value)); }

void Field::SetAsInteger(std::int64_t value) { Store(value); }
void Field::SetAsFloat(double value) { Store(value); }
void Field::SetAsCurrency(Currency value) { Store(value); }
void Field::SetAsString(const std::string& value) { Store(value); }
void Field::SetAsBytes(const std::string& value) { Store(value); }
void Field::SetAsDateTime(const rtl::DateTime& value) { Store(FromRtl(value)); }
void Field::SetAsValue(const Value& value) { Store(value); }
void Field::Clear() { owner_->SetFieldValue(index_, Value{}); }

}  // namespace quindel::db
