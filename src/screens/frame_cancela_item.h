#pragma once
// TUniFrameCancelaItem: item cancellation. The waiter picks a line of the
// working order and taps "Cancelar": the line goes and the order is sent at
// once as it then stands (stored, pending tickets printed, working order
// emptied). Only the side menu opens and leaves this screen.
//   form.FrameCancelaItem->CarregarItens();   // fill, then show it

#include "platform/web/controls.h"

#include <string>

namespace quindel {

class TUniFrameCancelaItem : public web::Frame {
public:
    TUniFrameCancelaItem(web::Control* parent, std::string name);

    web::ContainerPanel UnimPanel3{this, "UnimPanel3"};
    web::Label UnimLabel1{&UnimPanel3, "UnimLabel1"};
    // Entry i stands for the working-order line at place i + 1.
    web::Select EditProduto{&UnimPanel3, "EditProduto"};
    web::Button UnimButtonCancelarItem{&UnimPanel3, "UnimButtonCancelarItem"};

    // Fills the pick list from the working order, the first entry chosen.
    void CarregarItens();
    // "Cancelar".
    void UnimButtonCancelarItemClick(web::Control& Sender);
};

}  // namespace quindel
