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
    CDSProduto_Grid.EmptyDataSet();
    Total_Pedido = Currency();
    const ItensCarregados itens = CopiarLinhasCarregadas();
    CopiarDetalhesGravados(gravado, itens);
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

TUniFrameGravaPedido::ItensCarregados TUniFrameGravaPedido::CopiarLinhasCarregadas() {
    ItensCarregados itens;
    std::int64_t item = 0;
    for (CDSCarregaPedido.First(); !CDSCarregaPedido.Eof(); CDSCarregaPedido.Next()) {
        CopiarLinhaCarregada(++item);
        itens[CDSCarregaPedido.FieldByName("PEDIDO_ITEM").AsInteger()] = item;
    }
    return itens;
}

void TUniFrameGravaPedido::CopiarLinhaCarregada(std::int64_t item) {
    auto campo = [this](const char* nome) -> db::Field& { return CDSCarregaPedido.FieldByName(nome); };
    auto linha = [this](const char* nome) -> db::Field& { return CDSProduto_Grid.FieldByName(nome); };
    CDSProduto_Grid.Append();
    linha("Item").SetAsInteger(item);
    linha("Codigo_Produto").SetAsInteger(campo("CODIGO_PRODUTO").AsInteger());
    linha("Referencia_Produto").SetAsString(campo("REFERENCIA_PRODUTO").AsString());
    linha("Nome_Produto").SetAsString(campo("NOME_PRODUTO").AsString());
    linha("Unidade_Produto").SetAsString(campo("UNIDADE_PRODUTO").AsString());
    linha("CODIGO_VENDEDOR").SetAsInteger(campo("COD_VENDEDOR").AsInteger());
    linha("CODIGO_IMPRESSORA").SetAsInteger(campo("CODIGO_IMPRESSORA").AsInteger());
    linha("HORA_PEDIDOPRODUTO").SetAsString(campo("HORA_PEDIDOPRODUTO").AsString());
    linha("OBS_PEDIDOPRODUTO").SetAsString(campo("OBS_PEDIDOPRODUTO").AsString());
    linha("IMPRIME_PEDIDOPRODUTO").SetAsString(campo("IMPRIME_PEDIDOPRODUTO").AsString());
    db::Reopen(CDSTemp, "SELECT * FROM PRODUTO WHERE CODIGO_PRODUTO = " + campo("CODIGO_PRODUTO").AsString());
    linha("Codigo_TipoTributacao").SetAsInteger(CDSTemp.FieldByName("CODIGO_TIPOTRIBUTACAO").AsInteger());
    linha("PERCTRIBUT_PRODUTO").SetAsFloat(CDSTemp.FieldByName("PERCTRIBUT_PRODUTO").AsFloat());
    linha("Qtdade_Produto").SetAsFloat(campo("QTDADE_PRODUTO").AsFloat());
    linha("Valor_Unitario").SetAsCurrency(campo("VALOR_UNITARIO").AsCurrency());
    linha("ValorTotal_Item").SetAsCurrency(campo("VALOR_TOTAL").AsCurrency());
    linha("ITEM_GRAVADO").SetAsInteger(campo("PEDIDO_ITEM").AsInteger());
    CDSProduto_Grid.Post();
}

void TUniFrameGravaPedido::CopiarDetalhesGravados(const PedidoGravado& gravado, const ItensCarregados& itens) {
    // The extras stored with the loaded lines come back under the lines' new
    // numbers, so that the next write stores them again.
    for (const LinhaGravada& linha : gravado.linhas) {
        const auto carregada = itens.find(linha.item);
        if (carregada == itens.end()) continue;
        for (const DetalheGravado& detalhe : linha.detalhes) {
            CDSDetalhesProduto.Append();
            CDSDetalhesProduto.FieldByName("CODIGO_DETALHE").SetAsInteger(detalhe.codigo);
            CDSDetalhesProduto.FieldByName("VALOR_DETALHE").SetAsValue(ValorDe(detalhe.colunas, "VALOR_PRODUTODET"));
            CDSDetalhesProduto.FieldByName("ITEM").SetAsInteger(carregada->second);
            CDSDetalhesProduto.FieldByName("CODIGO_PRODUTO").SetAsValue(ValorDe(detalhe.colunas, "CODIGO_PRODUTO"));
            CDSDetalhesProduto.Post();
        }
    }
}

void TUniFrameGravaPedido::CarregarPedidoGravado(PedidoGravado gravado) {
    // Working-order field and the stored line's column it holds.
    static const std::pair<const char*, const char*> kCampos[] = {
        {"Codigo_Produto", "CODIGO_PRODUTO"},
        {"Referencia_Produto", "REFERENCIA_PRODUTO"},
        {"Nome_Produto", "NOME_PRODUTO"},
        {"Unidade_Produto", "UNIDADE_PRODUTO"},
        {"CODIGO_VENDEDOR", "CODIGO_VENDEDOR"},
        {"CODIGO_IMPRESSORA", "CODIGO_IMPRESSORA"},
        {"HORA_PEDIDOPRODUTO", "HORA_PEDIDOPRODUTO"},
        {"OBS_PEDIDOPRODUTO", "OBS_PEDIDOPRODUTO"},
        {"IMPRIME_PEDIDOPRODUTO", "IMPRIME_PEDIDOPRODUTO"},
        {"Qtdade_Produto", "QTDADE_PRODUTO"},
        {"Valor_Unitario", "VALOR_UNITARIO"},
        {"ValorTotal_Item", "VALOR_TOTAL"},
    };
    CDSProduto_Grid.EmptyDataSet();
    CDSDetalhesProduto.EmptyDataSet();
    ItensCarregados itens;
    std::int64_t item = 0;
    for (const LinhaGravada& gravada : gravado.linhas) {
        CDSProduto_Grid.Append();
        CDSProduto_Grid.FieldByName("Item").SetAsInteger(++item);
        for (const auto& [campo, coluna] : kCampos)
            CDSProduto_Grid.FieldByName(campo).SetAsValue(ValorDe(gravada.colunas, coluna));
        CDSProduto_Grid.FieldByName("ITEM_GRAVADO").SetAsInteger(gravada.item);
        CDSProduto_Grid.Post();
        itens[gravada.item] = item;
    }
    CopiarDetalhesGravados(gravado, itens);
    pedidoCarregado_ = std::move(gravado);
    Totalizar();
}

}  // namespace quindel
