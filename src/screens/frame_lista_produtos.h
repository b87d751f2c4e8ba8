#pragma once
// TUniFrameListaProdutos: the products of one leaf category with their
// company-1 sale price, in the order the database returns them (inactive
// ones too). A tap opens the product entry for that product.
//   produtos.Codigo_Categoria = 111;
//   produtos.CarregarProdutos();        // then look at CDSProdutos
//   MainmForm().MostrarTela(Tela::ListaProdutos);

#include "platform/db/dataset.h"
#include "platform/web/controls.h"

#include <cstdint>
#include <string>

namespace quindel {

class TUniFrameListaProdutos : public web::Frame {
public:
    // Needs the session's module bound to the calling thread.
    TUniFrameListaProdutos(web::Control* parent, std::string name);

    // Reads through the session's connection.
    db::DataSet CDSProdutos;
    // One line per product: "<code> - <name> - VALOR: <price>".
    web::List UnimListProdutos{this, "UnimListProdutos"};

    // The category whose products CarregarProdutos lists.
    std::int32_t Codigo_Categoria = 0;

    // Fills the list; neither shows the screen nor reports an empty result.
    void CarregarProdutos();
    // A product line tapped: raises rtl::ConvertError when the line's code
    // cannot be read.
    void UnimListProdutosClick(web::Control& Sender);
};

}  // namespace quindel
