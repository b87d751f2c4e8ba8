/*
 * AplicarOuRecusar applies held changes; when any fail, Recusar logs the database's reason and
 * throws LinhaRecusada.
 */
#include "order/falhas_gravacao.h"

#include <spdlog/spdlog.h>

namespace quindel {

void Recusar(const db::DataSet& dados, const std::string& linha) {
    spdlog::warn("{} not stored: {}", linha, dados.LastApplyError());
    throw LinhaRecusada("Operation aborted");
}

void AplicarOuRecusar(db::DataSet& dados, const std::string& linha) {
    if (dados.ApplyUpdates(0) > 0) Recusar(dados, linha);
}

}  // namespace quindel
