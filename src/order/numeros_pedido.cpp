// Order numbers: the code of a new order and the day's pick-up number.

#include "order/frame_grava_pedido.h"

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

std::int32_t TUniFrameGravaPedido::GerarSenhaPedido(std::int32_t SenhaAtual) {
    bool precisa = false;
    for (CDSProduto_Grid.First(); !CDSProduto_Grid.Eof(); CDSProduto_Grid.Next()) {
        db::Reopen(CDSTemp, "SELECT * FROM PRODUTO WHERE CODIGO_PRODUTO = " +
                                std::to_string(CDSProduto_Grid.FieldByName("Codigo_Produto").AsInteger()));
        if (CDSTemp.FieldByName("SENHA_PRODUTO").AsString() == "S") precisa = true;
    }
    if (!precisa || SenhaAtual > 0) return 0;

    const std::string dia = rtl::QuotedStr(TrocaCar(rtl::DateToStr(rtl::Now()), "/", "."));
    const std::string travaDoDia = "SELECT NUMERO_SENHAPDV FROM SENHAPDV WHERE DATA_SENHAPDV = " + dia + " WITH LOCK";
    // The day's draws wait for one another here, so the counter is read and
    // raised by one transaction at a time: those of this process in turn,
    // until the write commits or rolls back (GravarPedido lets go), others
    // on the row's lock.
    vezDaSenha_ = NumerosDoProcesso::Do(UniMainModule().SQLConectionFirebird.ParamValue("Database")).VezDaSenha();
    Travar(CDSTrava, travaDoDia);
    db::Reopen(CDSSenha, "SELECT * FROM SENHAPDV A WHERE DATA_SENHAPDV = " + dia);
    const bool primeiraDoDia = CDSSenha.IsEmpty();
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
        if (primeiraDoDia && Travar(CDSTrava, travaDoDia)) throw OutroGravou("SENHAPDV: " + CDSSenha.LastApplyError());
        Recusar(CDSSenha, "SENHAPDV " + dia);
    }
    return static_cast<std::int32_t>(CDSSenha.FieldByName("NUMERO_SENHAPDV").AsInteger());
}

}  // namespace quindel
