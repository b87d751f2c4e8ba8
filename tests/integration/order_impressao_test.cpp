// Production tickets and the bill preview of orders stored in a fresh demo
// database, printed through the real CUPS spooler onto its capture queues
// (COZINHA, BAR, CAIXA) and read back as text. Each test uses a table of
// its own, whose name the tickets and whose code the bill print, to tell its
// documents from those of tests printing at the same time.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "order_sessao.h"
#include "platform/print/print_error.h"
#include "platform/print/spooler.h"
#include "platform/web/messages.h"
#include "support/private_cups.h"

namespace quindel {
namespace {

using test::Consultar;
using test::Linha;
using test::Ocorrencias;

// One stored order line as `Pedido` inserts it. Each entry in `extras` becomes one
// PEDIDO_PRODUTODET row under this line's item.
struct LinhaGravada {
    int item;
    int produto;
    const char* nome;
    const char* imprime;  // null: NULL
    const char* obs;
    std::vector<int> extras;
    // Written to CODIGO_IMPRESSORA; the first test shows the ticket follows the product's printer,
    // not this one.
    int impressoraDaLinha = 0;
};

// Fixture for one test: a fresh demo database, a table of its own, a logged-in waiter's session
// and watchers on the capture queues. Members are built in declaration order, so `banco` must come
// before `conexao`, `conexao` before `mesa`, and `mesa` before both watchers that use its code.
// Watchers are built with the fixture, before any test code prints.
class ImpressaoTest : public ::testing::Test {
protected:
    // Sets company 1, cash register 1 and its printer "CAIXA" on the session before any test
    // drives the engine.
    void SetUp() override { sessao.Entrar(); }

    // Order `codigo` of this test's table, stored as the back office holds it.
    void Pedido(int codigo, int senha, const std::vector<LinhaGravada>& linhas, int cliente = 1) {
        // The header's figures are fixed at VALOR_BRUTO 80 and VALOR_PEDIDO 90 whatever the lines
        // add up to. The bill tests expect exactly these as "Total dos Produtos" and "Valor
        // Total". For example, order 14's lines add up to 87,50 and order 15 carries a 17,31
        // surcharge, yet both bills show 80,00 and 90,00.
        conexao->Execute(
            "INSERT INTO PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO, CODIGO_CAIXA, CODIGO_MESA, CODIGO_CLIENTE, "
            "NOME_CLIENTE,"
            " CODIGO_VENDEDOR, NOME_VENDEDOR, SENHA_PEDIDO, DATA_PEDIDO, VALOR_BRUTO, VALOR_PEDIDO, STATUS_PEDIDO)"
            " VALUES (1, ?, 1, ?, ?, 'CONSUMIDOR FINAL', 1, 'Ana Paula Souza', ?, CURRENT_TIMESTAMP, 80, 90, 'P')",
            {std::int64_t{codigo}, mesa, std::int64_t{cliente}, std::int64_t{senha}});
        // Points the test's table at the new order and marks it 'A', as a table with an open order
        // is stored.
        conexao->Execute("UPDATE MESA SET CODIGO_PEDIDO = ?, SITUACAO_MESA = 'A' WHERE CODIGO_MESA = ?",
                         {std::int64_t{codigo}, mesa});
        for (const LinhaGravada& l : linhas) {
            // Every line is quantity 2 at 12,50, total 25, reference 'REF'. Tickets show this as
            // "REF - X-Burguer - QTD: 2" in per-line mode or "X-Burguer - QTD: 2", and the bill as
            // "2,00 UN 12,50 25,00".
            conexao->Execute(
                "INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_PRODUTO, "
                "REFERENCIA_PRODUTO,"
                " NOME_PRODUTO, UNIDADE_PRODUTO, QTDADE_PRODUTO, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_VENDEDOR,"
                " CODIGO_IMPRESSORA, IMPRIME_PEDIDOPRODUTO, OBS_PEDIDOPRODUTO, CODIGO_MESA)"
                " VALUES (1, ?, ?, ?, 'REF', ?, 'UN', 2, 12.5, 25, 1, ?, ?, ?, ?)",
                {std::int64_t{codigo}, std::int64_t{l.item}, std::int64_t{l.produto}, std::string(l.nome),
                 std::int64_t{l.impressoraDaLinha}, l.imprime ? db::Value(std::string(l.imprime)) : db::Value(),
                 std::string(l.obs), mesa});
            // Positional insert: it depends on the column order of PEDIDO_PRODUTODET.
            for (int extra : l.extras) {
                conexao->Execute(
                    "INSERT INTO PEDIDO_PRODUTODET VALUES (1, ?, ?, ?, ?, 0)",
                    {std::int64_t{codigo}, std::int64_t{l.item}, std::int64_t{extra}, std::int64_t{l.produto}});
            }
        }
    }

    // Each line's print flag in item order. A NULL flag reads back as "", the same as an empty
    // string.
    std::vector<Linha> Marcas(int codigo) {
        return Consultar(*conexao,
                         "SELECT PEDIDO_ITEM, IMPRIME_PEDIDOPRODUTO FROM PEDIDO_PRODUTO WHERE CODIGO_PEDIDO = " +
                             std::to_string(codigo) + " ORDER BY PEDIDO_ITEM");
    }

    // Waits for `quantos` documents of this table on `fila`.
    std::vector<std::string> Documentos(const std::string& fila, std::size_t quantos) {
        // Returns every matching document, not just `quantos`, so the callers' ASSERT_EQ on the
        // size catches a ticket printed twice.
        return impressos.Esperar(fila, [&](const std::vector<std::string>& t) { return t.size() >= quantos; });
    }

    test::TestDatabase banco{test::kDemoScripts};
    std::unique_ptr<db::Connection> conexao = banco.Connect();
    const std::string mesa = test::NovaMesa(*conexao);
    // Production tickets print the table's name "Mesa <code>", so this watcher keeps only this
    // test's tickets on the shared queues.
    test::Impressos impressos{"Mesa " + mesa, {"COZINHA", "BAR"}};
    // The bill prints "MESA/COMANDA: <code>" instead, so bills get a watcher of their own on
    // CAIXA.
    test::Impressos contas{"MESA/COMANDA: " + mesa, {"CAIXA"}};
    test::SessaoPedido sessao{banco};
    // Collects the messages the engine shows the user, read back with Messages().
    web::ScopedMessageHandler mensagens;
};

TEST_F(ImpressaoTest, OneTicketPerPrinterWithItsOwnPendingLines) {
    Pedido(10, 7,
           {{1, 21, "X-Burguer", "S", "bem passado", {1, 2}},
            // Routed by its product (BAR), not by the printer the line names.
            {2, 5, "Suco de Laranja", "S", "sem gelo", {}, 1},
            {3, 17, "Feijoada Completa", "N", "", {}},
            // No production printer: never listed, stays "S".
            {4, 1, "Coca-Cola Lata", "S", "", {}},
            {5, 2, "Guarana Lata", nullptr, "", {}}});

    // The order code is passed as text. Only lines flagged "S" whose product has a production
    // printer are printed.
    sessao.motor->ImprimePedidoNaProducao("10");

    const auto cozinha = Documentos("COZINHA", 1);
    const auto bar = Documentos("BAR", 1);
    ASSERT_EQ(cozinha.size(), 1u);
    ASSERT_EQ(bar.size(), 1u);
    // Each header field and extra appears once, so the kitchen ticket holds only X-Burguer's
    // section.
    for (const char* texto : {"PEDIDO DA MESA", "ATENDENTE: Ana Paula Souza", "PEDIDO: 10", "CLIENTE: CONSUMIDOR FINAL",
                              "X-Burguer - QTD: 2", "bem passado", "Bacon", "Ovo", "SENHA"}) {
        EXPECT_EQ(Ocorrencias(cozinha, texto), 1) << texto;
    }
    // The pick-up number 7 from the header stands on a line of its own, below "SENHA".
    EXPECT_TRUE(test::LinhaSozinha(cozinha, "7"));
    for (const char* texto : {"Feijoada", "Suco", "Coca-Cola", "Guarana"})
        EXPECT_EQ(Ocorrencias(cozinha, texto), 0) << texto;
    EXPECT_EQ(Ocorrencias(bar, "Suco de Laranja - QTD: 2"), 1);
    EXPECT_EQ(Ocorrencias(bar, "X-Burguer"), 0);
    EXPECT_EQ(Marcas(10), (std::vector<Linha>{{{"PEDIDO_ITEM", "1"}, {"IMPRIME_PEDIDOPRODUTO", "N"}},
                                              {{"PEDIDO_ITEM", "2"}, {"IMPRIME_PEDIDOPRODUTO", "N"}},
                                              {{"PEDIDO_ITEM", "3"}, {"IMPRIME_PEDIDOPRODUTO", "N"}},
                                              {{"PEDIDO_ITEM", "4"}, {"IMPRIME_PEDIDOPRODUTO", "S"}},
                                              {{"PEDIDO_ITEM", "5"}, {"IMPRIME_PEDIDOPRODUTO", ""}}}));

    // Nothing is pending any more: a second call prints nothing.
    sessao.motor->ImprimePedidoNaProducao("10");
    EXPECT_EQ(impressos.Depois("COZINHA").size(), 1u);
}

TEST_F(ImpressaoTest, AnyOtherModePrintsOneTicketForEveryPendingLine) {
    // With mode 'm' each pending line gets its own ticket: two kitchen lines make two tickets, and
    // Caipirinha makes one on BAR.
    conexao->Execute("UPDATE CAIXA SET TIPOIMPRESSAO_COZINHA = 'm'");
    Pedido(11, 0,
           {{1, 21, "X-Burguer", "S", "sem cebola", {1, 3}},
            {2, 22, "X-Salada", "S", "", {}},
            {3, 13, "Caipirinha", "S", "", {2}},
            {4, 17, "Feijoada Completa", "N", "", {}}});

    sessao.motor->ImprimePedidoNaProducao("11");

    const auto cozinha = Documentos("COZINHA", 2);
    const auto bar = Documentos("BAR", 1);
    ASSERT_EQ(cozinha.size(), 2u);
    ASSERT_EQ(bar.size(), 1u);
    EXPECT_EQ(Ocorrencias(cozinha, "REF - X-Burguer - QTD: 2"), 1);
    EXPECT_EQ(Ocorrencias(cozinha, "REF - X-Salada - QTD: 2"), 1);
    EXPECT_EQ(Ocorrencias(cozinha, "Bacon"), 1);
    EXPECT_EQ(Ocorrencias(cozinha, "Cheddar"), 1);
    EXPECT_EQ(Ocorrencias(cozinha, "Feijoada"), 0);
    // Extra code 2 reads "Com vodka" under product 13 but "Ovo" under product 21 in the first
    // test: detail codes belong to their product.
    EXPECT_EQ(Ocorrencias(bar, "Caipirinha"), 1);
    EXPECT_EQ(Ocorrencias(bar, "Com vodka"), 1);
    // Pick-up number 0: the two lines stay empty.
    EXPECT_EQ(Ocorrencias(cozinha, "SENHA"), 0);
    for (const Linha& linha : Marcas(11)) EXPECT_EQ(linha.at("IMPRIME_PEDIDOPRODUTO"), "N");
}

TEST_F(ImpressaoTest, APrinterNameThatIsBlankOrUnknownPrintsWhereTheLastTicketWent) {
    // The kitchen's name is blank: its ticket follows the template's last
    // printer. The bar's is unknown: it prints on the current printer.
    conexao->Execute("UPDATE IMPRESSORA SET CAMINHO_IMPRESSORA = 'BAR' WHERE CODIGO_IMPRESSORA = 1");
    Pedido(12, 0, {{1, 21, "X-Burguer", "S", "", {}}});
    sessao.motor->ImprimePedidoNaProducao("12");
    ASSERT_EQ(Documentos("BAR", 1).size(), 1u);

    conexao->Execute("UPDATE IMPRESSORA SET CAMINHO_IMPRESSORA = '   ' WHERE CODIGO_IMPRESSORA = 1");
    conexao->Execute("UPDATE IMPRESSORA SET CAMINHO_IMPRESSORA = 'NO_SUCH_PRINTER' WHERE CODIGO_IMPRESSORA = 2");
    conexao->Execute(
        "INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_PRODUTO, NOME_PRODUTO,"
        " QTDADE_PRODUTO, IMPRIME_PEDIDOPRODUTO) VALUES (1, 12, 2, 22, 'X-Salada', 1, 'S')");
    conexao->Execute(
        "INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_PRODUTO, NOME_PRODUTO,"
        " QTDADE_PRODUTO, IMPRIME_PEDIDOPRODUTO) VALUES (1, 12, 3, 5, 'Suco de Laranja', 1, 'S')");
    sessao.motor->ImprimePedidoNaProducao("12");

    // One earlier ticket plus the two new ones make 3 on BAR, while COZINHA gets nothing.
    const auto bar = Documentos("BAR", 3);
    EXPECT_EQ(bar.size(), 3u);
    EXPECT_EQ(Ocorrencias(bar, "X-Salada"), 1);
    EXPECT_EQ(Ocorrencias(bar, "Suco de Laranja"), 1);
    EXPECT_TRUE(impressos.Textos("COZINHA").empty());
}

TEST_F(ImpressaoTest, ARefusedJobIsToldAndItsLinesStayPending) {
    // Sends kitchen printer 1 to a queue that refuses jobs, so the first ticket fails.
    conexao->Execute("UPDATE IMPRESSORA SET CAMINHO_IMPRESSORA = 'QUINDEL_TEST_REJECTING' WHERE CODIGO_IMPRESSORA = 1");
    Pedido(13, 0, {{1, 21, "X-Burguer", "S", "", {1}}, {2, 23, "X-Tudo", "S", "", {}}});

    EXPECT_THROW(sessao.motor->ImprimePedidoNaProducao("13"), web::SilentAbort);

    EXPECT_EQ(
        mensagens.Messages(),
        std::vector<std::string>{
            "Impressora recusou a impressão. O pedido foi gravado; os itens não impressos saem no próximo envio."});
    // The failed print leaves no transaction open on the session's connection, and no line is
    // flagged "N".
    EXPECT_FALSE(sessao.modulo.SQLConectionFirebird.InTransaction());
    for (const Linha& linha : Marcas(13)) EXPECT_EQ(linha.at("IMPRIME_PEDIDOPRODUTO"), "S");
}

// The spooler every session prints through, made to give up soon for one test.
class PrazoDoSpooler {
public:
    // Shortens the shared spooler's timeout for the whole process, as long as this object lives.
    explicit PrazoDoSpooler(std::chrono::milliseconds prazo) { print::Spooler::Shared().SetTimeout(prazo); }
    ~PrazoDoSpooler() { print::Spooler::Shared().SetTimeout(anterior_); }

private:
    // A default member initializer runs before the constructor body, so this saves the timeout as
    // it was before SetTimeout. The destructor then restores it for later tests.
    std::chrono::milliseconds anterior_ = print::Spooler::Shared().Timeout();
};

TEST_F(ImpressaoTest, AHungSpoolerIsToldAfterTheCommitAndTheNextSendPrintsWhatWasLeft) {
    // One second, so the hung prints below give up quickly instead of waiting for the default
    // timeout.
    PrazoDoSpooler prazo(std::chrono::seconds(1));
    test::PrivateScheduler travado;
    travado.Freeze();
    sessao.EscolherMesa(mesa);
    sessao.Lancar(21, 1, {1}, "primeiro");
    sessao.Lancar(5, 1, {}, "segundo");
    {
        // Within this block, printing goes to the frozen scheduler's socket, so every job waits
        // until the one-second deadline.
        test::ScopedCupsServer ali(travado.Socket());
        // The order is committed first; only then does the hung print throw. The bill request
        // below fails the same way.
        EXPECT_THROW(sessao.motor->GravarPedido("A"), web::SilentAbort);
        EXPECT_THROW(sessao.motor->ImprimirEspelhoConta(std::to_string(sessao.modulo.SisCodigo_Pedido)),
                     web::SilentAbort);
    }
    EXPECT_EQ(mensagens.Messages(),
              (std::vector<std::string>{
                  "Impressora não respondeu. O pedido foi gravado; os itens não impressos saem no próximo envio.",
                  "Impressora não respondeu. A conta foi gravada, mas o espelho não foi impresso."}));
    // Stored, nothing printed, no lock left behind for the other sessions.
    const int codigo = sessao.modulo.SisCodigo_Pedido;
    const std::vector<Linha> marcas = Marcas(codigo);
    ASSERT_EQ(marcas.size(), 2u);
    for (const Linha& linha : marcas) EXPECT_EQ(linha.at("IMPRIME_PEDIDOPRODUTO"), "S");
    EXPECT_FALSE(sessao.modulo.SQLConectionFirebird.InTransaction());
    // The timed-out jobs must never show up on COZINHA later.
    EXPECT_TRUE(impressos.Depois("COZINHA").empty());

    // The next send of the table prints both lines, once each.
    test::SessaoPedido outra{banco};
    outra.Entrar();
    outra.EscolherMesa(mesa);
    outra.motor->GravarPedido("A");
    const auto cozinha = Documentos("COZINHA", 1);
    const auto bar = Documentos("BAR", 1);
    EXPECT_EQ(Ocorrencias(cozinha, "primeiro"), 1);
    EXPECT_EQ(Ocorrencias(bar, "segundo"), 1);
    for (const Linha& linha : Marcas(codigo)) EXPECT_EQ(linha.at("IMPRIME_PEDIDOPRODUTO"), "N");
}

TEST_F(ImpressaoTest, SendingPrintsOnlyTheNewLinesAndClosingTheBillPrintsNoTicket) {
    sessao.EscolherMesa(mesa);
    sessao.Lancar(21, 1, {1}, "primeiro");
    sessao.motor->GravarPedido("A");
    ASSERT_EQ(Documentos("COZINHA", 1).size(), 1u);

    sessao.EscolherMesa(mesa);
    sessao.Lancar(22, 1, {}, "segundo");
    sessao.motor->GravarPedido("A");
    const auto cozinha = Documentos("COZINHA", 2);
    ASSERT_EQ(cozinha.size(), 2u);
    EXPECT_EQ(Ocorrencias(cozinha, "primeiro"), 1);
    EXPECT_EQ(Ocorrencias(cozinha, "segundo"), 1);

    // The bill: on the cash register's printer, and no ticket for the line
    // still to make.
    sessao.EscolherMesa(mesa);
    sessao.Lancar(23, 1, {}, "terceiro");
    sessao.motor->GravarPedido("X");
    const auto conta = contas.Esperar("CAIXA", [](const std::vector<std::string>& t) { return !t.empty(); });
    ASSERT_EQ(conta.size(), 1u);
    EXPECT_EQ(Ocorrencias(conta, "X-Tudo"), 1);
    EXPECT_EQ(impressos.Depois("COZINHA").size(), 2u);
    // Each test has its own database, so item 3 can only be this order's line.
    EXPECT_EQ(Consultar(*conexao, "SELECT IMPRIME_PEDIDOPRODUTO FROM PEDIDO_PRODUTO WHERE PEDIDO_ITEM = 3")
                  .at(0)
                  .at("IMPRIME_PEDIDOPRODUTO"),
              "S");
}

TEST_F(ImpressaoTest, TheBillListsLinesWithTheirExtrasAndTheSurcharges) {
    // Two rounds of one drink (2, then 1) and two burgers with extras.
    Pedido(14, 0,
           {{1, 21, "X-Burguer", "N", "", {1, 2}},
            {2, 2, "Guarana Lata", "", "", {}},
            {3, 2, "Guarana Lata", "", "", {}},
            {4, 21, "X-Burguer", "N", "", {3}}});
    // Item 3 becomes a second round of 1: 1 × 12,50 = 12,50, printed as "1,00 UN 12,50 12,50".
    conexao->Execute("UPDATE PEDIDO_PRODUTO SET QTDADE_PRODUTO = 1, VALOR_TOTAL = 12.5 WHERE PEDIDO_ITEM = 3");
    // Surcharges are worth 10 and 0. Only the 10,00 one is expected on the bill.
    conexao->Execute("INSERT INTO PEDIDO_ACRESCIMO VALUES (1, 14, 1, 10)");
    conexao->Execute("INSERT INTO PEDIDO_ACRESCIMO VALUES (1, 14, 2, 0)");
    // No table was chosen through the session, so the code printed as "MESA/COMANDA" is set here.
    sessao.modulo.SisCodigo_Mesa = mesa;

    sessao.motor->ImprimirEspelhoConta("14");

    const auto conta = contas.Esperar("CAIXA", [](const std::vector<std::string>& t) { return !t.empty(); });
    ASSERT_EQ(conta.size(), 1u);
    const std::vector<std::string> linhas = test::TextLines(conta[0]);
    // Each line under a heading with its own figures, which add up to what
    // the customer pays.
    EXPECT_TRUE(test::LinesInOrder(linhas, {"Restaurante Sabor da Terra",
                                            "MESA/COMANDA: " + mesa,
                                            "2 Guarana Lata",
                                            "2,00 UN 12,50 25,00",
                                            "Ana Paula Souza",
                                            "(X)",
                                            "2 Guarana Lata",
                                            "1,00 UN 12,50 12,50",
                                            "Ana Paula Souza",
                                            "(X)",
                                            "21 X-Burguer",
                                            "2,00 UN 12,50 25,00",
                                            "Ana Paula Souza",
                                            "21 X-Burguer",
                                            "2,00 UN 12,50 25,00",
                                            "Ana Paula Souza",
                                            "(X) Cheddar",
                                            "Total dos Produtos: R$ 80,00",
                                            ">> Taxa de Serviço 10% R$ 10,00",
                                            "Valor Total : R$ 90,00"}));
    // Line 1's extras, in whichever order, stay under its heading.
    for (const char* extra : {"(X) Bacon", "(X) Ovo"})
        EXPECT_TRUE(test::LinesInOrder(linhas, {"21 X-Burguer", extra, "21 X-Burguer"})) << extra;
    EXPECT_EQ(Ocorrencias(conta, "Num.: 14"), 1);
    EXPECT_EQ(Ocorrencias(conta, "Guarana Lata"), 2);
    EXPECT_EQ(Ocorrencias(conta, "X-Burguer"), 2);
    // Five "(X)": one under each of the two Guarana lines, plus Bacon, Ovo and Cheddar.
    EXPECT_EQ(Ocorrencias(conta, "(X)"), 5);
    EXPECT_EQ(Ocorrencias(conta, "Couvert"), 0);
}

TEST_F(ImpressaoTest, ABillWhoseClientIsMissingStillListsTheOrder) {
    // Client 99 is not in CLIENTE.
    Pedido(15, 0, {{1, 21, "X-Burguer", "N", "", {1}}}, 99);
    // The 17,31 surcharge is printed as it is, yet "Valor Total" stays at the header's 90,00.
    conexao->Execute("INSERT INTO PEDIDO_ACRESCIMO VALUES (1, 15, 1, 17.31)");
    sessao.modulo.SisCodigo_Mesa = mesa;

    sessao.motor->ImprimirEspelhoConta("15");

    const auto conta = contas.Esperar("CAIXA", [](const std::vector<std::string>& t) { return !t.empty(); });
    ASSERT_EQ(conta.size(), 1u);
    EXPECT_TRUE(
        test::LinesInOrder(test::TextLines(conta[0]),
                           {"Restaurante Sabor da Terra", "MESA/COMANDA: " + mesa, "21 X-Burguer",
                            "2,00 UN 12,50 25,00", "Ana Paula Souza", "(X) Bacon", "Total dos Produtos: R$ 80,00",
                            ">> Taxa de Serviço 10% R$ 17,31", "Valor Total : R$ 90,00"}));
    EXPECT_EQ(Ocorrencias(conta, "Num.: 15"), 1);
}

TEST_F(ImpressaoTest, NoCashRegisterPrinterNoBill) {
    Pedido(16, 0, {{1, 21, "X-Burguer", "N", "", {}}});
    sessao.modulo.SisCodigo_Mesa = mesa;
    // A name that is only blanks and tabs counts as no printer at all.
    sessao.modulo.SisImpressoraPDV_Caixa = " \t ";

    EXPECT_THROW(sessao.motor->ImprimirEspelhoConta("16"), web::SilentAbort);

    EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"Sem Impressora Padrao do Caixa"});
    // No bill reaches CAIXA; the only result is the message shown to the user.
    EXPECT_TRUE(contas.Depois("CAIXA").empty());
}

}  // namespace
}  // namespace quindel
