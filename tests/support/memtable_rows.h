#pragma once
// Fills in-memory tables row by row in tests: AddRow(t, {{"FIELD", value}, ...}).

#include <string>
#include <utility>
#include <vector>

#include "platform/db/memtable.h"

namespace quindel::test {

using Cell = std::pair<std::string, db::Value>;

inline void AddRow(db::MemTable& table, const std::vector<Cell>& cells) {
    table.Append();
    for (const auto& [name, value] : cells) table.FieldByName(name).SetAsValue(value);
    table.Post();
}

}  // namespace quindel::test
