#pragma once
// TUniMainModule: the state of one browser session (who is logged in, the
// user's sales settings, the chosen table and its open order) and the
// session's own Firebird connection. One per session, created and used on
// the session's worker only; UniMainModule() returns the one bound to the
// calling thread.

#include "platform/db/connection.h"
#include "platform/rtl/currency.h"
#include "platform/web/thread_binding.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quindel {

// The parameter lines the module's connection is made with. Session
// start-up replaces the Database line with the location read from
// ConexaoFirebird.ini.
std::vector<std::string> StoredConnectionParams();

class TUniMainModule {
public:
    TUniMainModule();

    db::Connection SQLConectionFirebird;

    std::int32_t SisCodigo_Usuario = 0;
    std::string SisNome_Usuario;
    std::int32_t SisPerfil_Usuario = 0;
    std::int32_t SisCliente_Padrao = 0;
    std::int32_t SisCaixa_Padrao = 0;
    std::int32_t SisCodigo_Empresa = 0;
    std::string SisImpressoraPDV_Caixa;
    std::string SisCodigo_Mesa;
    std::int32_t SisID_Mesa = 0;
    std::int32_t SisCodigo_Pedido = 0;
    std::string SisSituacao_Mesa;
    std::int32_t SisCodigo_Cliente = 0;
    std::int32_t SisQuantidadePessoas_Mesa = 0;

    std::int32_t ConfigVenda_ClientePadrao = 0;
    std::string ConfigVenda_Acs_ClientePadrao;
    std::int32_t ConfigVenda_VendedorPadrao = 0;
    std::int32_t ConfigVenda_TipoEstoquePadrao = 0;
    std::string ConfigVenda_Acs_VendedorPadrao;
    Currency ConfigVenda_PercDesconto;
    std::string ConfigVenda_MsgOrcamento;
    std::string ConfigVenda_MsgPedido;
    std::string ConfigVenda_MsgCupom;
    std::int32_t ConfigVenda_CFOPPadrao = 0;
    std::int32_t ConfigVenda_CFOPDevolucao = 0;
    std::int32_t ConfigVenda_TransportadoraPadrao = 0;
    std::string ConfigVenda_TipoImpressaoNFCe;
    std::string ConfigVenda_TipoImpressaoCFe;
};

// The module of the session the calling thread works for. Throws
// std::logic_error when none is bound.
TUniMainModule& UniMainModule();

// Binds a module to the calling thread for the guard's life (the session
// worker binds its session's module; tests bind their own).
using ScopedMainModule = web::ThreadBinding<TUniMainModule>::Scope;

}  // namespace quindel
