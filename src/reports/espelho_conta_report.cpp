/*
 * Lays out the bill preview as a print document built from four row sets. Build first positions
 * the company, bill data and order rows on their first rows for the heading. It then walks the
 * order rows, opening a group header whenever PEDIDO_ITEM changes and adding one extra band per
 * row. The totals are read from the last row, followed by one band per surcharge and a closing
 * total with the print time. Each band method reads the current row of its row set, so the cursor
 * position at the moment it is called decides what it prints.
 */
#include "reports/espelho_conta_report.h"

#include <optional>

#include "platform/rtl/date_time.h"
#include "reports/field_text.h"
#include "reports/ticket_layout.h"

namespace quindel::reports {

using print::Align;
using print::Band;
using print::Rule;
using print::TextBox;

namespace {

// Boxes and rules are laid out across this width.
constexpr double kWidth = kTicketWidth;  // the same 73 mm as the tickets

// A 75 mm page less the 1 mm margin on each side leaves the 73 mm that kWidth spans.
print::PageSetup BillPage() {
    return print::PageSetup{
        .width = 75, .height = 297, .marginLeft = 1, .marginRight = 1, .marginTop = 7, .marginBottom = 7};
}

// A rule across the whole printable width, top measured in millimetres from the band's top.
Rule Line(double top) { return Rule{.left = 0, .top = top, .width = kWidth}; }

// A single-line text between two offsets from the printable width's left edge.
TextBox Between(double from, double to, double top, std::string text, print::Font font, Align align = Align::Left) {
    // Word wrap is off and the height is 4 mm, so the text stays on one line; e.g. Between(37.7,
    // 52.7, …) gives a box 15 mm wide.
    return TextBox{.left = from,
                   .top = top,
                   .width = to - from,
                   .height = 4,
                   .text = std::move(text),
                   .font = std::move(font),
                   .align = align,
                   .wordWrap = false};
}

// Spans the full printable width, with the text centred and word wrap left at its default.
TextBox Centred(double top, double height, std::string text, print::Font font) {
    return TextBox{.left = 0,
                   .top = top,
                   .width = kWidth,
                   .height = height,
                   .text = std::move(text),
                   .font = std::move(font),
                   .align = Align::Center};
}

}  // namespace

EspelhoContaReport::EspelhoContaReport(db::RowSet& frxDBDatasetEmpresaNFCE, db::RowSet& frxDBDatasetImprimeNFCe,
                                       db::RowSet& frxDBDatasetImprimePedido_Acrescimo,
                                       db::RowSet& frxDBDatasetDadosNFCE, print::Spooler& spooler,
                                       const rtl::FormatSettings& settings)
    : Report("frxReportEspelhoConta", spooler),
      empresa_(frxDBDatasetEmpresaNFCE),
      itens_(frxDBDatasetImprimeNFCe),
      acrescimos_(frxDBDatasetImprimePedido_Acrescimo),
      dados_(frxDBDatasetDadosNFCE),
      settings_(settings) {
    PrintOptions.ShowDialog = true;
}

std::string EspelhoContaReport::Text(db::RowSet& data, std::string_view field) const {
    return FieldText(data, field, settings_);
}

// Formats with "%2.2m", money with two decimals in the regional settings.
std::string EspelhoContaReport::Money(db::RowSet& data, std::string_view field) const {
    return FieldFormat(data, field, "%2.2m", settings_);
}

// Reads the current rows of empresa_, itens_ and dados_, so it must be called while they sit on
// the rows to print.
Band EspelhoContaReport::HeadingBand() {
    return Band{.height = 45}
        .Add(Centred(1, 4, Text(empresa_, "FANTASIA_EMPRESA"), Bold(8)))
        .Add(Centred(5, 4, "CNPJ: " + Text(empresa_, "CNPJ_EMPRESA") + "  IE: " + Text(empresa_, "INSCRICAO_EMPRESA"),
                     Bold(7)))
        .Add(Centred(9, 4, Text(empresa_, "ENDERECO_EMPRESA") + " , " + Text(empresa_, "NUMERO_EMPRESA"), Bold(7)))
        .Add(Centred(13, 4, Text(empresa_, "NOM_CIDADE") + " -  " + Text(empresa_, "SGL_ESTADO"), Bold(7)))
        .Add(Line(17))
        // The order code always follows "Num.:", whether the first line has extras or not.
        .Add(Between(0, 21, 18, "Num.: " + Text(itens_, "CODIGO_PEDIDO"), Bold(7), Align::Center))
        .Add(Between(34, 72, 18, Text(itens_, "DATA_PEDIDO"), Bold(7), Align::Center))
        .Add(Line(24))
        .Add(Centred(25, 5, "MESA/COMANDA: " + Text(dados_, "CODIGO_MESA"), Bold(8)))
        .Add(Line(31))
        .Add(Between(3, 13.6, 31, "Código", Bold(7)))
        .Add(Between(13.6, kWidth, 31, "Descrição", Bold(7)))
        .Add(Between(17, 27.2, 35.4, "Qtd", Bold(7), Align::Right))
        .Add(Between(28, 34.5, 35.4, "UN", Bold(7), Align::Right))
        .Add(Between(37.7, 51.6, 35.4, "Vl.Unit", Bold(6), Align::Right))
        .Add(Between(54, 68.7, 35.4, "Vl.Total", Bold(6), Align::Right))
        .Add(Between(23, 69, 40, "Vendedor", Bold(7)))
        .Add(Line(44));
}

Band EspelhoContaReport::ProductBand() {
    // Quantities and prices print as plain numbers with two decimals, not in the money format.
    auto fixed = [this](std::string_view field) { return FieldFormat(itens_, field, "%2.2f", settings_); };
    return Band{.height = 13}
        .Add(Between(4, 12, 1, Text(itens_, "CODIGO_PRODUTO"), Bold(6)))
        .Add(Between(13.4, 71.4, 1, Text(itens_, "NOME_PRODUTO"), Bold(6)))
        .Add(Between(21, 29, 5, fixed("QTDADE_PRODUTO"), Bold(6), Align::Right))
        .Add(Between(29.5, 36, 5, Text(itens_, "UNIDADE_PRODUTO"), Bold(6), Align::Right))
        .Add(Between(37.7, 52.7, 5, fixed("VALOR_UNITARIO"), Bold(6), Align::Right))
        .Add(Between(54, 69, 5, fixed("VALOR_TOTAL"), Bold(6), Align::Right))
        .Add(Between(23, 69, 9, Text(itens_, "NOME_VENDEDOR"), Bold(6)));
}

Band EspelhoContaReport::ItemBand() {
    return Band{.height = 6}.Add(Between(18, 64, 1, "(X) " + Text(itens_, "DESCRICAO_DETALHE"), Bold(6)));
}

Band EspelhoContaReport::ProductsTotalBand() {
    return Band{.height = 6}
        .Add(Line(0))
        .Add(Between(4, 40, 2, "Total dos Produtos:", Bold(7)))
        .Add(Between(40, 69, 2, Money(itens_, "VALOR_BRUTO"), Bold(7), Align::Right));
}

Band EspelhoContaReport::SurchargeBand() {
    return Band{.height = 5}
        .Add(Between(4, 45, 1, ">> " + Text(acrescimos_, "NOME_ACRESCIMO"), Bold(7)))
        .Add(Between(45, 69, 1, Money(acrescimos_, "VALORACRESCIMO_PEDIDO"), Bold(7), Align::Right));
}

Band EspelhoContaReport::TotalBand(const std::string& stamp) {
    return Band{.height = 15}
        .Add(Between(3.7, 40, 0.5, "Valor Total :", Bold(7)))
        .Add(Between(40, 69, 0.5, Money(itens_, "VALOR_PEDIDO"), Bold(7), Align::Right))
        .Add(TextBox{.left = 20, .top = 8, .width = kWidth - 20, .height = 5, .text = stamp, .font = Regular(10)});
}

print::Document EspelhoContaReport::Build() {
    // The date and time are taken once, when building starts, and go into the closing band.
    const std::string stamp = PrintStamp(rtl::Now(), settings_);
    empresa_.First();
    dados_.First();
    itens_.First();
    print::Document doc(BillPage(), "Espelho da conta " + Text(itens_, "CODIGO_PEDIDO"));
    // The heading is added only when there is at least one order row; the other bands are added
    // even when there is none.
    if (!itens_.Eof()) doc.AddBand(HeadingBand());

    // Each order line has a heading with its own figures, so that the lines
    // add up to the total even when a product was ordered twice; each row
    // prints one extra of the line.
    std::optional<std::string> line;
    for (; !itens_.Eof(); itens_.Next()) {
        const std::string current = Text(itens_, "PEDIDO_ITEM");
        // Because line starts empty, the first row always opens a group. Rows of one line must be
        // adjacent; e.g. PEDIDO_ITEM values 1, 1, 2 give two product bands and three item bands.
        if (line != current) {
            doc.AddGroupHeader(ProductBand());
            line = current;
        }
        doc.AddBand(ItemBand());
    }
    doc.EndGroup();

    itens_.Last();  // the totals are the order's, read from the last row (none: printed empty)
    doc.AddBand(ProductsTotalBand());
    // Adds one band per surcharge row, and none when there are no surcharges.
    for (acrescimos_.First(); !acrescimos_.Eof(); acrescimos_.Next()) doc.AddBand(SurchargeBand());
    doc.AddBand(TotalBand(stamp));
    return doc;
}

}  // namespace quindel::reports
