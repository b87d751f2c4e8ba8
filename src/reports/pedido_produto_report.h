#pragma once
// frxReportPedidoProduto: the single-line production ticket, one order line
// per ticket, with the line's extras and the order's pick-up number.
//   frxDBDatasetPedido                    the line joined with its order, table,
//                                         seller and printer (first row)
//   frxDBDatasetImprimePedido_ProdutoDet  the line's extras (DESCRICAO_DETALHE)
//   frxDBDatasetSenhaPDV                  CDSSenhaPDV (see senha_pdv.h)
// The caller fills the datasets, then PrepareReport(true) and Print().

#include "platform/db/rowset.h"
#include "platform/print/report.h"
#include "platform/rtl/format_settings.h"

namespace quindel::reports {

class PedidoProdutoReport : public print::Report {
public:
    PedidoProdutoReport(db::RowSet& frxDBDatasetPedido, db::RowSet& frxDBDatasetImprimePedido_ProdutoDet,
                        db::RowSet& frxDBDatasetSenhaPDV, print::Spooler& spooler = print::Spooler::Shared(),
                        const rtl::FormatSettings& settings = rtl::Regional());

protected:
    print::Document Build() override;

private:
    print::Band TicketBand();
    print::Band SenhaBand(const std::string& stamp);

    db::RowSet& pedido_;
    db::RowSet& detalhes_;
    db::RowSet& senha_;
    const rtl::FormatSettings& settings_;
};

}  // namespace quindel::reports
