// The two production tickets rendered from small in-memory fixtures shaped
// like the order engine's datasets, read back from the PDF.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/db/memtable.h"
#include "reports/pedido_mesa_report.h"
#include "reports/pedido_produto_report.h"
#include "reports/senha_pdv.h"
#include "support/memtable_rows.h"
#include "support/print_capture.h"
#include "support/regional.h"

namespace quindel::reports {
namespace {

using db::FieldType;
using test::kPointsPerMm;

using test::AddRow;
using test::Cell;

// The ticket header: CDSImprimePedido's fields that the tickets read.
void DefinePedido(db::MemTable& t) {
    // PedidoProdutoReport takes its one line from this table; both tickets take the order code,
    // table, seller and client from it.
    t.AddField("CODIGO_EMPRESA", FieldType::Integer);
    t.AddField("CODIGO_PEDIDO", FieldType::Integer);
    t.AddField("PEDIDO_ITEM", FieldType::Integer);
    t.AddField("CODIGO_PRODUTO", FieldType::Integer);
    t.AddField("REFERENCIA_PRODUTO", FieldType::String, 20);
    t.AddField("NOME_PRODUTO", FieldType::String, 60);
    t.AddField("QTDADE_PRODUTO", FieldType::Float);
    // A memo, so the long note in the last test is stored whole.
    t.AddField("OBS_PEDIDOPRODUTO", FieldType::Memo);
    t.AddField("NOME_CLIENTE", FieldType::String, 60);
    t.AddField("NOME_VENDEDOR", FieldType::String, 60);
    // Always 7 in AddPedido, yet PickUpNumberLinesFollowTheOrdersNumber expects the value given to
    // PrepararSenhaPDV, so the printed number comes from the senha table.
    t.AddField("SENHA_PEDIDO", FieldType::Integer);
    t.AddField("NOME_MESA", FieldType::String, 40);
    t.AddField("CAMINHO_IMPRESSORA", FieldType::String, 100);
    t.CreateDataSet();
}

// Only the line-specific values vary. CODIGO_PRODUTO is 100 + item (item 3 gives 103); order 12,
// "Mesa 05", seller and client are the same for every row.
void AddPedido(db::MemTable& t, std::int64_t item, const std::string& ref, const std::string& nome, double qtd,
               db::Value obs = {}) {
    AddRow(t, {{"CODIGO_EMPRESA", std::int64_t{1}},
               {"CODIGO_PEDIDO", std::int64_t{12}},
               {"PEDIDO_ITEM", item},
               {"CODIGO_PRODUTO", std::int64_t{100 + item}},
               {"REFERENCIA_PRODUTO", ref},
               {"NOME_PRODUTO", nome},
               {"QTDADE_PRODUTO", qtd},
               {"OBS_PEDIDOPRODUTO", obs},
               {"NOME_CLIENTE", std::string("Consumidor Final")},
               {"NOME_VENDEDOR", std::string("Ana Souza")},
               {"SENHA_PEDIDO", std::int64_t{7}},
               {"NOME_MESA", std::string("Mesa 05")},
               {"CAMINHO_IMPRESSORA", std::string("COZINHA")}});
}

// One printer's pending lines: one row per line and extra.
void DefineProdutosMesa(db::MemTable& t) {
    // PEDIDO_ITEM repeats on every row of one line.
    // PerPrinterTicketListsEachLineOnceWithEveryExtra expects those rows to print as one band.
    t.AddField("PEDIDO_ITEM", FieldType::Integer);
    t.AddField("NOME_PRODUTO", FieldType::String, 60);
    t.AddField("QTDADE_PRODUTO", FieldType::Float);
    t.AddField("OBS_PEDIDOPRODUTO", FieldType::Memo);
    t.AddField("DESCRICAO_DETALHE", FieldType::String, 60);
    t.CreateDataSet();
}

// obs and extra may be empty values, stored as NULL.
void AddProdutoMesa(db::MemTable& t, std::int64_t item, const std::string& nome, double qtd, db::Value obs,
                    db::Value extra) {
    AddRow(t, {{"PEDIDO_ITEM", item},
               {"NOME_PRODUTO", nome},
               {"QTDADE_PRODUTO", qtd},
               {"OBS_PEDIDOPRODUTO", obs},
               {"DESCRICAO_DETALHE", extra}});
}

// Not anchored, so it matches the stamp anywhere in a line or in joined text.
const std::regex kStamp(R"(\d\d/\d\d/\d{4} - \d\d:\d\d:\d\d)");

// The senha table gets no schema here; PrepararSenhaPDV builds it in each test. detalhes holds
// only extra texts, with no item column.
class ReportsTickets : public ::testing::Test {
protected:
    rtl::FormatSettings brazil = test::BrazilianSettings();
    db::MemTable pedido, detalhes, produtos, senha;

    void SetUp() override {
        DefinePedido(pedido);
        DefineProdutosMesa(produtos);
        detalhes.AddField("DESCRICAO_DETALHE", FieldType::String, 60);
        detalhes.CreateDataSet();
    }
};

TEST_F(ReportsTickets, SingleLineTicketPrintsItsLineWithExtrasAndPickUpNumber) {
    // The quantity prints as "2,5", with the comma from the settings and no padding to two
    // decimals.
    AddPedido(pedido, 3, "X01", "X-Burguer", 2.5, std::string("sem cebola, ponto da carne bem passado"));
    // Every row of detalhes is printed as an extra of the single line.
    AddRow(detalhes, {{"DESCRICAO_DETALHE", std::string("Bacon extra")}});
    AddRow(detalhes, {{"DESCRICAO_DETALHE", std::string("Ovo")}});
    PrepararSenhaPDV(senha, 7);

    PedidoProdutoReport report(pedido, detalhes, senha, print::Spooler::Shared(), brazil);
    report.PrepareReport(true);
    const std::string& pdf = report.Prepared()->pdf;
    const auto lines = test::PdfLines(pdf);
    EXPECT_TRUE(test::LinesInOrder(
        lines, {"PEDIDO DA MESA", "MESA/COMANDA: Mesa 05", "ATENDENTE: Ana Souza", "CLIENTE: Consumidor Final",
                "X01 - X-Burguer - QTD: 2,5", "sem cebola, ponto da carne bem passado", "PEDIDO: 12", "Bacon extra",
                "Ovo", "SENHA", "7"}));

    const test::PdfLayout words = test::PdfWords(pdf);
    // Extras from 6 mm in, at 9 pt; the pick-up number at 20 pt, centred.
    EXPECT_NEAR(words.Find("Bacon").at(0).xMin / kPointsPerMm, 1 + 6 + 0.53, 1.5);
    const auto senhaWord = words.Find("SENHA").at(0);
    // The word's box height in points divided by the 20 pt size.
    EXPECT_NEAR((senhaWord.yMax - senhaWord.yMin) / 20.0, 1.12, 0.08);
    // The word's centre lies midway across 73 mm that start 1 mm in.
    EXPECT_NEAR((senhaWord.xMin + senhaWord.xMax) / 2 / kPointsPerMm, 1 + 73 / 2.0, 0.5);
    std::smatch stamp;
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    // The stamp's value is the time of printing, so only its presence is checked.
    EXPECT_TRUE(std::regex_search(all, stamp, kStamp)) << all;
    // One page as long as the ticket: 7 + 6 + 39 + 2 extras + 33 + 4 + 7 mm.
    EXPECT_NEAR(words.pages.at(0).second / kPointsPerMm, 7 + 6 + 39 + 2 * 4.2 + 33 + 4 + 7, 1.0);
}

// Pick-up numbers of zero or below print nothing after the stamp; 7 and 1234 print "SENHA" and the
// number.
TEST_F(ReportsTickets, PickUpNumberLinesFollowTheOrdersNumber) {
    struct Case {
        std::int64_t senha;
        bool printed;
    };
    for (const Case c : {Case{7, true}, Case{0, false}, Case{-3, false}, Case{1234, true}}) {
        // Emptied at the start of each case so each case renders exactly one line.
        pedido.EmptyDataSet();
        produtos.EmptyDataSet();
        AddPedido(pedido, 1, "C01", "Suco", 1);
        AddProdutoMesa(produtos, 1, "Suco", 1, {}, {});
        PrepararSenhaPDV(senha, c.senha);
        // A row exists even for 0 and -3, so the lines are hidden because of the value, not
        // because the row is missing.
        ASSERT_EQ(senha.RecordCount(), 1);

        PedidoProdutoReport single(pedido, detalhes, senha, print::Spooler::Shared(), brazil);
        PedidoMesaReport perPrinter(pedido, produtos, senha, print::Spooler::Shared(), brazil);
        // Both tickets are run through the common print::Report base, so one loop checks each.
        for (print::Report* report : {static_cast<print::Report*>(&single), static_cast<print::Report*>(&perPrinter)}) {
            report->PrepareReport(true);
            const auto lines = test::PdfLines(report->Prepared()->pdf);
            // The stamp always prints; the two lines below it only with a number.
            ASSERT_FALSE(lines.empty());
            std::size_t stampLine = 0;
            while (stampLine < lines.size() && !std::regex_search(lines[stampLine], kStamp)) ++stampLine;
            // Fails if no line carries the stamp; Name tells which ticket.
            ASSERT_LT(stampLine, lines.size()) << report->Name();
            // Everything printed after the stamp line.
            const std::vector<std::string> after(lines.begin() + static_cast<long>(stampLine) + 1, lines.end());
            if (c.printed) {
                EXPECT_EQ(after, (std::vector<std::string>{"SENHA", std::to_string(c.senha)})) << report->Name();
            } else {
                EXPECT_TRUE(after.empty()) << report->Name() << " " << c.senha;
            }
        }
    }
}

TEST_F(ReportsTickets, PerPrinterTicketListsEachLineOnceWithEveryExtra) {
    AddPedido(pedido, 1, "X01", "X-Burguer", 2);
    AddProdutoMesa(produtos, 1, "X-Burguer", 2, std::string("sem cebola"), std::string("Bacon extra"));
    AddProdutoMesa(produtos, 1, "X-Burguer", 2, std::string("sem cebola"), std::string("Ovo"));
    AddProdutoMesa(produtos, 1, "X-Burguer", 2, std::string("sem cebola"), std::string("Cheddar"));
    // A line with a NULL extra.
    AddProdutoMesa(produtos, 2, "Batata frita", 1, {}, {});
    AddProdutoMesa(produtos, 4, "Picanha na chapa", 0.5, {}, std::string("Farofa"));
    // Zero, so no pick-up lines are printed.
    PrepararSenhaPDV(senha, 0);

    PedidoMesaReport report(pedido, produtos, senha, print::Spooler::Shared(), brazil);
    report.PrepareReport(true);
    const std::string& pdf = report.Prepared()->pdf;
    const auto lines = test::PdfLines(pdf);
    EXPECT_TRUE(test::LinesInOrder(
        lines, {"PEDIDO DA MESA", "MESA/COMANDA: Mesa 05", "ATENDENTE: Ana Souza", "PEDIDO: 12",
                "CLIENTE: Consumidor Final", "X-Burguer - QTD: 2", "sem cebola", "Bacon extra", "Ovo", "Cheddar",
                "Batata frita - QTD: 1", "Picanha na chapa - QTD: 0,5", "Farofa"}));

    const test::PdfLayout words = test::PdfWords(pdf);
    EXPECT_EQ(words.Find("X-Burguer").size(), 1u) << "one line band per line, whatever its extras";
    // The line without extras still takes its empty extra row: the next
    // line starts 10 mm (line band) + one text row below it.
    const double batata = words.Find("Batata").at(0).yMin;
    const double picanha = words.Find("Picanha").at(0).yMin;
    // 10 + 4.2 = 14.2 mm between the tops of the two line names.
    EXPECT_NEAR((picanha - batata) / kPointsPerMm, 10 + 4.2, 0.5);
    for (const char* extra : {"Bacon", "Ovo", "Cheddar", "Farofa"}) {
        EXPECT_NEAR(words.Find(extra).at(0).xMin / kPointsPerMm, 1 + 6 + 0.53, 1.5) << extra;
    }
}

TEST_F(ReportsTickets, LongNamesAndNotesGrowTheTicketInsteadOfHidingTheQuantity) {
    // A 20-character reference, a 60-character name and a note of several
    // lines: the kitchen must still read the quantity and the whole note.
    const std::string ref = "REF-PORCAO-GRANDE-01";
    const std::string nome = "Porcao de file mignon acebolado com fritas e molho da casa XL";
    const std::string obs =
        "sem cebola no file, fritas bem sequinhas a parte, molho separado em pote pequeno, "
        "trazer junto com a bebida da mesa e avisar o garcom quando sair";
    AddPedido(pedido, 1, ref, nome, 3, obs);
    AddProdutoMesa(produtos, 1, nome, 3, obs, {});
    PrepararSenhaPDV(senha, 0);

    PedidoProdutoReport single(pedido, detalhes, senha, print::Spooler::Shared(), brazil);
    PedidoMesaReport perPrinter(pedido, produtos, senha, print::Spooler::Shared(), brazil);
    for (print::Report* report : {static_cast<print::Report*>(&single), static_cast<print::Report*>(&perPrinter)}) {
        report->PrepareReport(true);
        std::string all;
        // Lines are joined with spaces, so a phrase wrapped at a space is still found.
        for (const std::string& l : test::PdfLines(report->Prepared()->pdf)) all += l + " ";
        EXPECT_NE(all.find("QTD: 3"), std::string::npos) << report->Name() << ": " << all;
        EXPECT_NE(all.find("avisar o garcom quando sair"), std::string::npos) << report->Name() << ": " << all;
    }
    // What follows the note is pushed below it, never drawn over it.
    const test::PdfLayout words = test::PdfWords(single.Prepared()->pdf);
    // y grows down the page, so the heading's top must lie below the bottom of the note's last
    // word.
    EXPECT_GT(words.Find("PEDIDO:").at(0).yMin, words.Find("sair").at(0).yMax);
}

}  // namespace
}  // namespace quindel::reports
