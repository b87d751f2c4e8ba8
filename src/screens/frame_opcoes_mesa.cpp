#include "screens/frame_opcoes_mesa.h"

#include "order/frame_grava_pedido.h"
#include "platform/web/messages.h"
#include "screens/background.h"
#include "screens/frame_codigo_produto.h"
#include "screens/frame_consulta_consumo.h"
#include "screens/frame_lista_categorias.h"
#include "screens/frame_login.h"
#include "screens/frame_seleciona_mesa.h"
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
    form.FrameListaCategorias->CarregarCategorias();
    form.StaTipoLancamentoProduto = "1";
    form.MostrarTela(Tela::ListaCategorias);
}

void TUniFrameOpcoesMesa::AbrirCodigoProduto() {
    TMainmForm& form = MainmForm();
    form.FrameSelecionaMesa->EditCodigo_Mesa.SetText("");
    form.StaTipoLancamentoProduto = "2";
    form.FrameCodigoProduto->EditCodigo_Produto.SetText("");
    form.FrameCodigoProduto->EditCodigo_Produto.SetFocus();
    form.MostrarTela(Tela::CodigoProduto);
}

void TUniFrameOpcoesMesa::Favoritos() { web::ShowMessage("Favoritos não Disponível"); }

void TUniFrameOpcoesMesa::EnviarPedido() {
    TMainmForm& form = MainmForm();
    form.FrameGravaPedido->Totalizar();
    form.FrameGravaPedido->GravarPedido("A");
    web::ShowMessage("Pedido Enviado com Sucesso!");
    form.VoltarParaSelecaoDeMesa(Origem::Tela, true);
}

void TUniFrameOpcoesMesa::FecharConta() {
    TMainmForm& form = MainmForm();
    // The table selection is in front before the bill is written: it stays
    // there when the write fails.
    form.MostrarTela(Tela::SelecionaMesa);
    form.FrameGravaPedido->GravarPedido("X");
    web::ShowMessage("Conta Fechada com Sucesso!");
    form.UnimMenu1.SetVisible(false);
}

void TUniFrameOpcoesMesa::ConsultaConsumo() {
    TMainmForm& form = MainmForm();
    form.FrameConsultaConsumo->ConsultaConsumo();
    form.MostrarTela(Tela::ConsultaConsumo);
}

void TUniFrameOpcoesMesa::OutraMesa() {
    TMainmForm& form = MainmForm();
    form.FrameSelecionaMesa->EditCodigo_Mesa.SetText("");
    form.MostrarTela(Tela::SelecionaMesa);
}

void TUniFrameOpcoesMesa::Sair() {
    TMainmForm& form = MainmForm();
    form.MostrarTela(Tela::Login);
    form.FrameSelecionaMesa->EditCodigo_Mesa.SetText("");
    // The next one to tap "Entrar" types their own password.
    form.FrameLogin->EditSenha_Usuario.SetText("");
    // Whoever picks the phone up next reaches the previous waiter's table
    // only by logging in.
    form.UnimImageMenu.SetVisible(false);
    form.UnimMenu1.SetVisible(false);
}

}  // namespace quindel
