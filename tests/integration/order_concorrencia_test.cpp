// Sessions writing at the same time on one database: sixteen waiters
// creating and extending orders at once, and two waiters on one table, one
// behind the other's back and both at the same moment. No code is given
// twice, no line is lost, and every production ticket is printed once.

#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "order_sessao.h"
#include "platform/web/messages.h"

namespace quindel {
namespace {

using test::Consultar;
using test::Linha;

class ConcorrenciaTest : public ::testing::Test {
protected:
    // Runs `garcom(g, largada)` on `quantos` threads, each with its own
    // message seam; the waiters meet at `largada` between their steps. What
    // a waiter was shown or what failed comes back per waiter.
    using Largada = std::barrier<>;
    std::vector<std::string> EmParalelo(int quantos, const std::function<void(int, Largada&)>& garcom) {
        Largada largada(quantos);
        std::vector<std::string> falhas(static_cast<std::size_t>(quantos));
        std::vector<std::thread> threads;
        for (int g = 0; g < quantos; ++g) {
            threads.emplace_back([&, g] {
                web::ScopedMessageHandler mensagens;
                try {
                    garcom(g, largada);
                } catch (const std::exception& e) {
                    falhas[static_cast<std::size_t>(g)] = e.what();
                    // The others must not wait for this one.
                    largada.arrive_and_drop();
                }
                for (const std::string& m : mensagens.Messages()) falhas[static_cast<std::size_t>(g)] += m;
            });
        }
        for (std::thread& t : threads) t.join();
        return falhas;
    }

    // The notes of the table's stored lines, by line number.
    std::vector<std::string> NotasGravadas(const std::string& mesa) {
        std::vector<std::string> notas;
        for (const Linha& linha :
             Consultar(*conexao,
                       "SELECT P.PEDIDO_ITEM, P.OBS_PEDIDOPRODUTO, P.IMPRIME_PEDIDOPRODUTO FROM PEDIDO_PRODUTO P"
                       " JOIN MESA M ON M.CODIGO_PEDIDO = P.CODIGO_PEDIDO WHERE M.CODIGO_MESA = '" +
                           mesa + "' ORDER BY P.PEDIDO_ITEM")) {
            EXPECT_EQ(linha.at("IMPRIME_PEDIDOPRODUTO"), "N") << linha.at("OBS_PEDIDOPRODUTO");
            notas.push_back(linha.at("OBS_PEDIDOPRODUTO"));
        }
        return notas;
    }

    // Every note on the table's tickets (COZINHA and BAR), each expected
    // exactly once.
    void CadaNotaImpressaUmaVez(test::Impressos& impressos, const std::vector<std::string>& notas) {
        auto todas = [&] {
            std::vector<std::string> textos = impressos.Textos("COZINHA");
            for (std::string& t : impressos.Textos("BAR")) textos.push_back(std::move(t));
            return textos;
        };
        impressos.Esperar("COZINHA", [&](const std::vector<std::string>&) {
            const std::vector<std::string> textos = todas();
            for (const std::string& nota : notas)
                if (test::Ocorrencias(textos, nota) == 0) return false;
            return true;
        });
        const std::vector<std::string> textos = todas();
        for (const std::string& nota : notas) EXPECT_EQ(test::Ocorrencias(textos, nota), 1) << nota;
    }

    test::TestDatabase banco{test::kDemoScripts};
    std::unique_ptr<db::Connection> conexao = banco.Connect();
};

TEST_F(ConcorrenciaTest, SixteenSessionsCreateAndExtendOrdersAtOnce) {
    conexao->Execute("UPDATE PRODUTO SET CODIGO_IMPRESSORA = 0");
    constexpr int kSessoes = 16;
    const auto falhas = EmParalelo(kSessoes, [&](int g, Largada& largada) {
        test::SessaoPedido sessao(banco);
        sessao.Entrar();
        sessao.EscolherMesa(test::MesaDemo(g + 1));
        sessao.Lancar(21, 1, {1});
        sessao.Lancar(2, 2);
        sessao.Lancar(17, 1, {1, 2});
        largada.arrive_and_wait();
        sessao.motor->GravarPedido("A");
        // Written again while the others create theirs.
        sessao.EscolherMesa(test::MesaDemo(g + 1));
        sessao.Lancar(3, 1);
        largada.arrive_and_wait();
        sessao.motor->GravarPedido("A");
    });
    for (int g = 0; g < kSessoes; ++g) EXPECT_EQ(falhas[static_cast<std::size_t>(g)], "") << "session " << g;

    std::set<std::string> codigos;
    for (int g = 0; g < kSessoes; ++g) {
        const std::string mesa = test::MesaDemo(g + 1);
        SCOPED_TRACE(mesa);
        const auto pedido = Consultar(*conexao,
                                      "SELECT P.CODIGO_PEDIDO, P.CODIGO_MESA, P.VALOR_PEDIDO, M.SITUACAO_MESA"
                                      " FROM MESA M JOIN PEDIDO P ON P.CODIGO_PEDIDO = M.CODIGO_PEDIDO"
                                      " WHERE M.CODIGO_MESA = '" +
                                          mesa + "'");
        ASSERT_EQ(pedido.size(), 1u);
        codigos.insert(pedido[0].at("CODIGO_PEDIDO"));
        EXPECT_EQ(pedido[0].at("CODIGO_MESA"), mesa);
        EXPECT_EQ(pedido[0].at("SITUACAO_MESA"), "A");
        // 26.50 + 12.00 + 54.90 + 4.00
        EXPECT_EQ(pedido[0].at("VALOR_PEDIDO"), "97,4");
        const std::string n = pedido[0].at("CODIGO_PEDIDO");
        EXPECT_EQ(Consultar(*conexao, "SELECT PEDIDO_ITEM, CODIGO_PRODUTO FROM PEDIDO_PRODUTO WHERE CODIGO_PEDIDO = " +
                                          n + " ORDER BY PEDIDO_ITEM"),
                  (std::vector<Linha>{{{"PEDIDO_ITEM", "1"}, {"CODIGO_PRODUTO", "21"}},
                                      {{"PEDIDO_ITEM", "2"}, {"CODIGO_PRODUTO", "2"}},
                                      {{"PEDIDO_ITEM", "3"}, {"CODIGO_PRODUTO", "17"}},
                                      {{"PEDIDO_ITEM", "4"}, {"CODIGO_PRODUTO", "3"}}}));
        EXPECT_EQ(
            Consultar(*conexao, "SELECT COUNT(*) AS N FROM PEDIDO_PRODUTODET WHERE CODIGO_PEDIDO = " + n).at(0).at("N"),
            "3");
    }
    EXPECT_EQ(codigos.size(), static_cast<std::size_t>(kSessoes));
    EXPECT_EQ(Consultar(*conexao, "SELECT COUNT(*) AS N FROM PEDIDO").at(0).at("N"), std::to_string(kSessoes));
}

TEST_F(ConcorrenciaTest, AWaiterWritingBehindAnothersBackKeepsTheOthersLines) {
    const std::string mesa = test::NovaMesa(*conexao);
    test::Impressos impressos("Mesa " + mesa, {"COZINHA", "BAR"});
    std::vector<std::string> notas;
    {
        test::SessaoPedido ana(banco);
        test::SessaoPedido bruno(banco);
        ana.Entrar();
        bruno.Entrar();
        bruno.modulo.ConfigVenda_VendedorPadrao = 2;

        // Both open the free table; Ana sends first, creating its order.
        {
            ScopedMainModule vez(ana.modulo);
            ana.EscolherMesa(mesa);
        }
        {
            ScopedMainModule vez(bruno.modulo);
            bruno.EscolherMesa(mesa);
        }
        {
            ScopedMainModule vez(ana.modulo);
            ana.Lancar(21, 1, {1}, "nota-A-01");
            ana.Lancar(5, 1, {}, "nota-A-02");
            ana.motor->GravarPedido("A");
        }
        {
            ScopedMainModule vez(bruno.modulo);
            bruno.Lancar(22, 1, {2}, "nota-B-01");
            bruno.motor->GravarPedido("A");
        }
        EXPECT_EQ(NotasGravadas(mesa), (std::vector<std::string>{"nota-A-01", "nota-A-02", "nota-B-01"}));

        // Both open it again. Bruno sends a line of his; then Ana, who has
        // not seen it, cancels her first line, which sends at once.
        {
            ScopedMainModule vez(ana.modulo);
            ana.EscolherMesa(mesa);
        }
        {
            ScopedMainModule vez(bruno.modulo);
            bruno.EscolherMesa(mesa);
            bruno.Lancar(24, 1, {}, "nota-B-02");
            bruno.motor->GravarPedido("A");
        }
        {
            ScopedMainModule vez(ana.modulo);
            ana.Cancelar(1);
            ana.motor->GravarPedido("A");
            ana.EscolherMesa(mesa);
            ana.Lancar(13, 1, {1}, "nota-A-03");
            ana.motor->GravarPedido("A");
        }
        notas = {"nota-A-02", "nota-B-01", "nota-B-02", "nota-A-03"};
        EXPECT_EQ(NotasGravadas(mesa), notas);
    }
    // Each line's extras went along with it.
    EXPECT_EQ(Consultar(*conexao,
                        "SELECT P.OBS_PEDIDOPRODUTO, D.CODIGO_DETALHE FROM PEDIDO_PRODUTODET D"
                        " JOIN PEDIDO_PRODUTO P ON P.CODIGO_PEDIDO = D.CODIGO_PEDIDO AND P.PEDIDO_ITEM = D.PEDIDO_ITEM"
                        " JOIN MESA M ON M.CODIGO_PEDIDO = P.CODIGO_PEDIDO WHERE M.CODIGO_MESA = '" +
                            mesa + "' ORDER BY P.PEDIDO_ITEM"),
              (std::vector<Linha>{{{"OBS_PEDIDOPRODUTO", "nota-B-01"}, {"CODIGO_DETALHE", "2"}},
                                  {{"OBS_PEDIDOPRODUTO", "nota-A-03"}, {"CODIGO_DETALHE", "1"}}}));
    notas.push_back("nota-A-01");
    CadaNotaImpressaUmaVez(impressos, notas);
}

// The write reads the stored order again under the table's lock and keeps
// the notes it loaded only for rows nobody wrote since: a note the back
// office changed after the load is seen, and what it stored stays.
TEST_F(ConcorrenciaTest, ANoteChangedAfterTheLoadIsSeenByTheWriteAndKept) {
    const std::string mesa = test::NovaMesa(*conexao);
    test::SessaoPedido ana(banco);
    ana.Entrar();
    ana.EscolherMesa(mesa);
    ana.Lancar(21, 1, {}, "nota-A-01");
    ana.Lancar(5, 1, {}, "nota-A-02");
    ana.motor->GravarPedido("A");

    ana.EscolherMesa(mesa);
    conexao->Execute(
        "UPDATE PEDIDO_PRODUTO SET OBS_PEDIDOPRODUTO = 'nota do caixa' WHERE OBS_PEDIDOPRODUTO = 'nota-A-01'");
    ana.Lancar(22, 1, {}, "nota-A-03");
    ana.motor->GravarPedido("A");
    EXPECT_EQ(NotasGravadas(mesa), (std::vector<std::string>{"nota do caixa", "nota-A-02", "nota-A-03"}));

    // Nothing written since the load: the notes loaded go as they were.
    ana.EscolherMesa(mesa);
    ana.Lancar(24, 1, {}, "nota-A-04");
    ana.motor->GravarPedido("A");
    EXPECT_EQ(NotasGravadas(mesa), (std::vector<std::string>{"nota do caixa", "nota-A-02", "nota-A-03", "nota-A-04"}));
}

TEST_F(ConcorrenciaTest, TwoWaitersSendingToOneTableAtTheSameMomentLoseNothingAndPrintEachLineOnce) {
    const std::string mesa = test::NovaMesa(*conexao);
    test::Impressos impressos("Mesa " + mesa, {"COZINHA", "BAR"});
    constexpr int kRodadas = 4;
    const auto falhas = EmParalelo(2, [&](int g, Largada& largada) {
        test::SessaoPedido sessao(banco);
        sessao.Entrar();
        const std::string garcom = g == 0 ? "A" : "B";
        for (int r = 0; r < kRodadas; ++r) {
            sessao.EscolherMesa(mesa);
            largada.arrive_and_wait();
            sessao.Lancar(21, 1, {1}, "nota-" + garcom + "-" + std::to_string(r) + "-1");
            sessao.Lancar(7, 2, {}, "nota-" + garcom + "-" + std::to_string(r) + "-2");
            largada.arrive_and_wait();
            sessao.motor->GravarPedido("A");
        }
    });
    EXPECT_EQ(falhas, (std::vector<std::string>{"", ""}));

    std::vector<std::string> notas;
    for (int r = 0; r < kRodadas; ++r)
        for (const char* garcom : {"A", "B"})
            for (int i = 1; i <= 2; ++i)
                notas.push_back("nota-" + std::string(garcom) + "-" + std::to_string(r) + "-" + std::to_string(i));
    std::vector<std::string> gravadas = NotasGravadas(mesa);
    std::sort(gravadas.begin(), gravadas.end());
    std::sort(notas.begin(), notas.end());
    EXPECT_EQ(gravadas, notas);
    CadaNotaImpressaUmaVez(impressos, notas);
}

}  // namespace
}  // namespace quindel
