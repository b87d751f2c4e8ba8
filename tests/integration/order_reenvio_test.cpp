// Sending again after the order was stored but its printing failed: the
// kitchen's queue refused the tickets ("A"), or the cash register has no
// printer for the bill ("X"). The waiter's working order lives on after
// such a failure; the next send must store every line once and print only
// what was not printed yet, whether or not another waiter wrote the table
// in between.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "order_sessao.h"
#include "platform/web/messages.h"

namespace quindel {
namespace {

using test::Consultar;
using test::Linha;
using test::Ocorrencias;

struct Caso {
    const char* nome;
    const char* situacao;
    bool outroGarcom;  // a second waiter loads the table, adds a line and sends it in between
};

void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nome; }

class ReenvioTest : public ::testing::TestWithParam<Caso> {
protected:
    void SetUp() override {
        primeiro.Entrar();
        segundo.Entrar();
    }

    // What stops the first send's printing after its commit, and what mends it.
    void QuebrarImpressao() {
        if (Situacao() == "A") {
            conexao->Execute(
                "UPDATE IMPRESSORA SET CAMINHO_IMPRESSORA = 'QUINDEL_TEST_REJECTING'"
                " WHERE CODIGO_IMPRESSORA = 1");
        } else {
            primeiro.modulo.SisImpressoraPDV_Caixa = "";
        }
    }
    void ConsertarImpressao() {
        conexao->Execute("UPDATE IMPRESSORA SET CAMINHO_IMPRESSORA = 'COZINHA' WHERE CODIGO_IMPRESSORA = 1");
        primeiro.modulo.SisImpressoraPDV_Caixa = "CAIXA";
    }

    std::string Situacao() const { return GetParam().situacao; }

    test::TestDatabase banco{test::kDemoScripts};
    std::unique_ptr<db::Connection> conexao = banco.Connect();
    const std::string mesa = test::NovaMesa(*conexao);
    test::Impressos cozinha{"Mesa " + mesa, {"COZINHA"}};
    test::Impressos contas{"MESA/COMANDA: " + mesa, {"CAIXA"}};
    test::SessaoPedido primeiro{banco};
    web::ScopedMessageHandler mensagens;
    test::SessaoPedido segundo{banco};
};

TEST_P(ReenvioTest, StoresEachLineOnceAndPrintsOnlyWhatWasNotPrinted) {
    {
        ScopedMainModule vez(primeiro.modulo);
        primeiro.EscolherMesa(mesa);
        primeiro.Lancar(21, 1, {1}, "primeiro");
        primeiro.Lancar(22, 2, {}, "segundo");
        QuebrarImpressao();
        EXPECT_THROW(primeiro.motor->GravarPedido(Situacao()), web::SilentAbort);
        // A bill asked for again, with the printer still missing.
        if (Situacao() == "X") {
            EXPECT_THROW(primeiro.motor->GravarPedido("X"), web::SilentAbort);
        }
    }
    ASSERT_EQ(test::NotasGravadas(*conexao), (std::vector<std::string>{"primeiro", "segundo"}));
    ConsertarImpressao();

    std::vector<std::string> esperadas = {"primeiro", "segundo"};
    if (GetParam().outroGarcom) {
        ScopedMainModule vez(segundo.modulo);
        segundo.EscolherMesa(mesa);
        segundo.Lancar(23, 1, {}, "do outro");
        segundo.motor->GravarPedido("A");
        esperadas.push_back("do outro");
    }
    {
        ScopedMainModule vez(primeiro.modulo);
        primeiro.Lancar(23, 1, {}, "depois");
        primeiro.motor->GravarPedido(Situacao());
    }
    esperadas.push_back("depois");

    EXPECT_EQ(test::NotasGravadas(*conexao), esperadas);
    EXPECT_EQ(Consultar(*conexao, "SELECT COUNT(*) AS N FROM PEDIDO_PRODUTODET").at(0).at("N"), "1");
    // The header's total is that of the lines, each stored once.
    const Linha soma = Consultar(*conexao, "SELECT SUM(VALOR_TOTAL) AS T FROM PEDIDO_PRODUTO").at(0);
    const Linha pedido = Consultar(*conexao, "SELECT VALOR_PEDIDO, VALOR_BRUTO FROM PEDIDO").at(0);
    EXPECT_EQ(pedido.at("VALOR_PEDIDO"), soma.at("T"));
    EXPECT_EQ(pedido.at("VALOR_BRUTO"), soma.at("T"));

    // Each line went to the kitchen once, by the first "A" that could print
    // it; closing the bill prints no ticket.
    std::vector<std::string> naCozinha;
    for (const std::string& nota : esperadas) {
        if (Situacao() == "A" || (GetParam().outroGarcom && nota != "depois")) naCozinha.push_back(nota);
    }
    const std::vector<std::string> tickets = cozinha.Esperar("COZINHA", [&](const std::vector<std::string>& t) {
        return std::all_of(naCozinha.begin(), naCozinha.end(),
                           [&](const std::string& nota) { return Ocorrencias(t, nota) > 0; });
    });
    for (const std::string& nota : esperadas) {
        const bool impressa = std::find(naCozinha.begin(), naCozinha.end(), nota) != naCozinha.end();
        EXPECT_EQ(Ocorrencias(tickets, nota), impressa ? 1 : 0) << nota;
    }
    if (Situacao() == "X") {
        const auto conta = contas.Esperar("CAIXA", [](const std::vector<std::string>& t) { return !t.empty(); });
        ASSERT_EQ(conta.size(), 1u);
        EXPECT_EQ(Ocorrencias(conta, "X-Burguer"), 1);
        EXPECT_EQ(Ocorrencias(conta, "(X)"), static_cast<int>(esperadas.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(DepoisDeFalharAImpressao, ReenvioTest,
                         ::testing::Values(Caso{"FilaRecusou", "A", false}, Caso{"FilaRecusouOutroGravou", "A", true},
                                           Caso{"SemImpressoraDoCaixa", "X", false},
                                           Caso{"SemImpressoraDoCaixaOutroGravou", "X", true}),
                         [](const ::testing::TestParamInfo<Caso>& caso) { return std::string(caso.param.nome); });

}  // namespace
}  // namespace quindel
