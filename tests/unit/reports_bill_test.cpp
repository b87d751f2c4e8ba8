// The bill preview rendered from small in-memory fixtures shaped like the
// order engine's datasets, read back from the PDF.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/db/memtable.h"
#include "reports/dados_nfce.h"
#include "reports/espelho_conta_report.h"
#include "support/memtable_rows.h"
#include "support/print_capture.h"
#include "support/regional.h"

namespace quindel::reports {
namespace {

using db::FieldType;
using test::kPointsPerMm;

using test::AddRow;
using test::Cell;

// Every fixture amount goes through fromLongDouble, so it is held in whole ten-thousandths, as the
// report's own Currency values are.
Currency Money(long double value) { return Currency::fromLongDouble(value); }

// The four tables are handed to the report when the fixture is built but filled only in SetUp and
// in each test, so every Render reads whatever rows are present at that moment.
class ReportsBill : public ::testing::Test {
protected:
    // These settings give the comma decimals and dot thousands the expected texts use, as in
    // "1.234,50".
    rtl::FormatSettings brazil = test::BrazilianSettings();
    db::MemTable empresa, itens, acrescimos, dados;
    // Declared after the settings and the four tables because members are built in declaration
    // order; moved above them, the report would be handed objects not yet constructed.
    EspelhoContaReport report{empresa, itens, acrescimos, dados, print::Spooler::Shared(), brazil};

    void SetUp() override {
        for (const char* name : {"FANTASIA_EMPRESA", "CNPJ_EMPRESA", "INSCRICAO_EMPRESA", "ENDERECO_EMPRESA",
                                 "NUMERO_EMPRESA", "NOM_CIDADE", "SGL_ESTADO"}) {
            empresa.AddField(name, FieldType::String, 60);
        }
        // The schema must be complete before CreateDataSet; rows can only be added after it.
        empresa.CreateDataSet();
        AddRow(empresa, {{"FANTASIA_EMPRESA", std::string("Cantina D'Italia")},
                         {"CNPJ_EMPRESA", std::string("12.345.678/0001-90")},
                         {"INSCRICAO_EMPRESA", std::string("110.042.490.114")},
                         {"ENDERECO_EMPRESA", std::string("Rua das Flores")},
                         {"NUMERO_EMPRESA", std::string("120")},
                         {"NOM_CIDADE", std::string("São Paulo")},
                         {"SGL_ESTADO", std::string("SP")}});

        // One row per line and extra, so a line with two extras is two rows that repeat the same
        // line data.
        itens.AddField("CODIGO_PEDIDO", FieldType::Integer);
        itens.AddField("PEDIDO_ITEM", FieldType::Integer);
        itens.AddField("CODIGO_PRODUTO", FieldType::Integer);
        itens.AddField("NOME_PRODUTO", FieldType::String, 60);
        itens.AddField("UNIDADE_PRODUTO", FieldType::String, 3);
        itens.AddField("QTDADE_PRODUTO", FieldType::Float);
        itens.AddField("VALOR_UNITARIO", FieldType::Currency);
        itens.AddField("VALOR_TOTAL", FieldType::Currency);
        itens.AddField("CODIGO_PEDIDO_1", FieldType::Integer);  // the extra's: NULL on a line without extras
        itens.AddField("DESCRICAO_DETALHE", FieldType::String, 60);
        // Left out of the AddRow list and written per row in AddItem instead.
        itens.AddField("DATA_PEDIDO", FieldType::DateTime);
        itens.AddField("VALOR_BRUTO", FieldType::Currency);
        itens.AddField("VALOR_PEDIDO", FieldType::Currency);
        itens.AddField("NOME_VENDEDOR", FieldType::String, 60);
        itens.CreateDataSet();

        acrescimos.AddField("NOME_ACRESCIMO", FieldType::String, 60);
        acrescimos.AddField("VALORACRESCIMO_PEDIDO", FieldType::Currency);
        acrescimos.CreateDataSet();

        // "005" is what the heading prints after "MESA/COMANDA:".
        CriarDadosNFCE(dados);
        PreencherDadosNFCE(dados, "005");
    }

    // Every row belongs to order 12. VALOR_TOTAL is unitario * qtd in long double before rounding,
    // e.g. 1234.5 * 2 = 2469 gives "2469,00". The bruto and total defaults are order-level figures
    // repeated on every row; the report prints them as they are instead of summing the lines,
    // since 4.5 + 2469 + 25 + 12.5 is not 1234.5. The default 1256.35 equals 1234.5 + 12.35 + 9.5,
    // the two surcharges added in ReadsAsTheLayoutSays.
    void AddItem(std::int64_t item, std::int64_t produto, const std::string& nome, double qtd, long double unitario,
                 db::Value extra, long double bruto = 1234.5, long double total = 1256.35) {
        AddRow(itens, {{"CODIGO_PEDIDO", std::int64_t{12}},
                       {"PEDIDO_ITEM", item},
                       {"CODIGO_PRODUTO", produto},
                       {"NOME_PRODUTO", nome},
                       {"UNIDADE_PRODUTO", std::string("UN")},
                       {"QTDADE_PRODUTO", qtd},
                       {"VALOR_UNITARIO", Money(unitario)},
                       {"VALOR_TOTAL", Money(unitario * qtd)},
                       {"CODIGO_PEDIDO_1", db::IsNull(extra) ? db::Value{} : db::Value{std::int64_t{12}}},
                       {"DESCRICAO_DETALHE", extra},
                       {"VALOR_BRUTO", Money(bruto)},
                       {"VALOR_PEDIDO", Money(total)},
                       {"NOME_VENDEDOR", std::string("Ana Souza")}});
        // Edits the current record, relied on to be the row just added. Every row gets 05/03/2026
        // 19:30:00, the time the heading expects.
        itens.Edit();
        itens.FieldByName("DATA_PEDIDO").SetAsDateTime(rtl::DateTime{2026, 3, 5, 19, 30, 0, 0});
        itens.Post();
    }

    // Prepares the report with true and returns the PDF text of the result, which the page-reading
    // helpers take apart.
    const std::string& Render() {
        report.PrepareReport(true);
        return report.Prepared()->pdf;
    }
};

// The bill shows the order's lines in the order the rows were added, each under its own heading,
// then the totals and surcharges. The columns are checked by where words end on the page.
TEST_F(ReportsBill, ReadsAsTheLayoutSays) {
    // Ordered by product and line: a line without extras, a line with two
    // extras, and two rounds of one drink (lines 1 and 3, 2 and then 1).
    AddItem(2, 101, "Água mineral", 1, 4.5, {});
    AddItem(4, 150, "X-Burguer", 2, 1234.5, std::string("Bacon extra"));
    AddItem(4, 150, "X-Burguer", 2, 1234.5, std::string("Ovo"));
    AddItem(1, 205, "Refrigerante lata", 2, 12.5, {});
    AddItem(3, 205, "Refrigerante lata", 1, 12.5, {});
    // Surcharges print in the order they were added, each prefixed ">>".
    AddRow(acrescimos, {{"NOME_ACRESCIMO", std::string("Taxa de serviço")}, {"VALORACRESCIMO_PEDIDO", Money(12.35)}});
    AddRow(acrescimos, {{"NOME_ACRESCIMO", std::string("Couvert")}, {"VALORACRESCIMO_PEDIDO", Money(9.5)}});

    const std::string& pdf = Render();
    const auto lines = test::PdfLines(pdf);
    // A line without extras still prints a bare "(X)" row, from its NULL DESCRICAO_DETALHE.
    EXPECT_TRUE(test::LinesInOrder(
        lines, {
                   "Cantina D'Italia",
                   "CNPJ: 12.345.678/0001-90 IE: 110.042.490.114",
                   "Rua das Flores , 120",
                   "São Paulo - SP",
                   "Num.: 12 05/03/2026 19:30:00",  // first line has no extras: the order code all the same
                   "MESA/COMANDA: 005",
                   "Código Descrição",
                   "Qtd UN Vl.Unit Vl.Total",
                   "Vendedor",
                   "101 Água mineral",
                   "1,00 UN 4,50 4,50",
                   "Ana Souza",
                   "(X)",
                   "150 X-Burguer",
                   "2,00 UN 1234,50 2469,00",
                   "Ana Souza",
                   "(X) Bacon extra",
                   "(X) Ovo",
                   "205 Refrigerante lata",
                   "2,00 UN 12,50 25,00",
                   "Ana Souza",
                   "(X)",
                   "205 Refrigerante lata",  // each line under its own figures
                   "1,00 UN 12,50 12,50",
                   "Ana Souza",
                   "(X)",
                   "Total dos Produtos: R$ 1.234,50",
                   ">> Taxa de serviço R$ 12,35",
                   ">> Couvert R$ 9,50",
                   "Valor Total : R$ 1.256,35",
               }));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("205 "); }), 2);
    // The last line is the time of printing, so only its shape is checked.
    EXPECT_TRUE(std::regex_search(lines.back(), std::regex(R"(^\d\d/\d\d/\d{4} - \d\d:\d\d:\d\d$)"))) << lines.back();

    // Columns: the figures end where their headings end.
    const test::PdfLayout words = test::PdfWords(pdf);
    // Converts a word's right edge from points to millimetres. Only the first match of each word
    // is used.
    auto right = [&](const std::string& w) {
        return words.Find(w).at(0).xMax / kPointsPerMm - 1;
    };  // from printable left
    // The heading "Vl.Total" and the figure "2469,00" end within about 0.3 mm of each other (68.7
    // against 69).
    EXPECT_NEAR(right("Vl.Total"), 68.7 - 0.53, 0.3);
    EXPECT_NEAR(right("2469,00"), 69 - 0.53, 0.3);
    // The unit price prints without a thousands separator ("1234,50"), while the products total
    // below prints "1.234,50" and ends at the same 69 mm as the line totals.
    EXPECT_NEAR(right("1234,50"), 52.7 - 0.53, 0.3);
    EXPECT_NEAR(right("Qtd"), 27.2 - 0.53, 0.3);
    EXPECT_NEAR(right("1.234,50"), 69 - 0.53, 0.3);
    // Measured from the left edge, with a wider 1.5 mm margin.
    EXPECT_NEAR(words.Find("Bacon").at(0).xMin / kPointsPerMm - 1, 18 + 0.53 + 4, 1.5);  // after "(X) "
    ASSERT_EQ(words.pages.size(), 1u);
    // Page height in millimetres.
    EXPECT_NEAR(words.pages[0].second / kPointsPerMm, 297, 0.05);
}

// The amounts come from the item rows, so with none they print empty; the surcharge still prints
// from its own table. The last element is compared with itself, so only the closing time line is
// left unchecked. The whole output is exactly these four lines, with no company or column
// headings.
TEST_F(ReportsBill, NoItemRowLeavesTotalsWithoutAmountsAndSurchargesPrint) {
    // An order without lines, one surcharge.
    AddRow(acrescimos, {{"NOME_ACRESCIMO", std::string("Taxa de serviço")}, {"VALORACRESCIMO_PEDIDO", Money(10)}});
    const auto lines = test::PdfLines(Render());
    EXPECT_EQ(lines, (std::vector<std::string>{"Total dos Produtos:", ">> Taxa de serviço R$ 10,00",
                                               "Valor Total :", lines.back()}));
}

TEST_F(ReportsBill, LongBillContinuesWithTheProductHeadingRepeated) {
    AddItem(1, 150, "X-Burguer", 1, 30, std::string("Extra 1"));
    for (int i = 2; i <= 60; ++i) AddItem(1, 150, "X-Burguer", 1, 30, std::string("Extra " + std::to_string(i)));
    AddItem(2, 205, "Refrigerante lata", 1, 6, {});

    const std::string& pdf = Render();
    const test::PdfLayout words = test::PdfWords(pdf);
    // The prepared page count and the pages found in the PDF must agree.
    ASSERT_EQ(report.Prepared()->pageCount, 2);
    ASSERT_EQ(words.pages.size(), 2u);
    EXPECT_NEAR(words.pages[1].second / kPointsPerMm, 297, 0.05);

    // 283 mm usable: heading (45) + product heading (13) + 37 rows on page 1.
    const auto burguer = words.Find("X-Burguer");
    // The product heading appears once per page the line spans.
    ASSERT_EQ(burguer.size(), 2u);
    EXPECT_EQ(burguer[1].page, 2);
    // The repeated heading sits at the top of page 2, so y in these coordinates grows down the
    // page.
    EXPECT_NEAR(burguer[1].yMin / kPointsPerMm, 7 + 1 + 0.26, 0.5);  // at the top of page 2
    // "Extra 37" is the last row on page 1 and "Extra 38" the first on page 2. Every "37" and "38"
    // word is checked, not just the first.
    for (const test::PdfWord& w : words.Find("37")) EXPECT_EQ(w.page, 1);
    for (const test::PdfWord& w : words.Find("38")) EXPECT_EQ(w.page, 2);
    // The company heading is not repeated; the next line has a heading of its own.
    ASSERT_EQ(words.Find("CNPJ:").size(), 1u);
    EXPECT_EQ(words.Find("CNPJ:")[0].page, 1);
    // The second line starts on page 2 and is not split.
    ASSERT_EQ(words.Find("Refrigerante").size(), 1u);
    EXPECT_EQ(words.Find("Refrigerante")[0].page, 2);
}

}  // namespace
}  // namespace quindel::reports
