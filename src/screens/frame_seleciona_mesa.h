#pragma once
// TUniFrameSelecionaMesa: the table selection screen. It loads the background
// picture when it is created; its controls and actions come with their own
// work.

#include "platform/web/controls.h"

#include <string>

namespace quindel {

class TUniFrameSelecionaMesa : public web::Frame {
public:
    TUniFrameSelecionaMesa(web::Control* parent, std::string name);

    web::Image imgFundo{this, "imgFundo"};

    // Creation event: loads the background picture.
    void UniFrameCreate(web::Control& Sender);
};

}  // namespace quindel
