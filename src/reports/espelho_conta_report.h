#pragma once
// frxReportEspelhoConta: the bill preview printed at the cash register for
// the customer to check before paying: the company's heading, the order's
// number and date, the table, every order line with its extras, the
// products total, the surcharges and the order total, on 75 x 297 mm pages
// that continue (each new page repeats the heading of the line it continues).
//   frxDBDatasetEmpresaNFCE              the company with city and state
//   frxDBDatasetImprimeNFCe              the order's lines, one row per line and
//                                        extra, by CODIGO_PRODUTO and PEDIDO_ITEM
//   frxDBDatasetImprimePedido_Acrescimo  the order's surcharges
//   frxDBDatasetDadosNFCE                CDSDadosNFCE (see dados_nfce.h)
// The template keeps ShowDialog on, as it is stored: the caller turns it off
// before every print.

#include "platform/db/rowset.h"
#include "platform/print/report.h"
#include "platform/rtl/format_settings.h"

namespace quindel::reports {

class EspelhoContaReport : public print::Report {
public:
    EspelhoContaReport(db::RowSet& frxDBDatasetEmpresaNFCE, db::RowSet& frxDBDatasetImprimeNFCe,
                       db::RowSet& frxDBDatasetImprimePedido_Acrescimo, db::RowSet& frxDBDatasetDadosNFCE,
                       print::Spooler& spooler = print::Spooler::Shared(),
                       const rtl::FormatSettings& settings = rtl::Regional());

protected:
    print::Document Build() override;

private:
    std::string Text(db::RowSet& data, std::string_view field) const;
    std::string Money(db::RowSet& data, std::string_view field) const;

    print::Band HeadingBand();
    print::Band ProductBand();
    print::Band ItemBand();
    print::Band ProductsTotalBand();
    print::Band SurchargeBand();
    print::Band TotalBand(const std::string& stamp);

    db::RowSet& empresa_;
    db::RowSet& itens_;
    db::RowSet& acrescimos_;
    db::RowSet& dados_;
    const rtl::FormatSettings& settings_;
};

}  // namespace quindel::reports
