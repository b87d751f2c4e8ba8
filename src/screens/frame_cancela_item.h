#pragma once
// TUniFrameCancelaItem: the item cancellation screen. Created by session
// start-up under its field name; its controls and actions come with their own
// work.

#include "platform/web/controls.h"

namespace quindel {

class TUniFrameCancelaItem : public web::Frame {
public:
    using web::Frame::Frame;
};

}  // namespace quindel
