#pragma once
// Internal to the data layer: names of fields, tables and parameters are
// compared without regard to (ASCII) case.

#include <string>
#include <string_view>

namespace quindel::db {

bool SameName(std::string_view a, std::string_view b);
std::string UpperName(std::string_view name);
// Whether `text` contains `part`, without regard to case.
bool ContainsName(std::string_view text, std::string_view part);

}  // namespace quindel::db
