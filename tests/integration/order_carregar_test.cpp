// Loading a table's stored order into the working order, on a fresh demo
// database: the session fields it sets, the joined-rows naming (header
// values from PEDIDO, line values as stored), the lines' numbering, and the
// stored extras and removed products that a later write must keep.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "order_sessao.h"
#include "platform/db/error.h"
#include "platform/web/messages.h"

namespace quindel {
namespace {

using test::Consultar;

class CarregarPedidoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Nothing goes to production here: the tickets have tests of their own.
        conexao->Execute("UPDATE PRODUTO SET CODIGO_IMPRESSORA = 0");
        sessao = std::make_unique<test::SessaoPedido>(banco);
        sessao->Entrar();
    }

    // Order 50 of table "005": header client 2, 4 people, seller 3; stored
    // lines 3, 7 and 9 (a seller of their own, a note, both print flags),
    // the line 7 with two stored extras.
    void PedidoGravado() {
        conexao->Execute(
            "INSERT INTO PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO, CODIGO_CLIENTE, NUMPESSOAS_PEDIDO, CODIGO_VENDEDOR,"
            " CODIGO_MESA, VALOR_ACRESCIMO) VALUES (1, 50, 2, 4, 3, '005', 5)");
        conexao->Execute(
            "INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_PRODUTO, "
            "REFERENCIA_PRODUTO,"
            " NOME_PRODUTO, UNIDADE_PRODUTO, QTDADE_PRODUTO, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_VENDEDOR,"
            " CODIGO_IMPRESSORA, HORA_PEDIDOPRODUTO, IMPRIME_PEDIDOPRODUTO, OBS_PEDIDOPRODUTO)"
            " VALUES (1, 50, 3, 17, 'FJ-OLD', 'FEIJOADA DA CASA', 'PR', 2, 45.9, 91.8, 2, 1, '12:00:01', 'N', 'sem "
            "pimenta')");
        conexao->Execute(
            "INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_PRODUTO, NOME_PRODUTO,"
            " QTDADE_PRODUTO, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_VENDEDOR, CODIGO_IMPRESSORA, IMPRIME_PEDIDOPRODUTO)"
            " VALUES (1, 50, 7, 21, 'X-Burguer', 1, 28, 28, 4, 1, 'S')");
        conexao->Execute(
            "INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_PRODUTO, NOME_PRODUTO,"
            " QTDADE_PRODUTO, VALOR_UNITARIO, VALOR_TOTAL) VALUES (1, 50, 9, 1, 'Coca-Cola Lata 350ml', 3, 6, 18)");
        conexao->Execute("INSERT INTO PEDIDO_PRODUTODET VALUES (1, 50, 7, 1, 21, 4)");
        conexao->Execute("INSERT INTO PEDIDO_PRODUTODET VALUES (1, 50, 7, 3, 21, 3.5)");
        conexao->Execute("UPDATE MESA SET CODIGO_PEDIDO = 50, SITUACAO_MESA = 'A' WHERE CODIGO_MESA = '005'");
    }

    // The working order's lines: field name to text.
    std::vector<test::Linha> Grid() {
        std::vector<test::Linha> linhas;
        db::MemTable& grid = sessao->motor->CDSProduto_Grid;
        for (grid.First(); !grid.Eof(); grid.Next()) {
            test::Linha& linha = linhas.emplace_back();
            for (std::size_t i = 0; i < grid.FieldCount(); ++i)
                linha[grid.Fields(i).FieldName()] = grid.Fields(i).AsString();
        }
        return linhas;
    }

    test::TestDatabase banco{test::kDemoScripts};
    std::unique_ptr<db::Connection> conexao = banco.Connect();
    std::unique_ptr<test::SessaoPedido> sessao;
    web::ScopedMessageHandler mensagens;
};

TEST_F(CarregarPedidoTest, HeaderValuesComeFromTheOrderAndLineValuesAsStored) {
    PedidoGravado();
    sessao->modulo.SisCodigo_Cliente = 7;
    sessao->EscolherMesa("005");

    EXPECT_EQ(sessao->modulo.SisCodigo_Pedido, 50);
    EXPECT_EQ(sessao->modulo.SisSituacao_Mesa, "A");
    EXPECT_EQ(sessao->modulo.SisCodigo_Cliente, 2);
    EXPECT_EQ(sessao->modulo.SisQuantidadePessoas_Mesa, 4);

    const std::vector<test::Linha> grid = Grid();
    ASSERT_EQ(grid.size(), 3u);
    for (std::size_t i = 0; i < grid.size(); ++i) EXPECT_EQ(grid[i].at("Item"), std::to_string(i + 1));
    const test::Linha* feijoada = nullptr;
    const test::Linha* lanche = nullptr;
    for (const test::Linha& linha : grid) {
        if (linha.at("Codigo_Produto") == "17") feijoada = &linha;
        if (linha.at("Codigo_Produto") == "21") lanche = &linha;
    }
    ASSERT_NE(feijoada, nullptr);
    ASSERT_NE(lanche, nullptr);
    // The stored name, reference and unit, not the product's current ones;
    // the line's seller, not the header's.
    EXPECT_EQ(feijoada->at("Nome_Produto"), "FEIJOADA DA CASA");
    EXPECT_EQ(feijoada->at("Referencia_Produto"), "FJ-OLD");
    EXPECT_EQ(feijoada->at("Unidade_Produto"), "PR");
    EXPECT_EQ(feijoada->at("CODIGO_VENDEDOR"), "2");
    EXPECT_EQ(feijoada->at("CODIGO_IMPRESSORA"), "1");
    EXPECT_EQ(feijoada->at("HORA_PEDIDOPRODUTO"), "12:00:01");
    EXPECT_EQ(feijoada->at("OBS_PEDIDOPRODUTO"), "sem pimenta");
    EXPECT_EQ(feijoada->at("IMPRIME_PEDIDOPRODUTO"), "N");
    EXPECT_EQ(feijoada->at("Qtdade_Produto"), "2");
    EXPECT_EQ(feijoada->at("Valor_Unitario"), "45,9");
    EXPECT_EQ(feijoada->at("ValorTotal_Item"), "91,8");
    // Tax fields from PRODUTO.
    EXPECT_EQ(feijoada->at("Codigo_TipoTributacao"), "1");
    EXPECT_EQ(feijoada->at("PERCTRIBUT_PRODUTO"), "13,45");
    EXPECT_EQ(lanche->at("IMPRIME_PEDIDOPRODUTO"), "S");
    EXPECT_EQ(lanche->at("CODIGO_VENDEDOR"), "4");

    // The stored extras of line 7 come back under that line's new Item.
    std::vector<test::Linha> extras;
    db::MemTable& detalhes = sessao->motor->CDSDetalhesProduto;
    for (detalhes.First(); !detalhes.Eof(); detalhes.Next()) {
        extras.push_back({{"ITEM", detalhes.FieldByName("ITEM").AsString()},
                          {"CODIGO_DETALHE", detalhes.FieldByName("CODIGO_DETALHE").AsString()},
                          {"CODIGO_PRODUTO", detalhes.FieldByName("CODIGO_PRODUTO").AsString()},
                          {"VALOR_DETALHE", detalhes.FieldByName("VALOR_DETALHE").AsString()}});
    }
    EXPECT_EQ(
        extras,
        (std::vector<test::Linha>{
            {{"ITEM", lanche->at("Item")}, {"CODIGO_DETALHE", "1"}, {"CODIGO_PRODUTO", "21"}, {"VALOR_DETALHE", "4"}},
            {{"ITEM", lanche->at("Item")},
             {"CODIGO_DETALHE", "3"},
             {"CODIGO_PRODUTO", "21"},
             {"VALOR_DETALHE", "3,5"}}}));
}

TEST_F(CarregarPedidoTest, LinesLoadInTheOrderOfTheirItemsWhateverOrderTheyWereStoredIn) {
    // Stored 9, 3, 7: as a write after a deletion can place them.
    conexao->Execute("INSERT INTO PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO, CODIGO_MESA) VALUES (1, 50, '005')");
    for (const char* linha : {"9, 1", "3, 17", "7, 21"})
        conexao->Execute(std::string("INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, "
                                     "CODIGO_PRODUTO, QTDADE_PRODUTO, VALOR_UNITARIO, VALOR_TOTAL) VALUES (1, 50, ") +
                         linha + ", 1, 1, 1)");
    conexao->Execute("UPDATE MESA SET CODIGO_PEDIDO = 50, SITUACAO_MESA = 'A' WHERE CODIGO_MESA = '005'");
    sessao->EscolherMesa("005");

    std::vector<std::string> produtos;
    for (const test::Linha& linha : Grid()) produtos.push_back(linha.at("Item") + ":" + linha.at("Codigo_Produto"));
    EXPECT_EQ(produtos, (std::vector<std::string>{"1:17", "2:21", "3:1"}));
}

TEST_F(CarregarPedidoTest, TableWithoutOrderOrOrderWithoutLinesLoadsNothing) {
    // Table "001" has no order; table "002" names order 60, which has no line.
    conexao->Execute(
        "INSERT INTO PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO, CODIGO_CLIENTE, NUMPESSOAS_PEDIDO) VALUES (1, 60, 2, 4)");
    conexao->Execute("UPDATE MESA SET CODIGO_PEDIDO = 60, SITUACAO_MESA = 'A' WHERE CODIGO_MESA = '002'");
    struct Caso {
        const char* mesa;
        int pedido;
        const char* situacao;
    };
    for (const Caso& caso : {Caso{"001", 0, "L"}, Caso{"002", 60, "A"}}) {
        SCOPED_TRACE(caso.mesa);
        sessao->modulo.SisCodigo_Cliente = 7;
        sessao->modulo.SisQuantidadePessoas_Mesa = 3;
        sessao->Lancar(1, 1);
        sessao->EscolherMesa(caso.mesa);
        EXPECT_EQ(sessao->modulo.SisCodigo_Pedido, caso.pedido);
        EXPECT_EQ(sessao->modulo.SisSituacao_Mesa, caso.situacao);
        EXPECT_EQ(sessao->modulo.SisCodigo_Cliente, 7);
        EXPECT_EQ(sessao->modulo.SisQuantidadePessoas_Mesa, 0);
        EXPECT_TRUE(sessao->motor->CDSProduto_Grid.IsEmpty());
        EXPECT_TRUE(sessao->motor->CDSDetalhesProduto.IsEmpty());
    }
}

TEST_F(CarregarPedidoTest, AWriteAfterLoadingKeepsStoredExtrasAndLinesOfRemovedProducts) {
    PedidoGravado();
    // Product 17 has left the menu since its line was stored.
    conexao->Execute("DELETE FROM PRODUTO WHERE CODIGO_PRODUTO = 17");
    sessao->EscolherMesa("005");
    ASSERT_EQ(sessao->motor->CDSProduto_Grid.RecordCount(), 3);
    sessao->Lancar(2, 1);

    sessao->motor->GravarPedido("A");

    const auto linhas =
        Consultar(*conexao, "SELECT * FROM PEDIDO_PRODUTO WHERE CODIGO_PEDIDO = 50 ORDER BY PEDIDO_ITEM");
    ASSERT_EQ(linhas.size(), 4u);
    std::vector<std::string> produtos;
    std::string itemDoLanche;
    for (const auto& linha : linhas) {
        produtos.push_back(linha.at("CODIGO_PRODUTO"));
        if (linha.at("CODIGO_PRODUTO") == "21") itemDoLanche = linha.at("PEDIDO_ITEM");
        if (linha.at("CODIGO_PRODUTO") == "17") {
            EXPECT_EQ(linha.at("NOME_PRODUTO"), "FEIJOADA DA CASA");
        }
    }
    std::sort(produtos.begin(), produtos.end());
    EXPECT_EQ(produtos, (std::vector<std::string>{"1", "17", "2", "21"}));
    EXPECT_EQ(linhas.back().at("CODIGO_PRODUTO"), "2");
    EXPECT_EQ(Consultar(*conexao,
                        "SELECT PEDIDO_ITEM, CODIGO_DETALHE, VALOR_PRODUTODET FROM PEDIDO_PRODUTODET"
                        " WHERE CODIGO_PEDIDO = 50 ORDER BY CODIGO_DETALHE"),
              (std::vector<test::Linha>{
                  {{"PEDIDO_ITEM", itemDoLanche}, {"CODIGO_DETALHE", "1"}, {"VALOR_PRODUTODET", "4"}},
                  {{"PEDIDO_ITEM", itemDoLanche}, {"CODIGO_DETALHE", "3"}, {"VALOR_PRODUTODET", "3,5"}}}));
}

TEST_F(CarregarPedidoTest, AWriteAfterALoadThatFailedKeepsTheStoredLines) {
    PedidoGravado();
    sessao->EscolherMesa("005");
    // The table is chosen again, and this time its order cannot be read
    // whole: the working order is left empty. (The session's connection
    // keeps its statements prepared with the columns of that moment: it
    // sees the change once it connects again.)
    conexao->Execute("ALTER TABLE PEDIDO DROP NUMPESSOAS_PEDIDO");
    sessao->modulo.SQLConectionFirebird.Disconnect();
    sessao->modulo.SQLConectionFirebird.Connect();
    EXPECT_THROW(sessao->EscolherMesa("005"), db::DbError);
    ASSERT_TRUE(sessao->motor->CDSProduto_Grid.IsEmpty());
    sessao->Lancar(2, 1);

    sessao->motor->GravarPedido("A");

    const auto linhas =
        Consultar(*conexao, "SELECT CODIGO_PRODUTO FROM PEDIDO_PRODUTO WHERE CODIGO_PEDIDO = 50 ORDER BY PEDIDO_ITEM");
    ASSERT_EQ(linhas.size(), 4u);
    EXPECT_EQ(linhas.back().at("CODIGO_PRODUTO"), "2");
    EXPECT_EQ(Consultar(*conexao, "SELECT COUNT(*) AS N FROM PEDIDO_PRODUTODET WHERE CODIGO_PEDIDO = 50").at(0).at("N"),
              "2");
}

}  // namespace
}  // namespace quindel
