#pragma once
// PedidoDeTrabalho: the working order of a session, the lines the waiter is
// putting together for one table until they are sent. It owns the two
// in-memory tables (CDSProduto_Grid, one row per line; CDSDetalhesProduto,
// the extras chosen for the lines, each under its line's Item) and the
// order total, and holds the rules of a line: its price with the chosen
// extras, its fields when it is added, its numbering, whether it is stored,
// and the columns of PEDIDO_PRODUTO that store it. The order engine owns
// one and keeps it under the names the screens and the write use.
//   PedidoDeTrabalho pedido;
//   pedido.Acrescentar(CDSConsultaProduto, 2, escolhas, "sem cebola");  // a confirmed product
//   pedido.LinhasNaoGravadas();                // lines added since the last load or write
//   pedido.LinhasParaGravar(false);            // the lines as PEDIDO_PRODUTO rows
//   pedido.CarregarGravado(gravado);           // the order as stored becomes the working order

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "order/pedido_gravado.h"
#include "platform/db/memtable.h"
#include "platform/db/rowset.h"
#include "platform/db/value.h"
#include "platform/rtl/currency.h"

namespace quindel {

// A line's total: its unit price times its quantity, brought to the nearest
// ten-thousandth and then rounded half up to cents. The order total is the
// sum of these, never of the stored line totals; a line stores it as
// ValorTotal_Item and VALOR_TOTAL.
Currency TotalDaLinha(Currency unitario, double quantidade);

// Each field of a working-order line that PEDIDO_PRODUTO stores, and its
// column: a line is written into these columns, and a stored line, or a
// new one, takes its fields from them.
struct CampoDaLinha {
    const char* campo;
    const char* coluna;
};
inline constexpr CampoDaLinha kCamposDaLinha[] = {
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

class PedidoDeTrabalho {
public:
    // Both tables open and empty, the total 0.
    PedidoDeTrabalho();
    PedidoDeTrabalho(const PedidoDeTrabalho&) = delete;
    PedidoDeTrabalho& operator=(const PedidoDeTrabalho&) = delete;

    // Besides its fields of the back office, each line carries ITEM_GRAVADO:
    // the stored PEDIDO_ITEM it was loaded from, 0 for a line not stored.
    db::MemTable CDSProduto_Grid;
    db::MemTable CDSDetalhesProduto;
    Currency Total_Pedido;

    // Defines `escolhas` as the product entry keeps the extras chosen for
    // one product: CODIGO_DETALHE, DESCRICAO_DETALHE, VALOR_DETALHE,
    // SELECIONADO_DETALHE, TIPO_DETALHE, the first fields of the order's.
    static void DefinirEscolhas(db::MemTable& escolhas);

    // Appends the product on the current row of `produto` (PRODUTO joined
    // with its company's PRODUTO_EMPRESA) as a new line, priced with the
    // extras in `escolhas` (their order counts), and those extras under its
    // Item, which is the number of lines plus one. Returns that Item; the
    // new line stays the current one.
    std::int64_t Acrescentar(db::RowSet& produto, double quantidade, db::RowSet& escolhas,
                             const std::string& observacao);

    // Both tables emptied; the total stays until it is computed again.
    void Esvaziar();

    // What Retirar took off: the order as it stood, to be put back.
    class Retirada {
        friend class PedidoDeTrabalho;
        std::vector<std::vector<db::Value>> linhas_, extras_;
    };
    // Takes off the line at `lugar` (from 1): the lines behind it move up
    // and keep their Item, the extras stay. Raises the data layer's error,
    // changing nothing, when there is no line there.
    Retirada Retirar(int lugar);
    // The lines and extras exactly as they were before `retirada`.
    void Repor(const Retirada& retirada);

    // Numbers the lines 1..n in their order again; every extra follows its
    // line, and the extras of lines no longer there go.
    void NumerarItens();

    // How many lines are not stored yet: added since the table's order was
    // last loaded or written.
    std::int64_t LinhasNaoGravadas();
    // The stored PEDIDO_ITEM of every loaded line still in the order.
    std::set<std::int64_t> ItensGravados();

    // The order's total from unit price and quantity of every line, the
    // stored line totals left aside; Total_Pedido is not touched.
    Currency Somar();
    // Each line as the lists show it, in line order:
    //   12 - SUCO LARANJA [ QTD: 2,00 X R$ 5,50 = R$ 11,00 ]
    std::vector<std::string> TextosDasLinhas();
    // Each line's product code and name ("17 - Feijoada Completa").
    std::vector<std::string> ProdutosDasLinhas();
    // A total as it is shown: "R$1.234,50".
    static std::string TextoDoTotal(Currency total);

    // The working order becomes a table's stored order, total 0: `linhas`
    // holds one row per stored line, in the order of their items, with the
    // columns of PEDIDO_PRODUTO (the line's seller as COD_VENDEDOR: PEDIDO's
    // own CODIGO_VENDEDOR comes first in a row joined with its header);
    // `produto` reads a line's PRODUTO row by its code, for the tax fields;
    // the extras stored in `gravado` come back under their lines' Items.
    void CarregarDaMesa(db::RowSet& linhas, const std::function<db::RowSet&(const std::string&)>& produto,
                        const PedidoGravado& gravado);
    // The working order becomes `gravado`, lines and extras, as a write
    // stored it.
    void CarregarGravado(const PedidoGravado& gravado);

    // The lines as rows of PEDIDO_PRODUTO (VALOR_TOTAL from unit price and
    // quantity) with their extras as rows of PEDIDO_PRODUTODET; only those
    // not stored yet when `somenteNovas`.
    std::vector<LinhaGravada> LinhasParaGravar(bool somenteNovas);

private:
    // Appends a line numbered after the others, its fields from `colunas`
    // (kCamposDaLinha), its tax fields from `produto` when there is one.
    void AcrescentarLinha(const Colunas& colunas, std::int64_t itemGravado, db::RowSet* produto);
    void CopiarEscolhas(db::RowSet& escolhas, std::int64_t item, std::int64_t produto);
    void CopiarDetalhesGravados(const PedidoGravado& gravado);
    std::vector<DetalheGravado> DetalhesDoItem(std::int64_t item);
};

}  // namespace quindel
