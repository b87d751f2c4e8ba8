// The working order: its two in-memory tables and its total.

#include "order/frame_grava_pedido.h"

#include <map>

#include "platform/rtl/number_format.h"
#include "session/funcoes.h"

namespace quindel {

using db::FieldType;

void TUniFrameGravaPedido::DefinirPedidoTrabalho() {
    CDSProduto_Grid.AddField("Item", FieldType::Integer);
    CDSProduto_Grid.AddField("Codigo_Produto", FieldType::Integer);
    CDSProduto_Grid.AddField("Referencia_Produto", FieldType::String, 20);
    CDSProduto_Grid.AddField("Nome_Produto", FieldType::String, 60);
    CDSProduto_Grid.AddField("Qtdade_Produto", FieldType::Float);
    CDSProduto_Grid.AddField("Valor_Unitario", FieldType::Currency);
    CDSProduto_Grid.AddField("Valor_Desconto", FieldType::Currency);
    CDSProduto_Grid.AddField("Unidade_Produto", FieldType::String, 3);
    CDSProduto_Grid.AddField("ValorTotal_Item", FieldType::Currency);
    CDSProduto_Grid.AddField("Codigo_TipoTributacao", FieldType::Integer);
    CDSProduto_Grid.AddField("PERCTRIBUT_PRODUTO", FieldType::Float);
    CDSProduto_Grid.AddField("ValorCusto_Produto", FieldType::Currency);
    CDSProduto_Grid.AddField("ValorCusto_Total", FieldType::Currency);
    CDSProduto_Grid.AddField("ID_TAMANHO", FieldType::Integer);
    CDSProduto_Grid.AddField("ID_COR", FieldType::Integer);
    CDSProduto_Grid.AddField("Obs_Produto", FieldType::Memo);
    CDSProduto_Grid.AddField("CODIGO_IMPRESSORA", FieldType::Integer);
    CDSProduto_Grid.AddField("CODIGO_VENDEDOR", FieldType::Integer);
    CDSProduto_Grid.AddField("HORA_PEDIDOPRODUTO", FieldType::String, 15);
    CDSProduto_Grid.AddField("OBS_PEDIDOPRODUTO", FieldType::Blob);
    CDSProduto_Grid.AddField("IMPRIME_PEDIDOPRODUTO", FieldType::String, 1);
    CDSProduto_Grid.AddField("ITEM_GRAVADO", FieldType::Integer);
    CDSProduto_Grid.CreateDataSet();

    CDSDetalhesProduto.AddField("CODIGO_DETALHE", FieldType::Integer);
    CDSDetalhesProduto.AddField("DESCRICAO_DETALHE", FieldType::String, 60);
    CDSDetalhesProduto.AddField("VALOR_DETALHE", FieldType::Currency);
    CDSDetalhesProduto.AddField("SELECIONADO_DETALHE", FieldType::String, 1);
    CDSDetalhesProduto.AddField("TIPO_DETALHE", FieldType::String, 1);
    CDSDetalhesProduto.AddField("ITEM", FieldType::Integer);
    CDSDetalhesProduto.AddField("CODIGO_PRODUTO", FieldType::Integer);
    CDSDetalhesProduto.CreateDataSet();
}

void TUniFrameGravaPedido::Totalizar() {
    UnimListProdutos.ClearItems();
    Total_Pedido = Currency();
    for (CDSProduto_Grid.First(); !CDSProduto_Grid.Eof(); CDSProduto_Grid.Next()) {
        Total_Pedido += ValorDaLinha(CDSProduto_Grid);
        UnimListProdutos.AddItem(TextoDaLinha(CDSProduto_Grid));
    }
    UnimLabelTotal_Pedido.SetCaption(TextoDoTotal(Total_Pedido));
}

Currency TotalDaLinha(Currency unitario, double quantidade) {
    return Currency::fromLongDouble(Arredonda(unitario.times(quantidade), 2, "A"));
}

Currency TUniFrameGravaPedido::ValorDaLinha(db::MemTable& pedido) {
    // From price and quantity: the stored line totals are shown, never summed.
    return TotalDaLinha(pedido.FieldByName("Valor_Unitario").AsCurrency(),
                        pedido.FieldByName("Qtdade_Produto").AsFloat());
}

std::string TUniFrameGravaPedido::TextoDaLinha(db::MemTable& pedido) {
    return std::to_string(pedido.FieldByName("Codigo_Produto").AsInteger()) + " - " +
           pedido.FieldByName("Nome_Produto").AsString() + " [ QTD: " +
           rtl::FormatFloat("##0.00", static_cast<long double>(pedido.FieldByName("Qtdade_Produto").AsFloat())) +
           " X R$ " + rtl::FormatFloat("###,##0.00", pedido.FieldByName("Valor_Unitario").AsCurrency()) + " = R$ " +
           rtl::FormatFloat("###,##0.00", pedido.FieldByName("ValorTotal_Item").AsCurrency()) + " ]";
}

std::string TUniFrameGravaPedido::TextoDoTotal(Currency total) { return "R$" + rtl::FormatFloat("###,##0.00", total); }

// A cancelled line leaves the others with their numbers, and the next line
// added gets the count plus one, which one of them may still hold. Once a
// write has failed, the working order lives on: its lines are numbered
// 1..n again and their extras follow them, so that every extra stays with
// its own line; the extras of lines no longer there go.
void TUniFrameGravaPedido::NumerarItens() {
    std::map<std::int64_t, std::int64_t> novoItem;
    std::int64_t lugar = 0;
    for (CDSProduto_Grid.First(); !CDSProduto_Grid.Eof(); CDSProduto_Grid.Next()) {
        novoItem[CDSProduto_Grid.FieldByName("Item").AsInteger()] = ++lugar;
        CDSProduto_Grid.Edit();
        CDSProduto_Grid.FieldByName("Item").SetAsInteger(lugar);
        CDSProduto_Grid.Post();
    }
    CDSDetalhesProduto.First();
    while (!CDSDetalhesProduto.Eof()) {
        const auto linha = novoItem.find(CDSDetalhesProduto.FieldByName("ITEM").AsInteger());
        if (linha == novoItem.end()) {
            CDSDetalhesProduto.Delete();  // the next one becomes current
            continue;
        }
        CDSDetalhesProduto.Edit();
        CDSDetalhesProduto.FieldByName("ITEM").SetAsInteger(linha->second);
        CDSDetalhesProduto.Post();
        CDSDetalhesProduto.Next();
    }
}

std::int64_t TUniFrameGravaPedido::LinhasNaoGravadas() {
    std::int64_t linhas = 0;
    for (CDSProduto_Grid.First(); !CDSProduto_Grid.Eof(); CDSProduto_Grid.Next())
        if (CDSProduto_Grid.FieldByName("ITEM_GRAVADO").AsInteger() == 0) ++linhas;
    return linhas;
}

void TUniFrameGravaPedido::EsvaziarPedidoDeTrabalho() {
    if (!CDSProduto_Grid.IsEmpty()) CDSProduto_Grid.EmptyDataSet();
    // Lines appended before the next table is chosen are numbered from 1
    // again: the extras of the lines just written must not attach to them.
    CDSDetalhesProduto.EmptyDataSet();
    pedidoCarregado_ = PedidoGravado{};
}

}  // namespace quindel
