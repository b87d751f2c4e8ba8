#pragma once
// TUniFrameGravaPedido: the order engine, a screen never shown. Created by
// session start-up under its field name; its controls and actions come with
// their own work.

#include "platform/web/controls.h"

namespace quindel {

class TUniFrameGravaPedido : public web::Frame {
public:
    using web::Frame::Frame;
};

}  // namespace quindel
