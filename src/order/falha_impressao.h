#pragma once
// A print that failed after the order was committed: the production
// tickets or the bill preview. The waiter reads in plain words that the
// printer failed and what is stored all the same; the spooler's own text
// goes to the log; then the action ends quietly (no success message, the
// working order stays):
//   catch (const print::PrintError& falha) {
//       AvisarFalhaDeImpressao(falha, "O pedido foi gravado; ...");
//   }

#include <string>

#include "platform/print/print_error.h"

namespace quindel {

[[noreturn]] void AvisarFalhaDeImpressao(const print::PrintError& falha, const std::string& oQueFicou);

}  // namespace quindel
