#pragma once
// CDSDadosNFCE, the bill data table the bill preview reads its table code
// from. It carries the fields of an electronic invoice as well, none of
// which the bill preview fills or prints.

#include <string>

#include "platform/db/memtable.h"

namespace quindel::reports {

// Defines every field and opens the table, empty.
void CriarDadosNFCE(db::MemTable& CDSDadosNFCE);

// Leaves exactly one row, whose CODIGO_MESA is the table or tab code (cut
// to the field's 10 characters).
void PreencherDadosNFCE(db::MemTable& CDSDadosNFCE, const std::string& codigoMesa);

}  // namespace quindel::reports
