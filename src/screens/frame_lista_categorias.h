#pragma once
// TUniFrameListaCategorias: the category list. Created by session start-up
// under its field name; its controls and actions come with their own work.

#include "platform/web/controls.h"

namespace quindel {

class TUniFrameListaCategorias : public web::Frame {
public:
    using web::Frame::Frame;
};

}  // namespace quindel
