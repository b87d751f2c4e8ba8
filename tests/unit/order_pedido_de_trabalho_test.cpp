// The working order's own rules, no database: a product's row and the
// extras chosen are in-memory tables in place of the lookups the screens
// make. The price of a line with its extras, the fields of a new line, the
// numbering after a line was taken off, which lines are stored, and the
// columns of PEDIDO_PRODUTO a line is read from and written into.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "order/pedido_de_trabalho.h"
#include "platform/db/error.h"
#include "support/memtable_rows.h"
#include "support/regional.h"

namespace quindel {
namespace {

// The expected texts below use a decimal comma ("13,45", "2,5"), so the Brazilian settings are
// applied here, at namespace scope, before any test reads a field as text.
const bool regionalFixado = test::UseBrazilianSettings();

using Campos = std::map<std::string, std::string>;
using db::FieldType;

// gtest builds a fresh fixture for each test, so every test starts with an empty order, an empty
// product table and no extras chosen.
class PedidoDeTrabalhoTest : public ::testing::Test {
protected:
    // Each table's fields are defined before CreateDataSet is called on it.
    PedidoDeTrabalhoTest() {
        produto.AddField("CODIGO_PRODUTO", FieldType::Integer);
        produto.AddField("CODIGO_TIPOTRIBUTACAO", FieldType::Integer);
        produto.AddField("PERCTRIBUT_PRODUTO", FieldType::Float);
        produto.AddField("REFERENCIA_PRODUTO", FieldType::String, 20);
        produto.AddField("NOME_PRODUTO", FieldType::String, 60);
        produto.AddField("UNIDADE_PRODUTO", FieldType::String, 3);
        produto.AddField("OPCAODETALHE_PRODUTO", FieldType::String, 1);
        produto.AddField("IMPRIMECOZINHA_PRODUTO", FieldType::String, 1);
        produto.AddField("CODIGO_IMPRESSORA", FieldType::Integer);
        produto.AddField("VALORVENDA_PRODUTO", FieldType::Currency);
        produto.CreateDataSet();
        // The extras table takes its columns from the order class itself, so the names Escolher
        // fills in are the ones Acrescentar reads.
        PedidoDeTrabalho::DefinirEscolhas(escolhas);
        escolhas.CreateDataSet();
    }

    // The product's row as the lookup reads it: product 201, the X-Burguer
    // at 10,00, made in production on printer 2; `mudancas` over that.
    void Produto(const std::vector<test::Cell>& mudancas = {}) {
        // Emptied first so the table holds one row only, the one handed to Acrescentar.
        produto.EmptyDataSet();
        test::AddRow(produto, {{"CODIGO_PRODUTO", std::int64_t{201}},
                               {"CODIGO_TIPOTRIBUTACAO", std::int64_t{1}},
                               {"PERCTRIBUT_PRODUTO", 13.45},
                               {"REFERENCIA_PRODUTO", std::string("XBURGUER")},
                               {"NOME_PRODUTO", std::string("X-Burguer")},
                               {"UNIDADE_PRODUTO", std::string("UN")},
                               {"OPCAODETALHE_PRODUTO", std::string("N")},
                               {"IMPRIMECOZINHA_PRODUTO", std::string("S")},
                               {"CODIGO_IMPRESSORA", std::int64_t{2}},
                               {"VALORVENDA_PRODUTO", Currency::fromInteger(10)}});
        produto.First();
        produto.Edit();
        // Each change overwrites one field of the stored row; a db::Value() makes it null, as the
        // rule and printer cases below need.
        for (const auto& [campo, valor] : mudancas) produto.FieldByName(campo).SetAsValue(valor);
        produto.Post();
    }

    // An extra chosen for the product; amounts in ten-thousandths.
    void Escolher(std::int64_t codigo, const std::string& descricao, const std::string& tipo, std::int64_t valor) {
        // Rows are appended without clearing; a test that wants a line without the earlier extras
        // empties `escolhas` itself. A value of 20000 stores 2,00.
        test::AddRow(escolhas, {{"CODIGO_DETALHE", codigo},
                                {"DESCRICAO_DETALHE", descricao},
                                {"TIPO_DETALHE", tipo},
                                {"VALOR_DETALHE", Currency::fromRaw(valor)}});
    }

    // Returns what Acrescentar returns, which the tests below check against the Item number of the
    // new line.
    std::int64_t Lancar(double quantidade = 1, const std::string& observacao = "") {
        return pedido.Acrescentar(produto, quantidade, escolhas, observacao);
    }

    // The named fields of a table's row at `lugar` (from 1), as text.
    static Campos Linha(db::MemTable& tabela, int lugar, const std::vector<std::string>& nomes) {
        // Leaves the table positioned on that row.
        tabela.SetRecNo(lugar);
        Campos campos;
        // AsString follows the regional settings, so a Float reads "13,45", and a null field reads
        // "".
        for (const std::string& nome : nomes) campos[nome] = tabela.FieldByName(nome).AsString();
        return campos;
    }

    // Every row of a table by the named fields, joined as "a/b/...".
    static std::vector<std::string> Registros(db::MemTable& tabela, const std::vector<std::string>& nomes) {
        std::vector<std::string> linhas;
        for (tabela.First(); !tabela.Eof(); tabela.Next()) {
            std::string linha;
            for (std::size_t i = 0; i < nomes.size(); ++i)
                linha += (i == 0 ? "" : "/") + tabela.FieldByName(nomes[i]).AsString();
            linhas.push_back(linha);
        }
        return linhas;
    }

    // The order under test. `produto` is the one-row product lookup, and `escolhas` holds the
    // extras chosen for the next line.
    PedidoDeTrabalho pedido;
    db::MemTable produto;
    db::MemTable escolhas;
};

// Traced under "M": {1,2} gives 10 raised to 15, then +2 = 17, while {2,1} gives 10+2 = 12, then
// raised to 15. {3} leaves 10, because 4,00 is below it. {4,3} gives 10-3 = 7, and 4,00 does not
// raise it. So under "M" the order of choice matters. Under "m" or null, {1,3,4} gives 10+15+4-3 =
// 26.
TEST_F(PedidoDeTrabalhoTest, UnitPriceFollowsTheProductsRuleForItsExtras) {
    // Four extras: 1 another type 15,00; 2 "A" 2,00; 3 another type 4,00; 4 "A" -3,00.
    const std::map<int, std::pair<const char*, std::int64_t>> extras = {
        {1, {"P", 150000}}, {2, {"A", 20000}}, {3, {"P", 40000}}, {4, {"A", -30000}}};
    // `regra` is a db::Value so that a null OPCAODETALHE_PRODUTO can be a case.
    struct Caso {
        db::Value regra;
        std::vector<int> escolhidos;  // in the order chosen
        std::int64_t unitario;        // ten-thousandths, on a price of 10,00
    } casos[] = {
        // Rule "M": a choice raises the price to its value, an add-on adds.
        {std::string("M"), {1, 2}, 170000},
        {std::string("M"), {2, 1}, 150000},
        {std::string("M"), {3}, 100000},
        {std::string("M"), {1, 1}, 150000},
        {std::string("M"), {2, 2}, 140000},
        {std::string("M"), {4, 3}, 70000},
        {std::string("M"), {}, 100000},
        // Rule "m", or none: every extra adds its value.
        {std::string("m"), {1, 3, 4}, 260000},
        {std::string("m"), {2, 2}, 140000},
        {db::Value(), {1, 4}, 220000},
        {db::Value(), {3, 1}, 290000},
    };
    // Emptying both the order and the extras for each case leaves one line at First, carrying only
    // this case's extras.
    for (const Caso& caso : casos) {
        pedido.Esvaziar();
        escolhas.EmptyDataSet();
        Produto({{"OPCAODETALHE_PRODUTO", caso.regra}});
        for (int codigo : caso.escolhidos) Escolher(codigo, "Extra", extras.at(codigo).first, extras.at(codigo).second);
        Lancar();
        pedido.CDSProduto_Grid.First();
        // fromRaw turns 170000 into 17,00. On failure the message prints whether the rule was
        // null, then the extras in the order chosen.
        EXPECT_EQ(pedido.CDSProduto_Grid.FieldByName("Valor_Unitario").AsCurrency(), Currency::fromRaw(caso.unitario))
            << db::IsNull(caso.regra) << " with " << testing::PrintToString(caso.escolhidos);
    }
}

// The four lines are written straight into the grid, as a loaded order leaves them, so the new
// line must be numbered after them.
TEST_F(PedidoDeTrabalhoTest, TheNewLineCarriesTheProductTheQuantityTheExtrasAndTheNotes) {
    // After a table's order of four lines was loaded.
    for (int item = 1; item <= 4; ++item)
        test::AddRow(pedido.CDSProduto_Grid, {{"Item", std::int64_t{item}},
                                              {"Codigo_Produto", std::int64_t{102}},
                                              {"Qtdade_Produto", 1.0},
                                              {"Valor_Unitario", Currency::fromInteger(10)}});
    // The row's rule is "N", so both add-ons add: 10 + 2 + 1,5 = 13,5 a unit, and 13,5 x 2,5 =
    // 33,75 for the line.
    Produto();
    Escolher(1, "Bacon", "A", 20000);
    Escolher(2, "Doce", "A", 15000);

    // The notes keep their line break as given.
    EXPECT_EQ(Lancar(2.5, "bem passado\nsem cebola"), 5);

    db::MemTable& linhas = pedido.CDSProduto_Grid;
    // ASSERT rather than EXPECT, so that Linha does not move to a fifth row that is missing.
    ASSERT_EQ(linhas.RecordCount(), 5);
    // The hour is taken when the line is added, so only its hh:mm:ss shape can be checked.
    const std::string hora = Linha(linhas, 5, {"HORA_PEDIDOPRODUTO"})["HORA_PEDIDOPRODUTO"];
    EXPECT_TRUE(std::regex_match(hora, std::regex(R"(\d\d:\d\d:\d\d)"))) << hora;
    // Discount, seller and product notes stay null and read "". ITEM_GRAVADO is 0 on a line added
    // in memory, while a loaded line keeps its stored item there.
    EXPECT_EQ(Linha(linhas, 5,
                    {"Item", "Codigo_Produto", "Codigo_TipoTributacao", "PERCTRIBUT_PRODUTO", "Referencia_Produto",
                     "Nome_Produto", "Unidade_Produto", "Qtdade_Produto", "Valor_Unitario", "ValorTotal_Item",
                     "CODIGO_IMPRESSORA", "IMPRIME_PEDIDOPRODUTO", "OBS_PEDIDOPRODUTO", "Valor_Desconto",
                     "CODIGO_VENDEDOR", "Obs_Produto", "ITEM_GRAVADO"}),
              (Campos{{"Item", "5"},
                      {"Codigo_Produto", "201"},
                      {"Codigo_TipoTributacao", "1"},
                      {"PERCTRIBUT_PRODUTO", "13,45"},
                      {"Referencia_Produto", "XBURGUER"},
                      {"Nome_Produto", "X-Burguer"},
                      {"Unidade_Produto", "UN"},
                      {"Qtdade_Produto", "2,5"},
                      {"Valor_Unitario", "13,5"},
                      {"ValorTotal_Item", "33,75"},
                      {"CODIGO_IMPRESSORA", "2"},
                      {"IMPRIME_PEDIDOPRODUTO", "S"},
                      {"OBS_PEDIDOPRODUTO", "bem passado\nsem cebola"},
                      {"Valor_Desconto", ""},
                      {"CODIGO_VENDEDOR", ""},
                      {"Obs_Produto", ""},
                      {"ITEM_GRAVADO", "0"}}));
    // Each extra is copied with the new line's Item (5) and product. The amounts read 20000 as "2"
    // and 15000 as "1,5", and SELECIONADO_DETALHE stays empty.
    EXPECT_EQ(Registros(pedido.CDSDetalhesProduto, {"ITEM", "CODIGO_PRODUTO", "CODIGO_DETALHE", "DESCRICAO_DETALHE",
                                                    "TIPO_DETALHE", "VALOR_DETALHE", "SELECIONADO_DETALHE"}),
              (std::vector<std::string>{"5/201/1/Bacon/A/2/", "5/201/2/Doce/A/1,5/"}));
}

// Only the first case, printer 2 with "S", keeps either value. A null, negative or zero printer
// reads 0, and with "s", null or "X" the flag is empty.
TEST_F(PedidoDeTrabalhoTest, PrinterAndProductionFlagFollowTheProduct) {
    struct Caso {
        db::Value impressora, cozinha;
        const char* linhaImpressora;
        const char* linhaImprime;
    } casos[] = {{std::int64_t{2}, std::string("S"), "2", "S"},
                 {db::Value(), std::string("s"), "0", ""},
                 {std::int64_t{-1}, db::Value(), "0", ""},
                 {std::int64_t{0}, std::string("X"), "0", ""}};
    for (const Caso& caso : casos) {
        // Emptied for each case so that row 1 is this case's line.
        pedido.Esvaziar();
        Produto({{"CODIGO_IMPRESSORA", caso.impressora}, {"IMPRIMECOZINHA_PRODUTO", caso.cozinha}});
        Lancar();
        EXPECT_EQ(Linha(pedido.CDSProduto_Grid, 1, {"CODIGO_IMPRESSORA", "IMPRIME_PEDIDOPRODUTO"}),
                  (Campos{{"CODIGO_IMPRESSORA", caso.linhaImpressora}, {"IMPRIME_PEDIDOPRODUTO", caso.linhaImprime}}));
    }
}

// 3,3333 x 3 = 9,9999, yet the line total reads 10 and Somar adds it up to 10,00.
TEST_F(PedidoDeTrabalhoTest, ThreeAtAThirdOfTenMakeTen) {
    Produto({{"VALORVENDA_PRODUTO", Currency::fromRaw(33333)}});
    Lancar(3);
    EXPECT_EQ(Linha(pedido.CDSProduto_Grid, 1, {"Valor_Unitario", "ValorTotal_Item"}),
              (Campos{{"Valor_Unitario", "3,3333"}, {"ValorTotal_Item", "10"}}));
    EXPECT_EQ(pedido.Somar(), Currency::fromInteger(10));
}

// Lines A, B, C with extras a; b; c and d. B goes: C keeps Item 3 while it
// stands second, and the next line would be numbered 3 too.
TEST_F(PedidoDeTrabalhoTest, AfterALineIsTakenOffNumberingPutsLinesAndExtrasInPlaceAgain) {
    const std::vector<std::string> campos = {"ITEM", "CODIGO_DETALHE"};
    for (std::int64_t produtoDaLinha : {1, 2, 3}) {
        escolhas.EmptyDataSet();
        Produto({{"CODIGO_PRODUTO", produtoDaLinha}});
        Escolher(10 * produtoDaLinha, "", "A", 0);
        if (produtoDaLinha == 3) Escolher(31, "", "A", 0);
        Lancar();
    }
    // Takes off the line at place 2 with its extra 20, leaving the Item numbers of the rest as
    // they were.
    pedido.Retirar(2);
    EXPECT_EQ(Registros(pedido.CDSProduto_Grid, {"Item", "Codigo_Produto"}), (std::vector<std::string>{"1/1", "3/3"}));

    // Renumbers the grid 1..n in its order, and the extras follow their lines.
    pedido.NumerarItens();

    EXPECT_EQ(Registros(pedido.CDSProduto_Grid, {"Item", "Codigo_Produto"}), (std::vector<std::string>{"1/1", "2/3"}));
    EXPECT_EQ(Registros(pedido.CDSDetalhesProduto, campos), (std::vector<std::string>{"1/10", "2/30", "2/31"}));
    // No extras for the new line, so the detail table stays as checked above.
    escolhas.EmptyDataSet();
    EXPECT_EQ(Lancar(), 3);
}

TEST_F(PedidoDeTrabalhoTest, ALineTakenOffComesBackAsItWas) {
    Produto();
    Escolher(1, "Bacon", "A", 20000);
    // `escolhas` is not cleared between the two calls, so both lines carry Bacon: the extras read
    // "1/1" and "2/1".
    Lancar(1, "primeira");
    Lancar(2, "segunda");
    const std::vector<std::string> linhas = {"Item", "Qtdade_Produto", "OBS_PEDIDOPRODUTO"};
    const std::vector<std::string> extras = {"ITEM", "CODIGO_DETALHE"};
    const auto antes = Registros(pedido.CDSProduto_Grid, linhas);
    const auto extrasAntes = Registros(pedido.CDSDetalhesProduto, extras);

    // The Retirada returned is what Repor needs to put the line back.
    const PedidoDeTrabalho::Retirada retirada = pedido.Retirar(1);
    EXPECT_EQ(Registros(pedido.CDSProduto_Grid, linhas), std::vector<std::string>{"2/2/segunda"});
    pedido.NumerarItens();  // as a failed write leaves it
    // After the renumbering, "segunda" is Item 1. Repor must put the taken line back at place 1
    // and bring the other line and its extra back to Item 2, for both lists to match those taken
    // before.
    pedido.Repor(retirada);

    EXPECT_EQ(Registros(pedido.CDSProduto_Grid, linhas), antes);
    EXPECT_EQ(Registros(pedido.CDSDetalhesProduto, extras), extrasAntes);
    // No line at that place: nothing changes.
    EXPECT_THROW(pedido.Retirar(3), db::DbError);
    EXPECT_EQ(Registros(pedido.CDSProduto_Grid, linhas), antes);
}

// Order 50 as stored: items 3 and 7, the second with an extra, its stored
// total not its price times its quantity.
PedidoGravado Pedido50() {
    // Amounts are in ten-thousandths. Item 3 stores 459000 x 2 = 918000, while item 7 stores
    // 300000 against 280000 x 1. The hour ends in the item's number, "12:00:03".
    auto linha = [](std::int32_t item, std::int64_t produto, const char* nome, double quantidade, std::int64_t unitario,
                    std::int64_t total, const char* imprime) {
        return LinhaGravada{.item = item,
                            .colunas = {{"IMPRIME_PEDIDOPRODUTO", std::string(imprime)},
                                        {"CODIGO_PRODUTO", produto},
                                        {"REFERENCIA_PRODUTO", std::string("REF") + std::to_string(produto)},
                                        {"NOME_PRODUTO", std::string(nome)},
                                        {"UNIDADE_PRODUTO", std::string("UN")},
                                        {"QTDADE_PRODUTO", quantidade},
                                        {"VALOR_UNITARIO", Currency::fromRaw(unitario)},
                                        {"VALOR_TOTAL", Currency::fromRaw(total)},
                                        {"CODIGO_VENDEDOR", std::int64_t{4}},
                                        {"CODIGO_IMPRESSORA", std::int64_t{1}},
                                        {"HORA_PEDIDOPRODUTO", std::string("12:00:0") + std::to_string(item)},
                                        {"OBS_PEDIDOPRODUTO", std::string("nota ") + nome},
                                        {"DESCRATEIO_PRODUTO", Currency()},
                                        {"CODIGO_MESA", std::string("005")}},
                            .detalhes = {}};
    };
    PedidoGravado gravado{.codigo = 50, .linhas = {}};
    gravado.linhas.push_back(linha(3, 17, "Feijoada", 2, 459000, 918000, "N"));
    gravado.linhas.push_back(linha(7, 21, "X-Burguer", 1, 280000, 300000, "S"));
    // The extra belongs to linhas[1], item 7, and its value is 4,00.
    gravado.linhas[1].detalhes.push_back(DetalheGravado{
        .codigo = 1,
        .colunas = {{"CODIGO_PRODUTO", std::int64_t{21}}, {"VALOR_PRODUTODET", Currency::fromInteger(4)}}});
    return gravado;
}

TEST_F(PedidoDeTrabalhoTest, AStoredLineTakesItsFieldsFromItsColumns) {
    // The loaded lines are numbered 1 and 2 in Item, while ITEM_GRAVADO keeps 3 and 7.
    // ValorTotal_Item shows the stored 30, not 28.
    pedido.CarregarGravado(Pedido50());

    EXPECT_EQ(
        Registros(pedido.CDSProduto_Grid,
                  {"Item", "ITEM_GRAVADO", "Codigo_Produto", "Referencia_Produto", "Nome_Produto", "Unidade_Produto",
                   "CODIGO_VENDEDOR", "CODIGO_IMPRESSORA", "HORA_PEDIDOPRODUTO", "OBS_PEDIDOPRODUTO",
                   "IMPRIME_PEDIDOPRODUTO", "Qtdade_Produto", "Valor_Unitario", "ValorTotal_Item"}),
        (std::vector<std::string>{"1/3/17/REF17/Feijoada/UN/4/1/12:00:03/nota Feijoada/N/2/45,9/91,8",
                                  "2/7/21/REF21/X-Burguer/UN/4/1/12:00:07/nota X-Burguer/S/1/28/30"}));
    // The extra stored with item 7 follows its line, now Item 2.
    EXPECT_EQ(Registros(pedido.CDSDetalhesProduto, {"ITEM", "CODIGO_DETALHE", "CODIGO_PRODUTO", "VALOR_DETALHE"}),
              std::vector<std::string>{"2/1/21/4"});
}

TEST_F(PedidoDeTrabalhoTest, ALineIsWrittenIntoTheColumnsItIsReadFromWithItsTotalRecomputed) {
    const PedidoGravado gravado = Pedido50();
    pedido.CarregarGravado(gravado);

    // false asks for every line, the loaded ones included, in grid order.
    const std::vector<LinhaGravada> escritas = pedido.LinhasParaGravar(false);

    ASSERT_EQ(escritas.size(), 2u);
    for (std::size_t i = 0; i < escritas.size(); ++i) {
        SCOPED_TRACE(i);
        // Each entry pairs a grid field with its PEDIDO_PRODUTO column. VALOR_TOTAL is left out
        // here because it is recomputed.
        for (const auto& [campo, coluna] : kCamposDaLinha) {
            if (std::string(coluna) == "VALOR_TOTAL") continue;
            EXPECT_EQ(ValorDe(escritas[i].colunas, coluna), ValorDe(gravado.linhas[i].colunas, coluna)) << coluna;
        }
        // The stored extras come back unchanged, line by line.
        EXPECT_EQ(escritas[i].detalhes, gravado.linhas[i].detalhes);
    }
    // 28,00 x 1, not the 30,00 stored.
    EXPECT_EQ(ValorDe(escritas[1].colunas, "VALOR_TOTAL"), db::Value(Currency::fromInteger(28)));
    // Only the columns of a line's fields: the write adds its own.
    EXPECT_EQ(escritas[0].colunas.size(), std::size(kCamposDaLinha));
}

TEST_F(PedidoDeTrabalhoTest, LinesAddedSinceTheLoadAreTheOnesNotStored) {
    pedido.CarregarGravado(Pedido50());
    // Right after a load, every line counts as stored.
    EXPECT_EQ(pedido.LinhasNaoGravadas(), 0);
    Produto();
    Lancar();
    Lancar();
    EXPECT_EQ(pedido.LinhasNaoGravadas(), 2);
    // The stored item numbers of the loaded lines, not their places in the grid.
    EXPECT_EQ(pedido.ItensGravados(), (std::set<std::int64_t>{3, 7}));

    // true asks only for the two lines added since the load, in the order added.
    const std::vector<LinhaGravada> novas = pedido.LinhasParaGravar(true);
    ASSERT_EQ(novas.size(), 2u);
    EXPECT_EQ(ValorDe(novas[0].colunas, "CODIGO_PRODUTO"), db::Value(std::int64_t{201}));

    // Place 1 holds stored item 3, so only 7 stays stored.
    pedido.Retirar(1);
    EXPECT_EQ(pedido.ItensGravados(), std::set<std::int64_t>{7});
    pedido.Esvaziar();
    EXPECT_EQ(pedido.LinhasNaoGravadas(), 0);
}

}  // namespace
}  // namespace quindel
