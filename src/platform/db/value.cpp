/*
 * Gives each FieldType its enumerator's name as text.
 */
#include "platform/db/value.h"

namespace quindel::db {

const char* FieldTypeName(FieldType type) {
    switch (type) {
        case FieldType::Integer:
            return "Integer";
        case FieldType::Float:
            return "Float";
        case FieldType::Currency:
            return "Currency";
        case FieldType::String:
            return "String";
        case FieldType::Memo:
            return "Memo";
        case FieldType::Blob:
            return "Blob";
        case FieldType::Date:
            return "Date";
        case FieldType::Time:
            return "Time";
        case FieldType::DateTime:
            return "DateTime";
    }
    // Reached only by a value outside the listed enumerators, for example one cast from an
    // integer.
    return "?";
}

}  // namespace quindel::db
