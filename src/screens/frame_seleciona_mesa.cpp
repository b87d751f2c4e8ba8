/*
 * Checks a typed table code against MESA and, when it names a table, switches the session to it.
 * Confirmation first rejects codes the column could not hold, then looks the code up, then asks
 * DescartarNaoEnviados before emptying the working order. CDSTemp serves both the catalogue read
 * in LarguraDoCodigo and the lookup, and the width is read before the lookup reuses the dataset,
 * so the lookup's rows are not overwritten. Nothing in the session changes until the code is found
 * and the waiter lets unsent lines go.
 */
#include "screens/frame_seleciona_mesa.h"

#include "order/frame_grava_pedido.h"
#include "platform/db/reopen.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/utf.h"
#include "platform/web/messages.h"
#include "screens/background.h"
#include "screens/mainm.h"
#include "session/main_module.h"

#include <algorithm>
#include <limits>

namespace quindel {

// CDSTemp is bound to the session's connection here, so it reads whatever database the main form's
// show event connected to.
TUniFrameSelecionaMesa::TUniFrameSelecionaMesa(web::Control* parent, std::string name)
    : web::Frame(parent, std::move(name)), CDSTemp(UniMainModule().SQLConectionFirebird) {
    SetStyle("background:#808080;font-family:'Trebuchet MS',sans-serif;font-size:24px");
    PrepararFundo(imgFundo);
    UnimLabel2.SetCaption("Comanda/Mesa");
    UnimLabel2.SetStyle("color:#fff;font-size:24px;margin-top:18px");
    EditCodigo_Mesa.SetStyle("font-size:24px;height:47px");
    // Enter in the code field acts as a tap on Confirmar.
    EditCodigo_Mesa.SetEnterButton(&UnimBitBtnConfirmaMesa);
    pBotoes.SetLayout(web::Layout::Row);
    pBotoes.SetStyle("justify-content:space-between;gap:12px;margin-top:10px");
    UnimBitBtnLimpar.SetCaption("Limpar");
    UnimBitBtnLimpar.SetUIStyle("confirm");
    UnimBitBtnLimpar.SetIconClass("refresh");
    UnimBitBtnLimpar.SetStyle("flex:1;font-size:24px;height:47px");
    UnimBitBtnLimpar.OnClick = [this](web::Control& sender) { UnimBitBtnLimparClick(sender); };
    UnimBitBtnConfirmaMesa.SetCaption("Confirmar");
    UnimBitBtnConfirmaMesa.SetUIStyle("confirm");
    UnimBitBtnConfirmaMesa.SetIconClass("reply");
    UnimBitBtnConfirmaMesa.SetStyle("flex:1;font-size:24px;height:47px");
    UnimBitBtnConfirmaMesa.OnClick = [this](web::Control& sender) { UnimBitBtnConfirmaMesaClick(sender); };
    UnimBitBtnMapaMesas.SetCaption("Mapa de Mesas");
    UnimBitBtnMapaMesas.SetStyle("font-size:24px;height:64px;margin-top:12px");
    UnimBitBtnMapaMesas.SetVisible(false);
    UnimBitBtnMapaMesas.OnClick = [this](web::Control& sender) { UnimBitBtnMapaMesasClick(sender); };
    OnCreate = [this](web::Control& sender) { UniFrameCreate(sender); };
}

void TUniFrameSelecionaMesa::UniFrameCreate(web::Control&) { CarregarFundo(imgFundo); }

void TUniFrameSelecionaMesa::UnimBitBtnConfirmaMesaClick(web::Control&) {
    TMainmForm& form = MainmForm();
    TUniMainModule& sessao = UniMainModule();
    TUniFrameGravaPedido& motor = *form.FrameGravaPedido;
    // Free text: blanks and case are part of the code.
    const std::string codigo = EditCodigo_Mesa.Text();

    // A code MESA cannot hold names no table; the database would answer it
    // with an error of its own instead.
    const bool possivel = CodigoPossivel(codigo);
    // When the code is impossible no query runs, and the IsEmpty on the next line is not
    // evaluated, so rows left in CDSTemp by an earlier query never decide the result.
    if (possivel) db::Reopen(CDSTemp, "SELECT * FROM MESA WHERE CODIGO_MESA = " + rtl::QuotedStr(codigo));
    if (!possivel || CDSTemp.IsEmpty()) {
        web::ShowMessage("MESA/COMANDA Não cadastrada");
        return;
    }

    // A refusal returns before the working order, the session fields or the screens are touched.
    if (!DescartarNaoEnviados()) return;
    motor.Pedido.Esvaziar();

    sessao.SisCodigo_Mesa = codigo;
    // A newly confirmed table starts with order number 0; the table id comes from the first row
    // the lookup returned.
    sessao.SisCodigo_Pedido = 0;
    CDSTemp.First();
    sessao.SisID_Mesa = static_cast<std::int32_t>(CDSTemp.FieldByName("IDMESA").AsInteger());

    motor.CarregarPedidoMesa();
    form.AbrirMesa(codigo);
}

bool TUniFrameSelecionaMesa::CodigoPossivel(const std::string& codigo) {
    const std::u32string letras = rtl::Utf8ToUtf32(codigo);
    // Control characters are the C0 range below 0x20 plus DEL and the C1 range 0x7F to 0x9F, so a
    // tab or line break in the code rejects it.
    const auto controle = [](char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); };
    // Length is counted in code points after decoding, matching the catalogue's width in
    // characters: with a width of 4, "Açaí" (6 bytes, 4 characters) passes and "Mesa1" does not.
    // The width is read only when no control character was found.
    return std::none_of(letras.begin(), letras.end(), controle) && letras.size() <= LarguraDoCodigo();
}

std::size_t TUniFrameSelecionaMesa::LarguraDoCodigo() {
    if (!larguraDoCodigo_) {
        db::Reopen(CDSTemp,
                   "SELECT F.RDB$CHARACTER_LENGTH AS LARGURA FROM RDB$RELATION_FIELDS R "
                   " JOIN RDB$FIELDS F ON (F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE) "
                   " WHERE R.RDB$RELATION_NAME = 'MESA' AND R.RDB$FIELD_NAME = 'CODIGO_MESA'");
        // No row gives 0. A column of width 10 stores 10, and an 11-character code is then refused
        // without any lookup; the cached value, even the maximum, is never read again.
        const std::int64_t largura = CDSTemp.IsEmpty() ? 0 : CDSTemp.FieldByName("LARGURA").AsInteger();
        // A column of no known width (not text) leaves the length to the database.
        larguraDoCodigo_ = largura > 0 ? static_cast<std::size_t>(largura) : std::numeric_limits<std::size_t>::max();
    }
    return *larguraDoCodigo_;
}

bool TUniFrameSelecionaMesa::DescartarNaoEnviados() {
    TMainmForm& form = MainmForm();
    TUniMainModule& sessao = UniMainModule();
    const std::int64_t naoEnviados = form.FrameGravaPedido->Pedido.LinhasNaoGravadas();
    // With no unsent lines there is no question, even when another table was open before.
    if (naoEnviados == 0) return true;
    // Also when the same table is confirmed again: the lines are discarded
    // only on the waiter's word.
    if (web::ShowQuestion("Há " + std::to_string(naoEnviados) + " item(ns) não enviado(s) na mesa " +
                          sessao.SisCodigo_Mesa + ". Descartar?"))
        return true;
    // Kept: the side menu takes the waiter back to their table to send them
    // (after a login its icon was hidden).
    if (!sessao.SisCodigo_Mesa.empty()) form.UnimImageMenu.SetVisible(true);
    // False makes the confirmation return with the previous table and its unsent lines intact.
    return false;
}

void TUniFrameSelecionaMesa::UnimBitBtnLimparClick(web::Control&) { EditCodigo_Mesa.SetText(""); }

void TUniFrameSelecionaMesa::UnimBitBtnMapaMesasClick(web::Control&) { MainmForm().MostrarTela(Tela::MapaMesas); }

}  // namespace quindel
