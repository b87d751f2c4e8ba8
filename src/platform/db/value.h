#pragma once
// The typed value a field holds, shared by query results and in-memory
// tables. The field's type says how a value is read: text and bytes share
// one representation, a blob of text reads as text and a binary one as bytes.

#include <cstdint>
#include <string>
#include <variant>

#include "platform/rtl/currency.h"

namespace quindel::db {

enum class FieldType {
    Integer,   // SMALLINT, INTEGER, BIGINT, BOOLEAN (as 0/1)
    Float,     // FLOAT, DOUBLE PRECISION, NUMERIC with more than four decimals
    Currency,  // NUMERIC / DECIMAL with up to four decimals, exact
    String,    // CHAR, VARCHAR: text of at most Size() characters
    Memo,      // BLOB SUB_TYPE TEXT
    Blob,      // binary BLOB
    Date,      // DATE
    Time,      // TIME
    DateTime,  // TIMESTAMP
};

const char* FieldTypeName(FieldType type);

// A calendar date and a time of day as the database stores them, to the
// ten-thousandth of a second (`fraction`), so that a value read finds its
// row again. Fields offer it as rtl::DateTime.
struct DateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, fraction = 0;

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

// monostate is NULL; std::string carries text and bytes alike.
using Value = std::variant<std::monostate, std::int64_t, double, Currency, std::string, DateTime>;

inline bool IsNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

}  // namespace quindel::db
