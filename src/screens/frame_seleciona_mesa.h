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
    web::Edit EditCodigo_Mesa{this, "EditCodigo_Mesa"};

    // Creation event: loads the background picture.
    void UniFrameCreate(web::Control& Sender);
};

}  // namespace quindel
