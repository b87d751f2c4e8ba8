/*
 * Only the ASCII letters a to z fold to upper case, so UTF-8 letters such as "ç" and "Ç" never
 * match each other.
 */
#include "platform/db/names.h"

#include <algorithm>

namespace quindel::db {

namespace {
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Upper(x) == Upper(y); });
}

std::string UpperName(std::string_view name) {
    std::string upper(name);
    std::transform(upper.begin(), upper.end(), upper.begin(), Upper);
    return upper;
}

bool ContainsName(std::string_view text, std::string_view part) {
    // An empty part is found in any text, so it yields true.
    return UpperName(text).find(UpperName(part)) != std::string::npos;
}

}  // namespace quindel::db
