// Order numbers: the code of a new order and the day's pick-up number.

#include "order/frame_grava_pedido.h"

#include <set>
#include <vector>

#include "order/numeros_do_processo.h"
#include "order/trava.h"
#include "platform/db/reopen.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/strings.h"
#include "session/funcoes.h"
#include "session/main_module.h"

namespace quindel {

std::int32_t TUniFrameGravaPedido::NovoCodigo(const std::string& Tabela, const std::string& ClausulaWhere,
                                              const std::string& CampoRetorno) {
    db::DataSet consulta(UniMainModule().SQLConectionFirebird);
    std::string sql = "SELECT COALESCE(MAX(" + CampoRetorno + "),0)+1 AS Novo\nFROM " + Tabela;
    if (!ClausulaWhere.empty()) sql += "\nWHERE " + ClausulaWhere;
    db::Reopen(consulta, sql);
    return static_cast<std::int32_t>(consulta.FieldByName("Novo").AsInteger());
}

bool TUniFrameGravaPedido::AlgumProdutoPedeSenha() {
    // One read for all the lines' products: a marker per distinct product.
    std::set<std::int64_t> produtos;
    for (CDSProduto_Grid.First(); !CDSProduto_Grid.Eof(); CDSProduto_Grid.Next())
        produtos.insert(CDSProduto_Grid.FieldByName("Codigo_Produto").AsInteger());
    if (produtos.empty()) return false;
    std::string marcadores;
    std::vector<db::Value> valores;
    for (std::int64_t produto : produtos) {
        marcadores += marcadores.empty() ? "?" : ", ?";
        valores.emplace_back(produto);
    }
    db::Reopen(
        CDSTemp,
        "SELECT COUNT(*) AS PEDEM FROM PRODUTO WHERE SENHA_PRODUTO = 'S' AND CODIGO_PRODUTO IN (" + marcadores + ")",
        std::move(valores));
    return CDSTemp.FieldByName("PEDEM").AsInteger() > 0;
}

std::int32_t TUniFrameGravaPedido::GerarSenhaPedido(std::int32_t SenhaAtual) {
    if (SenhaAtual > 0 || !AlgumProdutoPedeSenha()) return 0;

    const std::string dia = TrocaCar(rtl::DateToStr(rtl::Now()), "/", ".");
    const std::string travaDoDia = "SELECT * FROM SENHAPDV A WHERE DATA_SENHAPDV = ? WITH LOCK";
    // The day's draws wait for one another here, so the counter is read and
    // raised by one transaction at a time: those of this process in turn,
    // until the write commits or rolls back (GravarPedido lets go), others
    // on the row's lock. The row is read as it is locked.
    vezDaSenha_ = NumerosDoProcesso::Do(UniMainModule().SQLConectionFirebird.ParamValue("Database")).VezDaSenha();
    const bool primeiraDoDia = !Travar(CDSSenha, travaDoDia, {dia});
    if (primeiraDoDia) {
        CDSSenha.Append();
        CDSSenha.FieldByName("DATA_SENHAPDV").SetAsDateTime(rtl::Now());
        CDSSenha.FieldByName("NUMERO_SENHAPDV").SetAsInteger(1);
    } else {
        CDSSenha.Edit();
        CDSSenha.FieldByName("NUMERO_SENHAPDV").SetAsInteger(CDSSenha.FieldByName("NUMERO_SENHAPDV").AsInteger() + 1);
    }
    CDSSenha.Post();
    if (CDSSenha.ApplyUpdates(0) > 0) {
        // Another session created the day's row first: draw again from it.
        if (primeiraDoDia && Travar(CDSTrava, travaDoDia, {dia}))
            throw OutroGravou("SENHAPDV: " + CDSSenha.LastApplyError());
        Recusar(CDSSenha, "SENHAPDV " + rtl::QuotedStr(dia));
    }
    return static_cast<std::int32_t>(CDSSenha.FieldByName("NUMERO_SENHAPDV").AsInteger());
}

}  // namespace quindel
