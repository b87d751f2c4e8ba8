#pragma once
// Field: one named, typed column of a DataSet or MemTable, read and set on
// the owner's current row. A NULL reads as 0, the empty text or a zero
// amount. Setting converts the value to the field's type (the owner may cut
// text, see MemTable). Reads of another type convert as the screens expect:
// numbers to text with the regional settings, text to numbers strictly.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/db/value.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/date_time.h"

namespace quindel::db {

// What a field reads and writes through: the current row of its owner.
class FieldOwner {
public:
    // Not const: an owner may fetch a value only when it is first read.
    virtual const Value& FieldValue(std::size_t index) = 0;
    virtual void SetFieldValue(std::size_t index, Value value) = 0;

protected:
    ~FieldOwner() = default;
};

class Field {
public:
    Field(FieldOwner& owner, std::size_t index, std::string name, FieldType type, int size);

    const std::string& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    int Size() const { return size_; }  // characters of a String field, else 0
    std::size_t Index() const { return index_; }

    bool IsNull() const;
    std::int64_t AsInteger() const;
    double AsFloat() const;
    Currency AsCurrency() const;
    std::string AsString() const;
    std::string AsBytes() const;  // blob bytes; the UTF-8 bytes of text
    rtl::DateTime AsDateTime() const;
    const Value& AsValue() const;

    void SetAsInteger(std::int64_t value);
    void SetAsFloat(double value);
    void SetAsCurrency(Currency value);
    void SetAsString(const std::string& value);
    void SetAsBytes(const std::string& value);
    void SetAsDateTime(const rtl::DateTime& value);
    void SetAsValue(const Value& value);  // converted to the field's type
    void Clear();                         // NULL

private:
    void Store(const Value& value);

    FieldOwner* owner_;
    std::size_t index_;
    std::string name_;
    FieldType type_;
    int size_;
};

// Converts `value` to what a field of `type` holds; raises rtl::ConvertError
// for text that is no number of that type.
Value ConvertTo(FieldType type, const Value& value);

}  // namespace quindel::db
