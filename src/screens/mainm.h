#pragma once
// TMainmForm: the page of every session. A top bar (title and menu icon), a
// side menu of ten entries, and a body where the eleven screens lie on top
// of one another, one visible at a time. Its show event starts the session:
// it points the session's connection at the database named in
// "ConexaoFirebird.ini", connects, and creates the screens with the login in
// front. MainmForm() returns the form bound to the calling thread.
//
// Every screen switch goes through the form, and where the side menu, the
// table options board and the screens lead to the same place they take the
// same named transition (ready the target, set the top bar, switch):
//   MainmForm().MostrarTela(Tela::OpcoesMesa);                 // a screen's own action
//   MainmForm().IrParaConsultaConsumo(Origem::Menu);           // a side-menu entry
//   MainmForm().VoltarParaSelecaoDeMesa(Origem::Tela, true);   // after an order was sent

#include "platform/web/controls.h"
#include "platform/web/thread_binding.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quindel {

class TUniFrameSelecionaMesa;
class TUniFrameOpcoesMesa;
class TUniFrameListaCategorias;
class TUniFrameLogin;
class TUniFrameGravaPedido;
class TUniFrameLancarProduto;
class TUniFrameListaProdutos;
class TUniFrameConsultaConsumo;
class TUniFrameMapaMesas;
class TUniFrameCodigoProduto;
class TUniFrameCancelaItem;

// The eleven screens, in the order session start-up creates them.
enum class Tela {
    Login,
    SelecionaMesa,
    OpcoesMesa,
    ListaCategorias,
    GravaPedido,
    ConsultaConsumo,
    LancarProduto,
    ListaProdutos,
    MapaMesas,
    CodigoProduto,
    CancelaItem,
};

inline constexpr Tela kTelas[] = {Tela::Login,       Tela::SelecionaMesa,   Tela::OpcoesMesa,    Tela::ListaCategorias,
                                  Tela::GravaPedido, Tela::ConsultaConsumo, Tela::LancarProduto, Tela::ListaProdutos,
                                  Tela::MapaMesas,   Tela::CodigoProduto,   Tela::CancelaItem};

// Who switches: a screen's own action leaves the item cancellation as it is
// (only start-up and the side menu hide it); a side-menu entry sets all
// eleven screens.
enum class Origem { Tela, Menu };

class TMainmForm : public web::Form {
public:
    TMainmForm();
    ~TMainmForm() override;

    web::ContainerPanel pHeader{this, "pHeader"};
    web::Label UnimLabelMesa{&pHeader, "UnimLabelMesa"};
    web::Image UnimImageMenu{&pHeader, "UnimImageMenu"};
    web::ContainerPanel pBody{this, "pBody"};
    web::SideMenu UnimMenu1{this, "UnimMenu1"};

    // The screens, created by session start-up and never replaced.
    std::unique_ptr<TUniFrameSelecionaMesa> FrameSelecionaMesa;
    std::unique_ptr<TUniFrameOpcoesMesa> FrameOpcoesMesa;
    std::unique_ptr<TUniFrameListaCategorias> FrameListaCategorias;
    std::unique_ptr<TUniFrameLogin> FrameLogin;
    std::unique_ptr<TUniFrameGravaPedido> FrameGravaPedido;
    std::unique_ptr<TUniFrameLancarProduto> FrameLancarProduto;
    std::unique_ptr<TUniFrameListaProdutos> FrameListaProdutos;
    std::unique_ptr<TUniFrameConsultaConsumo> FrameConsultaConsumo;
    std::unique_ptr<TUniFrameMapaMesas> FrameMapaMesas;
    std::unique_ptr<TUniFrameCodigoProduto> FrameCodigoProduto;
    std::unique_ptr<TUniFrameCancelaItem> FrameCancelaItem;

    // Product-entry mode: "1" from the category list, "2" by typed code.
    std::string StaTipoLancamentoProduto;

    // Session start-up (the form's show event).
    void UnimFormShow(web::Control& Sender);
    // Menu icon: opens or closes the side menu.
    void UnimImageMenuClick(web::Control& Sender);
    // Side menu entry tapped; Sender is the web::MenuItem.
    void UnimMenu1Click(web::Control& Sender);

    // The screen of `tela`; nullptr before start-up created it.
    web::Frame* TelaDe(Tela tela) const;

    // Shows `tela` and hides the other screens (the order engine is never
    // shown: it is hidden like any other).
    void MostrarTela(Tela tela, Origem origem = Origem::Tela);
    // Hides every screen a switch from `origem` sets, leaving none in front.
    void EsconderTelas(Origem origem = Origem::Tela);

    // Back to the table selection with the table code emptied and focused;
    // after an order was sent the title is emptied too.
    void VoltarParaSelecaoDeMesa(Origem origem, bool pedidoEnviado);

    // The named transitions. A load that fails ends one before its switch.
    // The category list at its root.
    void IrParaCardapio(Origem origem);
    // The product by code with the code emptied; a screen's own action also
    // gives it the focus, a side-menu entry leaves the focus where it is.
    void IrParaCodigoProduto(Origem origem);
    // The product entry with product `codigo` loaded.
    void IrParaLancarProduto(std::int32_t codigo);
    // The review, filled from the working order.
    void IrParaConsultaConsumo(Origem origem);
    // A table just confirmed: the menu ready at its root, the options board
    // in front, the menu icon shown and the table's code in the title.
    void AbrirMesa(const std::string& codigo);
    // Sends the working order, tells the waiter, and goes back to the table
    // selection with the title emptied. A failed write leaves it all as it was.
    void EnviarPedido(Origem origem);
    // Closes the bill with the table selection already in front (there it
    // stays when the write fails), tells the waiter, and closes the side menu.
    void FecharConta(Origem origem);
    // The board's "Trocar Mesa": the table selection with its code emptied;
    // the focus, the title and the working order with its unsent lines stay.
    void TrocarMesa();
    // The board's "Sair": the login in front with the password emptied, the
    // table code emptied, the menu icon and the side menu gone, so that the
    // next one to pick the phone up reaches a table only by logging in.
    void Sair();
    // Empties the table selection's code without moving the focus.
    void EsvaziarCodigoDaMesa();

private:
    void CreateScreens();
    void Trocar(web::Frame* alvo, Origem origem);
};

// The form of the session the calling thread works for. Throws
// std::logic_error when none is bound.
TMainmForm& MainmForm();

// Binds a form to the calling thread for the guard's life.
using ScopedMainmForm = web::ThreadBinding<TMainmForm>::Scope;

}  // namespace quindel
