// Bill preview: the order as the customer checks it before paying, printed
// on the cash register's printer.

#include "order/frame_grava_pedido.h"

#include "order/falha_impressao.h"
#include "platform/db/reopen.h"
#include "platform/rtl/strings.h"
#include "platform/web/messages.h"
#include "reports/dados_nfce.h"
#include "session/main_module.h"

namespace quindel {

void TUniFrameGravaPedido::ImprimirEspelhoConta(const std::string& CodigoPedidoEspelho) {
    TUniMainModule& sessao = UniMainModule();
    // A blank or spaces-only printer name stops the action with ShowMessage then Abort, before any
    // query runs or anything is printed.
    if (rtl::Trim(sessao.SisImpressoraPDV_Caixa).empty()) {
        web::ShowMessage("Sem Impressora Padrao do Caixa");
        web::Abort();
    }
    // The company code and the caller's order number are written straight into the SQL text of all
    // three queries below.
    const std::string e = std::to_string(sessao.SisCodigo_Empresa);
    const std::string& n = CodigoPedidoEspelho;

    // The company's row with its city and its state; these are inner joins, so a company without a
    // matching city or state row yields no row.
    db::Reopen(CDSEmpresaNFCE,
               "SELECT * FROM EMPRESA E "
               " JOIN CIDADE C ON (C.COD_CIDADE = E.COD_CIDADE) "
               " JOIN ESTADO A ON (A.COD_ESTADO = C.COD_ESTADO) "
               " WHERE E.CODIGO_EMPRESA = " +
                   e);
    // One row for each order line and each of its details. The LEFT JOINs keep lines that have no
    // details, while the inner JOIN on PRODUTO drops any line whose product row is gone.
    db::Reopen(CDSImprimeNFCE,
               "SELECT * FROM PEDIDO_PRODUTO A "
               " LEFT JOIN PEDIDO_PRODUTODET A1 ON (A1.CODIGO_EMPRESA = A.CODIGO_EMPRESA) "
               " AND (A1.CODIGO_PEDIDO = A.CODIGO_PEDIDO) "
               " AND (A1.PEDIDO_ITEM = A.PEDIDO_ITEM) "
               " LEFT JOIN PRODUTO_DETALHE A2 ON (A2.CODIGO_PRODUTO = A1.CODIGO_PRODUTO) "
               " AND (A2.CODIGO_DETALHE = A1.CODIGO_DETALHE) "
               " JOIN PEDIDO B ON (B.CODIGO_EMPRESA = A.CODIGO_EMPRESA) AND (B.CODIGO_PEDIDO = A.CODIGO_PEDIDO) "
               " JOIN PRODUTO C ON (C.CODIGO_PRODUTO = A.CODIGO_PRODUTO) "
               // The client is optional: without its row the order is billed all the same.
               " LEFT JOIN CLIENTE D ON (D.CODIGO_CLIENTE = B.CODIGO_CLIENTE) "
               " LEFT JOIN condpagamento E ON (E.codigo_condpagamento = B.codigo_condpagamento) "
               " LEFT JOIN tabpreco F ON (F.codigo_tabpreco = B.codigo_tabpreco) "
               " LEFT JOIN CIDADE G ON (G.COD_CIDADE = D.COD_CIDADE) "
               " LEFT JOIN ESTADO H ON (H.COD_ESTADO = G.COD_ESTADO) "
               " LEFT JOIN VENDEDOR X ON (X.CODIGO_VENDEDOR = A.CODIGO_VENDEDOR) "
               " WHERE A.CODIGO_EMPRESA = " +
                   e + " AND A.CODIGO_PEDIDO = " + n +
                   // A line's rows together: the bill gives each line one heading.
                   " ORDER BY A.CODIGO_PRODUTO, A.PEDIDO_ITEM");
    // Only surcharges above zero, ordered by surcharge code.
    db::Reopen(CDSImprimePedido_Acrescimo,
               "select  * from  pedido_Acrescimo a "
               " JOIN ACRESCIMO b "
               " ON (b.codigo_Acrescimo = a.codigo_Acrescimo) "
               " WHERE A.CODIGO_EMPRESA = " +
                   e + " AND A.CODIGO_PEDIDO = " + n + " AND A.VALORACRESCIMO_PEDIDO > 0 " +
                   "  order by a.codigo_Acrescimo ");

    reports::PreencherDadosNFCE(CDSDadosNFCE, sessao.SisCodigo_Mesa);
    // The report goes to the cash register's printer named in the session.
    frxReportEspelhoConta.PrintOptions.Printer = sessao.SisImpressoraPDV_Caixa;
    try {
        // PrepareReport runs before the dialog is turned off and Print is called; a PrintError
        // from either goes to AvisarFalhaDeImpressao, which never returns.
        frxReportEspelhoConta.PrepareReport(true);
        frxReportEspelhoConta.PrintOptions.ShowDialog = false;
        frxReportEspelhoConta.Print();
    } catch (const print::PrintError& falha) {
        AvisarFalhaDeImpressao(falha, "A conta foi gravada, mas o espelho não foi impresso.");
    }
}

}  // namespace quindel
