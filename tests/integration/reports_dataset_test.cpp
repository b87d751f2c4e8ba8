// The layouts fed by query results on a stored order of the demo database,
// as the order engine feeds them, and one ticket through the real spooler.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/memtable.h"
#include "platform/db/reopen.h"
#include "platform/print/spooler.h"
#include "reports/dados_nfce.h"
#include "reports/espelho_conta_report.h"
#include "reports/pedido_mesa_report.h"
#include "reports/pedido_produto_report.h"
#include "reports/senha_pdv.h"
#include "support/print_capture.h"
#include "support/regional.h"
#include "support/test_database.h"

namespace quindel::reports {
namespace {

// Substring search over every line. An empty list yields false.
bool Has(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines) {
        if (l.find(part) != std::string::npos) return true;
    }
    return false;
}

// Order 1 of company 1 at table "005": two X-Burguer lines (one with two
// extras) and a sandwich already printed for the kitchen, a juice with one
// extra for the bar; a 10% surcharge and a surcharge of 0.
class ReportsDataset : public ::testing::Test {
protected:
    // Each test gets its own fixture, so every test starts from a newly built demo database.
    test::TestDatabase database{test::kDemoScripts};
    // Declared after database because members initialise in declaration order, and Connect needs
    // the database built.
    std::unique_ptr<db::Connection> connection = database.Connect();
    // Passed to every report. The expected lines rely on these settings for comma decimals, as in
    // "122,40".
    rtl::FormatSettings brazil = test::BrazilianSettings();

    void SetUp() override {
        for (
            const char* sql : {
                "INSERT INTO PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO, TIPO_PEDIDO, STATUS_PEDIDO, DATA_PEDIDO, "
                "CODIGO_MESA, "
                "CODIGO_CLIENTE, NOME_CLIENTE, CODIGO_VENDEDOR, NOME_VENDEDOR, CODIGO_CAIXA, CODIGO_CONDPAGAMENTO, "
                "CODIGO_TABPRECO, VALOR_BRUTO, VALOR_ACRESCIMO, VALOR_PEDIDO, SENHA_PEDIDO) VALUES (1, 1, 'V', 'P', "
                "TIMESTAMP '2026-03-05 19:30:00', '005', 1, 'CONSUMIDOR FINAL', 1, 'Ana Paula Souza', 1, 1, 1, 122.40, "
                "12.24, 134.64, 7)",
                "INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_PRODUTO, "
                "REFERENCIA_PRODUTO, "
                "NOME_PRODUTO, UNIDADE_PRODUTO, QTDADE_PRODUTO, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_VENDEDOR, "
                "CODIGO_IMPRESSORA, CODIGO_MESA, IMPRIME_PEDIDOPRODUTO, OBS_PEDIDOPRODUTO) VALUES (1, 1, 1, 21, "
                "'XBURGUER', "
                "'X-Burguer', 'UN', 2, 28, 56, 1, 1, '005', 'S', 'sem cebola')",
                "INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_PRODUTO, "
                "REFERENCIA_PRODUTO, "
                "NOME_PRODUTO, UNIDADE_PRODUTO, QTDADE_PRODUTO, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_VENDEDOR, "
                "CODIGO_IMPRESSORA, CODIGO_MESA, IMPRIME_PEDIDOPRODUTO) VALUES (1, 1, 2, 5, 'SUCLAR', "
                "'Suco de Laranja 500ml', 'COP', 1, 9.5, 9.5, 1, 2, '005', 'S')",
                "INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_PRODUTO, "
                "REFERENCIA_PRODUTO, "
                "NOME_PRODUTO, UNIDADE_PRODUTO, QTDADE_PRODUTO, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_VENDEDOR, "
                "CODIGO_IMPRESSORA, CODIGO_MESA, IMPRIME_PEDIDOPRODUTO) VALUES (1, 1, 3, 21, 'XBURGUER', 'X-Burguer', "
                "'UN', 1, 24, 24, 1, 1, '005', 'S')",
                "INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_PRODUTO, "
                "REFERENCIA_PRODUTO, "
                "NOME_PRODUTO, UNIDADE_PRODUTO, QTDADE_PRODUTO, VALOR_UNITARIO, VALOR_TOTAL, CODIGO_VENDEDOR, "
                "CODIGO_IMPRESSORA, CODIGO_MESA, IMPRIME_PEDIDOPRODUTO) VALUES (1, 1, 4, 25, 'BATATA400', "
                "'Batata Frita 400g', 'POR', 1, 32.9, 32.9, 1, 1, '005', 'N')",
                "INSERT INTO PEDIDO_PRODUTODET (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_DETALHE, "
                "CODIGO_PRODUTO, "
                "VALOR_PRODUTODET) VALUES (1, 1, 1, 1, 21, 4)",
                "INSERT INTO PEDIDO_PRODUTODET (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_DETALHE, "
                "CODIGO_PRODUTO, "
                "VALOR_PRODUTODET) VALUES (1, 1, 1, 2, 21, 2)",
                "INSERT INTO PEDIDO_PRODUTODET (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_DETALHE, "
                "CODIGO_PRODUTO, "
                "VALOR_PRODUTODET) VALUES (1, 1, 2, 1, 5, 0)",
                "INSERT INTO PEDIDO_ACRESCIMO (CODIGO_EMPRESA, CODIGO_PEDIDO, CODIGO_ACRESCIMO, VALORACRESCIMO_PEDIDO) "
                "VALUES (1, 1, 1, 12.24)",
                "INSERT INTO PEDIDO_ACRESCIMO (CODIGO_EMPRESA, CODIGO_PEDIDO, CODIGO_ACRESCIMO, VALORACRESCIMO_PEDIDO) "
                "VALUES (1, 1, 2, 0)",
                "UPDATE MESA SET CODIGO_PEDIDO = 1, SITUACAO_MESA = 'A' WHERE CODIGO_MESA = '005'",
            }) {
            // The MESA update runs last. kCabecalho inner-joins MESA on the table's CODIGO_PEDIDO,
            // so without it the header queries return no rows.
            connection->Execute(sql);
        }
    }

    // The ticket header of the order's production lines (first row used).
    static constexpr const char* kCabecalho =
        "SELECT * FROM PEDIDO_PRODUTO A  JOIN PEDIDO B ON (B.CODIGO_EMPRESA = A.CODIGO_EMPRESA)  AND (B.CODIGO_PEDIDO "
        "= "
        "A.CODIGO_PEDIDO)  JOIN PRODUTO C ON (C.CODIGO_PRODUTO = A.CODIGO_PRODUTO)  JOIN MESA D ON (D.CODIGO_EMPRESA = "
        "A.CODIGO_EMPRESA) AND (D.CODIGO_PEDIDO = A.CODIGO_PEDIDO)  AND (D.CODIGO_MESA = B.CODIGO_MESA)  LEFT JOIN "
        "VENDEDOR E ON (E.CODIGO_VENDEDOR = A.CODIGO_VENDEDOR)  LEFT JOIN IMPRESSORA F ON (F.CODIGO_IMPRESSORA = "
        "C.CODIGO_IMPRESSORA)  WHERE A.CODIGO_EMPRESA = ";
};

TEST_F(ReportsDataset, PerPrinterTicketFromTheOrdersRowsPrintsThroughTheSpooler) {
    db::DataSet pedido(*connection), produtos(*connection);
    db::MemTable senha;
    // Keeps only lines whose product has a printer. The report uses the first row as its header.
    db::Reopen(pedido, std::string(kCabecalho) + "1 AND A.CODIGO_PEDIDO = 1 AND C.CODIGO_IMPRESSORA > 0 ");
    // The LEFT JOIN on PEDIDO_PRODUTODET yields one row per line-extra pair, and one row for a
    // line with none. Rows are limited to printer 1 and to lines still marked 'S'.
    db::Reopen(
        produtos,
        "SELECT * FROM PEDIDO_PRODUTO P  JOIN PEDIDO B1 ON (B1.CODIGO_EMPRESA = P.CODIGO_EMPRESA)  AND "
        "(B1.CODIGO_PEDIDO = P.CODIGO_PEDIDO)  JOIN PRODUTO P1 ON (P1.CODIGO_PRODUTO = P.CODIGO_PRODUTO)  LEFT JOIN "
        "PEDIDO_PRODUTODET A ON (A.CODIGO_EMPRESA = P.CODIGO_EMPRESA)  AND (A.CODIGO_PEDIDO = P.CODIGO_PEDIDO)  AND "
        "(A.CODIGO_PRODUTO = P.CODIGO_PRODUTO)  AND (A.PEDIDO_ITEM = P.PEDIDO_ITEM)  LEFT JOIN PRODUTO_DETALHE B ON "
        "(B.CODIGO_PRODUTO = A.CODIGO_PRODUTO)  AND (B.CODIGO_DETALHE = A.CODIGO_DETALHE)  WHERE P.CODIGO_EMPRESA = "
        "1 AND P.CODIGO_PEDIDO = 1 AND P1.CODIGO_IMPRESSORA = 1 AND P.IMPRIME_PEDIDOPRODUTO = 'S' ORDER BY "
        "P.PEDIDO_ITEM ");
    ASSERT_EQ(produtos.RecordCount(), 3);
    // Read from the first row. This order's SENHA_PEDIDO is 7, which the ticket ends with after
    // "SENHA".
    PrepararSenhaPDV(senha, produtos.FieldByName("SENHA_PEDIDO").AsInteger());

    print::Spooler spooler;
    PedidoMesaReport report(pedido, produtos, senha, spooler, brazil);
    // Lower-case, so the assertion below also checks that the spooler resolved the queue's exact
    // name.
    report.PrintOptions.Printer = "quindel_test_c";
    report.PrepareReport(true);
    const print::SpooledJob job = report.Print();
    ASSERT_EQ(job.printer, "QUINDEL_TEST_C");

    // Waits for the capture queue to receive the job, then splits its text into lines.
    const auto lines = test::PdfLines(test::WaitForJob(job.printer, job.jobId));
    EXPECT_TRUE(test::LinesInOrder(lines, {"PEDIDO DA MESA", "MESA/COMANDA: Mesa 05", "ATENDENTE: Ana Paula Souza",
                                           "PEDIDO: 1", "CLIENTE: CONSUMIDOR FINAL", "X-Burguer - QTD: 2", "sem cebola",
                                           "Bacon", "Ovo", "X-Burguer - QTD: 1", "SENHA", "7"}));
    EXPECT_FALSE(Has(lines, "Batata")) << "printed already";
    EXPECT_FALSE(Has(lines, "Suco")) << "the bar's line";
}

TEST_F(ReportsDataset, SingleLineTicketListsTheLinesExtras) {
    db::DataSet pedido(*connection), detalhes(*connection);
    db::MemTable senha;
    db::Reopen(pedido,
               std::string(kCabecalho) +
                   "1 AND A.CODIGO_PEDIDO = 1 AND A.CODIGO_PRODUTO = 5 AND A.PEDIDO_ITEM = 2 AND C.CODIGO_IMPRESSORA > "
                   "0  ORDER BY A.PEDIDO_ITEM ");
    db::Reopen(
        detalhes,
        "SELECT * FROM PEDIDO_PRODUTODET A  JOIN PRODUTO_DETALHE B ON (B.CODIGO_PRODUTO = A.CODIGO_PRODUTO)  AND "
        "(B.CODIGO_DETALHE = A.CODIGO_DETALHE)  WHERE A.CODIGO_EMPRESA = 1 AND A.CODIGO_PEDIDO = 1 AND "
        "A.CODIGO_PRODUTO = 5 AND A.PEDIDO_ITEM = 2");
    PrepararSenhaPDV(senha, pedido.FieldByName("SENHA_PEDIDO").AsInteger());

    // Only prepared, never printed: the check reads the rendered PDF from Prepared(), so nothing
    // is sent to a queue.
    PedidoProdutoReport report(pedido, detalhes, senha, print::Spooler::Shared(), brazil);
    report.PrepareReport(true);
    EXPECT_TRUE(
        test::LinesInOrder(test::PdfLines(report.Prepared()->pdf),
                           {"MESA/COMANDA: Mesa 05", "ATENDENTE: Ana Paula Souza", "CLIENTE: CONSUMIDOR FINAL",
                            "SUCLAR - Suco de Laranja 500ml - QTD: 1", "PEDIDO: 1", "Sem açúcar", "SENHA", "7"}));
}

TEST_F(ReportsDataset, BillFromTheOrdersRows) {
    db::DataSet empresa(*connection), itens(*connection), acrescimos(*connection);
    db::MemTable dados;
    // Creates the fields of the in-memory table that PreencherDadosNFCE fills further down, before
    // the report reads it.
    CriarDadosNFCE(dados);
    db::Reopen(
        empresa,
        "SELECT * FROM EMPRESA E  JOIN CIDADE C ON (C.COD_CIDADE = E.COD_CIDADE)  JOIN ESTADO A ON (A.COD_ESTADO = "
        "C.COD_ESTADO)  WHERE E.CODIGO_EMPRESA = 1");
    db::Reopen(
        itens,
        "SELECT * FROM PEDIDO_PRODUTO A  LEFT JOIN PEDIDO_PRODUTODET A1 ON (A1.CODIGO_EMPRESA = A.CODIGO_EMPRESA)  AND "
        "(A1.CODIGO_PEDIDO = A.CODIGO_PEDIDO)  AND (A1.PEDIDO_ITEM = A.PEDIDO_ITEM)  LEFT JOIN PRODUTO_DETALHE A2 ON "
        "(A2.CODIGO_PRODUTO = A1.CODIGO_PRODUTO)  AND (A2.CODIGO_DETALHE = A1.CODIGO_DETALHE)  JOIN PEDIDO B ON "
        "(B.CODIGO_EMPRESA = A.CODIGO_EMPRESA) AND (B.CODIGO_PEDIDO = A.CODIGO_PEDIDO)  JOIN PRODUTO C ON "
        "(C.CODIGO_PRODUTO = A.CODIGO_PRODUTO)  LEFT JOIN CLIENTE D ON (D.CODIGO_CLIENTE = B.CODIGO_CLIENTE)  "
        "LEFT JOIN condpagamento E ON (E.codigo_condpagamento = B.codigo_condpagamento)  LEFT JOIN tabpreco F ON "
        "(F.codigo_tabpreco = B.codigo_tabpreco)  LEFT JOIN CIDADE G ON (G.COD_CIDADE = D.COD_CIDADE)  LEFT JOIN "
        "ESTADO H ON (H.COD_ESTADO = G.COD_ESTADO)  LEFT JOIN VENDEDOR X ON (X.CODIGO_VENDEDOR = A.CODIGO_VENDEDOR)  "
        "WHERE A.CODIGO_EMPRESA = 1 AND A.CODIGO_PEDIDO = 1 ORDER BY A.CODIGO_PRODUTO, A.PEDIDO_ITEM");
    // VALORACRESCIMO_PEDIDO > 0 drops surcharge 2 (value 0), leaving only the 12.24 service
    // charge.
    db::Reopen(
        acrescimos,
        "select  * from  pedido_Acrescimo a  JOIN ACRESCIMO b  ON (b.codigo_Acrescimo = a.codigo_Acrescimo)  WHERE "
        "A.CODIGO_EMPRESA = 1 AND A.CODIGO_PEDIDO = 1 AND A.VALORACRESCIMO_PEDIDO > 0   order by a.codigo_Acrescimo ");
    // Fills the in-memory table for table "005", and the bill shows that table code as given.
    PreencherDadosNFCE(dados, "005");

    EspelhoContaReport report(empresa, itens, acrescimos, dados, print::Spooler::Shared(), brazil);
    report.PrepareReport(true);
    const auto lines = test::PdfLines(report.Prepared()->pdf);
    // The money lines follow SetUp's arithmetic: 56,00 is 2 × 28,00, the product total is 122,40,
    // the 10% charge is 12,24, and the sum is 134,64.
    EXPECT_TRUE(test::LinesInOrder(lines, {"Restaurante Sabor da Terra",
                                           "CNPJ: 12.345.678/0001-95 IE: 062.307.904.0081",
                                           "Rua Pernambuco , 1150",
                                           "Belo Horizonte - MG",
                                           "Num.: 1 05/03/2026 19:30:00",
                                           "MESA/COMANDA: 005",
                                           "5 Suco de Laranja 500ml",
                                           "1,00 COP 9,50 9,50",
                                           "Ana Paula Souza",
                                           "(X) Sem açúcar",
                                           "21 X-Burguer",
                                           "2,00 UN 28,00 56,00",
                                           "21 X-Burguer",
                                           "1,00 UN 24,00 24,00",
                                           "(X)",
                                           "25 Batata Frita 400g",
                                           "1,00 POR 32,90 32,90",
                                           "(X)",
                                           "Total dos Produtos: R$ 122,40",
                                           ">> Taxa de Serviço 10% R$ 12,24",
                                           "Valor Total : R$ 134,64"}));
    // X-Burguer: lines 1 (two extras) and 3, each under its own heading.
    for (const char* extra : {"(X) Bacon", "(X) Ovo"})
        EXPECT_TRUE(test::LinesInOrder(lines, {"2,00 UN 28,00 56,00", extra, "1,00 UN 24,00 24,00"})) << extra;
    // A bare "(X)" stands under each line with no extra. Those rows come from the LEFT JOIN with
    // null detail columns.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "(X)"), 2) << "line 3 of the burger and the fries";
    EXPECT_FALSE(Has(lines, "Couvert")) << "a surcharge of 0 is not listed";
}

}  // namespace
}  // namespace quindel::reports
