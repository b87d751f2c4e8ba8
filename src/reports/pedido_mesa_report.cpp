/*
 * Builds the production ticket for one printer, listing every pending line with its extras. The
 * header comes from the first row of pedido_, and the pick-up number is stamped with the build
 * time. Build moves each row set to the row it needs before the bands read it, because FieldText
 * always reads the current row. The order is pedido_ first, then produtos_ walked row by row, then
 * senha_. The report holds the three row sets and the settings by reference, so the caller's
 * objects must outlive it.
 */
#include "reports/pedido_mesa_report.h"

#include <optional>

#include "platform/rtl/date_time.h"
#include "reports/field_text.h"
#include "reports/ticket_layout.h"

namespace quindel::reports {

using print::Align;
using print::Band;
using print::LineStyle;
using print::TextBox;

PedidoMesaReport::PedidoMesaReport(db::RowSet& frxDBDatasetPedido, db::RowSet& frxDBDatasetImprimeProdutosMesa,
                                   db::RowSet& frxDBDatasetSenhaPDV, print::Spooler& spooler,
                                   const rtl::FormatSettings& settings)
    : Report("frxReportPedidoMesa", spooler),
      pedido_(frxDBDatasetPedido),
      produtos_(frxDBDatasetImprimeProdutosMesa),
      senha_(frxDBDatasetSenhaPDV),
      settings_(settings) {}

Band PedidoMesaReport::TicketBand() {
    // Reads whatever row pedido_ is on, so TicketBand must only be called after Build has put
    // pedido_ on its first row.
    auto field = [this](std::string_view name) { return FieldText(pedido_, name, settings_); };
    // Width is the ticket width less the inset, so every box ends at the right edge: a left of 1
    // gives a width of 72.
    auto line = [](double left, double top, std::string text) {
        return TextBox{.left = left,
                       .top = top,
                       .width = kTicketWidth - left,
                       .height = 5,
                       .text = std::move(text),
                       .font = Bold(9),
                       .frameBottom = LineStyle::Dotted};
    };
    // The boxes start at 0, 6, 12 and 19, each 5 high, so the last one ends at 24 inside the 26 mm
    // band.
    return Band{.height = 26}
        .Add(line(0, 0, "MESA/COMANDA: " + field("NOME_MESA")))
        .Add(line(0, 6, "ATENDENTE: " + field("NOME_VENDEDOR")))
        .Add(line(0, 12, "PEDIDO: " + field("CODIGO_PEDIDO")))
        .Add(line(1, 19, "CLIENTE: " + field("NOME_CLIENTE")));
}

Band PedidoMesaReport::LineBand() {
    // Reads the current row of produtos_, so the product and note printed are those of the row
    // that opened the line's run in Build.
    auto field = [this](std::string_view name) { return FieldText(produtos_, name, settings_); };
    return Band{.height = 10}  // The product line and the note grow with their text: a long name must
                               // not hide the quantity, nor a box cut the waiter's note.
        .Add(TextBox{.left = 1,
                     .top = 0,
                     .width = kTicketWidth - 1,
                     .height = 4,
                     .text = field("NOME_PRODUTO") + " - QTD: " + field("QTDADE_PRODUTO") + " ",
                     .font = Bold(8),
                     .stretch = true})
        .Add(TextBox{.left = 1,
                     .top = 4,
                     .width = kTicketWidth - 1,
                     .height = 5,
                     .text = field("OBS_PEDIDOPRODUTO"),
                     .font = Bold(8),
                     .stretch = true});
}

Band PedidoMesaReport::SenhaBand(const std::string& stamp) {
    // This ticket's placement of the stamp and the two pick-up lines inside a 29 mm band.
    return TicketSenhaBand(SenhaLayout{.height = 29, .stampLeft = 1, .stampTop = 0, .linha1Top = 6, .linha2Top = 15},
                           stamp, FieldText(senha_, "LINHA1_SENHA", settings_),
                           FieldText(senha_, "LINHA2_SENHA", settings_));
}

print::Document PedidoMesaReport::Build() {
    // Taken once, before any band is built, so the stamp shows when the ticket was prepared rather
    // than when each band was built.
    const std::string stamp = PrintStamp(rtl::Now(), settings_);
    // Puts pedido_ on its first row, which both the document title and TicketBand read.
    pedido_.First();
    print::Document doc(TicketPage(), "Pedido " + FieldText(pedido_, "CODIGO_PEDIDO", settings_));
    doc.AddBand(TicketTitleBand());
    doc.AddBand(TicketBand());

    // One row per line and extra, by line number: a line's band opens the
    // run of its rows, each row prints one extra.
    std::optional<std::string> item;
    // item starts empty, so the first row always opens a line band. Rows with PEDIDO_ITEM 1, 1, 2
    // give a line band, extra, extra, then a line band, extra. A line whose rows are not adjacent
    // would open a second band.
    for (produtos_.First(); !produtos_.Eof(); produtos_.Next()) {
        const std::string current = FieldText(produtos_, "PEDIDO_ITEM", settings_);
        // The comparison is on the field's text, so two lines must differ in that text to get
        // separate bands.
        if (item != current) {
            doc.AddBand(LineBand());
            item = current;
        }
        doc.AddBand(TicketExtraBand(FieldText(produtos_, "DESCRICAO_DETALHE", settings_)));
    }

    // Only the first row of senha_ is printed here.
    senha_.First();
    doc.AddBand(SenhaBand(stamp));
    // A blank 5 mm band after the pick-up number closes the ticket.
    doc.AddBand(Band{.height = 5});
    return doc;
}

}  // namespace quindel::reports
