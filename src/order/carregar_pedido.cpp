// Loading the chosen table's open order into the working order.

#include "order/frame_grava_pedido.h"

#include <utility>

#include "platform/db/reopen.h"
#include "session/main_module.h"

namespace quindel {

void TUniFrameGravaPedido::CarregarPedidoMesa() {
    TUniMainModule& sessao = UniMainModule();
    // Until the whole order is loaded, a write keeps whatever is stored.
    pedidoCarregado_ = PedidoGravado{.codigo = -1, .linhas = {}};

    LerMesa(sessao);
    // The stored order is read before its lines are loaded: a write that
    // another session commits in between then shows as a difference, and
    // this session's write keeps what that one stored.
    PedidoGravado gravado =
        LerPedidoGravado(sessao.SQLConectionFirebird, sessao.SisCodigo_Empresa, sessao.SisCodigo_Pedido);
    LerPedidoDaMesa(sessao);
    Pedido.CarregarDaMesa(
        CDSCarregaPedido, [this](const std::string& produto) -> db::RowSet& { return LerProduto(produto); }, gravado);
    pedidoCarregado_ = std::move(gravado);
}

void TUniFrameGravaPedido::LerMesa(TUniMainModule& sessao) {
    db::Reopen(CDSTemp, "SELECT * FROM MESA WHERE IDMESA = " + std::to_string(sessao.SisID_Mesa));
    sessao.SisCodigo_Pedido = static_cast<std::int32_t>(CDSTemp.FieldByName("CODIGO_PEDIDO").AsInteger());
    sessao.SisSituacao_Mesa = CDSTemp.FieldByName("SITUACAO_MESA").AsString();
}

void TUniFrameGravaPedido::LerPedidoDaMesa(TUniMainModule& sessao) {
    // PRODUTO is joined with LEFT: a line whose product was removed from the
    // menu still belongs to the order, and a later write must keep it. The
    // lines come in the order of their items: a loaded line's place becomes
    // its item at the next write, and rows come back in the order they are
    // stored, which a rewrite of the order (its lines deleted and inserted
    // again while other orders are written) shuffles.
    db::Reopen(CDSCarregaPedido,
               "SELECT A.*, B.*, P.* , B.CODIGO_VENDEDOR AS COD_VENDEDOR FROM PEDIDO A "
               " JOIN PEDIDO_PRODUTO B ON (B.CODIGO_EMPRESA = A.CODIGO_EMPRESA) "
               " AND (B.CODIGO_PEDIDO = A.CODIGO_PEDIDO) "
               " LEFT JOIN PRODUTO P ON (P.CODIGO_PRODUTO = B.CODIGO_PRODUTO) "
               " WHERE A.CODIGO_EMPRESA = " +
                   std::to_string(sessao.SisCodigo_Empresa) +
                   " AND A.CODIGO_PEDIDO = " + std::to_string(sessao.SisCodigo_Pedido) + " ORDER BY B.PEDIDO_ITEM");
    CDSCarregaPedido.First();
    const auto cliente = CDSCarregaPedido.FieldByName("CODIGO_CLIENTE").AsInteger();
    if (cliente > 0) sessao.SisCodigo_Cliente = static_cast<std::int32_t>(cliente);
    sessao.SisQuantidadePessoas_Mesa =
        static_cast<std::int32_t>(CDSCarregaPedido.FieldByName("NUMPESSOAS_PEDIDO").AsInteger());
}

db::DataSet& TUniFrameGravaPedido::LerProduto(const std::string& codigo) {
    db::Reopen(CDSTemp, "SELECT * FROM PRODUTO WHERE CODIGO_PRODUTO = " + codigo);
    return CDSTemp;
}

void TUniFrameGravaPedido::CarregarPedidoGravado(PedidoGravado gravado) {
    Pedido.CarregarGravado(gravado);
    pedidoCarregado_ = std::move(gravado);
    Totalizar();
}

}  // namespace quindel
