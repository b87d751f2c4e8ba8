#pragma once
// TUniFrameListaCategorias: the menu's category tree, one level at a time.
// It opens at the top level; a tap on a category with sub-categories lists
// them in its place, a tap on a leaf opens the product list of that
// category, and a leaf without products is reported before the top level
// comes back. The screen keeps no trail of the levels walked.
//   MainmForm().FrameListaCategorias->CarregarCategorias();  // then show it
//   MainmForm().MostrarTela(Tela::ListaCategorias);

#include "platform/db/dataset.h"
#include "platform/web/controls.h"

#include <cstdint>
#include <string>

namespace quindel {

class TUniFrameListaCategorias : public web::Frame {
public:
    // Needs the session's module bound to the calling thread.
    TUniFrameListaCategorias(web::Control* parent, std::string name);

    // Reads through the session's connection.
    db::DataSet CDSCategorias;
    // One line per category: "<code> - <name>".
    web::List UnimListCategorias{this, "UnimListCategorias"};

    // Fills the list with the top level; does not show the screen.
    void CarregarCategorias();
    // A category line tapped.
    void UnimListCategoriasClick(web::Control& Sender);

private:
    void LerCategoriasDe(std::int32_t pai);
    void ListarCategorias();
    void AbrirProdutosDe(std::int32_t categoria);
};

}  // namespace quindel
