/*
 * Builds the single-line production ticket. The first row of pedido_ supplies the table, seller,
 * client, product line, note and order code. Each row of detalhes_ then adds one extra band, and
 * each row of senha_ adds a pick-up band carrying the stamp taken once at the start of Build.
 * FieldText reads the current row of each set, so Build positions every set before its bands are
 * made. The report keeps its row sets and settings by reference only.
 */
#include "reports/pedido_produto_report.h"

#include "platform/rtl/date_time.h"
#include "reports/field_text.h"
#include "reports/ticket_layout.h"

namespace quindel::reports {

using print::Align;
using print::Band;
using print::LineStyle;
using print::TextBox;

PedidoProdutoReport::PedidoProdutoReport(db::RowSet& frxDBDatasetPedido,
                                         db::RowSet& frxDBDatasetImprimePedido_ProdutoDet,
                                         db::RowSet& frxDBDatasetSenhaPDV, print::Spooler& spooler,
                                         const rtl::FormatSettings& settings)
    : Report("frxReportPedidoProduto", spooler),
      pedido_(frxDBDatasetPedido),
      detalhes_(frxDBDatasetImprimePedido_ProdutoDet),
      senha_(frxDBDatasetSenhaPDV),
      settings_(settings) {}

Band PedidoProdutoReport::TicketBand() {
    // Reads the current row of pedido_, which Build sets to the first row before calling
    // TicketBand.
    auto field = [this](std::string_view name) { return FieldText(pedido_, name, settings_); };
    // Full-width boxes with a dotted rule under each, unlike the inset boxes of the table ticket.
    auto line = [](double top, std::string text) {
        return TextBox{.left = 0,
                       .top = top,
                       .width = kTicketWidth,
                       .height = 5,
                       .text = std::move(text),
                       .font = Bold(9),
                       .frameBottom = LineStyle::Dotted};
    };
    // The order of boxes is fixed by their tops: header lines at 0, 6 and 12 end at 17, the
    // product line at 19, the note at 23 (ending at 31) and the order code at 32 (ending at 37),
    // inside 39 mm. The product line and the note can stretch past these heights.
    return Band{.height = 39}
        .Add(line(0, "MESA/COMANDA: " + field("NOME_MESA")))
        .Add(line(6, "ATENDENTE: " + field("NOME_VENDEDOR")))
        .Add(line(12, "CLIENTE: " + field("NOME_CLIENTE")))
        // The product line and the note grow with their text: a long name must
        // not hide the quantity, nor a box cut the waiter's note.
        .Add(TextBox{.left = 0,
                     .top = 19,
                     .width = kTicketWidth,
                     .height = 4,
                     .text = field("REFERENCIA_PRODUTO") + " - " + field("NOME_PRODUTO") +
                             " - QTD: " + field("QTDADE_PRODUTO") + " ",
                     .font = Bold(8),
                     .stretch = true})
        .Add(TextBox{.left = 1,
                     .top = 23,
                     .width = kTicketWidth - 1,
                     .height = 8,
                     .text = field("OBS_PEDIDOPRODUTO"),
                     .font = Bold(8),
                     .stretch = true})
        .Add(line(32, "PEDIDO: " + field("CODIGO_PEDIDO")));
}

Band PedidoProdutoReport::SenhaBand(const std::string& stamp) {
    // A stampLeft of -2 sets the 74 mm stamp box 2 mm left of the printable edge. The band is 33
    // mm high, with the two lines at 10 and 19.
    return TicketSenhaBand(SenhaLayout{.height = 33, .stampLeft = -2, .stampTop = 1, .linha1Top = 10, .linha2Top = 19},
                           stamp, FieldText(senha_, "LINHA1_SENHA", settings_),
                           FieldText(senha_, "LINHA2_SENHA", settings_));
}

print::Document PedidoProdutoReport::Build() {
    const std::string stamp = PrintStamp(rtl::Now(), settings_);
    pedido_.First();
    print::Document doc(TicketPage(), "Pedido " + FieldText(pedido_, "CODIGO_PEDIDO", settings_));
    doc.AddBand(TicketTitleBand());
    doc.AddBand(TicketBand());
    // The kitchen has to see the line's extras as well.
    for (detalhes_.First(); !detalhes_.Eof(); detalhes_.Next()) {
        doc.AddBand(TicketExtraBand(FieldText(detalhes_, "DESCRICAO_DETALHE", settings_)));
    }
    // Unlike the table ticket, every row of senha_ prints a band. PrepararSenhaPDV leaves exactly
    // one row, which gives one band.
    for (senha_.First(); !senha_.Eof(); senha_.Next()) doc.AddBand(SenhaBand(stamp));
    // A blank 4 mm band closes the ticket.
    doc.AddBand(Band{.height = 4});
    return doc;
}

}  // namespace quindel::reports
