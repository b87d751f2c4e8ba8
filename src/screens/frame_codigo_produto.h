#pragma once
// TUniFrameCodigoProduto: the product by code. The waiter types a product's
// code and taps "Confirmar" (or the keyboard's Go key); a code that names a
// product of company 1 opens the product entry for it, any other number is
// reported, and a text that is no whole number fails before any statement.
// "Limpar" empties the code. The screens that show this one empty the code
// first:
//   form.FrameCodigoProduto->EditCodigo_Produto.SetText("");
//   form.FrameCodigoProduto->EditCodigo_Produto.SetFocus();
//   form.MostrarTela(Tela::CodigoProduto);

#include "platform/db/dataset.h"
#include "platform/web/controls.h"

#include <string>

namespace quindel {

class TUniFrameCodigoProduto : public web::Frame {
public:
    // Needs the session's module bound to the calling thread.
    TUniFrameCodigoProduto(web::Control* parent, std::string name);

    web::Image imgFundo{this, "imgFundo"};
    web::Label UnimLabel2{this, "UnimLabel2"};
    // The typed product code; the table options board, the side menu and a
    // confirmed product in mode "2" empty it before they show the screen.
    web::Edit EditCodigo_Produto{this, "EditCodigo_Produto"};
    web::ContainerPanel pBotoes{this, "pBotoes"};
    web::Button UnimBitBtnLimpar{&pBotoes, "UnimBitBtnLimpar"};
    web::Button UnimBitBtnConfirmaMesa{&pBotoes, "UnimBitBtnConfirmaMesa"};

    // Reads through the session's connection.
    db::DataSet CDSTemp;

    // "Confirmar".
    void UnimBitBtnConfirmaMesaClick(web::Control& Sender);
    // "Limpar": empties the code, nothing else.
    void UnimBitBtnLimparClick(web::Control& Sender);
    // Creation event: loads the background picture.
    void UniFrameCreate(web::Control& Sender);
};

}  // namespace quindel
