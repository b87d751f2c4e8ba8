/*
 * Splits background setup into two steps. PrepararFundo sets how the picture is shown, and
 * CarregarFundo reads the file, which can throw.
 */
#include "screens/background.h"

namespace quindel {

void PrepararFundo(web::Image& imgFundo) {
    imgFundo.SetStretch(true);
    imgFundo.SetStyleClass("q-background");
}

void CarregarFundo(web::Image& imgFundo) { imgFundo.LoadFromFile("fundo_quindelmobile.jpg"); }

}  // namespace quindel
