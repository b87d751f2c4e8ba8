/*
 * Lets the waiter look up a product by its typed code. The text is converted to a whole number
 * first, and the number alone goes into a query joined to company 1's product row. A match hands
 * the code to the main form's product entry; no match shows a message and stays on this screen.
 * The background picture is loaded in the creation event, not in the constructor.
 */
#include "screens/frame_codigo_produto.h"

#include "platform/db/reopen.h"
#include "platform/rtl/strings.h"
#include "platform/web/messages.h"
#include "screens/background.h"
#include "screens/mainm.h"
#include "session/main_module.h"

#include <cstdint>

namespace quindel {

// CDSTemp is bound to the session's Firebird connection, so the session module must be reachable
// when the frame is built.
TUniFrameCodigoProduto::TUniFrameCodigoProduto(web::Control* parent, std::string name)
    : web::Frame(parent, std::move(name)), CDSTemp(UniMainModule().SQLConectionFirebird) {
    SetStyle("background:#808080");
    PrepararFundo(imgFundo);
    UnimLabel2.SetCaption("Código Produto");
    UnimLabel2.SetStyle("margin-top:15px;color:#fff;font-size:24px");
    EditCodigo_Produto.SetInputMode("numeric");
    // Makes the keyboard's Enter or Go key act as "Confirmar".
    EditCodigo_Produto.SetEnterButton(&UnimBitBtnConfirmaMesa);
    EditCodigo_Produto.SetStyle("font-size:24px;height:47px");
    pBotoes.SetLayout(web::Layout::Row);
    pBotoes.SetStyle("gap:6px;margin-top:11px");
    UnimBitBtnLimpar.SetCaption("Limpar");
    UnimBitBtnLimpar.SetUIStyle("confirm");
    UnimBitBtnLimpar.SetStyle("flex:113 1 0;font-size:24px;height:47px");
    UnimBitBtnLimpar.OnClick = [this](web::Control& sender) { UnimBitBtnLimparClick(sender); };
    UnimBitBtnConfirmaMesa.SetCaption("Confirmar");
    UnimBitBtnConfirmaMesa.SetUIStyle("confirm");
    UnimBitBtnConfirmaMesa.SetStyle("flex:162 1 0;font-size:24px;height:47px");
    UnimBitBtnConfirmaMesa.OnClick = [this](web::Control& sender) { UnimBitBtnConfirmaMesaClick(sender); };
    OnCreate = [this](web::Control& sender) { UniFrameCreate(sender); };
}

void TUniFrameCodigoProduto::UniFrameCreate(web::Control&) { CarregarFundo(imgFundo); }

void TUniFrameCodigoProduto::UnimBitBtnConfirmaMesaClick(web::Control&) {
    // Converted as typed (a trailing blank fails) before any statement: only
    // the number reaches the SQL text.
    const std::int32_t codigo = rtl::StrToInt(EditCodigo_Produto.Text());
    // An inner join with company 1's row: a product that exists without a PRODUTO_EMPRESA row for
    // company 1 is reported as not found.
    db::Reopen(CDSTemp,
               "SELECT * FROM PRODUTO A  JOIN PRODUTO_EMPRESA B ON (B.CODIGO_EMPRESA = 1)  AND (B.CODIGO_PRODUTO = "
               "A.CODIGO_PRODUTO)  WHERE A.CODIGO_PRODUTO = " +
                   std::to_string(codigo));
    if (CDSTemp.IsEmpty()) {
        web::ShowMessage("Produto Não Encontrado");
        return;
    }
    // The code already checked by the query is passed on; IrParaLancarProduto decides what screen
    // follows.
    MainmForm().IrParaLancarProduto(codigo);
}

void TUniFrameCodigoProduto::UnimBitBtnLimparClick(web::Control&) { EditCodigo_Produto.SetText(""); }

}  // namespace quindel
