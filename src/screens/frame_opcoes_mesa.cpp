#include "screens/frame_opcoes_mesa.h"

#include "screens/background.h"

namespace quindel {

TUniFrameOpcoesMesa::TUniFrameOpcoesMesa(web::Control* parent, std::string name) : web::Frame(parent, std::move(name)) {
    PrepararFundo(imgFundo);
    OnCreate = [this](web::Control& sender) { UniFrameCreate(sender); };
}

void TUniFrameOpcoesMesa::UniFrameCreate(web::Control&) { CarregarFundo(imgFundo); }

}  // namespace quindel
