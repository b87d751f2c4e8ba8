#pragma once
// The background picture of the screens that have one: the file
// "fundo_quindelmobile.jpg" in the process's current folder, read anew by
// every screen of every session, filling the screen stretched.

#include "platform/web/controls.h"

namespace quindel {

// Places imgFundo behind the screen's other controls.
void PrepararFundo(web::Image& imgFundo);
// Loads the picture; throws (the image keeps no picture) when it cannot.
void CarregarFundo(web::Image& imgFundo);

}  // namespace quindel
