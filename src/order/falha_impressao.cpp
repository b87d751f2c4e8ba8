#include "order/falha_impressao.h"

#include <spdlog/spdlog.h>

#include "platform/web/messages.h"

namespace quindel {

void AvisarFalhaDeImpressao(const print::PrintError& falha, const std::string& oQueFicou) {
    spdlog::warn("printing failed: {}", falha.what());
    // A silent spooler and a refusing queue call for different hands: the
    // first for someone to look at the printer server, the second at the printer.
    web::ShowMessage(std::string(falha.NoAnswer() ? "Impressora não respondeu. " : "Impressora recusou a impressão. ") +
                     oQueFicou);
    web::Abort();
}

void AvisarConexaoPerdida(const db::DbError& erro, const std::string& oQueFicou) {
    spdlog::warn("database connection lost while printing: {}", erro.what());
    web::ShowMessage("Sem conexão com o banco de dados. " + oQueFicou);
    web::Abort();
}

}  // namespace quindel
