#pragma once
// CDSSenhaPDV, the pick-up number table the production tickets print at
// their foot: two text fields of 20 characters, LINHA1_SENHA and
// LINHA2_SENHA, and exactly one row while a ticket is prepared.

#include <cstdint>

#include "platform/db/memtable.h"

namespace quindel::reports {

// Rebuilds the table empty (defining its fields on first use) and adds its
// one row: "SENHA" and the number when the order's pick-up number is above
// 0, both lines empty otherwise.
void PrepararSenhaPDV(db::MemTable& CDSSenhaPDV, std::int64_t senhaPedido);

}  // namespace quindel::reports
