/*
 * Builds the order engine's own display, binds the query chains to the session's Firebird
 * connection, and keeps the display in step with the working order. Totalizar recomputes the total
 * first and then rebuilds the list and total label from the order's lines. The send button writes
 * with situation "A", reports success, and hands control to AoEnviarPedido.
 * EsvaziarPedidoDeTrabalho clears both the working order and the record of what was loaded.
 */
#include "order/frame_grava_pedido.h"

#include "platform/web/messages.h"
#include "reports/dados_nfce.h"
#include "session/main_module.h"

namespace quindel {

// The reports take datasets and memtables declared above them in the class, so those are
// constructed first.
TUniFrameGravaPedido::TUniFrameGravaPedido(web::Control* parent, std::string name)
    : web::Frame(parent, std::move(name)),
      CDSTemp(UniMainModule().SQLConectionFirebird),
      CDSCarregaPedido(UniMainModule().SQLConectionFirebird),
      CDSExecuta(UniMainModule().SQLConectionFirebird),
      CDSGravaPedido(UniMainModule().SQLConectionFirebird),
      CDSGravaPedido_Produto(UniMainModule().SQLConectionFirebird),
      CDSGravaPedido_ProdutoDet(UniMainModule().SQLConectionFirebird),
      CDSGravaMesa(UniMainModule().SQLConectionFirebird),
      CDSSenha(UniMainModule().SQLConectionFirebird),
      CDSTrava(UniMainModule().SQLConectionFirebird),
      CDSListaCozinha(UniMainModule().SQLConectionFirebird),
      CDSImprimePedido(UniMainModule().SQLConectionFirebird),
      CDSImprimeProducao(UniMainModule().SQLConectionFirebird),
      CDSImprimeProdutosMesa(UniMainModule().SQLConectionFirebird),
      CDSImprimePedido_ProdutoDet(UniMainModule().SQLConectionFirebird),
      CDSGravaPedidoProdutoImp(UniMainModule().SQLConectionFirebird),
      frxReportPedidoProduto(CDSImprimePedido, CDSImprimePedido_ProdutoDet, CDSSenhaPDV),
      frxReportPedidoMesa(CDSImprimePedido, CDSImprimeProdutosMesa, CDSSenhaPDV),
      CDSEmpresaNFCE(UniMainModule().SQLConectionFirebird),
      CDSImprimeNFCE(UniMainModule().SQLConectionFirebird),
      CDSImprimePedido_Acrescimo(UniMainModule().SQLConectionFirebird),
      frxReportEspelhoConta(CDSEmpresaNFCE, CDSImprimeNFCE, CDSImprimePedido_Acrescimo, CDSDadosNFCE) {
    SetStyle("font-family:'Trebuchet MS',sans-serif");
    UnimListProdutos.SetAlign(web::Align::Client);
    UnimPanel3.SetAlign(web::Align::Bottom);
    UnimPanel3.SetLayout(web::Layout::Row);
    UnimPanel3.SetStyle("background:rgb(25,25,25);padding:4px;align-items:center");
    UnimLabel1.SetCaption("Total :");
    UnimLabel1.SetStyle("color:#fff;font-size:24px");
    // Overwritten by the first Totalizar.
    UnimLabelTotal_Pedido.SetCaption("R$ 1500,00");
    UnimLabelTotal_Pedido.SetStyle("flex:1;color:#fff;font-size:24px;padding-left:6px");
    UnimButtonGravarPedido.SetCaption("Enviar");
    UnimButtonGravarPedido.SetIconClass("reply");
    UnimButtonGravarPedido.OnClick = [this](web::Control& sender) { UnimButtonGravarPedidoClick(sender); };
    UnimButton2.SetCaption("Cancelar");
    UnimButton2.SetIconClass("delete");

    reports::CriarDadosNFCE(CDSDadosNFCE);
}

TUniFrameGravaPedido::~TUniFrameGravaPedido() = default;

void TUniFrameGravaPedido::Totalizar() {
    // Totalled before the display is rebuilt, so the label shows the new sum.
    Total_Pedido = Pedido.Somar();
    UnimListProdutos.ClearItems();
    for (const std::string& texto : Pedido.TextosDasLinhas()) UnimListProdutos.AddItem(texto);
    UnimLabelTotal_Pedido.SetCaption(PedidoDeTrabalho::TextoDoTotal(Total_Pedido));
}

void TUniFrameGravaPedido::EsvaziarPedidoDeTrabalho() {
    // Lines appended before the next table is chosen are numbered from 1
    // again: the extras of the lines just written must not attach to them.
    Pedido.Esvaziar();
    // With nothing loaded, the next write counts the table as unchanged only when it has no stored
    // order, because TravarPedidoGravado returns an empty PedidoGravado for code 0.
    pedidoCarregado_ = PedidoGravado{};
}

void TUniFrameGravaPedido::UnimButtonGravarPedidoClick(web::Control&) {
    // GravarPedido ends in a silent abort on refusal or failed printing, so the message and
    // AoEnviarPedido run only after a full send.
    GravarPedido("A");
    web::ShowMessage("Pedido Enviado com Sucesso!");
    AoEnviarPedido();
}

}  // namespace quindel
