#pragma once
// TUniFrameListaProdutos: the product list of a category. Created by session
// start-up under its field name; its controls and actions come with their own
// work.

#include "platform/web/controls.h"

namespace quindel {

class TUniFrameListaProdutos : public web::Frame {
public:
    using web::Frame::Frame;
};

}  // namespace quindel
