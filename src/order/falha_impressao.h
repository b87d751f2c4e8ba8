#pragma once
// A print that failed after the order was committed: the production
// tickets or the bill preview (or the connection lost while printing). The waiter reads in plain words that the
// printer failed and what is stored all the same; the spooler's own text
// goes to the log; then the action ends quietly (no success message, the
// working order stays):
//   catch (const print::PrintError& falha) {
//       AvisarFalhaDeImpressao(falha, "O pedido foi gravado; ...");
//   }

#include <string>

#include "platform/db/error.h"
#include "platform/print/print_error.h"

namespace quindel {

[[noreturn]] void AvisarFalhaDeImpressao(const print::PrintError& falha, const std::string& oQueFicou);

// The database connection was lost while printing after the commit: the
// waiter reads that it was lost and what is stored and printed all the
// same, then the action ends quietly.
[[noreturn]] void AvisarConexaoPerdida(const db::DbError& erro, const std::string& oQueFicou);

}  // namespace quindel
