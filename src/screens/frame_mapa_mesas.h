#pragma once
// TUniFrameMapaMesas: the table map. Created by session start-up under its
// field name; its controls and actions come with their own work.

#include "platform/web/controls.h"

namespace quindel {

class TUniFrameMapaMesas : public web::Frame {
public:
    using web::Frame::Frame;
};

}  // namespace quindel
