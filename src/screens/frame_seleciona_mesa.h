#pragma once
// TUniFrameSelecionaMesa: the table selection. The waiter types the code of
// a table or tab ("Mesa/Comanda") as it is known in MESA, exactly as typed
// (blanks and case kept), and confirms: the working order is emptied (lines
// not sent yet only once the waiter agrees), the table's stored order loaded, the menu prepared at its root, and the
// table options board comes up with the code in the title.
//   form.FrameSelecionaMesa->EditCodigo_Mesa.SetText("");   // emptied by others
//   form.FrameSelecionaMesa->UnimBitBtnConfirmaMesa.Click(); // as the waiter taps

#include "platform/db/dataset.h"
#include "platform/web/controls.h"

#include <cstddef>
#include <optional>
#include <string>

namespace quindel {

class TUniFrameSelecionaMesa : public web::Frame {
public:
    TUniFrameSelecionaMesa(web::Control* parent, std::string name);

    web::Image imgFundo{this, "imgFundo"};
    web::Label UnimLabel2{this, "UnimLabel2"};
    web::Edit EditCodigo_Mesa{this, "EditCodigo_Mesa"};
    // Only lays "Limpar" and "Confirmar" out side by side.
    web::ContainerPanel pBotoes{this, "pBotoes"};
    web::Button UnimBitBtnLimpar{&pBotoes, "UnimBitBtnLimpar"};
    web::Button UnimBitBtnConfirmaMesa{&pBotoes, "UnimBitBtnConfirmaMesa"};
    // Never made visible: the table map is reached by no ordinary screen.
    web::Button UnimBitBtnMapaMesas{this, "UnimBitBtnMapaMesas"};

    // Reads through the session's connection.
    db::DataSet CDSTemp;

    // Creation event: loads the background picture.
    void UniFrameCreate(web::Control& Sender);
    // "Confirmar".
    void UnimBitBtnConfirmaMesaClick(web::Control& Sender);
    // "Limpar": empties the code; nothing else.
    void UnimBitBtnLimparClick(web::Control& Sender);
    // "Mapa de Mesas": the table map, title and menu icon as they are.
    void UnimBitBtnMapaMesasClick(web::Control& Sender);

private:
    // Whether MESA could hold `codigo`: no longer than its column, and no
    // control character in it.
    bool CodigoPossivel(const std::string& codigo);
    // The width of MESA.CODIGO_MESA in characters, read once.
    std::size_t LarguraDoCodigo();
    // Whether the working order may be emptied: true when every line is
    // stored, or when the waiter agrees to discard those that are not.
    bool DescartarNaoEnviados();

    std::optional<std::size_t> larguraDoCodigo_;
};

}  // namespace quindel
