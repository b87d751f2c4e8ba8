#include "screens/frame_opcoes_mesa.h"

#include "platform/web/messages.h"
#include "screens/background.h"
#include "screens/icones.h"
#include "screens/mainm.h"

namespace quindel {

namespace {

// The board is a grid of three columns, narrow, middle and narrow: a narrow
// tile takes one outer column, a wide one the middle and the other outer
// one, so each row is one narrow and one wide tile in the stored widths
// (102 and 230 px).
constexpr const char* kGrade =
    "display:grid;grid-template-columns:102fr 128fr 102fr;grid-auto-rows:86px;gap:6px;align-content:start;"
    "padding:8px;background:#808080;font-family:'Trebuchet MS',sans-serif";

}  // namespace

TUniFrameOpcoesMesa::TUniFrameOpcoesMesa(web::Control* parent, std::string name) : web::Frame(parent, std::move(name)) {
    SetStyle(kGrade);
    PrepararFundo(imgFundo);
    using T = TUniFrameOpcoesMesa;
    Montar(pHeader, UnimImage1, UnimLabelCardapio, "Cardápio", "#009EEA", false, 1, icones::kIconeCardapio,
           &T::AbrirCardapio);
    Montar(UnimContainerPanel1, UnimImageCodigoProduto, UnimLabel3, "Lançar pelo Código", "#37A280", true, 2,
           icones::kIconeCodigo, &T::AbrirCodigoProduto);
    Montar(UnimContainerPanel2, UnimImage2, UnimLabel1, "Favoritos", "#FF6A6A", true, 1, icones::kIconeFavoritos,
           &T::Favoritos);
    Montar(UnimContainerPanel3, UnimImage3, UnimLabel2, "Enviar", "#7171FF", false, 3, icones::kIconeEnviar,
           &T::EnviarPedido);
    Montar(UnimContainerPanel5, UnimImage5, UnimLabel5, "Consumo", "#808080", false, 1, icones::kIconeConsumo,
           &T::ConsultaConsumo);
    Montar(UnimContainerPanel4, UnimImage4, UnimLabel4, "Fechar Conta", "#FF8951", true, 2, icones::kIconeFecharConta,
           &T::FecharConta);
    Montar(UnimContainerPanel6, UnimImage6, UnimLabel6, "Trocar Mesa", "#F06AB4", true, 1, icones::kIconeTrocarMesa,
           &T::OutraMesa);
    Montar(UnimContainerPanel7, UnimImage7, UnimLabel7, "Sair", "#008080", false, 3, icones::kIconeSair, &T::Sair);
    OnCreate = [this](web::Control& sender) { UniFrameCreate(sender); };
}

void TUniFrameOpcoesMesa::Montar(web::ContainerPanel& painel, web::Image& icone, web::Label& legenda,
                                 const char* caption, const char* cor, bool largo, int coluna, const char* svg,
                                 void (TUniFrameOpcoesMesa::*acao)()) {
    painel.SetStyle(std::string("grid-column:") + std::to_string(coluna) + (largo ? " / span 2" : "") +
                    ";background:" + cor + ";align-items:center;justify-content:flex-start;overflow:hidden");
    // The icons are dark glyphs: drawn white, like the captions.
    icone.SetEmbeddedPicture(svg, "image/svg+xml");
    icone.SetStyle(
        "width:58px;height:54px;flex:0 0 54px;padding:6px;box-sizing:border-box;filter:brightness(0) invert(1)");
    legenda.SetCaption(caption);
    legenda.SetStyle(
        "align-self:stretch;flex:1;color:#fff;font-size:24px;line-height:23px;text-align:center;white-space:nowrap;"
        "overflow:hidden;text-overflow:clip");
    // The whole coloured tile answers a tap, not only its icon and caption,
    // which keep handlers of their own: the page sends a tap once, for the
    // innermost control that takes it.
    auto tocar = [this, acao](web::Control&) { (this->*acao)(); };
    painel.OnClick = tocar;
    icone.OnClick = tocar;
    legenda.OnClick = tocar;
}

void TUniFrameOpcoesMesa::UniFrameCreate(web::Control&) { CarregarFundo(imgFundo); }

void TUniFrameOpcoesMesa::AbrirCardapio() {
    TMainmForm& form = MainmForm();
    form.IrParaCardapio(Origem::Tela);
    // Chosen once the categories are loaded: a load that fails leaves the
    // mode as it was.
    form.StaTipoLancamentoProduto = "1";
}

void TUniFrameOpcoesMesa::AbrirCodigoProduto() {
    TMainmForm& form = MainmForm();
    form.EsvaziarCodigoDaMesa();
    form.StaTipoLancamentoProduto = "2";
    form.IrParaCodigoProduto(Origem::Tela);
}

void TUniFrameOpcoesMesa::Favoritos() { web::ShowMessage("Favoritos não Disponível"); }

void TUniFrameOpcoesMesa::EnviarPedido() { MainmForm().EnviarPedido(Origem::Tela); }

void TUniFrameOpcoesMesa::FecharConta() { MainmForm().FecharConta(Origem::Tela); }

void TUniFrameOpcoesMesa::ConsultaConsumo() { MainmForm().IrParaConsultaConsumo(Origem::Tela); }

void TUniFrameOpcoesMesa::OutraMesa() { MainmForm().TrocarMesa(); }

void TUniFrameOpcoesMesa::Sair() { MainmForm().Sair(); }

}  // namespace quindel
