#include "screens/background.h"

namespace quindel {

void PrepararFundo(web::Image& imgFundo) {
    imgFundo.SetStretch(true);
    imgFundo.SetStyle("position:absolute;inset:0;z-index:0");
}

void CarregarFundo(web::Image& imgFundo) { imgFundo.LoadFromFile("fundo_quindelmobile.jpg"); }

}  // namespace quindel
