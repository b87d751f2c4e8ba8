#include "screens/frame_lista_produtos.h"

#include "platform/db/reopen.h"
#include "platform/rtl/strings.h"
#include "screens/mainm.h"
#include "session/funcoes.h"
#include "session/main_module.h"

namespace quindel {

TUniFrameListaProdutos::TUniFrameListaProdutos(web::Control* parent, std::string name)
    : web::Frame(parent, std::move(name)), CDSProdutos(UniMainModule().SQLConectionFirebird) {
    // The list is the whole screen and scrolls under the finger.
    SetStyle("padding:0;background:#808080");
    UnimListProdutos.SetAlign(web::Align::Client);
    UnimListProdutos.OnClick = [this](web::Control& sender) { UnimListProdutosClick(sender); };
}

void TUniFrameListaProdutos::CarregarProdutos() {
    // Emptied first: a failed read leaves no product of another category.
    UnimListProdutos.ClearItems();
    db::Reopen(
        CDSProdutos,
        "SELECT A.NOME_PRODUTO, A.CODIGO_PRODUTO, B.VALORVENDA_PRODUTO  FROM PRODUTO A  JOIN PRODUTO_EMPRESA B ON "
        "(B.CODIGO_EMPRESA = 1)  AND (B.CODIGO_PRODUTO = A.CODIGO_PRODUTO)  WHERE A.CODIGO_CATEGORIA = " +
            std::to_string(Codigo_Categoria));
    // The price is the column's own text (decimal comma, no mask): 12,5 and
    // 10, nothing at all when it is empty.
    for (CDSProdutos.First(); !CDSProdutos.Eof(); CDSProdutos.Next())
        UnimListProdutos.AddItem(CDSProdutos.FieldByName("CODIGO_PRODUTO").AsString() + " - " +
                                 CDSProdutos.FieldByName("NOME_PRODUTO").AsString() +
                                 " - VALOR: " + CDSProdutos.FieldByName("VALORVENDA_PRODUTO").AsString());
}

void TUniFrameListaProdutos::UnimListProdutosClick(web::Control&) {
    const std::int32_t codigo = rtl::StrToInt(rtl::Trim(Extract("-", 1, UnimListProdutos.Text())));
    MainmForm().IrParaLancarProduto(codigo);
}

}  // namespace quindel
