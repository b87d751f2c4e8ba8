#pragma once
// TUniFrameConsultaConsumo: the review of the table's order. Created by
// session start-up under its field name; its controls and actions come with
// their own work.

#include "platform/web/controls.h"

namespace quindel {

class TUniFrameConsultaConsumo : public web::Frame {
public:
    using web::Frame::Frame;
};

}  // namespace quindel
