#pragma once
// TUniFrameOpcoesMesa: the table options board, the hub of a confirmed
// table. Eight coloured tiles, each an icon above its caption; a tap
// anywhere on a tile runs its action: the menu by category, a product by
// code, favourites (not available), send the order, review it, close the
// bill, change table, leave to the login.
//   form.FrameOpcoesMesa->EnviarPedido();          // as the "Enviar" tile does
//   form.FrameOpcoesMesa->UnimLabel2.Click();      // the same, as the waiter taps

#include "platform/web/controls.h"

#include <functional>
#include <string>

namespace quindel {

class TUniFrameOpcoesMesa : public web::Frame {
public:
    TUniFrameOpcoesMesa(web::Control* parent, std::string name);

    web::Image imgFundo{this, "imgFundo"};

    // The tiles in board order, row by row, left to right.
    web::ContainerPanel pHeader{this, "pHeader"};
    web::Image UnimImage1{&pHeader, "UnimImage1"};
    web::Label UnimLabelCardapio{&pHeader, "UnimLabelCardapio"};
    web::ContainerPanel UnimContainerPanel1{this, "UnimContainerPanel1"};
    web::Image UnimImageCodigoProduto{&UnimContainerPanel1, "UnimImageCodigoProduto"};
    web::Label UnimLabel3{&UnimContainerPanel1, "UnimLabel3"};

    web::ContainerPanel UnimContainerPanel2{this, "UnimContainerPanel2"};
    web::Image UnimImage2{&UnimContainerPanel2, "UnimImage2"};
    web::Label UnimLabel1{&UnimContainerPanel2, "UnimLabel1"};
    web::ContainerPanel UnimContainerPanel3{this, "UnimContainerPanel3"};
    web::Image UnimImage3{&UnimContainerPanel3, "UnimImage3"};
    web::Label UnimLabel2{&UnimContainerPanel3, "UnimLabel2"};

    web::ContainerPanel UnimContainerPanel5{this, "UnimContainerPanel5"};
    web::Image UnimImage5{&UnimContainerPanel5, "UnimImage5"};
    web::Label UnimLabel5{&UnimContainerPanel5, "UnimLabel5"};
    web::ContainerPanel UnimContainerPanel4{this, "UnimContainerPanel4"};
    web::Image UnimImage4{&UnimContainerPanel4, "UnimImage4"};
    web::Label UnimLabel4{&UnimContainerPanel4, "UnimLabel4"};

    web::ContainerPanel UnimContainerPanel6{this, "UnimContainerPanel6"};
    web::Image UnimImage6{&UnimContainerPanel6, "UnimImage6"};
    web::Label UnimLabel6{&UnimContainerPanel6, "UnimLabel6"};
    web::ContainerPanel UnimContainerPanel7{this, "UnimContainerPanel7"};
    web::Image UnimImage7{&UnimContainerPanel7, "UnimImage7"};
    web::Label UnimLabel7{&UnimContainerPanel7, "UnimLabel7"};

    // Creation event: loads the background picture.
    void UniFrameCreate(web::Control& Sender);

    // The tiles' actions.
    void AbrirCardapio();
    void AbrirCodigoProduto();
    void Favoritos();
    void EnviarPedido();
    void FecharConta();
    void ConsultaConsumo();
    void OutraMesa();
    void Sair();

private:
    // Dresses one tile and binds it, its icon and its caption to `acao`.
    void Montar(web::ContainerPanel& painel, web::Image& icone, web::Label& legenda, const char* caption,
                const char* cor, bool largo, int coluna, const char* svg, void (TUniFrameOpcoesMesa::*acao)());
};

}  // namespace quindel
