#include "screens/frame_lancar_produto.h"

#include "screens/background.h"

namespace quindel {

TUniFrameLancarProduto::TUniFrameLancarProduto(web::Control* parent, std::string name)
    : web::Frame(parent, std::move(name)) {
    PrepararFundo(imgFundo);
    OnCreate = [this](web::Control& sender) { UniFrameCreate(sender); };
}

void TUniFrameLancarProduto::UniFrameCreate(web::Control&) { CarregarFundo(imgFundo); }

}  // namespace quindel
