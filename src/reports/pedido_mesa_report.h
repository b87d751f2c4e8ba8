#pragma once
// frxReportPedidoMesa: the production ticket of one production printer,
// listing every pending line routed to it, each with its extras, and the
// order's pick-up number.
//   frxDBDatasetPedido               the order's production lines joined with
//                                    order, table, seller and printer; its
//                                    first row heads the ticket
//   frxDBDatasetImprimeProdutosMesa  the printer's pending lines, one row per
//                                    line and extra, ordered by PEDIDO_ITEM
//   frxDBDatasetSenhaPDV             CDSSenhaPDV (see senha_pdv.h)
// The caller fills the datasets, then PrepareReport(true) and Print().

#include "platform/db/rowset.h"
#include "platform/print/report.h"
#include "platform/rtl/format_settings.h"

namespace quindel::reports {

class PedidoMesaReport : public print::Report {
public:
    PedidoMesaReport(db::RowSet& frxDBDatasetPedido, db::RowSet& frxDBDatasetImprimeProdutosMesa,
                     db::RowSet& frxDBDatasetSenhaPDV, print::Spooler& spooler = print::Spooler::Shared(),
                     const rtl::FormatSettings& settings = rtl::Regional());

protected:
    print::Document Build() override;

private:
    print::Band TicketBand();
    print::Band LineBand();
    print::Band SenhaBand(const std::string& stamp);

    db::RowSet& pedido_;
    db::RowSet& produtos_;
    db::RowSet& senha_;
    const rtl::FormatSettings& settings_;
};

}  // namespace quindel::reports
