#pragma once
// TUniFrameLancarProduto: the product entry screen. It loads the background
// picture when it is created; its controls and actions come with their own
// work.

#include "platform/web/controls.h"

#include <string>

namespace quindel {

class TUniFrameLancarProduto : public web::Frame {
public:
    TUniFrameLancarProduto(web::Control* parent, std::string name);

    web::Image imgFundo{this, "imgFundo"};

    // Creation event: loads the background picture.
    void UniFrameCreate(web::Control& Sender);
};

}  // namespace quindel
