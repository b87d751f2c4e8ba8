// Loading the chosen table's open order into the working order.

#include "order/frame_grava_pedido.h"

#include <map>
#include <utility>

#include "platform/db/reopen.h"
#include "session/main_module.h"

namespace quindel {

void TUniFrameGravaPedido::CarregarPedidoMesa() {
    TUniMainModule& sessao = UniMainModule();
    // Until the whole order is loaded, a write keeps whatever is stored.
    pedidoCarregado_ = PedidoGravado{.codigo = -1, .linhas = {}};

    db::Reopen(CDSTemp, "SELECT * FROM MESA WHERE IDMESA = " + std::to_string(sessao.SisID_Mesa));
    sessao.SisCodigo_Pedido = static_cast<std::int32_t>(CDSTemp.FieldByName("CODIGO_PEDIDO").AsInteger());
    sessao.SisSituacao_Mesa = CDSTemp.FieldByName("SITUACAO_MESA").AsString();

    // The stored order is read before its lines are loaded: a write that
    // another session commits in between then shows as a difference, and
    // this session's write keeps what that one stored.
    PedidoGravado gravado =
        LerPedidoGravado(sessao.SQLConectionFirebird, sessao.SisCodigo_Empresa, sessao.SisCodigo_Pedido);

    // PRODUTO is joined with LEFT: a line whose product was removed from the
    // menu still belongs to the order, and a later write must keep it.
    db::Reopen(CDSCarregaPedido,
               "SELECT A.*, B.*, P.* , B.CODIGO_VENDEDOR AS COD_VENDEDOR FROM PEDIDO A "
               " JOIN PEDIDO_PRODUTO B ON (B.CODIGO_EMPRESA = A.CODIGO_EMPRESA) "
               " AND (B.CODIGO_PEDIDO = A.CODIGO_PEDIDO) "
               " LEFT JOIN PRODUTO P ON (P.CODIGO_PRODUTO = B.CODIGO_PRODUTO) "
               " WHERE A.CODIGO_EMPRESA = " +
                   std::to_string(sessao.SisCodigo_Empresa) +
                   " AND A.CODIGO_PEDIDO = " + std::to_string(sessao.SisCodigo_Pedido));
    CDSCarregaPedido.First();
    const auto cliente = CDSCarregaPedido.FieldByName("CODIGO_CLIENTE").AsInteger();
    if (cliente > 0) sessao.SisCodigo_Cliente = static_cast<std::int32_t>(cliente);
    sessao.SisQuantidadePessoas_Mesa =
        static_cast<std::int32_t>(CDSCarregaPedido.FieldByName("NUMPESSOAS_PEDIDO").AsInteger());

    CDSProduto_Grid.EmptyDataSet();
    Total_Pedido = Currency();

    std::map<std::int64_t, std::int64_t> itemDaLinha;  // stored PEDIDO_ITEM -> Item
    std::int64_t item = 0;
    for (CDSCarregaPedido.First(); !CDSCarregaPedido.Eof(); CDSCarregaPedido.Next()) {
        auto campo = [this](const char* nome) -> db::Field& { return CDSCarregaPedido.FieldByName(nome); };
        ++item;
        CDSProduto_Grid.Append();
        CDSProduto_Grid.FieldByName("Item").SetAsInteger(item);
        CDSProduto_Grid.FieldByName("Codigo_Produto").SetAsInteger(campo("CODIGO_PRODUTO").AsInteger());
        CDSProduto_Grid.FieldByName("Referencia_Produto").SetAsString(campo("REFERENCIA_PRODUTO").AsString());
        CDSProduto_Grid.FieldByName("Nome_Produto").SetAsString(campo("NOME_PRODUTO").AsString());
        CDSProduto_Grid.FieldByName("Unidade_Produto").SetAsString(campo("UNIDADE_PRODUTO").AsString());
        CDSProduto_Grid.FieldByName("CODIGO_VENDEDOR").SetAsInteger(campo("COD_VENDEDOR").AsInteger());
        CDSProduto_Grid.FieldByName("CODIGO_IMPRESSORA").SetAsInteger(campo("CODIGO_IMPRESSORA").AsInteger());
        CDSProduto_Grid.FieldByName("HORA_PEDIDOPRODUTO").SetAsString(campo("HORA_PEDIDOPRODUTO").AsString());
        CDSProduto_Grid.FieldByName("OBS_PEDIDOPRODUTO").SetAsString(campo("OBS_PEDIDOPRODUTO").AsString());
        CDSProduto_Grid.FieldByName("IMPRIME_PEDIDOPRODUTO").SetAsString(campo("IMPRIME_PEDIDOPRODUTO").AsString());
        db::Reopen(CDSTemp, "SELECT * FROM PRODUTO WHERE CODIGO_PRODUTO = " + campo("CODIGO_PRODUTO").AsString());
        CDSProduto_Grid.FieldByName("Codigo_TipoTributacao")
            .SetAsInteger(CDSTemp.FieldByName("CODIGO_TIPOTRIBUTACAO").AsInteger());
        CDSProduto_Grid.FieldByName("PERCTRIBUT_PRODUTO")
            .SetAsFloat(CDSTemp.FieldByName("PERCTRIBUT_PRODUTO").AsFloat());
        CDSProduto_Grid.FieldByName("Qtdade_Produto").SetAsFloat(campo("QTDADE_PRODUTO").AsFloat());
        CDSProduto_Grid.FieldByName("Valor_Unitario").SetAsCurrency(campo("VALOR_UNITARIO").AsCurrency());
        CDSProduto_Grid.FieldByName("ValorTotal_Item").SetAsCurrency(campo("VALOR_TOTAL").AsCurrency());
        CDSProduto_Grid.FieldByName("ITEM_GRAVADO").SetAsInteger(campo("PEDIDO_ITEM").AsInteger());
        CDSProduto_Grid.Post();
        itemDaLinha[campo("PEDIDO_ITEM").AsInteger()] = item;
    }

    // The extras stored with the loaded lines come back under the lines' new
    // numbers, so that the next write stores them again.
    for (const LinhaGravada& linha : gravado.linhas) {
        const auto carregada = itemDaLinha.find(linha.item);
        if (carregada == itemDaLinha.end()) continue;
        for (const DetalheGravado& detalhe : linha.detalhes) {
            CDSDetalhesProduto.Append();
            CDSDetalhesProduto.FieldByName("CODIGO_DETALHE").SetAsInteger(detalhe.codigo);
            CDSDetalhesProduto.FieldByName("VALOR_DETALHE").SetAsValue(ValorDe(detalhe.colunas, "VALOR_PRODUTODET"));
            CDSDetalhesProduto.FieldByName("ITEM").SetAsInteger(carregada->second);
            CDSDetalhesProduto.FieldByName("CODIGO_PRODUTO").SetAsValue(ValorDe(detalhe.colunas, "CODIGO_PRODUTO"));
            CDSDetalhesProduto.Post();
        }
    }
    pedidoCarregado_ = std::move(gravado);
}

}  // namespace quindel
