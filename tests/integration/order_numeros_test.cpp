// Order numbers on a fresh demo database: the code of a new order and the
// day's pick-up number, drawn by one session and by sixteen at once.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "order_sessao.h"
#include "platform/web/messages.h"
#include "support/captured_log.h"

namespace quindel {
namespace {

using test::Consultar;
using test::Linha;

class NumerosPedidoTest : public ::testing::Test {
protected:
    void SetUp() override { conexao->Execute("UPDATE PRODUTO SET CODIGO_IMPRESSORA = 0"); }

    std::string Senha(int pedido) {
        return Consultar(*conexao, "SELECT SENHA_PEDIDO FROM PEDIDO WHERE CODIGO_PEDIDO = " + std::to_string(pedido))
            .at(0)
            .at("SENHA_PEDIDO");
    }
    std::vector<Linha> ContadorDeHoje() {
        return Consultar(*conexao, "SELECT NUMERO_SENHAPDV FROM SENHAPDV WHERE DATA_SENHAPDV = CURRENT_DATE");
    }
    void Enviar(test::SessaoPedido& sessao, const char* mesa, std::vector<int> produtos, const char* situacao = "A") {
        sessao.EscolherMesa(mesa);
        for (int produto : produtos) sessao.Lancar(produto, 1);
        sessao.motor->GravarPedido(situacao);
    }

    test::TestDatabase banco{test::kDemoScripts};
    std::unique_ptr<db::Connection> conexao = banco.Connect();
    web::ScopedMessageHandler mensagens;
};

TEST_F(NumerosPedidoTest, NewCodeIsTheHighestOfTheTablePlusOne) {
    test::SessaoPedido sessao(banco);
    EXPECT_EQ(sessao.motor->NovoCodigo("PEDIDO", "CODIGO_EMPRESA =1", "CODIGO_PEDIDO"), 1);
    conexao->Execute("INSERT INTO PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO) VALUES (1, 7)");
    conexao->Execute("INSERT INTO PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO) VALUES (2, 300)");
    EXPECT_EQ(sessao.motor->NovoCodigo("PEDIDO", "CODIGO_EMPRESA =1", "CODIGO_PEDIDO"), 8);
    EXPECT_EQ(sessao.motor->NovoCodigo("PEDIDO", "CODIGO_EMPRESA =3", "CODIGO_PEDIDO"), 1);
    EXPECT_EQ(sessao.motor->NovoCodigo("PEDIDO", "", "CODIGO_PEDIDO"), 301);
}

TEST_F(NumerosPedidoTest, PickUpNumbersRunThroughTheDayAndAnOrderKeepsItsOwn) {
    // "s" is not "S": Água Mineral asks for nothing.
    conexao->Execute("UPDATE PRODUTO SET SENHA_PRODUTO = 's' WHERE CODIGO_PRODUTO = 3");
    test::SessaoPedido sessao(banco);
    sessao.Entrar();

    Enviar(sessao, "001", {1, 3});
    EXPECT_EQ(Senha(1), "");
    EXPECT_TRUE(ContadorDeHoje().empty()) << "a past day's row only";

    Enviar(sessao, "002", {1, 21});  // X-Burguer asks for a number: the day's first
    Enviar(sessao, "003", {31});
    EXPECT_EQ(Senha(2), "1");
    EXPECT_EQ(Senha(3), "2");

    // Written again with more such lines, and then its bill: it keeps 1.
    Enviar(sessao, "002", {22});
    Enviar(sessao, "002", {}, "X");
    EXPECT_EQ(Senha(2), "1");
    // An order written first without such products gets one when it brings one.
    Enviar(sessao, "001", {24});
    EXPECT_EQ(Senha(1), "3");
    // Closing a bill draws as sending does.
    Enviar(sessao, "004", {23}, "X");
    EXPECT_EQ(Senha(4), "4");
    EXPECT_EQ(ContadorDeHoje(), (std::vector<Linha>{{{"NUMERO_SENHAPDV", "4"}}}));
    EXPECT_EQ(Consultar(*conexao, "SELECT COUNT(*) AS N FROM SENHAPDV").at(0).at("N"), "2");
}

TEST_F(NumerosPedidoTest, SixteenSessionsDrawingAtOnceGetOneToSixteen) {
    constexpr int kSessoes = 16;
    // Every write that another writer sent round again says so at debug level.
    test::CapturedLog log;
    std::latch largada(kSessoes);
    std::vector<std::string> falhas(kSessoes);
    std::vector<std::thread> garcons;
    for (int g = 0; g < kSessoes; ++g) {
        garcons.emplace_back([&, g] {
            try {
                web::ScopedMessageHandler mensagensDoGarcom;
                test::SessaoPedido sessao(banco);
                sessao.Entrar();
                sessao.EscolherMesa(test::MesaDemo(g + 1));
                sessao.Lancar(21, 1);
                largada.arrive_and_wait();
                sessao.motor->GravarPedido("A");
                for (const std::string& m : mensagensDoGarcom.Messages()) falhas[g] += m;
            } catch (const std::exception& e) {
                falhas[g] = e.what();
            }
        });
    }
    for (std::thread& t : garcons) t.join();
    for (int g = 0; g < kSessoes; ++g) EXPECT_EQ(falhas[g], "") << "session " << g;

    std::set<std::string> senhas, codigos;
    for (const Linha& pedido : Consultar(*conexao, "SELECT CODIGO_PEDIDO, SENHA_PEDIDO FROM PEDIDO")) {
        senhas.insert(pedido.at("SENHA_PEDIDO"));
        codigos.insert(pedido.at("CODIGO_PEDIDO"));
    }
    std::set<std::string> umADezesseis;
    for (int n = 1; n <= kSessoes; ++n) umADezesseis.insert(std::to_string(n));
    EXPECT_EQ(senhas, umADezesseis);
    EXPECT_EQ(codigos, umADezesseis);
    EXPECT_EQ(ContadorDeHoje(), (std::vector<Linha>{{{"NUMERO_SENHAPDV", "16"}}}));
    // Sessions of one process neither draw the same code nor meet at the
    // counter's lock: no write ran twice.
    EXPECT_EQ(log.Text().find("another writer first"), std::string::npos) << log.Text();
}

TEST_F(NumerosPedidoTest, ACodeAnotherWriterTakesMeanwhileSendsTheWriteRoundAgainWithTheNext) {
    test::SessaoPedido sessao(banco);
    sessao.Entrar();
    Enviar(sessao, "001", {5});
    // The back office stores order 2 while the session draws 2 as well: the
    // session's header waits on the key, then finds it taken.
    auto backOffice = banco.Connect();
    backOffice->StartTransaction();
    backOffice->Execute("INSERT INTO PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO, TIPO_PEDIDO) VALUES (1, 2, 'V')");
    auto commit = std::async(std::launch::async, [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        backOffice->Commit();
    });
    Enviar(sessao, "002", {5});
    commit.get();
    EXPECT_EQ(Consultar(*conexao, "SELECT CODIGO_PEDIDO FROM MESA WHERE CODIGO_MESA = '002'"),
              (std::vector<Linha>{{{"CODIGO_PEDIDO", "3"}}}));
    EXPECT_EQ(Consultar(*conexao, "SELECT CODIGO_MESA FROM PEDIDO WHERE CODIGO_PEDIDO = 3"),
              (std::vector<Linha>{{{"CODIGO_MESA", "002"}}}));
}

}  // namespace
}  // namespace quindel
