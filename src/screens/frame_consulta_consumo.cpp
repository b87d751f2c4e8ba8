/*
 * Shows the working order held by the session's order engine as a list of line texts plus a
 * formatted total. Nothing is read from the database. ConsultaConsumo must be called before the
 * screen is shown, or the list and the constructor's sample total stay.
 */
#include "screens/frame_consulta_consumo.h"

#include "order/frame_grava_pedido.h"
#include "screens/mainm.h"

namespace quindel {

TUniFrameConsultaConsumo::TUniFrameConsultaConsumo(web::Control* parent, std::string name)
    : web::Frame(parent, std::move(name)) {
    // The system's button-shadow grey.
    SetStyle("padding:0;gap:0;background:#a0a0a0;font-family:'Trebuchet MS',sans-serif");
    UnimListProdutos.SetAlign(web::Align::Client);
    UnimListProdutos.OnClick = [this](web::Control& sender) { UnimListProdutosClick(sender); };
    UnimPanel3.SetAlign(web::Align::Bottom);
    UnimPanel3.SetStyle("order:2;height:93px;background:rgb(59,59,59);padding:6px 10px;gap:6px;justify-content:center");
    pTotal.SetLayout(web::Layout::Row);
    pTotal.SetStyle("gap:8px");
    UnimLabel1.SetCaption("Total Conta:");
    UnimLabel1.SetStyle("color:#fff;font-size:24px");
    // A sample caption that ConsultaConsumo replaces with the real total.
    UnimLabelTotal_Pedido.SetCaption("R$ 1500,00");
    UnimLabelTotal_Pedido.SetStyle("color:#fff;font-size:24px");
    UnimButtonGravarPedido.SetCaption("OK");
    UnimButtonGravarPedido.SetIconClass("reply");
    UnimButtonGravarPedido.SetUIStyle("confirm");
    UnimButtonGravarPedido.SetStyle("font-size:24px;min-height:44px");
    UnimButtonGravarPedido.OnClick = [this](web::Control& sender) { UnimButtonGravarPedidoClick(sender); };
}

void TUniFrameConsultaConsumo::ConsultaConsumo() {
    PedidoDeTrabalho& pedido = MainmForm().FrameGravaPedido->Pedido;
    // Cleared before filling, so showing the screen again does not repeat entries.
    UnimListProdutos.ClearItems();
    for (const std::string& texto : pedido.TextosDasLinhas()) UnimListProdutos.AddItem(texto);
    // Somar adds up the working order, and TextoDoTotal turns that sum into the label's text.
    UnimLabelTotal_Pedido.SetCaption(PedidoDeTrabalho::TextoDoTotal(pedido.Somar()));
}

// Only switches screens; the working order is left untouched.
void TUniFrameConsultaConsumo::UnimButtonGravarPedidoClick(web::Control&) { MainmForm().MostrarTela(Tela::OpcoesMesa); }

// Kept so the list's click has a handler; a tap changes nothing.
void TUniFrameConsultaConsumo::UnimListProdutosClick(web::Control&) {}

}  // namespace quindel
