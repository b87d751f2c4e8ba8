#include "screens/frame_codigo_produto.h"

#include "screens/background.h"

namespace quindel {

TUniFrameCodigoProduto::TUniFrameCodigoProduto(web::Control* parent, std::string name)
    : web::Frame(parent, std::move(name)) {
    PrepararFundo(imgFundo);
    OnCreate = [this](web::Control& sender) { UniFrameCreate(sender); };
}

void TUniFrameCodigoProduto::UniFrameCreate(web::Control&) { CarregarFundo(imgFundo); }

}  // namespace quindel
