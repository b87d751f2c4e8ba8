// Production tickets: the order's stored lines still marked "S" are printed
// on their products' production printers and marked "N".
//
// Each ticket is read, printed and marked inside a transaction that holds
// the order's header locked. Another session printing or writing the same
// order waits there, and then reads the lines as this one left them, so no
// line is printed twice; a line is marked only once its job was accepted.

#include "order/frame_grava_pedido.h"

#include "order/falha_impressao.h"
#include "order/trava.h"
#include "platform/db/error.h"
#include "platform/db/reopen.h"
#include "platform/db/transaction.h"
#include "platform/rtl/strings.h"
#include "reports/senha_pdv.h"
#include "session/main_module.h"

namespace quindel {

namespace {

constexpr int kTentativas = 64;

// The order's production lines with order, product, table, seller and
// printer: the ticket header reads all their columns, the printer list
// groups them by printer.
const std::string kLinhasProducao =
    "FROM PEDIDO_PRODUTO A "
    " JOIN PEDIDO B ON (B.CODIGO_EMPRESA = A.CODIGO_EMPRESA) "
    " AND (B.CODIGO_PEDIDO = A.CODIGO_PEDIDO) "
    " JOIN PRODUTO C ON (C.CODIGO_PRODUTO = A.CODIGO_PRODUTO) "
    " JOIN MESA D ON (D.CODIGO_EMPRESA = A.CODIGO_EMPRESA) AND (D.CODIGO_PEDIDO = A.CODIGO_PEDIDO) "
    " AND (D.CODIGO_MESA = B.CODIGO_MESA) "
    " LEFT JOIN VENDEDOR E ON (E.CODIGO_VENDEDOR = A.CODIGO_VENDEDOR) "
    " LEFT JOIN IMPRESSORA F ON (F.CODIGO_IMPRESSORA = C.CODIGO_IMPRESSORA) "
    " WHERE A.CODIGO_EMPRESA = ";

const std::string kCabecalhoTicket = "SELECT * " + kLinhasProducao;

// What is true when no ticket of the send came out: the next send prints them.
constexpr const char* kNaoImpressos = "O pedido foi gravado; os itens não impressos saem no próximo envio.";

}  // namespace

void TUniFrameGravaPedido::ImprimePedidoNaProducao(const std::string& CodigoPedidoProducao) {
    ticketSemMarca_ = false;
    try {
        ImprimirPendentes(CodigoPedidoProducao);
    } catch (const print::PrintError& falha) {
        // The ticket that failed was rolled back with its marks.
        AvisarFalhaDeImpressao(falha, kNaoImpressos);
    } catch (const db::DbError& erro) {
        // The order was committed before any ticket: asking the waiter to
        // try again would say it was not. A ticket printed whose marks were
        // not committed comes out again at the next send.
        if (!erro.IsConnectionLost()) throw;
        AvisarConexaoPerdida(erro, ticketSemMarca_
                                       ? "O pedido foi gravado e seus tickets impressos; eles podem sair de novo no "
                                         "próximo envio."
                                       : kNaoImpressos);
    }
}

void TUniFrameGravaPedido::ImprimirPendentes(const std::string& n) {
    const std::string e = std::to_string(UniMainModule().SisCodigo_Empresa);

    // The code bound: after every send, with nothing pending most of the
    // time, the list costs one exchange with the server.
    db::Reopen(CDSListaCozinha,
               "SELECT * FROM PEDIDO_PRODUTO A "
               " JOIN PEDIDO B ON (B.CODIGO_EMPRESA = A.CODIGO_EMPRESA) "
               " JOIN PRODUTO A1 ON (A1.CODIGO_PRODUTO = A.CODIGO_PRODUTO) "
               " AND (B.CODIGO_PEDIDO = A.CODIGO_PEDIDO) "
               " LEFT JOIN CAIXA C ON (C.CODIGO_EMPRESA = B.CODIGO_EMPRESA) "
               " AND (C.CODIGO_CAIXA = B.CODIGO_CAIXA) "
               " LEFT JOIN MESA D ON (D.CODIGO_EMPRESA = A.CODIGO_EMPRESA) AND (D.CODIGO_PEDIDO = A.CODIGO_PEDIDO) "
               " LEFT JOIN VENDEDOR E ON (E.CODIGO_VENDEDOR = A.CODIGO_VENDEDOR) "
               " LEFT JOIN IMPRESSORA F ON (F.CODIGO_IMPRESSORA = A.CODIGO_IMPRESSORA) "
               " WHERE A.IMPRIME_PEDIDOPRODUTO = " +
                   rtl::QuotedStr("S") + " AND         A1.CODIGO_IMPRESSORA > 0 " + " AND B.CODIGO_PEDIDO = ?",
               {std::int64_t{std::stoll(n)}});
    if (CDSListaCozinha.IsEmpty()) return;
    CDSListaCozinha.First();
    if (CDSListaCozinha.FieldByName("TIPOIMPRESSAO_COZINHA").AsString() == "M") {
        ImprimirPorImpressora(e, n);
    } else {
        ImprimirPorItem(e, n);
    }
}

void TUniFrameGravaPedido::ImprimirPorImpressora(const std::string& e, const std::string& n) {
    db::Reopen(CDSImprimePedido,
               kCabecalhoTicket + e + " AND A.CODIGO_PEDIDO = " + n + " AND C.CODIGO_IMPRESSORA > 0 ");
    db::Reopen(CDSImprimeProducao,
               "SELECT A.CODIGO_EMPRESA,A.CODIGO_PEDIDO, C.CODIGO_IMPRESSORA, F.CAMINHO_IMPRESSORA  " +
                   kLinhasProducao + e + " AND A.CODIGO_PEDIDO = " + n + " AND C.CODIGO_IMPRESSORA > 0 " +
                   " GROUP BY A.CODIGO_EMPRESA,A.CODIGO_PEDIDO, C.CODIGO_IMPRESSORA, F.CAMINHO_IMPRESSORA");
    for (CDSImprimeProducao.First(); !CDSImprimeProducao.Eof(); CDSImprimeProducao.Next()) {
        const std::string impressora = CDSImprimeProducao.FieldByName("CODIGO_IMPRESSORA").AsString();
        const std::string caminho = CDSImprimeProducao.FieldByName("CAMINHO_IMPRESSORA").AsString();
        db::Transaction transacao = TravarParaImpressao(e, n);
        db::Reopen(CDSImprimeProdutosMesa,
                   "SELECT * FROM PEDIDO_PRODUTO P "
                   " JOIN PEDIDO B1 ON (B1.CODIGO_EMPRESA = P.CODIGO_EMPRESA) "
                   " AND (B1.CODIGO_PEDIDO = P.CODIGO_PEDIDO) "
                   " JOIN PRODUTO P1 ON (P1.CODIGO_PRODUTO = P.CODIGO_PRODUTO) "
                   " LEFT JOIN PEDIDO_PRODUTODET A ON (A.CODIGO_EMPRESA = P.CODIGO_EMPRESA) "
                   " AND (A.CODIGO_PEDIDO = P.CODIGO_PEDIDO) "
                   " AND (A.CODIGO_PRODUTO = P.CODIGO_PRODUTO) "
                   " AND (A.PEDIDO_ITEM = P.PEDIDO_ITEM) "
                   " LEFT JOIN PRODUTO_DETALHE B ON (B.CODIGO_PRODUTO = A.CODIGO_PRODUTO) "
                   " AND (B.CODIGO_DETALHE = A.CODIGO_DETALHE) "
                   " WHERE P.CODIGO_EMPRESA = " +
                       e + " AND P.CODIGO_PEDIDO = " + n + " AND P1.CODIGO_IMPRESSORA = " + impressora +
                       " AND P.IMPRIME_PEDIDOPRODUTO = " + rtl::QuotedStr("S") + " ORDER BY P.PEDIDO_ITEM ");
        if (!CDSImprimeProdutosMesa.IsEmpty()) {
            CDSImprimeProdutosMesa.First();
            reports::PrepararSenhaPDV(CDSSenhaPDV, CDSImprimeProdutosMesa.FieldByName("SENHA_PEDIDO").AsInteger());
            if (!rtl::Trim(caminho).empty()) frxReportPedidoMesa.PrintOptions.Printer = caminho;
            frxReportPedidoMesa.PrintOptions.ShowDialog = false;
            frxReportPedidoMesa.PrepareReport(true);
            frxReportPedidoMesa.Print();
            ticketSemMarca_ = true;
            for (CDSImprimeProdutosMesa.First(); !CDSImprimeProdutosMesa.Eof(); CDSImprimeProdutosMesa.Next())
                MarcarImpresso(e, n, CDSImprimeProdutosMesa.FieldByName("PEDIDO_ITEM").AsString());
        }
        transacao.Commit();
        ticketSemMarca_ = false;
    }
}

void TUniFrameGravaPedido::ImprimirPorItem(const std::string& e, const std::string& n) {
    // One ticket for every pending line: the kitchen must see them all now.
    for (CDSListaCozinha.First(); !CDSListaCozinha.Eof(); CDSListaCozinha.Next()) {
        const std::string produto = CDSListaCozinha.FieldByName("CODIGO_PRODUTO").AsString();
        const std::string item = CDSListaCozinha.FieldByName("PEDIDO_ITEM").AsString();
        db::Transaction transacao = TravarParaImpressao(e, n);
        db::Reopen(CDSImprimePedido, kCabecalhoTicket + e + " AND A.CODIGO_PEDIDO = " + n +
                                         " AND A.CODIGO_PRODUTO = " + produto + " AND A.PEDIDO_ITEM = " + item +
                                         " AND C.CODIGO_IMPRESSORA > 0 " + " ORDER BY A.PEDIDO_ITEM ");
        CDSImprimePedido.First();
        // Another session may have printed the line since the list was read.
        if (!CDSImprimePedido.IsEmpty() && CDSImprimePedido.FieldByName("IMPRIME_PEDIDOPRODUTO").AsString() == "S") {
            reports::PrepararSenhaPDV(CDSSenhaPDV, CDSImprimePedido.FieldByName("SENHA_PEDIDO").AsInteger());
            db::Reopen(CDSImprimePedido_ProdutoDet,
                       "SELECT * FROM PEDIDO_PRODUTODET A "
                       " JOIN PRODUTO_DETALHE B ON (B.CODIGO_PRODUTO = A.CODIGO_PRODUTO) "
                       " AND (B.CODIGO_DETALHE = A.CODIGO_DETALHE) "
                       " WHERE A.CODIGO_EMPRESA = " +
                           CDSImprimePedido.FieldByName("CODIGO_EMPRESA").AsString() + " AND A.CODIGO_PEDIDO = " + n +
                           " AND A.CODIGO_PRODUTO = " + produto + " AND A.PEDIDO_ITEM = " + item);
            const std::string caminho = CDSImprimePedido.FieldByName("CAMINHO_IMPRESSORA").AsString();
            if (!rtl::Trim(caminho).empty()) frxReportPedidoProduto.PrintOptions.Printer = caminho;
            frxReportPedidoProduto.PrintOptions.ShowDialog = false;
            frxReportPedidoProduto.PrepareReport(true);
            frxReportPedidoProduto.Print();
            ticketSemMarca_ = true;
            MarcarImpresso(e, n, item);
        }
        transacao.Commit();
        ticketSemMarca_ = false;
    }
}

void TUniFrameGravaPedido::MarcarImpresso(const std::string& e, const std::string& n, const std::string& item) {
    db::Reopen(CDSGravaPedidoProdutoImp, "SELECT * FROM PEDIDO_PRODUTO WHERE CODIGO_EMPRESA = " + e +
                                             " AND CODIGO_PEDIDO = " + n + " AND PEDIDO_ITEM =  " + item);
    if (CDSGravaPedidoProdutoImp.IsEmpty()) return;
    CDSGravaPedidoProdutoImp.First();
    CDSGravaPedidoProdutoImp.Edit();
    CDSGravaPedidoProdutoImp.FieldByName("IMPRIME_PEDIDOPRODUTO").SetAsString("N");
    CDSGravaPedidoProdutoImp.Post();
    CDSGravaPedidoProdutoImp.ApplyUpdates(0);
}

// The ticket's transaction, started with the order's header locked; when a
// writer of the order held it and committed, started again after it.
db::Transaction TUniFrameGravaPedido::TravarParaImpressao(const std::string& e, const std::string& n) {
    for (int tentativa = 1;; ++tentativa) {
        db::Transaction transacao(UniMainModule().SQLConectionFirebird);
        try {
            Travar(CDSTrava, "SELECT CODIGO_PEDIDO FROM PEDIDO WHERE CODIGO_EMPRESA = " + e +
                                 " AND CODIGO_PEDIDO = " + n + " WITH LOCK");
            return transacao;
        } catch (const OutroGravou&) {
            if (tentativa == kTentativas) throw;
        }
    }
}

}  // namespace quindel
