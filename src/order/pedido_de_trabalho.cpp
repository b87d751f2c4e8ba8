/*
 * Holds the order being worked on in two in-memory tables: the lines in CDSProduto_Grid and their
 * chosen extras in CDSDetalhesProduto, tied to a line by its Item. Lines come in from a product
 * and its chosen extras, from a table's stored rows, or from an order already written;
 * ITEM_GRAVADO keeps the stored item number, 0 for a line not yet written. A line is taken off
 * after a snapshot of both tables, so Repor can undo it, and NumerarItens renumbers the lines and
 * their extras together. LinhasParaGravar turns the lines back into stored columns with totals
 * recomputed and each line's extras attached.
 */
#include "order/pedido_de_trabalho.h"

#include <map>
#include <string_view>
#include <utility>

#include "platform/rtl/date_time.h"
#include "platform/rtl/number_format.h"
#include "session/funcoes.h"

namespace quindel {

namespace {

using db::FieldType;

// A field's value as the order has always stored it: typed by the field,
// NULL read as 0 or the empty text.
db::Value Lido(db::Field& campo) {
    // Any other type, such as the grid's String, Memo and Blob fields, is taken as its text.
    switch (campo.DataType()) {
        case FieldType::Integer:
            return campo.AsInteger();
        case FieldType::Float:
            return campo.AsFloat();
        case FieldType::Currency:
            return campo.AsCurrency();
        default:
            return campo.AsString();
    }
}

// The rows of an in-memory table, value by value.
std::vector<std::vector<db::Value>> Fotografar(db::MemTable& tabela) {
    std::vector<std::vector<db::Value>> linhas;
    for (tabela.First(); !tabela.Eof(); tabela.Next()) {
        std::vector<db::Value>& linha = linhas.emplace_back();
        // Values are kept by field position, so the snapshot can only be restored into a table
        // whose fields come in the same order.
        for (std::size_t i = 0; i < tabela.FieldCount(); ++i) linha.push_back(tabela.Fields(i).AsValue());
    }
    return linhas;
}

// Replaces every row of the table with the snapshot's rows, setting the first linha.size() fields
// of each row by position.
void ReporTabela(db::MemTable& tabela, const std::vector<std::vector<db::Value>>& linhas) {
    tabela.EmptyDataSet();
    for (const std::vector<db::Value>& linha : linhas) {
        tabela.Append();
        for (std::size_t i = 0; i < linha.size(); ++i) tabela.Fields(i).SetAsValue(linha[i]);
        tabela.Post();
    }
}

}  // namespace

// New lines, the written lines and Somar all use this, so the shown, stored and summed totals
// agree to the two decimals Arredonda keeps.
Currency TotalDaLinha(Currency unitario, double quantidade) {
    return Currency::fromLongDouble(Arredonda(unitario.times(quantidade), 2, "A"));
}

// The grid's field names are the ones the other methods look up; kCamposDaLinha must name fields
// that are defined here.
PedidoDeTrabalho::PedidoDeTrabalho() {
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
    // The fields must all be added before CreateDataSet, which builds the table from them.
    CDSProduto_Grid.CreateDataSet();

    // Each extra carries the choice fields plus the Item and product of the line it belongs to.
    DefinirEscolhas(CDSDetalhesProduto);
    CDSDetalhesProduto.AddField("ITEM", FieldType::Integer);
    CDSDetalhesProduto.AddField("CODIGO_PRODUTO", FieldType::Integer);
    CDSDetalhesProduto.CreateDataSet();
}

// TIPO_DETALHE is what PrecoUnitario checks for "A"; SELECIONADO_DETALHE is defined here but is
// not copied with a line's extras.
void PedidoDeTrabalho::DefinirEscolhas(db::MemTable& escolhas) {
    escolhas.AddField("CODIGO_DETALHE", FieldType::Integer);
    escolhas.AddField("DESCRICAO_DETALHE", FieldType::String, 60);
    escolhas.AddField("VALOR_DETALHE", FieldType::Currency);
    escolhas.AddField("SELECIONADO_DETALHE", FieldType::String, 1);
    escolhas.AddField("TIPO_DETALHE", FieldType::String, 1);
}

// --- A new line ---

namespace {

// Under rule "M" an extra that is not an add-on ("A") is a choice whose
// value is the price when it is higher; under any other rule every extra
// adds its value. Applied in the order the extras were chosen.
Currency PrecoUnitario(Currency precoVenda, const std::string& regra, db::RowSet& escolhas) {
    // Worked under rule "M" with price 10: choice 12 then add-on 2 gives 12 then 14; add-on 2 then
    // choice 12 gives 12, and 12 is not higher, so the price stays 12. Under another rule both
    // orders give 24.
    Currency preco = precoVenda;
    for (escolhas.First(); !escolhas.Eof(); escolhas.Next()) {
        const Currency valor = escolhas.FieldByName("VALOR_DETALHE").AsCurrency();
        if (regra != "M" || escolhas.FieldByName("TIPO_DETALHE").AsString() == "A") {
            preco += valor;
        } else if (preco < valor) {
            preco = valor;
        }
    }
    return preco;
}

}  // namespace

// Returns the new line's Item, which its extras also carry.
std::int64_t PedidoDeTrabalho::Acrescentar(db::RowSet& produto, double quantidade, db::RowSet& escolhas,
                                           const std::string& observacao) {
    const auto campo = [&produto](const char* nome) -> db::Field& { return produto.FieldByName(nome); };
    const Currency unitario =
        PrecoUnitario(campo("VALORVENDA_PRODUTO").AsCurrency(), campo("OPCAODETALHE_PRODUTO").AsString(), escolhas);
    // Read once, so the value stored and the 0 fallback below come from the same read.
    const std::int64_t impressora = campo("CODIGO_IMPRESSORA").AsInteger();
    // The line as PEDIDO_PRODUTO will store it; no seller until it is written.
    const Colunas colunas = {
        {"CODIGO_PRODUTO", campo("CODIGO_PRODUTO").AsValue()},
        {"REFERENCIA_PRODUTO", campo("REFERENCIA_PRODUTO").AsValue()},
        {"NOME_PRODUTO", campo("NOME_PRODUTO").AsValue()},
        {"UNIDADE_PRODUTO", campo("UNIDADE_PRODUTO").AsValue()},
        {"QTDADE_PRODUTO", quantidade},
        {"VALOR_UNITARIO", unitario},
        {"VALOR_TOTAL", TotalDaLinha(unitario, quantidade)},
        // A product with no printer of its own (none, 0 or below) goes to none.
        {"CODIGO_IMPRESSORA", impressora > 0 ? impressora : 0},
        {"HORA_PEDIDOPRODUTO", rtl::TimeToStr(rtl::Now())},
        // "S": still to print in production; empty: never goes there.
        {"IMPRIME_PEDIDOPRODUTO",
         campo("IMPRIMECOZINHA_PRODUTO").AsString() == "S" ? db::Value(std::string("S")) : db::Value()},
        {"OBS_PEDIDOPRODUTO", observacao},
    };
    // Stored item 0: the line is new until a write gives it a number.
    AcrescentarLinha(colunas, 0, &produto);
    // Read back from the grid's current row, the line just posted, so the extras carry exactly the
    // Item and product the line holds.
    const std::int64_t item = CDSProduto_Grid.FieldByName("Item").AsInteger();
    CopiarEscolhas(escolhas, item, CDSProduto_Grid.FieldByName("Codigo_Produto").AsInteger());
    return item;
}

// itemGravado is 0 for a new line and the stored PEDIDO_ITEM for a loaded one; produto may be
// null, and then the tax fields are left unset.
void PedidoDeTrabalho::AcrescentarLinha(const Colunas& colunas, std::int64_t itemGravado, db::RowSet* produto) {
    const std::int64_t item = CDSProduto_Grid.RecordCount() + 1;
    CDSProduto_Grid.Append();
    CDSProduto_Grid.FieldByName("Item").SetAsInteger(item);
    // Each grid field named in kCamposDaLinha takes the value that colunas holds under its column
    // name.
    for (const auto& [campo, coluna] : kCamposDaLinha)
        CDSProduto_Grid.FieldByName(campo).SetAsValue(ValorDe(colunas, coluna));
    if (produto != nullptr) {
        CDSProduto_Grid.FieldByName("Codigo_TipoTributacao")
            .SetAsInteger(produto->FieldByName("CODIGO_TIPOTRIBUTACAO").AsInteger());
        CDSProduto_Grid.FieldByName("PERCTRIBUT_PRODUTO")
            .SetAsFloat(produto->FieldByName("PERCTRIBUT_PRODUTO").AsFloat());
    }
    CDSProduto_Grid.FieldByName("ITEM_GRAVADO").SetAsInteger(itemGravado);
    CDSProduto_Grid.Post();
}

// Every chosen extra is appended to the extras table under the line's Item and product; the extras
// already there are kept.
void PedidoDeTrabalho::CopiarEscolhas(db::RowSet& escolhas, std::int64_t item, std::int64_t produto) {
    for (escolhas.First(); !escolhas.Eof(); escolhas.Next()) {
        CDSDetalhesProduto.Append();
        CDSDetalhesProduto.FieldByName("ITEM").SetAsInteger(item);
        CDSDetalhesProduto.FieldByName("CODIGO_PRODUTO").SetAsInteger(produto);
        // Only these four fields are copied; the selection mark is not.
        for (const char* nome : {"CODIGO_DETALHE", "DESCRICAO_DETALHE", "TIPO_DETALHE", "VALOR_DETALHE"})
            CDSDetalhesProduto.FieldByName(nome).SetAsValue(escolhas.FieldByName(nome).AsValue());
        CDSDetalhesProduto.Post();
    }
}

// --- Taking lines off ---

void PedidoDeTrabalho::Esvaziar() {
    // Both tables are emptied together, so no extra is left pointing at a line that is gone.
    CDSProduto_Grid.EmptyDataSet();
    CDSDetalhesProduto.EmptyDataSet();
}

// lugar is the row's position in the grid, not its Item; the line's extras stay in their table
// until NumerarItens drops them.
PedidoDeTrabalho::Retirada PedidoDeTrabalho::Retirar(int lugar) {
    Retirada retirada;
    // Both tables are snapshotted before the delete, so Repor brings back the line and its extras
    // as they were.
    retirada.linhas_ = Fotografar(CDSProduto_Grid);
    retirada.extras_ = Fotografar(CDSDetalhesProduto);
    CDSProduto_Grid.SetRecNo(lugar);
    CDSProduto_Grid.Delete();
    return retirada;
}

// Refills both tables from the snapshot, which also undoes any change made to them after Retirar.
void PedidoDeTrabalho::Repor(const Retirada& retirada) {
    ReporTabela(CDSProduto_Grid, retirada.linhas_);
    ReporTabela(CDSDetalhesProduto, retirada.extras_);
}

// A line taken off leaves the others with their numbers, and the next line
// added gets the count plus one, which one of them may still hold. Once a
// write has failed, the working order lives on: its lines are numbered
// 1..n again and their extras follow them, so that every extra stays with
// its own line.
void PedidoDeTrabalho::NumerarItens() {
    // Maps each line's old Item to its new place; e.g. lines with Items 1, 3 and 4 become 1, 2 and
    // 3, and the extras of 3 and 4 move to 2 and 3.
    std::map<std::int64_t, std::int64_t> novoItem;
    std::int64_t lugar = 0;
    for (CDSProduto_Grid.First(); !CDSProduto_Grid.Eof(); CDSProduto_Grid.Next()) {
        novoItem[CDSProduto_Grid.FieldByName("Item").AsInteger()] = ++lugar;
        CDSProduto_Grid.Edit();
        CDSProduto_Grid.FieldByName("Item").SetAsInteger(lugar);
        CDSProduto_Grid.Post();
    }
    // Walked by hand instead of with a for loop, because a delete already moves to the next row
    // and must not be followed by Next.
    CDSDetalhesProduto.First();
    while (!CDSDetalhesProduto.Eof()) {
        const auto linha = novoItem.find(CDSDetalhesProduto.FieldByName("ITEM").AsInteger());
        // An extra whose Item is no longer any line's belongs to a line that was taken off.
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

// --- What is stored ---

std::int64_t PedidoDeTrabalho::LinhasNaoGravadas() {
    // Counts the lines with stored item 0, the ones no write has stored yet.
    std::int64_t linhas = 0;
    for (CDSProduto_Grid.First(); !CDSProduto_Grid.Eof(); CDSProduto_Grid.Next())
        if (CDSProduto_Grid.FieldByName("ITEM_GRAVADO").AsInteger() == 0) ++linhas;
    return linhas;
}

// Only the stored item numbers; new lines (0) are left out and repeated numbers are kept once.
std::set<std::int64_t> PedidoDeTrabalho::ItensGravados() {
    std::set<std::int64_t> itens;
    for (CDSProduto_Grid.First(); !CDSProduto_Grid.Eof(); CDSProduto_Grid.Next()) {
        const std::int64_t item = CDSProduto_Grid.FieldByName("ITEM_GRAVADO").AsInteger();
        if (item != 0) itens.insert(item);
    }
    return itens;
}

// --- Totals and texts ---

Currency PedidoDeTrabalho::Somar() {
    // Summed from each line's price and quantity, not from ValorTotal_Item, so a loaded line's
    // stored total does not enter the sum.
    Currency total;
    for (CDSProduto_Grid.First(); !CDSProduto_Grid.Eof(); CDSProduto_Grid.Next())
        total += TotalDaLinha(CDSProduto_Grid.FieldByName("Valor_Unitario").AsCurrency(),
                              CDSProduto_Grid.FieldByName("Qtdade_Produto").AsFloat());
    return total;
}

// One text per line in grid order, giving code, name, quantity, unit price and the line's total.
std::vector<std::string> PedidoDeTrabalho::TextosDasLinhas() {
    std::vector<std::string> textos;
    for (CDSProduto_Grid.First(); !CDSProduto_Grid.Eof(); CDSProduto_Grid.Next()) {
        const auto campo = [this](const char* nome) -> db::Field& { return CDSProduto_Grid.FieldByName(nome); };
        // The stored line total is shown as it is; the order total is summed anew.
        textos.push_back(
            std::to_string(campo("Codigo_Produto").AsInteger()) + " - " + campo("Nome_Produto").AsString() +
            " [ QTD: " + rtl::FormatFloat("##0.00", static_cast<long double>(campo("Qtdade_Produto").AsFloat())) +
            " X R$ " + rtl::FormatFloat("###,##0.00", campo("Valor_Unitario").AsCurrency()) + " = R$ " +
            rtl::FormatFloat("###,##0.00", campo("ValorTotal_Item").AsCurrency()) + " ]");
    }
    return textos;
}

// One "code - name" text per line, in grid order.
std::vector<std::string> PedidoDeTrabalho::ProdutosDasLinhas() {
    std::vector<std::string> produtos;
    for (CDSProduto_Grid.First(); !CDSProduto_Grid.Eof(); CDSProduto_Grid.Next())
        produtos.push_back(std::to_string(CDSProduto_Grid.FieldByName("Codigo_Produto").AsInteger()) + " - " +
                           CDSProduto_Grid.FieldByName("Nome_Produto").AsString());
    return produtos;
}

// The total text, with the currency sign written right before the number.
std::string PedidoDeTrabalho::TextoDoTotal(Currency total) { return "R$" + rtl::FormatFloat("###,##0.00", total); }

// --- Loading ---

void PedidoDeTrabalho::CarregarDaMesa(db::RowSet& linhas, const std::function<db::RowSet&(const std::string&)>& produto,
                                      const PedidoGravado& gravado) {
    // Both tables are emptied first, so loading a table replaces the working order instead of
    // adding to it.
    Esvaziar();
    Total_Pedido = Currency();
    for (linhas.First(); !linhas.Eof(); linhas.Next()) {
        // The callback gives the product row for the line's code; it supplies only the tax fields.
        db::RowSet& doProduto = produto(linhas.FieldByName("CODIGO_PRODUTO").AsString());
        Colunas colunas;
        for (const auto& [campo, coluna] : kCamposDaLinha) {
            // The table's rows name the seller column COD_VENDEDOR; every other column is read
            // under its own name.
            const char* lida = std::string_view(coluna) == "CODIGO_VENDEDOR" ? "COD_VENDEDOR" : coluna;
            colunas.emplace_back(coluna, linhas.FieldByName(lida).AsValue());
        }
        // The stored PEDIDO_ITEM becomes ITEM_GRAVADO, so the line counts as already stored.
        AcrescentarLinha(colunas, linhas.FieldByName("PEDIDO_ITEM").AsInteger(), &doProduto);
    }
    // Runs after all lines are in, because it matches extras to lines through the lines' stored
    // item numbers.
    CopiarDetalhesGravados(gravado);
}

void PedidoDeTrabalho::CarregarGravado(const PedidoGravado& gravado) {
    Esvaziar();
    // No product row is passed, so the tax fields of these lines stay unset.
    for (const LinhaGravada& linha : gravado.linhas) AcrescentarLinha(linha.colunas, linha.item, nullptr);
    CopiarDetalhesGravados(gravado);
}

// The extras stored with the loaded lines come back under the lines' new
// numbers, so that the next write stores them again.
void PedidoDeTrabalho::CopiarDetalhesGravados(const PedidoGravado& gravado) {
    // Stored item to the loaded line's Item; a stored line that was not loaded has no entry.
    std::map<std::int64_t, std::int64_t> itemDoGravado;
    for (CDSProduto_Grid.First(); !CDSProduto_Grid.Eof(); CDSProduto_Grid.Next())
        itemDoGravado[CDSProduto_Grid.FieldByName("ITEM_GRAVADO").AsInteger()] =
            CDSProduto_Grid.FieldByName("Item").AsInteger();
    for (const LinhaGravada& linha : gravado.linhas) {
        const auto carregada = itemDoGravado.find(linha.item);
        // A stored line with no loaded counterpart brings none of its extras.
        if (carregada == itemDoGravado.end()) continue;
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

// --- Writing ---

std::vector<LinhaGravada> PedidoDeTrabalho::LinhasParaGravar(bool somenteNovas) {
    // With somenteNovas only lines with stored item 0 are returned; otherwise every line, stored
    // or not.
    std::vector<LinhaGravada> linhas;
    for (CDSProduto_Grid.First(); !CDSProduto_Grid.Eof(); CDSProduto_Grid.Next()) {
        const auto campo = [this](const char* nome) -> db::Field& { return CDSProduto_Grid.FieldByName(nome); };
        if (somenteNovas && campo("ITEM_GRAVADO").AsInteger() != 0) continue;
        LinhaGravada linha;
        // Lido types each value by its field, with NULL as 0 or empty text.
        for (const auto& [nome, coluna] : kCamposDaLinha) linha.colunas.emplace_back(coluna, Lido(campo(nome)));
        // A loaded line shows the total it was stored with; it is stored
        // again with its price times its quantity.
        DefinirValor(linha.colunas, "VALOR_TOTAL",
                     TotalDaLinha(campo("Valor_Unitario").AsCurrency(), campo("Qtdade_Produto").AsFloat()));
        // The extras are found by the line's current Item, so they must have been kept in step
        // with it through NumerarItens or loading.
        linha.detalhes = DetalhesDoItem(campo("Item").AsInteger());
        linhas.push_back(std::move(linha));
    }
    return linhas;
}

// A line's extras are those chosen with its Item, whatever its place after
// an earlier line was taken off.
std::vector<DetalheGravado> PedidoDeTrabalho::DetalhesDoItem(std::int64_t item) {
    std::vector<DetalheGravado> detalhes;
    // The filter narrows the extras to those of this Item while they are read.
    CDSDetalhesProduto.SetFilter("ITEM", item);
    for (CDSDetalhesProduto.First(); !CDSDetalhesProduto.Eof(); CDSDetalhesProduto.Next()) {
        detalhes.push_back(DetalheGravado{
            .codigo = static_cast<std::int32_t>(CDSDetalhesProduto.FieldByName("CODIGO_DETALHE").AsInteger()),
            .colunas = {{"CODIGO_PRODUTO", CDSDetalhesProduto.FieldByName("CODIGO_PRODUTO").AsInteger()},
                        {"VALOR_PRODUTODET", CDSDetalhesProduto.FieldByName("VALOR_DETALHE").AsCurrency()}}});
    }
    // Cleared before returning so that the other methods see every extra again.
    CDSDetalhesProduto.ClearFilter();
    return detalhes;
}

}  // namespace quindel
