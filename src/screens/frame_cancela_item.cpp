#include "screens/frame_cancela_item.h"

#include "order/frame_grava_pedido.h"
#include "platform/web/messages.h"
#include "screens/mainm.h"
#include "session/main_module.h"

namespace quindel {

TUniFrameCancelaItem::TUniFrameCancelaItem(web::Control* parent, std::string name)
    : web::Frame(parent, std::move(name)) {
    SetStyle("padding:0;gap:0;background:#a0a0a0;font-family:'Trebuchet MS',sans-serif");
    UnimPanel3.SetAlign(web::Align::Top);
    UnimPanel3.SetStyle("height:249px;background:rgb(59,59,59);padding:16px 12px;gap:14px");
    UnimLabel1.SetCaption("Cancelar Item:");
    UnimLabel1.SetStyle("color:#fff;font-size:24px");
    EditProduto.SetStyle("font-weight:bold;font-size:24px;min-height:47px");
    UnimButtonCancelarItem.SetCaption("Cancelar");
    UnimButtonCancelarItem.SetIconClass("reply");
    UnimButtonCancelarItem.SetUIStyle("confirm");
    UnimButtonCancelarItem.SetStyle("font-size:24px;min-height:47px");
    UnimButtonCancelarItem.OnClick = [this](web::Control& sender) { UnimButtonCancelarItemClick(sender); };
}

void TUniFrameCancelaItem::CarregarItens() {
    EditProduto.SetItems(MainmForm().FrameGravaPedido->Pedido.ProdutosDasLinhas());
    EditProduto.SetItemIndex(0);
}

void TUniFrameCancelaItem::UnimButtonCancelarItemClick(web::Control&) {
    TUniFrameGravaPedido& motor = *MainmForm().FrameGravaPedido;
    TUniMainModule& sessao = UniMainModule();
    const int ItemExcluir = EditProduto.ItemIndex() + 1;
    const std::string mesa = sessao.SisCodigo_Mesa;

    // With no line at that place (an empty list) this fails, and nothing
    // has changed.
    const PedidoDeTrabalho::Retirada retirada = motor.Pedido.Retirar(ItemExcluir);
    try {
        motor.GravarPedido("A");
    } catch (...) {
        // Nothing stored: the line comes back to its place with its extras,
        // so that the list, the working order and the database agree and
        // another "Cancelar" takes off this same line. Stored, with only the
        // tickets failing after: the line stays cancelled.
        if (!motor.PedidoGravadoNoBanco()) motor.Pedido.Repor(retirada);
        CarregarItens();
        throw;
    }
    // The write forgets the table; the waiter is still at it, so its order
    // comes back as confirming the table loads it: what is left of it, with
    // whatever is added next going to this same table.
    sessao.SisCodigo_Mesa = mesa;
    sessao.SisCodigo_Pedido = 0;
    web::ShowMessage("Item Cancelado!!");
    motor.CarregarPedidoMesa();
    CarregarItens();
}

}  // namespace quindel
