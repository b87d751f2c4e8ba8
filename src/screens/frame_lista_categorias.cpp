#include "screens/frame_lista_categorias.h"

#include "platform/db/reopen.h"
#include "platform/rtl/strings.h"
#include "platform/web/messages.h"
#include "screens/frame_lista_produtos.h"
#include "screens/mainm.h"
#include "session/funcoes.h"
#include "session/main_module.h"

namespace quindel {

TUniFrameListaCategorias::TUniFrameListaCategorias(web::Control* parent, std::string name)
    : web::Frame(parent, std::move(name)), CDSCategorias(UniMainModule().SQLConectionFirebird) {
    // The list is the whole screen and scrolls under the finger.
    SetStyle("padding:0;background:#808080");
    UnimListCategorias.SetAlign(web::Align::Client);
    UnimListCategorias.OnClick = [this](web::Control& sender) { UnimListCategoriasClick(sender); };
}

void TUniFrameListaCategorias::CarregarCategorias() {
    LerCategoriasDe(0);
    ListarCategorias();
}

void TUniFrameListaCategorias::UnimListCategoriasClick(web::Control&) {
    // A line whose code cannot be read stands for the top level.
    const std::int32_t codigo = rtl::StrToIntDef(rtl::Trim(Extract("-", 1, UnimListCategorias.Text())), 0);
    LerCategoriasDe(codigo);
    if (!CDSCategorias.IsEmpty()) {
        ListarCategorias();  // one level down; the screen stays
        return;
    }
    AbrirProdutosDe(codigo);
}

// Runs before the list is touched, so a failed read leaves the lines shown.
void TUniFrameListaCategorias::LerCategoriasDe(std::int32_t pai) {
    db::Reopen(
        CDSCategorias,
        "SELECT NOME_CATEGORIA, CODIGO_CATEGORIA FROM CATEGORIA A  JOIN CATEGORIA_REF B ON (B.CODIGO_CATEG_FILHO = "
        "CODIGO_CATEGORIA)  WHERE  B.CODIGO_CATEG_PAI = " +
            std::to_string(pai) + " ORDER BY A.NOME_CATEGORIA");
}

void TUniFrameListaCategorias::ListarCategorias() {
    UnimListCategorias.ClearItems();
    for (CDSCategorias.First(); !CDSCategorias.Eof(); CDSCategorias.Next())
        UnimListCategorias.AddItem(CDSCategorias.FieldByName("CODIGO_CATEGORIA").AsString() + " - " +
                                   CDSCategorias.FieldByName("NOME_CATEGORIA").AsString());
}

// A leaf: its products, or the message and the top level again.
void TUniFrameListaCategorias::AbrirProdutosDe(std::int32_t categoria) {
    TMainmForm& form = MainmForm();
    TUniFrameListaProdutos& produtos = *form.FrameListaProdutos;
    produtos.Codigo_Categoria = categoria;
    produtos.CarregarProdutos();
    if (!produtos.CDSProdutos.IsEmpty()) {
        form.MostrarTela(Tela::ListaProdutos);
        return;
    }
    web::ShowMessage("Categoria não possui Produtos");
    CarregarCategorias();
}

}  // namespace quindel
