#pragma once
// TUniFrameGravaPedido: the order engine of a session, a screen the main
// form creates and never shows. It owns the working order (Pedido, a
// PedidoDeTrabalho, whose tables it keeps under their names:
// CDSProduto_Grid, one row per line, and CDSDetalhesProduto, the extras
// chosen for the lines), loads a table's stored order into it, totals it,
// and writes it into the back office in one transaction (new order code,
// pick-up number, lines with their extras, the table's situation), then
// prints the production tickets or the bill preview.
//   motor.Pedido.Acrescentar(produto, 2, escolhas, "");   // a confirmed product
//   motor.Totalizar();
//   motor.GravarPedido("A");
//
// Sources, by concern: frame_grava_pedido.cpp (controls, send button,
// Totalizar), carregar_pedido.cpp (CarregarPedidoMesa), numeros_pedido.cpp
// (NovoCodigo, GerarSenhaPedido), gravar_pedido.cpp (GravarPedido),
// executa_sql.cpp, impressao_producao.cpp (ImprimePedidoNaProducao),
// espelho_conta.cpp (ImprimirEspelhoConta); the working order's own rules
// are in pedido_de_trabalho.cpp.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "order/pedido_de_trabalho.h"
#include "order/pedido_gravado.h"
#include "platform/db/dataset.h"
#include "platform/db/memtable.h"
#include "platform/db/transaction.h"
#include "platform/rtl/currency.h"
#include "platform/web/controls.h"
#include "reports/espelho_conta_report.h"
#include "reports/pedido_mesa_report.h"
#include "reports/pedido_produto_report.h"

namespace quindel {

class TUniMainModule;

class TUniFrameGravaPedido : public web::Frame {
public:
    // Needs the session's module bound to the calling thread: every query
    // chain runs on its connection.
    TUniFrameGravaPedido(web::Control* parent, std::string name);
    ~TUniFrameGravaPedido() override;

    // The engine's own display, filled by Totalizar.
    web::List UnimListProdutos{this, "UnimListProdutos"};
    web::ContainerPanel UnimPanel3{this, "UnimPanel3"};
    web::Label UnimLabel1{&UnimPanel3, "UnimLabel1"};
    web::Label UnimLabelTotal_Pedido{&UnimPanel3, "UnimLabelTotal_Pedido"};
    web::Button UnimButtonGravarPedido{&UnimPanel3, "UnimButtonGravarPedido"};
    web::Button UnimButton2{&UnimPanel3, "UnimButton2"};

    // The working order, and its tables and total under the names the
    // screens and the write know them by.
    PedidoDeTrabalho Pedido;
    db::MemTable& CDSProduto_Grid = Pedido.CDSProduto_Grid;
    db::MemTable& CDSDetalhesProduto = Pedido.CDSDetalhesProduto;
    Currency& Total_Pedido = Pedido.Total_Pedido;

    // Query chains on the session's connection.
    db::DataSet CDSTemp;
    db::DataSet CDSCarregaPedido;
    db::DataSet CDSExecuta;
    db::DataSet CDSGravaPedido;
    db::DataSet CDSGravaPedido_Produto;
    db::DataSet CDSGravaPedido_ProdutoDet;
    db::DataSet CDSGravaMesa;
    db::DataSet CDSSenha;
    db::DataSet CDSTrava;

    // Production tickets.
    db::DataSet CDSListaCozinha;
    db::DataSet CDSImprimePedido;
    db::DataSet CDSImprimeProducao;
    db::DataSet CDSImprimeProdutosMesa;
    db::DataSet CDSImprimePedido_ProdutoDet;
    db::DataSet CDSGravaPedidoProdutoImp;
    db::MemTable CDSSenhaPDV;
    reports::PedidoProdutoReport frxReportPedidoProduto;
    reports::PedidoMesaReport frxReportPedidoMesa;

    // Bill preview.
    db::DataSet CDSEmpresaNFCE;
    db::DataSet CDSImprimeNFCE;
    db::DataSet CDSImprimePedido_Acrescimo;
    db::MemTable CDSDadosNFCE;
    reports::EspelhoContaReport frxReportEspelhoConta;

    // Recomputes Total_Pedido from unit price and quantity of every line and
    // rebuilds the engine's list and total label.
    void Totalizar();

    // Loads the open order of the table SisID_Mesa into the working order
    // (lines and their stored extras) and sets SisCodigo_Pedido,
    // SisSituacao_Mesa, SisCodigo_Cliente and SisQuantidadePessoas_Mesa.
    void CarregarPedidoMesa();

    // Writes the working order for SisCodigo_Mesa with the situation "A"
    // (order sent: production tickets) or "X" (bill asked for: bill
    // preview), then empties the working order and forgets the table.
    // Ends with a silent abort, after a message, when nothing could be
    // stored; leaves other errors to the caller.
    void GravarPedido(const std::string& Situacao);
    // Whether the last GravarPedido committed its order; its printing may
    // still have failed after the commit.
    bool PedidoGravadoNoBanco() const { return pedidoGravadoNoBanco_; }

    // Runs one statement without rows (`valores` bound to its markers);
    // every failure becomes the error "Erro na Execução do SQL ## ".
    bool ExecutaSQL(const std::string& VSSql, std::vector<db::Value> valores = {});

    // The highest CampoRetorno of Tabela (rows matching ClausulaWhere when it
    // is not empty) plus 1.
    std::int32_t NovoCodigo(const std::string& Tabela, const std::string& ClausulaWhere,
                            const std::string& CampoRetorno);

    // Inside the write's transaction: the day's next pick-up number when a
    // line's product asks for one and the order has none (SenhaAtual 0),
    // otherwise 0.
    std::int32_t GerarSenhaPedido(std::int32_t SenhaAtual);

    // Prints the production tickets of the order's stored lines still
    // marked "S" and marks each printed line "N". A ticket the printer does
    // not take keeps its lines "S", and the waiter is told (then a silent
    // abort).
    void ImprimePedidoNaProducao(const std::string& CodigoPedidoProducao);

    // Prints the order's bill preview on the cash register's printer; when
    // the printer does not take it, the waiter is told (then a silent abort).
    void ImprimirEspelhoConta(const std::string& CodigoPedidoEspelho);

    // The engine's own send button: sends, reports, then AoEnviarPedido.
    void UnimButtonGravarPedidoClick(web::Control& Sender);

    // Set by the main form when it creates the screens: takes the waiter
    // back to the table selection after an order was sent. The engine lies
    // below the screens and knows none of them.
    std::function<void()> AoEnviarPedido;

private:
    // Whether a product of the working order's lines asks for a pick-up number.
    bool AlgumProdutoPedeSenha();
    // The write, inside one transaction; returns the order as it stored it.
    // Its steps, in order: lock the table's MESA row and read its order
    // code; lock the order's header and read its stored lines; the lines to
    // write; the header (new code or totals); the stored lines deleted;
    // every line with its extras; the table's situation; the pick-up number.
    PedidoGravado GravarNaTransacao(const std::string& Situacao);
    std::int32_t TravarMesa();
    PedidoGravado TravarPedidoGravado(std::int32_t codigo);
    std::vector<LinhaGravada> LinhasDoPedidoDeTrabalho(bool somenteNovas);
    std::vector<LinhaGravada> LinhasMescladas(const PedidoGravado& gravado);
    void GravarCabecalhoNovo(std::int32_t codigo, const std::string& Situacao, Currency total);
    void AtualizarCabecalho(std::int32_t codigo, const std::string& Situacao, Currency total);
    std::int32_t GravarCabecalho(std::int32_t codigo, const std::string& Situacao, Currency total);
    void ApagarLinhasGravadas(std::int32_t codigo);
    void GravarSenha(std::int32_t codigo);
    void GravarLinha(std::int32_t codigo, std::int32_t posicao, const LinhaGravada& linha);
    void GravarMesa(std::int32_t codigo, const std::string& situacao);
    // The steps of CarregarPedidoMesa, in order: the table's MESA row; the
    // order's header and lines (PEDIDO, PEDIDO_PRODUTO, PRODUTO); the lines
    // into the working order, each with its product's tax fields (PRODUTO),
    // and the extras stored with them.
    void LerMesa(TUniMainModule& sessao);
    void LerPedidoDaMesa(TUniMainModule& sessao);
    db::DataSet& LerProduto(const std::string& codigo);
    // After a write's commit: the working order becomes the order just
    // stored (lines, their extras, their stored places), and so does what
    // this session knows to be stored.
    void CarregarPedidoGravado(PedidoGravado gravado);

    void EsvaziarPedidoDeTrabalho();

    // Production tickets: the order's pending lines, one ticket per
    // printer or one per line.
    void ImprimirPendentes(const std::string& pedido);
    void ImprimirPorImpressora(const std::string& empresa, const std::string& pedido);
    void ImprimirPorItem(const std::string& empresa, const std::string& pedido);
    void MarcarImpresso(const std::string& empresa, const std::string& pedido, const std::string& item);
    db::Transaction TravarParaImpressao(const std::string& empresa, const std::string& pedido);

    // The table's order as this session loaded it: the write compares it
    // with what is stored to find out whether another session wrote since.
    PedidoGravado pedidoCarregado_;
    bool pedidoGravadoNoBanco_ = false;
    // A production ticket was accepted by its printer and its lines are not
    // marked printed yet (their transaction is still open).
    bool ticketSemMarca_ = false;
    // This write's turn at the day's pick-up counter among the sessions of
    // the process, from GerarSenhaPedido's draw to the commit or rollback.
    std::unique_lock<std::mutex> vezDaSenha_;
};

}  // namespace quindel
