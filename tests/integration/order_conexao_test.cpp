// A waiter's session whose database server restarts, or whose attachment
// is ended, under it: the session attaches again by itself; a tap while
// the server is away, or a write caught in the middle, fails as a whole
// with a plain text and keeps the working order, and the next send stores
// it once.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "order_sessao.h"
#include "platform/db/transaction.h"
#include "platform/web/messages.h"
#include "support/private_firebird.h"

namespace quindel {
namespace {

using test::Consultar;
using test::Linha;

class ConexaoPerdidaTest : public ::testing::Test {
protected:
    void SetUp() override {
        conexao->Execute("UPDATE PRODUTO SET CODIGO_IMPRESSORA = 0");
        sessao.Entrar();
        sessao.EscolherMesa(mesa);
        sessao.Lancar(21, 1, {1}, "primeiro");
        sessao.Lancar(22, 2, {}, "segundo");
    }

    std::string IdDaConexaoDaSessao() {
        return Consultar(sessao.modulo.SQLConectionFirebird, "SELECT CURRENT_CONNECTION AS ID FROM RDB$DATABASE")
            .at(0)
            .at("ID");
    }
    // Ends the session's attachment from another connection, as a restart
    // of the server does.
    void Derrubar(const std::string& id) {
        conexao->Execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = " + id);
    }
    // Ends it once one of its statements waits on a row another holds (each
    // look a connection of its own: the monitoring tables hold still within
    // one transaction).
    void DerrubarQuandoEsperar(const std::string& id) {
        auto esperando = [&] {
            return Consultar(*banco.Connect(),
                             "SELECT COUNT(*) AS N FROM MON$STATEMENTS WHERE MON$STATE = 1"
                             " AND MON$ATTACHMENT_ID = " +
                                 id)
                       .at(0)
                       .at("N") != "0";
        };
        for (int i = 0; i < 500 && !esperando(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Derrubar(id);
    }

    test::TestDatabase banco{test::kDemoScripts};
    std::unique_ptr<db::Connection> conexao = banco.Connect();
    const std::string mesa = test::NovaMesa(*conexao);
    test::SessaoPedido sessao{banco};
    web::ScopedMessageHandler mensagens;
};

TEST_F(ConexaoPerdidaTest, TheNextTapAfterTheLossWorks) {
    Derrubar(IdDaConexaoDaSessao());
    EXPECT_TRUE(web::RunHandler([&] { sessao.motor->GravarPedido("A"); }));
    EXPECT_TRUE(mensagens.Errors().empty());
    EXPECT_EQ(test::NotasGravadas(*conexao), (std::vector<std::string>{"primeiro", "segundo"}));
}

TEST_F(ConexaoPerdidaTest, AWriteCaughtInTheMiddleFailsAsAWholeAndTheNextSendStoresItOnce) {
    const std::vector<Linha> antes = test::Retrato(*conexao);
    // Another back-office program holds the table's row: the write waits
    // there, inside its transaction, when its attachment is ended.
    auto outro = banco.Connect();
    db::Transaction trava(*outro);
    outro->Execute("UPDATE MESA SET SITUACAO_MESA = SITUACAO_MESA WHERE CODIGO_MESA = '" + mesa + "'");
    const std::string id = IdDaConexaoDaSessao();
    auto envio = std::async(std::launch::async, [&] {
        ScopedMainModule vez(sessao.modulo);
        web::ScopedMessageHandler aqui;
        const bool enviado = web::RunHandler([&] { sessao.motor->GravarPedido("A"); });
        return std::make_pair(enviado, aqui.Errors());
    });
    DerrubarQuandoEsperar(id);
    const auto [enviado, erros] = envio.get();
    trava.Rollback();

    EXPECT_FALSE(enviado);
    EXPECT_EQ(erros, std::vector<std::string>{"Sem conexão com o banco de dados. Tente de novo."});
    EXPECT_EQ(test::Retrato(*conexao), antes);
    EXPECT_EQ(sessao.motor->CDSProduto_Grid.RecordCount(), 2);

    sessao.motor->GravarPedido("A");
    EXPECT_EQ(test::NotasGravadas(*conexao), (std::vector<std::string>{"primeiro", "segundo"}));
}

// The order is stored and its ticket printed when the connection goes
// before the line is marked printed: the waiter reads just that, not a
// "try again", and the next send prints the line again (at least once).
TEST_F(ConexaoPerdidaTest, ALossAfterTheTicketPrintedSaysTheOrderIsStoredAndPrinted) {
    ASSERT_TRUE(web::RunHandler([&] { sessao.motor->GravarPedido("A"); }));
    const std::string pedido = Consultar(*conexao, "SELECT CODIGO_PEDIDO FROM MESA WHERE CODIGO_MESA = '" + mesa + "'")
                                   .at(0)
                                   .at("CODIGO_PEDIDO");
    conexao->Execute("UPDATE PRODUTO SET CODIGO_IMPRESSORA = 1 WHERE CODIGO_PRODUTO = 21");
    test::Impressos cozinha("Mesa " + mesa, {"COZINHA"});
    // Another back-office program holds the line: marking it waits there,
    // after its ticket was accepted, when the attachment is ended.
    auto outro = banco.Connect();
    db::Transaction trava(*outro);
    outro->Execute("UPDATE PEDIDO_PRODUTO SET IMPRIME_PEDIDOPRODUTO = IMPRIME_PEDIDOPRODUTO WHERE CODIGO_PEDIDO = " +
                   pedido + " AND CODIGO_PRODUTO = 21");
    const std::string id = IdDaConexaoDaSessao();
    auto impressao = std::async(std::launch::async, [&] {
        ScopedMainModule vez(sessao.modulo);
        web::ScopedMessageHandler aqui;
        const bool fim = web::RunHandler([&] { sessao.motor->ImprimePedidoNaProducao(pedido); });
        return std::make_tuple(fim, aqui.Messages(), aqui.Errors());
    });
    DerrubarQuandoEsperar(id);
    const auto [fim, avisos, erros] = impressao.get();
    trava.Rollback();

    EXPECT_FALSE(fim);
    EXPECT_EQ(avisos, std::vector<std::string>{"Sem conexão com o banco de dados. O pedido foi gravado e seus tickets "
                                               "impressos; eles podem sair de novo no próximo envio."});
    EXPECT_TRUE(erros.empty());
    EXPECT_EQ(test::Ocorrencias(cozinha.Esperar("COZINHA", [](const auto& t) { return !t.empty(); }), "X-Burguer"), 1);
    EXPECT_EQ(Consultar(*conexao, "SELECT IMPRIME_PEDIDOPRODUTO FROM PEDIDO_PRODUTO WHERE CODIGO_PEDIDO = " + pedido +
                                      " AND CODIGO_PRODUTO = 21")
                  .at(0)
                  .at("IMPRIME_PEDIDOPRODUTO"),
              "S");

    EXPECT_TRUE(web::RunHandler([&] { sessao.motor->ImprimePedidoNaProducao(pedido); }));
    EXPECT_EQ(test::Ocorrencias(cozinha.Esperar("COZINHA", [](const auto& t) { return t.size() == 2; }), "X-Burguer"),
              2);
}

// The same session on a server of the test's own, which is restarted and
// stopped under it.
TEST(ServidorReiniciadoTest, TheSessionAttachesAgainAndATapWhileTheServerIsAwayIsToldPlainly) {
    test::PrivateFirebird servidor;
    test::TestDatabase banco(test::kDemoScripts, servidor.Address());
    const std::string mesa = test::NovaMesa(*banco.Connect());
    banco.Connect()->Execute("UPDATE PRODUTO SET CODIGO_IMPRESSORA = 0");
    test::SessaoPedido sessao(banco);
    web::ScopedMessageHandler mensagens;
    sessao.Entrar();
    sessao.EscolherMesa(mesa);
    sessao.Lancar(21, 1, {1}, "primeiro");

    servidor.Restart();
    ASSERT_TRUE(web::RunHandler([&] { sessao.motor->GravarPedido("A"); }))
        << ::testing::PrintToString(mensagens.Errors());

    sessao.EscolherMesa(mesa);
    sessao.Lancar(22, 2, {}, "segundo");
    servidor.Stop();
    EXPECT_FALSE(web::RunHandler([&] { sessao.motor->GravarPedido("A"); }));
    EXPECT_EQ(mensagens.Errors(), std::vector<std::string>{"Sem conexão com o banco de dados. Tente de novo."});
    EXPECT_EQ(sessao.motor->CDSProduto_Grid.RecordCount(), 2);

    servidor.Start();
    EXPECT_TRUE(web::RunHandler([&] { sessao.motor->GravarPedido("A"); }));
    EXPECT_EQ(test::NotasGravadas(*banco.Connect()), (std::vector<std::string>{"primeiro", "segundo"}));
}

}  // namespace
}  // namespace quindel
