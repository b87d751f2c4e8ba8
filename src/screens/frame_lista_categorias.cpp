#include "screens/frame_lista_categorias.h"

namespace quindel {

// The list and its reading come with the menu browsing screens.
void TUniFrameListaCategorias::CarregarCategorias() {}

}  // namespace quindel
