/*
 * Drives one session's page: the show event reads the database path from the first line of
 * ConexaoFirebird.ini, reconnects the session's connection to it, then creates all eleven screens
 * inside pBody with only the login visible. Every switch ends in Trocar, which walks kTelas and
 * sets each screen visible only if it is the target; a switch from a screen's own action skips the
 * item-cancellation screen, one from the side menu sets it too. The named transitions load their
 * target's data before switching, so a load that throws leaves the previous screen in front.
 * Side-menu entries are dispatched on the numeric ids given to AddItem.
 */
#include "screens/mainm.h"

#include "order/frame_grava_pedido.h"
#include "platform/web/messages.h"
#include "screens/frame_cancela_item.h"
#include "screens/frame_codigo_produto.h"
#include "screens/frame_consulta_consumo.h"
#include "screens/frame_lancar_produto.h"
#include "screens/frame_lista_categorias.h"
#include "screens/frame_lista_produtos.h"
#include "screens/frame_login.h"
#include "screens/frame_mapa_mesas.h"
#include "screens/frame_opcoes_mesa.h"
#include "screens/frame_seleciona_mesa.h"
#include "session/main_module.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace quindel {

namespace {

// Three horizontal strokes drawn white so they show on the dark top bar.
constexpr const char* kMenuIcon =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">)"
    R"(<path d="M3 6h18M3 12h18M3 18h18" stroke="#fff" stroke-width="2.4" stroke-linecap="round"/></svg>)";

// The text up to the first line break; a file that cannot be opened or read
// raises an input/output error.
std::string PrimeiraLinha(const char* arquivo) {
    // Binary mode keeps line endings untranslated; the loop stops at either '\n' or '\r', so
    // "host:path\r\n" and "host:path\n" both give "host:path", a file with no break gives all its
    // text, and an empty file gives "".
    std::FILE* file = std::fopen(arquivo, "rb");
    if (file == nullptr)
        throw std::runtime_error(std::string("I/O error: cannot open \"") + arquivo + "\": " + std::strerror(errno));
    std::string linha;
    int c = 0;
    while ((c = std::fgetc(file)) != EOF && c != '\n' && c != '\r') linha += static_cast<char>(c);
    const bool falhou = std::ferror(file) != 0;
    // errno is saved before fclose, which may overwrite it, so the read error reported is the one
    // that happened.
    const int erro = errno;
    // Closed before any throw, so neither path keeps the handle open.
    std::fclose(file);
    if (falhou)
        throw std::runtime_error(std::string("I/O error: cannot read \"") + arquivo + "\": " + std::strerror(erro));
    return linha;
}

// Every screen is created with the body as its parent, filling it, with the
// caption "Consulta", then shown or hidden.
template <class T>
std::unique_ptr<T> CriarTela(web::ContainerPanel& pBody, const char* campo, bool visivel) {
    std::unique_ptr<T> tela = web::CreateFrame<T>(pBody, campo);
    tela->SetAlign(web::Align::Client);
    tela->SetCaption("Consulta");
    tela->SetVisible(visivel);
    return tela;
}

}  // namespace

TMainmForm::TMainmForm() : web::Form("MainmForm") {
    SetCaption("Quindel");
    SetStyle("font-family:'Trebuchet MS',sans-serif");

    pHeader.SetAlign(web::Align::Top);
    pHeader.SetLayout(web::Layout::Row);
    pHeader.SetStyle("height:45px;background:rgb(25,25,25)");
    UnimLabelMesa.SetCaption("Titulo");
    UnimLabelMesa.SetStyle(
        "flex:1;padding-left:8px;color:#fff;font-size:24px;text-align:center;white-space:nowrap;overflow:hidden;"
        "text-overflow:ellipsis");
    UnimImageMenu.SetAlign(web::Align::Right);
    UnimImageMenu.SetStretch(false);
    UnimImageMenu.SetStyle("width:45px;height:45px;padding:10px;box-sizing:border-box");
    UnimImageMenu.SetEmbeddedPicture(kMenuIcon, "image/svg+xml");
    UnimImageMenu.OnClick = [this](web::Control& sender) { UnimImageMenuClick(sender); };

    pBody.SetAlign(web::Align::Client);

    UnimMenu1.SetSide(web::MenuSide::Right);
    // Under the top bar, so that the menu icon can close it again.
    UnimMenu1.SetStyle("top:45px");
    // These ids are what UnimMenu1Click switches on; renumbering an entry means changing its case
    // there too.
    UnimMenu1.AddItem("Menu de Opções", 0);
    UnimMenu1.AddItem("Cardápio", 1);
    UnimMenu1.AddItem("Lançar por Código", 2);
    UnimMenu1.AddItem("Favoritos", 3);
    UnimMenu1.AddItem("Enviar Pedido", 4);
    UnimMenu1.AddItem("Consultar Consumo", 5);
    UnimMenu1.AddItem("Fechar Conta", 6);
    UnimMenu1.AddItem("Outra Mesa", 7);
    UnimMenu1.AddItem("Cancelar Item", 8);
    UnimMenu1.AddItem("Fechar Menu", 9);
    UnimMenu1.OnClick = [this](web::Control& sender) { UnimMenu1Click(sender); };

    OnShow = [this](web::Control& sender) { UnimFormShow(sender); };
}

TMainmForm::~TMainmForm() = default;

void TMainmForm::UnimFormShow(web::Control&) {
    UnimMenu1.SetVisible(false);
    UnimLabelMesa.SetCaption("Login - Quindel");
    UnimImageMenu.SetVisible(false);

    // A missing or unreadable file throws here, before the connection is touched.
    const std::string linha = PrimeiraLinha("ConexaoFirebird.ini");

    db::Connection& conexao = UniMainModule().SQLConectionFirebird;
    // Disconnected first so the database can be repointed even when a previous show left the
    // connection open.
    conexao.Disconnect();
    conexao.SetDatabase(linha);
    try {
        conexao.Connect();
    } catch (const std::exception&) {
        // Only this session ends: the other waiters' sessions, with their
        // orders not yet sent, go on.
        web::ShowMessage("Erro ao Tentar Conectar!");
        web::EndSession();
    }
    CreateScreens();
}

void TMainmForm::CreateScreens() {
    // Only the login is created visible; its user list is loaded right after creation.
    FrameLogin = CriarTela<TUniFrameLogin>(pBody, "FrameLogin", true);
    FrameLogin->CarregarUsuario();
    FrameSelecionaMesa = CriarTela<TUniFrameSelecionaMesa>(pBody, "FrameSelecionaMesa", false);
    FrameOpcoesMesa = CriarTela<TUniFrameOpcoesMesa>(pBody, "FrameOpcoesMesa", false);
    FrameListaCategorias = CriarTela<TUniFrameListaCategorias>(pBody, "FrameListaCategorias", false);
    FrameGravaPedido = CriarTela<TUniFrameGravaPedido>(pBody, "FrameGravaPedido", false);
    FrameConsultaConsumo = CriarTela<TUniFrameConsultaConsumo>(pBody, "FrameConsultaConsumo", false);
    FrameLancarProduto = CriarTela<TUniFrameLancarProduto>(pBody, "FrameLancarProduto", false);
    FrameListaProdutos = CriarTela<TUniFrameListaProdutos>(pBody, "FrameListaProdutos", false);
    FrameMapaMesas = CriarTela<TUniFrameMapaMesas>(pBody, "FrameMapaMesas", false);
    FrameCodigoProduto = CriarTela<TUniFrameCodigoProduto>(pBody, "FrameCodigoProduto", false);
    FrameCancelaItem = CriarTela<TUniFrameCancelaItem>(pBody, "FrameCancelaItem", false);
    // The order engine calls this after sending, going back to the table selection with the title
    // emptied.
    FrameGravaPedido->AoEnviarPedido = [this] { VoltarParaSelecaoDeMesa(Origem::Tela, true); };
}

void TMainmForm::UnimImageMenuClick(web::Control&) { UnimMenu1.SetVisible(!UnimMenu1.Visible()); }

void TMainmForm::UnimMenu1Click(web::Control& Sender) {
    // Anything other than a menu item is ignored and leaves the menu as it is.
    const auto* item = dynamic_cast<web::MenuItem*>(&Sender);
    if (item == nullptr) return;
    // Every entry but "Favoritos" (3, nothing at all) closes the menu as
    // its last step; an entry that fails leaves it open.
    switch (item->MenuId()) {
        case 0:  // "Menu de Opções"
            MostrarTela(Tela::OpcoesMesa, Origem::Menu);
            break;
        case 1:  // "Cardápio": the product-entry mode stays as it is
            IrParaCardapio(Origem::Menu);
            break;
        case 2:  // "Lançar por Código": the mode and the table code stay
            IrParaCodigoProduto(Origem::Menu);
            break;
        case 4:  // "Enviar Pedido"
            EnviarPedido(Origem::Menu);
            break;
        case 5:  // "Consultar Consumo"
            IrParaConsultaConsumo(Origem::Menu);
            break;
        case 6:  // "Fechar Conta"
            FecharConta(Origem::Menu);
            break;
        case 7:  // "Outra Mesa": unsent lines stay until the next table is confirmed
            VoltarParaSelecaoDeMesa(Origem::Menu, false);
            break;
        case 8:  // "Cancelar Item": the list is filled with no other screen in front
            // From Origem::Tela the cancellation screen is skipped, so this hides the ten others
            // while the items load; the switch from Origem::Menu then sets all eleven with it in
            // front.
            EsconderTelas(Origem::Tela);
            FrameCancelaItem->CarregarItens();
            MostrarTela(Tela::CancelaItem, Origem::Menu);
            break;
        case 9:  // "Fechar Menu"
            break;
        // Unknown ids, and 3, return before the close below.
        default:
            return;
    }
    // Reached only when the chosen case returned without throwing.
    UnimMenu1.SetVisible(false);
}

web::Frame* TMainmForm::TelaDe(Tela tela) const {
    switch (tela) {
        case Tela::Login:
            return FrameLogin.get();
        case Tela::SelecionaMesa:
            return FrameSelecionaMesa.get();
        case Tela::OpcoesMesa:
            return FrameOpcoesMesa.get();
        case Tela::ListaCategorias:
            return FrameListaCategorias.get();
        case Tela::GravaPedido:
            return FrameGravaPedido.get();
        case Tela::ConsultaConsumo:
            return FrameConsultaConsumo.get();
        case Tela::LancarProduto:
            return FrameLancarProduto.get();
        case Tela::ListaProdutos:
            return FrameListaProdutos.get();
        case Tela::MapaMesas:
            return FrameMapaMesas.get();
        case Tela::CodigoProduto:
            return FrameCodigoProduto.get();
        case Tela::CancelaItem:
            return FrameCancelaItem.get();
    }
    // Reached only for a value outside the enumerators.
    return nullptr;
}

void TMainmForm::MostrarTela(Tela tela, Origem origem) { Trocar(TelaDe(tela), origem); }

void TMainmForm::EsconderTelas(Origem origem) { Trocar(nullptr, origem); }

void TMainmForm::Trocar(web::Frame* alvo, Origem origem) {
    for (const Tela tela : kTelas) {
        // Example: a board tile showing OpcoesMesa sets ten screens and leaves CancelaItem's
        // visibility untouched.
        if (tela == Tela::CancelaItem && origem == Origem::Tela) continue;
        // Screens not created yet are null and skipped, so a switch before start-up changes
        // nothing.
        if (web::Frame* frame = TelaDe(tela); frame != nullptr) frame->SetVisible(frame == alvo);
    }
}

void TMainmForm::VoltarParaSelecaoDeMesa(Origem origem, bool pedidoEnviado) {
    // Without a sent order the title keeps the old table's code.
    if (pedidoEnviado) UnimLabelMesa.SetCaption("");
    EsvaziarCodigoDaMesa();
    FrameSelecionaMesa->EditCodigo_Mesa.SetFocus();
    MostrarTela(Tela::SelecionaMesa, origem);
}

void TMainmForm::IrParaCardapio(Origem origem) {
    FrameListaCategorias->CarregarCategorias();
    MostrarTela(Tela::ListaCategorias, origem);
}

void TMainmForm::IrParaCodigoProduto(Origem origem) {
    FrameCodigoProduto->EditCodigo_Produto.SetText("");
    // From the side menu the focus stays where it was, though the text is still emptied.
    if (origem == Origem::Tela) FrameCodigoProduto->EditCodigo_Produto.SetFocus();
    MostrarTela(Tela::CodigoProduto, origem);
}

void TMainmForm::IrParaLancarProduto(std::int32_t codigo) {
    // The product code is set before CarregarProduto so the load uses it; the switch uses
    // Origem::Tela, leaving the cancellation screen as it is.
    FrameLancarProduto->Codigo_Produto = codigo;
    FrameLancarProduto->CarregarProduto();
    MostrarTela(Tela::LancarProduto);
}

void TMainmForm::IrParaConsultaConsumo(Origem origem) {
    FrameConsultaConsumo->ConsultaConsumo();
    MostrarTela(Tela::ConsultaConsumo, origem);
}

void TMainmForm::AbrirMesa(const std::string& codigo) {
    // Categories load first; if that throws, the title and menu icon keep their previous state
    // along with the screen.
    FrameListaCategorias->CarregarCategorias();
    MostrarTela(Tela::OpcoesMesa);
    UnimImageMenu.SetVisible(true);
    UnimLabelMesa.SetCaption("Mesa/Comanda: " + codigo);
}

void TMainmForm::EnviarPedido(Origem origem) {
    // Totals are computed before the write, and the message and switch happen only after both
    // return.
    FrameGravaPedido->Totalizar();
    FrameGravaPedido->GravarPedido("A");
    web::ShowMessage("Pedido Enviado com Sucesso!");
    VoltarParaSelecaoDeMesa(origem, true);
}

void TMainmForm::FecharConta(Origem origem) {
    MostrarTela(Tela::SelecionaMesa, origem);
    FrameGravaPedido->GravarPedido("X");
    web::ShowMessage("Conta Fechada com Sucesso!");
    // Closed here because the board's tile also calls this; from the menu, UnimMenu1Click closes
    // it again.
    UnimMenu1.SetVisible(false);
}

void TMainmForm::TrocarMesa() {
    // Uses Origem::Tela and does not move the focus, unlike VoltarParaSelecaoDeMesa.
    EsvaziarCodigoDaMesa();
    MostrarTela(Tela::SelecionaMesa);
}

void TMainmForm::Sair() {
    // Everything here happens on the same call, so a tile tap leaves no table code, password or
    // menu reachable behind the login.
    MostrarTela(Tela::Login);
    EsvaziarCodigoDaMesa();
    FrameLogin->EditSenha_Usuario.SetText("");
    UnimImageMenu.SetVisible(false);
    UnimMenu1.SetVisible(false);
}

void TMainmForm::EsvaziarCodigoDaMesa() { FrameSelecionaMesa->EditCodigo_Mesa.SetText(""); }

TMainmForm& MainmForm() {
    // Returns the form bound to this thread by a ScopedMainmForm guard; with none bound it is null
    // and the call throws.
    TMainmForm* form = web::ThreadBinding<TMainmForm>::Current();
    if (form == nullptr) throw std::logic_error("MainmForm: no main form on this thread");
    return *form;
}

}  // namespace quindel
