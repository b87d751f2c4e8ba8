/*
 * Keeps one number keeper per database location for the whole process, created on first request;
 * the codes it returns only grow past those it has already handed out.
 */
#include "order/numeros_do_processo.h"

#include <algorithm>
#include <map>
#include <memory>

namespace quindel {

NumerosDoProcesso& NumerosDoProcesso::Do(const std::string& local) {
    static std::mutex guarda;
    static std::map<std::string, std::unique_ptr<NumerosDoProcesso>> porBanco;
    std::lock_guard lock(guarda);
    std::unique_ptr<NumerosDoProcesso>& numeros = porBanco[local];
    if (!numeros) numeros = std::make_unique<NumerosDoProcesso>();
    return *numeros;
}

std::int32_t NumerosDoProcesso::ProximoCodigo(std::int32_t doBanco) {
    std::lock_guard lock(codigo_);
    // E.g. last code 7 and the database says 5: returns 8; the database says 12: returns 12.
    ultimoCodigo_ = std::max(doBanco, ultimoCodigo_ + 1);
    return ultimoCodigo_;
}

}  // namespace quindel
