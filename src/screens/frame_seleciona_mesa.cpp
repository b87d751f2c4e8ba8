#include "screens/frame_seleciona_mesa.h"

#include "screens/background.h"

namespace quindel {

TUniFrameSelecionaMesa::TUniFrameSelecionaMesa(web::Control* parent, std::string name)
    : web::Frame(parent, std::move(name)) {
    PrepararFundo(imgFundo);
    OnCreate = [this](web::Control& sender) { UniFrameCreate(sender); };
}

void TUniFrameSelecionaMesa::UniFrameCreate(web::Control&) { CarregarFundo(imgFundo); }

}  // namespace quindel
