// The order write on a fresh demo database: a new order and its header, an
// order written again, empty orders, extras, cancelled lines, refusals, and
// a failure at each stage leaving the database and the working order as
// they were. Production printers are switched off here (the tickets have
// tests of their own) unless a test reads the kitchen's ticket; bills print
// on the capture queue CAIXA.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "order_sessao.h"
#include "platform/db/error.h"
#include "platform/rtl/date_time.h"
#include "platform/web/messages.h"
#include "support/captured_log.h"

namespace quindel {
namespace {

using test::Consultar;
using test::Linha;

class GravarPedidoTest : public ::testing::Test {
protected:
    // Every product's printer code is set to 0, so no production ticket prints. The refused-extra
    // test sets its own two products back to printer 1 after this runs.
    void SetUp() override { conexao->Execute("UPDATE PRODUTO SET CODIGO_IMPRESSORA = 0"); }

    // The waiter's session, once the database is as the test wants it.
    test::SessaoPedido& Sessao() {
        // Created lazily so a test can insert rows, add rules or pick a new table before Entrar
        // runs.
        if (!sessao) {
            sessao = std::make_unique<test::SessaoPedido>(banco);
            sessao->Entrar();
        }
        return *sessao;
    }

    // Order 50 of table "005": two lines, the first printed ("N"), the
    // second with a stored extra; pick-up number 7.
    void PedidoGravado() {
        // Header of order 50 with client 2, three people and pick-up number 7. The stored totals
        // of 34 differ from its lines' 45,9 + 53, so a rewrite that recomputes the totals shows up
        // in them.
        conexao->Execute(
            "INSERT INTO PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO, CODIGO_CLIENTE, NUMPESSOAS_PEDIDO, CODIGO_MESA,"
            " VALOR_BRUTO, VALOR_PEDIDO, VALOR_RECEBIDO, SENHA_PEDIDO, STATUS_PEDIDO)"
            " VALUES (1, 50, 2, 3, '005', 34, 34, 34, 7, 'P')");
        conexao->Execute(
            "INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_PRODUTO, NOME_PRODUTO,"
            " QTDADE_PRODUTO, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_VENDEDOR, HORA_PEDIDOPRODUTO, IMPRIME_PEDIDOPRODUTO)"
            " VALUES (1, 50, 1, 17, 'Feijoada Completa', 1, 45.9, 45.9, 2, '12:00:01', 'N')");
        conexao->Execute(
            "INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_PRODUTO, NOME_PRODUTO,"
            " QTDADE_PRODUTO, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_VENDEDOR, HORA_PEDIDOPRODUTO, IMPRIME_PEDIDOPRODUTO)"
            " VALUES (1, 50, 2, 21, 'X-Burguer', 2, 26.5, 53, 2, '12:00:02', 'S')");
        // The X-Burguer's stored extra, read back by Extras as item 2, detail 1, product 21, value
        // 4.
        conexao->Execute("INSERT INTO PEDIDO_PRODUTODET VALUES (1, 50, 2, 1, 21, 4)");
        // Table 005 names order 50 and is occupied, so choosing that table brings the stored order
        // into the session. The refusal test checks this through SisCodigo_Pedido being 50.
        conexao->Execute("UPDATE MESA SET CODIGO_PEDIDO = 50, SITUACAO_MESA = 'A' WHERE CODIGO_MESA = '005'");
    }

    // Values come back as strings, with decimals written with a comma, as in "45,9".
    std::vector<Linha> Linhas(int pedido) {
        return Consultar(*conexao,
                         "SELECT PEDIDO_ITEM, CODIGO_PRODUTO, QTDADE_PRODUTO, VALOR_TOTAL, IMPRIME_PEDIDOPRODUTO"
                         " FROM PEDIDO_PRODUTO WHERE CODIGO_EMPRESA = 1 AND CODIGO_PEDIDO = " +
                             std::to_string(pedido) + " ORDER BY PEDIDO_ITEM");
    }
    // Sorted by item and then by detail, so the expected vectors list extras in that order
    // whatever order they were stored in.
    std::vector<Linha> Extras(int pedido) {
        return Consultar(*conexao,
                         "SELECT PEDIDO_ITEM, CODIGO_DETALHE, CODIGO_PRODUTO, VALOR_PRODUTODET FROM PEDIDO_PRODUTODET"
                         " WHERE CODIGO_EMPRESA = 1 AND CODIGO_PEDIDO = " +
                             std::to_string(pedido) + " ORDER BY PEDIDO_ITEM, CODIGO_DETALHE");
    }
    // at(0) throws std::out_of_range for an unknown table code, so the test fails rather than
    // comparing an empty row.
    Linha Mesa(const std::string& codigo) {
        return Consultar(
                   *conexao,
                   "SELECT CODIGO_EMPRESA, CODIGO_PEDIDO, SITUACAO_MESA FROM MESA WHERE CODIGO_MESA = '" + codigo + "'")
            .at(0);
    }
    // SELECT * so the first test can compare the whole header. at(0) throws if the order was never
    // stored.
    Linha Cabecalho(int pedido) {
        return Consultar(*conexao,
                         "SELECT * FROM PEDIDO WHERE CODIGO_EMPRESA = 1 AND CODIGO_PEDIDO = " + std::to_string(pedido))
            .at(0);
    }
    // What a successful write leaves behind: no working lines, no extras, order 0 and no table, so
    // the next Lancar starts a new order.
    void EsperarSessaoLimpa() {
        EXPECT_TRUE(sessao->motor->CDSProduto_Grid.IsEmpty());
        EXPECT_TRUE(sessao->motor->CDSDetalhesProduto.IsEmpty());
        EXPECT_EQ(sessao->modulo.SisCodigo_Pedido, 0);
        EXPECT_EQ(sessao->modulo.SisCodigo_Mesa, "");
    }

    // Declared before conexao because members are initialised in declaration order and conexao
    // connects to banco. sessao is declared later, so it is destroyed before both.
    test::TestDatabase banco{test::kDemoScripts};
    std::unique_ptr<db::Connection> conexao = banco.Connect();
    std::unique_ptr<test::SessaoPedido> sessao;
    // Collects the messages shown through the web layer. Tests that check them in more than one
    // pass call Clear between passes.
    web::ScopedMessageHandler mensagens;
};

TEST_F(GravarPedidoTest, NewOrderTakesTheNextCodeOfCompanyOneAndTheHeaderOfItsSituation) {
    // Company 1's highest code is 40 and company 2 holds 90, yet the new orders get 41 and 42:
    // only company 1's codes count.
    conexao->Execute("INSERT INTO PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO) VALUES (1, 40)");
    conexao->Execute("INSERT INTO PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO) VALUES (2, 90)");
    struct Caso {
        const char* situacao;
        const char* mesa;
        int codigo;
        int senha;
        const char* fechamento;
    };
    // One session writes both cases in turn: situation "A" on table 005, then "X" on 006. The
    // pick-up numbers count 1 and then 2.
    for (const Caso& caso : {Caso{"A", "005", 41, 1, ""}, Caso{"X", "006", 42, 2, "S"}}) {
        SCOPED_TRACE(caso.situacao);
        Sessao().EscolherMesa(caso.mesa);
        // Two of product 2, then one X-Burguer with extras 1 and 2 and a note. The header total of
        // 40,5 is the two line totals, 12 + 28,5.
        Sessao().Lancar(2, 2);
        Sessao().Lancar(21, 1, {1, 2}, "sem cebola");
        // Taken before the write, so the stored HORA_PEDIDO, compared as text, must not be
        // earlier. DATA_PEDIDO is compared on its first ten characters only.
        const std::string antes = rtl::TimeToStr(rtl::Now());
        Sessao().motor->GravarPedido(caso.situacao);

        const Linha cabecalho = Cabecalho(caso.codigo);
        EXPECT_GE(cabecalho.at("HORA_PEDIDO"), antes);
        EXPECT_EQ(cabecalho.at("DATA_PEDIDO").substr(0, 10), rtl::DateToStr(rtl::Now()));
        // The times are copied from the row itself, since only their bounds are checked. For "X"
        // the bill-request time equals HORA_PEDIDO and IMPRIMEFECHAMENTO_MESA is "S"; for "A" both
        // are empty.
        const Linha esperado = {{"CODIGO_EMPRESA", "1"},
                                {"CODIGO_PEDIDO", std::to_string(caso.codigo)},
                                {"TIPO_PEDIDO", "V"},
                                {"STATUS_PEDIDO", "P"},
                                {"CODIGO_MESA", caso.mesa},
                                {"NUMPESSOAS_PEDIDO", "1"},
                                {"CODIGO_CLIENTE", "1"},
                                {"NOME_CLIENTE", "CONSUMIDOR FINAL"},
                                {"CPF_CLIENTE", "000.000.000-00"},
                                {"CODIGO_VENDEDOR", "1"},
                                {"NOME_VENDEDOR", "Ana Paula Souza"},
                                {"CODIGO_CAIXA", "1"},
                                {"CODIGO_CONDPAGAMENTO", "1"},
                                {"CODIGO_TABPRECO", ""},
                                {"VALOR_BRUTO", "40,5"},
                                {"VALOR_DESCONTO", "0"},
                                {"VALOR_ACRESCIMO", ""},
                                {"VALOR_PEDIDO", "40,5"},
                                {"VALOR_RECEBIDO", "40,5"},
                                {"VALOR_TROCO", "0"},
                                {"PEDIUCONTA_PEDIDO", caso.fechamento[0] ? cabecalho.at("HORA_PEDIDO") : ""},
                                {"IMPRIMEFECHAMENTO_MESA", caso.fechamento},
                                {"SENHA_PEDIDO", std::to_string(caso.senha)},
                                {"HORA_PEDIDO", cabecalho.at("HORA_PEDIDO")},
                                {"DATA_PEDIDO", cabecalho.at("DATA_PEDIDO")}};
        EXPECT_EQ(cabecalho, esperado);

        // Every column is read here, not just the ones Linhas picks, so the second line's
        // reference, unit, printer, table and note are all checked.
        const auto linhas =
            Consultar(*conexao, "SELECT * FROM PEDIDO_PRODUTO WHERE CODIGO_PEDIDO = " + std::to_string(caso.codigo) +
                                    " ORDER BY PEDIDO_ITEM");
        ASSERT_EQ(linhas.size(), 2u);
        const Linha segunda = linhas[1];
        EXPECT_EQ(segunda, (Linha{{"CODIGO_EMPRESA", "1"},
                                  {"CODIGO_PEDIDO", std::to_string(caso.codigo)},
                                  {"PEDIDO_ITEM", "2"},
                                  {"CODIGO_PRODUTO", "21"},
                                  {"REFERENCIA_PRODUTO", "XBURGUER"},
                                  {"NOME_PRODUTO", "X-Burguer"},
                                  {"UNIDADE_PRODUTO", "UN"},
                                  {"QTDADE_PRODUTO", "1"},
                                  {"VALOR_UNITARIO", "28,5"},
                                  {"VALOR_TOTAL", "28,5"},
                                  {"DESCRATEIO_PRODUTO", "0"},
                                  {"LIQUIDO_PRODUTO", "0"},
                                  {"CODIGO_VENDEDOR", "1"},
                                  {"CODIGO_IMPRESSORA", "0"},
                                  {"CODIGO_MESA", caso.mesa},
                                  {"HORA_PEDIDOPRODUTO", segunda.at("HORA_PEDIDOPRODUTO")},
                                  {"IMPRIME_PEDIDOPRODUTO", "S"},
                                  {"OBS_PEDIDOPRODUTO", "sem cebola"}}));
        // The first line, 2 units of product 2, totals 12 and has an empty print flag, while the
        // X-Burguer's flag is "S".
        EXPECT_EQ(linhas[0].at("CODIGO_PRODUTO"), "2");
        EXPECT_EQ(linhas[0].at("VALOR_TOTAL"), "12");
        EXPECT_EQ(linhas[0].at("IMPRIME_PEDIDOPRODUTO"), "");
        EXPECT_EQ(
            Extras(caso.codigo),
            (std::vector<Linha>{
                {{"PEDIDO_ITEM", "2"}, {"CODIGO_DETALHE", "1"}, {"CODIGO_PRODUTO", "21"}, {"VALOR_PRODUTODET", "4"}},
                {{"PEDIDO_ITEM", "2"}, {"CODIGO_DETALHE", "2"}, {"CODIGO_PRODUTO", "21"}, {"VALOR_PRODUTODET", "2"}}}));
        // The table now names the new order and takes the situation that was written.
        EXPECT_EQ(Mesa(caso.mesa), (Linha{{"CODIGO_EMPRESA", "1"},
                                          {"CODIGO_PEDIDO", std::to_string(caso.codigo)},
                                          {"SITUACAO_MESA", caso.situacao}}));
        EsperarSessaoLimpa();
    }
    EXPECT_TRUE(mensagens.Messages().empty());
    // SENHAPDV keeps one row for today holding the last number handed out, so two new orders leave
    // it at 2.
    EXPECT_EQ(Consultar(*conexao, "SELECT NUMERO_SENHAPDV FROM SENHAPDV WHERE DATA_SENHAPDV = CURRENT_DATE"),
              (std::vector<Linha>{{{"NUMERO_SENHAPDV", "2"}}}));
}

TEST_F(GravarPedidoTest, AnOrderWrittenAgainKeepsItsCodeAndRewritesItsLines) {
    // Each pass chooses table 005, appends two of product 3 to order 50 and writes the order back.
    PedidoGravado();
    for (const char* situacao : {"A", "X"}) {
        SCOPED_TRACE(situacao);
        Sessao().EscolherMesa("005");
        Sessao().Lancar(3, 2);
        Sessao().motor->GravarPedido(situacao);
        EsperarSessaoLimpa();
    }
    // Both writes reuse code 50 and add no new header.
    EXPECT_EQ(Consultar(*conexao, "SELECT COUNT(*) AS N FROM PEDIDO").at(0).at("N"), "1");
    const Linha cabecalho = Cabecalho(50);
    // Totals and the time of the bill by statements; the rest as it was.
    EXPECT_EQ(cabecalho.at("VALOR_BRUTO"), "114,9");
    EXPECT_EQ(cabecalho.at("VALOR_PEDIDO"), "114,9");
    EXPECT_EQ(cabecalho.at("VALOR_RECEBIDO"), "114,9");
    // Eight characters, a time like "12:00:01", set by the "X" pass, which also sets the "S"
    // checked below.
    EXPECT_EQ(cabecalho.at("PEDIUCONTA_PEDIDO").size(), 8u);
    EXPECT_EQ(cabecalho.at("IMPRIMEFECHAMENTO_MESA"), "S");
    // The pick-up number, client and people count stay as the stored header had them, not the
    // session's values.
    EXPECT_EQ(cabecalho.at("SENHA_PEDIDO"), "7");
    EXPECT_EQ(cabecalho.at("CODIGO_CLIENTE"), "2");
    EXPECT_EQ(cabecalho.at("NUMPESSOAS_PEDIDO"), "3");
    // Stored lines keep their numbers, quantities and print flags. Each pass appends its product 3
    // line after them, as items 3 and then 4.
    EXPECT_EQ(Linhas(50), (std::vector<Linha>{{{"PEDIDO_ITEM", "1"},
                                               {"CODIGO_PRODUTO", "17"},
                                               {"QTDADE_PRODUTO", "1"},
                                               {"VALOR_TOTAL", "45,9"},
                                               {"IMPRIME_PEDIDOPRODUTO", "N"}},
                                              {{"PEDIDO_ITEM", "2"},
                                               {"CODIGO_PRODUTO", "21"},
                                               {"QTDADE_PRODUTO", "2"},
                                               {"VALOR_TOTAL", "53"},
                                               {"IMPRIME_PEDIDOPRODUTO", "S"}},
                                              {{"PEDIDO_ITEM", "3"},
                                               {"CODIGO_PRODUTO", "3"},
                                               {"QTDADE_PRODUTO", "2"},
                                               {"VALOR_TOTAL", "8"},
                                               {"IMPRIME_PEDIDOPRODUTO", ""}},
                                              {{"PEDIDO_ITEM", "4"},
                                               {"CODIGO_PRODUTO", "3"},
                                               {"QTDADE_PRODUTO", "2"},
                                               {"VALOR_TOTAL", "8"},
                                               {"IMPRIME_PEDIDOPRODUTO", ""}}}));
    // Every line now carries the seller of the session that wrote it.
    EXPECT_EQ(Consultar(*conexao, "SELECT DISTINCT CODIGO_VENDEDOR FROM PEDIDO_PRODUTO"),
              (std::vector<Linha>{{{"CODIGO_VENDEDOR", "1"}}}));
    // The X-Burguer's stored extra survives both rewrites unchanged.
    EXPECT_EQ(
        Extras(50),
        (std::vector<Linha>{
            {{"PEDIDO_ITEM", "2"}, {"CODIGO_DETALHE", "1"}, {"CODIGO_PRODUTO", "21"}, {"VALOR_PRODUTODET", "4"}}}));
    // The last pass wrote "X".
    EXPECT_EQ(Mesa("005").at("SITUACAO_MESA"), "X");
}

TEST_F(GravarPedidoTest, AnEmptyWorkingOrderFreesTheTable) {
    // Order 50 exists, so the header for table 001 takes the next code, 51.
    PedidoGravado();
    // A table without an order gets a header with total 0.
    Sessao().EscolherMesa("001");
    Sessao().motor->GravarPedido("A");
    // An empty working order still stores a header and points the table at it, but the table is
    // marked free ("L") rather than the "A" passed in.
    EXPECT_EQ(Mesa("001"), (Linha{{"CODIGO_EMPRESA", "1"}, {"CODIGO_PEDIDO", "51"}, {"SITUACAO_MESA", "L"}}));
    EXPECT_EQ(Cabecalho(51).at("VALOR_PEDIDO"), "0");
    EXPECT_TRUE(Linhas(51).empty());

    // Cancelling every line of a stored order leaves its header, no line and
    // no extra, and the table free but still naming the order.
    Sessao().EscolherMesa("005");
    // Both stored lines are cancelled in the working order before the write.
    Sessao().Cancelar(2);
    Sessao().Cancelar(1);
    Sessao().motor->GravarPedido("A");
    // The table keeps naming order 50 while it is marked free.
    EXPECT_EQ(Mesa("005"), (Linha{{"CODIGO_EMPRESA", "1"}, {"CODIGO_PEDIDO", "50"}, {"SITUACAO_MESA", "L"}}));
    EXPECT_EQ(Cabecalho(50).at("VALOR_PEDIDO"), "0");
    EXPECT_TRUE(Linhas(50).empty());
    EXPECT_TRUE(Extras(50).empty());
}

TEST_F(GravarPedidoTest, ACancelledLineTakesItsExtrasAlongAndTheOthersKeepTheirs) {
    // Starting from order 50, products 31 and 22 are added, and then the X-Burguer at item 2 is
    // cancelled.
    PedidoGravado();
    Sessao().EscolherMesa("005");
    Sessao().Lancar(31, 1, {3, 3, 1});  // the same extra twice: stored once
    Sessao().Lancar(22, 1, {1});
    Sessao().Cancelar(2);  // the X-Burguer with its stored extra
    // After the write the remaining lines are renumbered 1 to 3: the feijoada stays at 1, product
    // 31 moves to 2 and product 22 to 3.
    Sessao().motor->GravarPedido("A");

    // The new lines carry "S", while the stored line keeps its "N".
    EXPECT_EQ(Linhas(50), (std::vector<Linha>{{{"PEDIDO_ITEM", "1"},
                                               {"CODIGO_PRODUTO", "17"},
                                               {"QTDADE_PRODUTO", "1"},
                                               {"VALOR_TOTAL", "45,9"},
                                               {"IMPRIME_PEDIDOPRODUTO", "N"}},
                                              {{"PEDIDO_ITEM", "2"},
                                               {"CODIGO_PRODUTO", "31"},
                                               {"QTDADE_PRODUTO", "1"},
                                               {"VALOR_TOTAL", "28"},
                                               {"IMPRIME_PEDIDOPRODUTO", "S"}},
                                              {{"PEDIDO_ITEM", "3"},
                                               {"CODIGO_PRODUTO", "22"},
                                               {"QTDADE_PRODUTO", "1"},
                                               {"VALOR_TOTAL", "28,5"},
                                               {"IMPRIME_PEDIDOPRODUTO", "S"}}}));
    // Extras follow their line's new number: product 31's details 1 and 3 under item 2, and
    // product 22's detail 1 under item 3. Detail 3 appears once, and the cancelled X-Burguer's
    // extra is gone.
    EXPECT_EQ(
        Extras(50),
        (std::vector<Linha>{
            {{"PEDIDO_ITEM", "2"}, {"CODIGO_DETALHE", "1"}, {"CODIGO_PRODUTO", "31"}, {"VALOR_PRODUTODET", "2"}},
            {{"PEDIDO_ITEM", "2"}, {"CODIGO_DETALHE", "3"}, {"CODIGO_PRODUTO", "31"}, {"VALOR_PRODUTODET", "2,5"}},
            {{"PEDIDO_ITEM", "3"}, {"CODIGO_DETALHE", "1"}, {"CODIGO_PRODUTO", "22"}, {"VALOR_PRODUTODET", "4"}}}));
}

TEST_F(GravarPedidoTest, AfterACancellationWhoseWriteFailedEveryExtraStaysWithItsLine) {
    PedidoGravado();
    // The rule rejects any line of product 22, so the write fails while storing the new line.
    conexao->Execute("ALTER TABLE PEDIDO_PRODUTO ADD CONSTRAINT CK_TESTE CHECK (CODIGO_PRODUTO <> 22)");
    Sessao().EscolherMesa("005");
    // The working lines are now 1 feijoada, 2 X-Burguer with its stored extra 1, and 3 product 22
    // with extra 2.
    Sessao().Lancar(22, 1, {2});
    Sessao().Cancelar(1);
    EXPECT_THROW(Sessao().motor->GravarPedido("A"), web::SilentAbort);

    // The session's connection is closed while the rule is dropped and reopened afterwards, with
    // the same working order still held.
    sessao->modulo.SQLConectionFirebird.Disconnect();
    conexao->Execute("ALTER TABLE PEDIDO_PRODUTO DROP CONSTRAINT CK_TESTE");
    sessao->modulo.SQLConectionFirebird.Connect();
    // Appended as the count plus one, a number the cancelled line's
    // neighbours held before the failed write.
    Sessao().Lancar(31, 1, {1});
    // Without the feijoada the items become 1 X-Burguer, 2 product 22 and 3 product 31, and each
    // extra is expected under its line's new number.
    Sessao().motor->GravarPedido("A");

    EXPECT_EQ(Linhas(50).size(), 3u);
    EXPECT_EQ(
        Extras(50),
        (std::vector<Linha>{
            {{"PEDIDO_ITEM", "1"}, {"CODIGO_DETALHE", "1"}, {"CODIGO_PRODUTO", "21"}, {"VALOR_PRODUTODET", "4"}},
            {{"PEDIDO_ITEM", "2"}, {"CODIGO_DETALHE", "2"}, {"CODIGO_PRODUTO", "22"}, {"VALOR_PRODUTODET", "2"}},
            {{"PEDIDO_ITEM", "3"}, {"CODIGO_DETALHE", "1"}, {"CODIGO_PRODUTO", "31"}, {"VALOR_PRODUTODET", "2"}}}));
}

TEST_F(GravarPedidoTest, ExtrasOfASentOrderNeverAttachToTheNextOne) {
    // On the fresh database this first write takes code 1, and the next write code 2.
    Sessao().EscolherMesa("005");
    Sessao().Lancar(21, 1, {1, 2});
    Sessao().motor->GravarPedido("A");
    // Lines added before the next table is chosen are numbered from 1 again.
    Sessao().Lancar(24, 1);
    // The table is set directly on the module rather than through EscolherMesa, so only the write
    // itself can keep the first order's extras away from this one.
    Sessao().modulo.SisCodigo_Mesa = "006";
    Sessao().motor->GravarPedido("A");
    // Order 2 holds only product 24's line and none of the extras 1 and 2 from the first order's
    // X-Burguer.
    EXPECT_TRUE(Extras(2).empty());
    EXPECT_EQ(Linhas(2).size(), 1u);
}

TEST_F(GravarPedidoTest, AWriteForNoTableOrAnUnknownTableIsRefusedBeforeAnythingIsWritten) {
    PedidoGravado();
    Sessao().EscolherMesa("005");
    Sessao().Lancar(3, 1);
    // A snapshot of the whole database, so any row the refused write changed would show as a
    // difference.
    const auto antes = test::Retrato(*conexao);
    // An empty code and a code that names no table are refused the same way.
    for (const char* mesa : {"", "ZZZ"}) {
        SCOPED_TRACE(mesa);
        mensagens.Clear();
        // Only the module's table code changes; the working order brought in from 005 stays.
        Sessao().modulo.SisCodigo_Mesa = mesa;
        EXPECT_THROW(Sessao().motor->GravarPedido("A"), web::SilentAbort);
        EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"MESA/COMANDA Não cadastrada"});
        EXPECT_EQ(test::Retrato(*conexao), antes);
        // Three working lines (two stored plus product 3) and order 50 still selected, with no
        // transaction left open.
        EXPECT_EQ(Sessao().motor->CDSProduto_Grid.RecordCount(), 3);
        EXPECT_EQ(Sessao().modulo.SisCodigo_Pedido, 50);
        EXPECT_FALSE(Sessao().modulo.SQLConectionFirebird.InTransaction());
    }
}

TEST_F(GravarPedidoTest, ARefusedExtraIsLostAloneAndTheSendGoesOn) {
    // Refused: the burger's first extra (Bacon) and the salad's middle one (Ovo).
    conexao->Execute(
        "ALTER TABLE PEDIDO_PRODUTODET ADD CONSTRAINT CK_TESTE CHECK (NOT ((CODIGO_PRODUTO = 21 AND CODIGO_DETALHE = "
        "1) OR (CODIGO_PRODUTO = 22 AND CODIGO_DETALHE = 2)))");
    // This test reads the kitchen's ticket, on a table of its own.
    conexao->Execute("UPDATE PRODUTO SET CODIGO_IMPRESSORA = 1 WHERE CODIGO_PRODUTO IN (21, 22)");
    // A table of the test's own, so the captured ticket can be matched by its table code.
    const std::string mesa = test::NovaMesa(*conexao);
    // Started before the write so that COZINHA tickets containing "Mesa " followed by this table's
    // code are captured.
    test::Impressos impressos{"Mesa " + mesa, {"COZINHA"}};
    // Log capture starts before the write, so the refusal lines end up in log.Text().
    test::CapturedLog log;
    Sessao().EscolherMesa(mesa);
    // Three extras per line; the rule refuses one on each, product 21's detail 1 and product 22's
    // detail 2.
    Sessao().Lancar(21, 1, {1, 2, 3});
    Sessao().Lancar(22, 1, {1, 2, 3});

    // Returns normally: a refused extra neither aborts the send nor shows a message.
    Sessao().motor->GravarPedido("A");

    EXPECT_TRUE(mensagens.Messages().empty());
    EsperarSessaoLimpa();
    const Linha naMesa = Mesa(mesa);
    EXPECT_EQ(naMesa.at("SITUACAO_MESA"), "A");
    const int codigo = std::stoi(naMesa.at("CODIGO_PEDIDO"));
    // Both lines go to the kitchen printer and are stored with "N", like the printed line in
    // PedidoGravado. Their totals are 32 and 30,5.
    EXPECT_EQ(Linhas(codigo), (std::vector<Linha>{{{"PEDIDO_ITEM", "1"},
                                                   {"CODIGO_PRODUTO", "21"},
                                                   {"QTDADE_PRODUTO", "1"},
                                                   {"VALOR_TOTAL", "32"},
                                                   {"IMPRIME_PEDIDOPRODUTO", "N"}},
                                                  {{"PEDIDO_ITEM", "2"},
                                                   {"CODIGO_PRODUTO", "22"},
                                                   {"QTDADE_PRODUTO", "1"},
                                                   {"VALOR_TOTAL", "30,5"},
                                                   {"IMPRIME_PEDIDOPRODUTO", "N"}}}));
    EXPECT_EQ(
        Extras(codigo),
        (std::vector<Linha>{
            {{"PEDIDO_ITEM", "1"}, {"CODIGO_DETALHE", "2"}, {"CODIGO_PRODUTO", "21"}, {"VALOR_PRODUTODET", "2"}},
            {{"PEDIDO_ITEM", "1"}, {"CODIGO_DETALHE", "3"}, {"CODIGO_PRODUTO", "21"}, {"VALOR_PRODUTODET", "3,5"}},
            {{"PEDIDO_ITEM", "2"}, {"CODIGO_DETALHE", "1"}, {"CODIGO_PRODUTO", "22"}, {"VALOR_PRODUTODET", "4"}},
            {{"PEDIDO_ITEM", "2"}, {"CODIGO_DETALHE", "3"}, {"CODIGO_PRODUTO", "22"}, {"VALOR_PRODUTODET", "0"}}}));
    // The two refusals logged with their order, line and extra, and no other.
    for (const char* recusado : {"/1/1 ", "/2/2 "}) {
        // Each refusal is logged as "PEDIDO_PRODUTODET order/item/detail not stored". The trailing
        // space stops "/1/1" from also matching a longer number such as "/1/10".
        EXPECT_NE(log.Text().find("PEDIDO_PRODUTODET " + std::to_string(codigo) + recusado + "not stored"),
                  std::string::npos)
            << log.Text();
    }
    // Exactly two such lines in all, so no stored extra is logged as refused.
    EXPECT_EQ(test::Ocorrencias({log.Text()}, "not stored"), 2) << log.Text();

    // The ticket lists both lines with the extras stored.
    const auto cozinha = impressos.Esperar(
        "COZINHA", [](const std::vector<std::string>& t) { return test::Ocorrencias(t, "X-Salada") > 0; });
    ASSERT_EQ(cozinha.size(), 1u);
    // Each name must appear exactly once across the ticket, so a refused extra printed anyway, or
    // a line printed twice, fails the count.
    for (const char* texto : {"X-Burguer", "X-Salada", "Bacon", "Ovo", "Cheddar", "Sem tomate"})
        EXPECT_EQ(test::Ocorrencias(cozinha, texto), 1) << texto;
}

// A stage of the write that the database refuses, by a rule the test adds.
struct Falha {
    // Used as the instance's name by the generator at the end of the instantiation.
    const char* nome;
    const char* regra;     // DDL that makes the stage fail
    const char* remover;   // DDL that takes the rule away
    bool pedidoExistente;  // the table's order is stored (and loaded)
    // The situation passed to GravarPedido. Only the Mesa case uses "X", the value its rule
    // rejects.
    const char* situacao;
    const char* mensagem;  // shown before the silent abort; null: the error leaves the write
};

// Runs the same scenario once for each Falha, on the same fixture as the other tests.
class FalhaDeGravacaoTest : public GravarPedidoTest, public ::testing::WithParamInterface<Falha> {};

TEST_P(FalhaDeGravacaoTest, LeavesTheDatabaseAndTheWorkingOrderAsTheyWere) {
    const Falha& falha = GetParam();
    PedidoGravado();
    // One number drawn today already, so the counter has its row.
    conexao->Execute("INSERT INTO SENHAPDV (DATA_SENHAPDV, NUMERO_SENHAPDV) VALUES (CURRENT_DATE, 1)");
    // Added before the working order is built. In the Senha case, the counter row already holds 1
    // and the rule allows nothing above 1, so drawing the next number fails.
    conexao->Execute(falha.regra);
    // Order 50 on table 005 when the order already exists; otherwise a new order on table 006.
    Sessao().EscolherMesa(falha.pedidoExistente ? "005" : "006");
    // For order 50 this gives 2 stored plus 2 new lines and 1 + 2 + 1 = 4 extras; for a new order,
    // 2 lines and 3 extras. These are the counts checked after the failure.
    Sessao().Lancar(22, 1, {1, 2});
    Sessao().Lancar(5, 2, {3});
    // Taken after the rule is added, so only changes made by the write itself count.
    const auto antes = test::Retrato(*conexao);
    const int pedidoAntes = Sessao().modulo.SisCodigo_Pedido;

    // With a message, the write shows it and ends in SilentAbort. Without one, the database error
    // reaches the caller as DbError with the exact text below, and nothing is shown.
    if (falha.mensagem != nullptr) {
        EXPECT_THROW(Sessao().motor->GravarPedido(falha.situacao), web::SilentAbort);
        EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{falha.mensagem});
    } else {
        try {
            Sessao().motor->GravarPedido(falha.situacao);
            ADD_FAILURE() << "the write did not fail";
        } catch (const db::DbError& e) {
            EXPECT_STREQ(e.what(), "Erro na Execução do SQL ## ");
        }
        EXPECT_TRUE(mensagens.Messages().empty());
    }
    // Nothing is stored and no transaction is left open, and the working lines, extras, order code
    // and table are all as they were before the call.
    EXPECT_EQ(test::Retrato(*conexao), antes);
    EXPECT_FALSE(Sessao().modulo.SQLConectionFirebird.InTransaction());
    EXPECT_EQ(Sessao().motor->CDSProduto_Grid.RecordCount(), falha.pedidoExistente ? 4 : 2);
    EXPECT_EQ(Sessao().motor->CDSDetalhesProduto.RecordCount(), falha.pedidoExistente ? 4 : 3);
    EXPECT_EQ(Sessao().modulo.SisCodigo_Pedido, pedidoAntes);
    EXPECT_EQ(Sessao().modulo.SisCodigo_Mesa, falha.pedidoExistente ? "005" : "006");

    // Once the rule is gone the same working order is stored whole.
    conexao.reset();
    sessao->modulo.SQLConectionFirebird.Disconnect();
    conexao = banco.Connect();
    conexao->Execute(falha.remover);
    sessao->modulo.SQLConectionFirebird.Connect();
    mensagens.Clear();
    // The same working order and situation are written again, now without the rule.
    Sessao().motor->GravarPedido(falha.situacao);
    // A new order's code drawn by the failed write may stay unused: the
    // table names the order stored now.
    const int codigo =
        std::stoi(test::Consultar(*conexao, std::string("SELECT CODIGO_PEDIDO FROM MESA WHERE CODIGO_MESA = '") +
                                                (falha.pedidoExistente ? "005" : "006") + "'")
                      .at(0)
                      .at("CODIGO_PEDIDO"));
    // An existing order keeps code 50, and a new one gets some other code, whichever one the table
    // now names.
    EXPECT_EQ(codigo == 50, falha.pedidoExistente);
    // All working lines and extras are stored: 4 and 4 for order 50, 2 and 3 for a new order.
    EXPECT_EQ(Linhas(codigo).size(), falha.pedidoExistente ? 4u : 2u);
    EXPECT_EQ(Extras(codigo).size(), falha.pedidoExistente ? 4u : 3u);
}

// CabecalhoNovo and Senha use a new order, the rest use order 50. The header cases reject a
// VALOR_PEDIDO of 50 or more, LinhasGravadas divides by zero when a stored line is deleted, Linha
// rejects quantity 2, Mesa rejects situation "X", and Senha rejects a counter above 1. Only
// CabecalhoExistente and LinhasGravadas let the database error leave the write.
INSTANTIATE_TEST_SUITE_P(
    Etapas, FalhaDeGravacaoTest,
    ::testing::Values(Falha{"CabecalhoNovo", "ALTER TABLE PEDIDO ADD CONSTRAINT CK_TESTE CHECK (VALOR_PEDIDO < 50)",
                            "ALTER TABLE PEDIDO DROP CONSTRAINT CK_TESTE", false, "A", "Erro: Operation aborted"},
                      Falha{"CabecalhoExistente",
                            "ALTER TABLE PEDIDO ADD CONSTRAINT CK_TESTE CHECK (VALOR_PEDIDO < 50)",
                            "ALTER TABLE PEDIDO DROP CONSTRAINT CK_TESTE", true, "A", nullptr},
                      Falha{"LinhasGravadas",
                            "CREATE TRIGGER TR_TESTE FOR PEDIDO_PRODUTO BEFORE DELETE AS DECLARE X INTEGER; BEGIN X = "
                            "OLD.PEDIDO_ITEM / 0; END",
                            "DROP TRIGGER TR_TESTE", true, "A", nullptr},
                      Falha{"Linha", "ALTER TABLE PEDIDO_PRODUTO ADD CONSTRAINT CK_TESTE CHECK (QTDADE_PRODUTO < 2)",
                            "ALTER TABLE PEDIDO_PRODUTO DROP CONSTRAINT CK_TESTE", true, "A",
                            "Erro: Operation aborted"},
                      Falha{"Mesa", "ALTER TABLE MESA ADD CONSTRAINT CK_TESTE CHECK (SITUACAO_MESA <> 'X')",
                            "ALTER TABLE MESA DROP CONSTRAINT CK_TESTE", true, "X", "Erro: Operation aborted"},
                      Falha{"Senha", "ALTER TABLE SENHAPDV ADD CONSTRAINT CK_TESTE CHECK (NUMERO_SENHAPDV < 2)",
                            "ALTER TABLE SENHAPDV DROP CONSTRAINT CK_TESTE", false, "A", "Erro: Operation aborted"}),
    [](const ::testing::TestParamInfo<Falha>& info) { return std::string(info.param.nome); });

TEST_F(GravarPedidoTest, TheEngineSendButtonSendsReportsThenHandsBackToTheForm) {
    std::vector<std::string> mensagensAoVoltar;
    // The callback records the messages at the moment the engine hands back to the form, so the
    // check shows the success message came before that hand-back.
    Sessao().motor->AoEnviarPedido = [&] { mensagensAoVoltar = mensagens.Messages(); };

    Sessao().EscolherMesa("005");
    Sessao().Lancar(2, 1);
    // Clicking the engine's send button runs the write; on the fresh database this first order
    // takes code 1.
    Sessao().motor->UnimButtonGravarPedido.Click();

    EXPECT_EQ(Linhas(1).size(), 1u);
    EXPECT_EQ(mensagensAoVoltar, std::vector<std::string>{"Pedido Enviado com Sucesso!"});
}

}  // namespace
}  // namespace quindel
