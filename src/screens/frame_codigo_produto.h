#pragma once
// TUniFrameCodigoProduto: the product by code screen. It loads the background
// picture when it is created; its controls and actions come with their own
// work.

#include "platform/web/controls.h"

#include <string>

namespace quindel {

class TUniFrameCodigoProduto : public web::Frame {
public:
    TUniFrameCodigoProduto(web::Control* parent, std::string name);

    web::Image imgFundo{this, "imgFundo"};
    // The typed product code; the table options board and the side menu
    // empty it before they show the screen.
    web::Edit EditCodigo_Produto{this, "EditCodigo_Produto"};

    // Creation event: loads the background picture.
    void UniFrameCreate(web::Control& Sender);
};

}  // namespace quindel
