#pragma once
// TUniFrameLancarProduto: the product entry. It shows one product (name,
// picture, its extras to pick from), takes the quantity (1 to 300), the
// chosen extras and the waiter's notes, and "Confirma" turns them into one
// new line of the working order, priced with the extras, then takes the
// waiter back to where the product was picked: the categories (mode "1"),
// the product by code (mode "2"), or no screen.
//   lancar.Codigo_Produto = 21;
//   lancar.CarregarProduto();                 // then show the screen
//   lancar.ConfirmaProduto();                 // what "Confirma" does
// A load empties the chosen extras and the notes, so nothing picked for a
// product left without confirming is ever applied to another one.

#include "platform/db/dataset.h"
#include "platform/db/memtable.h"
#include "platform/web/controls.h"

#include <cstdint>
#include <string>

namespace quindel {

class TUniFrameLancarProduto : public web::Frame {
public:
    // Needs the session's module bound to the calling thread.
    TUniFrameLancarProduto(web::Control* parent, std::string name);

    web::Image imgFundo{this, "imgFundo"};
    web::ContainerPanel pTopo{this, "pTopo"};
    web::Image UnimImageProduto{&pTopo, "UnimImageProduto"};
    web::Button UnimBitBtnMenos{&pTopo, "UnimBitBtnMenos"};
    web::NumberEdit EditQuantidade{&pTopo, "EditQuantidade"};
    web::Button UnimBitBtnMais{&pTopo, "UnimBitBtnMais"};
    web::Label UnimLabelNome_Produto{this, "UnimLabelNome_Produto"};
    web::Button UnimButtonConfirma{this, "UnimButtonConfirma"};
    web::Label UnimLabel1{this, "UnimLabel1"};
    web::Memo EditObservacaoPedido{this, "EditObservacaoPedido"};
    web::Label UnimLabel2{this, "UnimLabel2"};
    web::ContainerPanel pOpcionais{this, "pOpcionais"};
    web::Select EditDetalhe{&pOpcionais, "EditDetalhe"};
    web::Button UnimBitBtn1{&pOpcionais, "UnimBitBtn1"};
    web::ContainerPanel pHeader{this, "pHeader"};
    web::Grid UnimDBGrid1{&pHeader, "UnimDBGrid1"};
    web::SideMenu UnimMenuOpcoesProduto{this, "UnimMenuOpcoesProduto"};

    // Reads through the session's connection: the product, its extras and
    // the extra being added; the product again when it is confirmed.
    db::DataSet CDSTemp;
    db::DataSet CDSConsultaProduto;
    // The extras chosen for this product, in the order they were added (the
    // same extra may come more than once).
    db::MemTable CDSDetalhesProduto;

    // The product being added; set before CarregarProduto.
    std::int32_t Codigo_Produto = 0;

    // Quantity 1, name, picture and extras of Codigo_Produto; the chosen
    // extras and the notes emptied.
    void CarregarProduto();
    // Appends the product as a new line of the working order (nothing when
    // it is inactive or gone), clears the notes and chosen extras, totals
    // the order and switches screens by the product-entry mode.
    void ConfirmaProduto();

    void UnimBitBtnMaisClick(web::Control& Sender);
    void UnimBitBtnMenosClick(web::Control& Sender);
    // The extras "+": adds the extra chosen in EditDetalhe.
    void UnimBitBtn1Click(web::Control& Sender);
    void UnimButtonConfirmaClick(web::Control& Sender);
    // Options menu; Sender is the web::MenuItem (0 confirms).
    void UnimMenuOpcoesProdutoClick(web::Control& Sender);
    // Creation event: loads the background picture.
    void UniFrameCreate(web::Control& Sender);

private:
    void MostrarProduto();
    void ListarOpcionais();
    void EsvaziarEscolhas();
    void MostrarEscolhidos();
    void VoltarParaOrigem();
};

}  // namespace quindel
