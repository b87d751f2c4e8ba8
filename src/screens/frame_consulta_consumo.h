#pragma once
// TUniFrameConsultaConsumo: the review of the table's order as the session
// holds it: every line of the working order, loaded or added, with its
// quantity, unit price and line total, and the order's total. It reads
// nothing from the database; "OK" goes back to the table options board.
//   form.FrameConsultaConsumo->ConsultaConsumo();   // fill, then show it

#include "platform/web/controls.h"

#include <string>

namespace quindel {

class TUniFrameConsultaConsumo : public web::Frame {
public:
    TUniFrameConsultaConsumo(web::Control* parent, std::string name);

    web::ContainerPanel UnimPanel3{this, "UnimPanel3"};
    web::ContainerPanel pTotal{&UnimPanel3, "pTotal"};  // lays the two labels out in a row
    web::Label UnimLabel1{&pTotal, "UnimLabel1"};
    web::Label UnimLabelTotal_Pedido{&pTotal, "UnimLabelTotal_Pedido"};
    web::Button UnimButtonGravarPedido{&UnimPanel3, "UnimButtonGravarPedido"};
    web::List UnimListProdutos{this, "UnimListProdutos"};

    // Fills the list and the total from the working order; the engine's own
    // total and list stay as they are.
    void ConsultaConsumo();
    // "OK": back to the board.
    void UnimButtonGravarPedidoClick(web::Control& Sender);
    // A tap on an entry: nothing.
    void UnimListProdutosClick(web::Control& Sender);
};

}  // namespace quindel
