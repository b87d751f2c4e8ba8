// The product entry and the confirmation of a product into the working
// order, on the small menu of screens_produtos.sql, driven in C++.

#include "sessao_produtos.h"
#include "support/memtable_rows.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <map>

namespace quindel {
namespace {

using Linhas = std::vector<std::string>;
using Campos = std::map<std::string, std::string>;

// Fixture on the product entry screen and the working order its confirmation adds to.
class LancarProdutoTest : public test::SessaoProdutos {
protected:
    TUniFrameLancarProduto& Lancar() { return *form.FrameLancarProduto; }
    TUniFrameGravaPedido& Pedido() { return *form.FrameGravaPedido; }

    // Taps Confirma; true unless the handler raised an error.
    bool Confirmar() {
        return web::RunHandler([&] { Lancar().UnimButtonConfirma.Click(); });
    }

    // The named fields of a table's row at `lugar` (from 1), as text.
    static Campos Linha(db::MemTable& tabela, int lugar, const std::vector<std::string>& nomes) {
        // Moves the table's cursor to that row and leaves it there, so each call reads one row.
        tabela.SetRecNo(lugar);
        Campos campos;
        for (const std::string& nome : nomes) campos[nome] = tabela.FieldByName(nome).AsString();
        return campos;
    }

    // Reads the entry screen's table of chosen extras, one row per pick in the order picked.
    Campos Escolhido(int lugar) {
        return Linha(Lancar().CDSDetalhesProduto, lugar,
                     {"CODIGO_DETALHE", "DESCRICAO_DETALHE", "TIPO_DETALHE", "VALOR_DETALHE"});
    }
};

TEST_F(LancarProdutoTest, LoadShowsTheProductAtQuantityOneWithItsExtras) {
    // Before any load, the screen shows its designed name and sample picture.
    EXPECT_EQ(Lancar().UnimLabelNome_Produto.Caption(), "Hamburger Completo");
    EXPECT_EQ(Lancar().UnimImageProduto.MimeType(), "image/svg+xml");
    EXPECT_EQ(Lancar().UnimDBGrid1.Columns().size(), 3u);
    EXPECT_EQ(Lancar().UnimDBGrid1.Columns()[0].title, "Cod.");
    EXPECT_EQ(Lancar().UnimDBGrid1.Columns()[1].title, "Detalhe");
    EXPECT_EQ(Lancar().UnimDBGrid1.Columns()[2].title, "Valor");

    // Set to 7 to show that a load resets the quantity to 1.
    Lancar().EditQuantidade.SetValue(7);
    Carregar(201);
    EXPECT_EQ(Lancar().EditQuantidade.Value(), 1);
    EXPECT_EQ(Lancar().UnimLabelNome_Produto.Caption(), "X-Burguer");
    EXPECT_TRUE(Lancar().UnimImageProduto.Visible());
    EXPECT_EQ(Lancar().UnimImageProduto.MimeType(), "image/jpeg");
    // Each extra is listed as "code - description", and none starts selected.
    EXPECT_EQ(Lancar().EditDetalhe.Items(), (Linhas{"1 - Bacon", "2 - Doce-de-leite", "3 - Sem cebola"}));
    EXPECT_EQ(Lancar().EditDetalhe.Text(), "");

    // A code PRODUTO lacks: name and picture stay, the extras list empties.
    Carregar(999);
    EXPECT_EQ(Lancar().UnimLabelNome_Produto.Caption(), "X-Burguer");
    EXPECT_EQ(Lancar().UnimImageProduto.MimeType(), "image/jpeg");
    EXPECT_TRUE(Lancar().EditDetalhe.Items().empty());
}

TEST_F(LancarProdutoTest, PictureIsShownHiddenOrKeptWithoutAWord) {
    // The designed sample picture, kept to compare after a load whose bytes are no JPEG.
    const auto exemplo = Lancar().UnimImageProduto.PictureBytes();
    Carregar(202);  // bytes that are no JPEG: the sample stays
    EXPECT_TRUE(Lancar().UnimImageProduto.Visible());
    EXPECT_EQ(Lancar().UnimImageProduto.PictureBytes(), exemplo);
    EXPECT_EQ(Lancar().UnimLabelNome_Produto.Caption(), "X-Salada");

    Carregar(201);
    const auto foto = Lancar().UnimImageProduto.PictureBytes();
    ASSERT_GT(foto.size(), 2u);
    // JPEG data starts with the byte 0xFF.
    EXPECT_EQ(foto[0], 0xFF);
    Carregar(202);  // the picture of the product before stays
    EXPECT_EQ(Lancar().UnimImageProduto.PictureBytes(), foto);
    // Only a product without a picture hides the image; a later load with a picture shows it
    // again.
    Carregar(203);  // no picture: hidden
    EXPECT_FALSE(Lancar().UnimImageProduto.Visible());
    Carregar(201);
    EXPECT_TRUE(Lancar().UnimImageProduto.Visible());
    EXPECT_EQ(Lancar().UnimImageProduto.PictureBytes(), foto);
    EXPECT_TRUE(mensagens.Messages().empty());
    EXPECT_TRUE(mensagens.Errors().empty());
}

TEST_F(LancarProdutoTest, QuantityStaysWithinOneAndThreeHundred) {
    Carregar(201);
    const auto tocar = [&](web::Button& botao) { ASSERT_TRUE(web::RunHandler([&] { botao.Click(); })); };
    // Minus at 1 keeps 1, the lower limit.
    tocar(Lancar().UnimBitBtnMenos);
    EXPECT_EQ(Lancar().EditQuantidade.Value(), 1);
    tocar(Lancar().UnimBitBtnMais);
    tocar(Lancar().UnimBitBtnMais);
    EXPECT_EQ(Lancar().EditQuantidade.Value(), 3);
    // A decimal comma is accepted; plus adds one, so 2.5 becomes 3.5.
    ASSERT_TRUE(Lancar().EditQuantidade.ApplyInput("2,5"));
    tocar(Lancar().UnimBitBtnMais);
    EXPECT_EQ(Lancar().EditQuantidade.Value(), 3.5);
    // 299.5 plus one would be 300.5; it is held at 300, and a further plus stays there.
    ASSERT_TRUE(Lancar().EditQuantidade.ApplyInput("299.5"));
    tocar(Lancar().UnimBitBtnMais);
    tocar(Lancar().UnimBitBtnMais);
    EXPECT_EQ(Lancar().EditQuantidade.Value(), 300);
    // An empty entry falls back to 1, in the value and in the text.
    ASSERT_TRUE(Lancar().EditQuantidade.ApplyInput(""));
    EXPECT_EQ(Lancar().EditQuantidade.Value(), 1);
    EXPECT_EQ(Lancar().EditQuantidade.Text(), "1");
}

TEST_F(LancarProdutoTest, ExtrasAreAddedAsChosenRepeatsAndNothingChosenIncluded) {
    Carregar(201);
    Acrescentar("1 - ");
    Acrescentar("1 - ");
    Acrescentar("2 - ");  // "Doce-de-leite" is cut at its own "-"
    Acrescentar("");      // nothing chosen: code 0, nothing found
    // Repeats are kept as separate rows and the empty choice still adds one, so four picks give
    // four rows.
    ASSERT_EQ(Lancar().CDSDetalhesProduto.RecordCount(), 4);
    const Campos bacon = {
        {"CODIGO_DETALHE", "1"}, {"DESCRICAO_DETALHE", "Bacon"}, {"TIPO_DETALHE", "A"}, {"VALOR_DETALHE", "2"}};
    EXPECT_EQ(Escolhido(1), bacon);
    EXPECT_EQ(Escolhido(2), bacon);
    EXPECT_EQ(
        Escolhido(3),
        (Campos{
            {"CODIGO_DETALHE", "2"}, {"DESCRICAO_DETALHE", "Doce"}, {"TIPO_DETALHE", "A"}, {"VALOR_DETALHE", "1,5"}}));
    EXPECT_EQ(
        Escolhido(4),
        (Campos{{"CODIGO_DETALHE", "0"}, {"DESCRICAO_DETALHE", ""}, {"TIPO_DETALHE", ""}, {"VALOR_DETALHE", "0"}}));
    // The grid shows each value as currency: 1,5 gives "R$ 1,50" and 0 gives "R$ 0,00".
    EXPECT_EQ(
        Lancar().UnimDBGrid1.Rows(),
        (std::vector<Linhas>{
            {"1", "Bacon", "R$ 2,00"}, {"1", "Bacon", "R$ 2,00"}, {"2", "Doce", "R$ 1,50"}, {"0", "", "R$ 0,00"}}));
}

// Extras and notes picked for a product left without confirming never
// reach the next product.
TEST_F(LancarProdutoTest, ALoadEmptiesTheChosenExtrasAndTheNotes) {
    // Mode "1" sends a confirmation back to the categories; here only what it adds is checked.
    form.StaTipoLancamentoProduto = "1";
    Carregar(201);
    Acrescentar("1 - ");
    Lancar().EditObservacaoPedido.SetText("sem sal");
    // Loading another product empties the picked extras and the notes.
    Carregar(202);
    EXPECT_TRUE(Lancar().CDSDetalhesProduto.IsEmpty());
    EXPECT_TRUE(Lancar().UnimDBGrid1.Rows().empty());
    EXPECT_EQ(Lancar().EditObservacaoPedido.Text(), "");
    ASSERT_TRUE(Confirmar());
    EXPECT_TRUE(Pedido().CDSDetalhesProduto.IsEmpty());
    // 20 is product 202's price alone: the Bacon picked under 201 added nothing, and the notes are
    // empty.
    EXPECT_EQ(Linha(Pedido().CDSProduto_Grid, 1, {"Valor_Unitario", "OBS_PEDIDOPRODUTO"}),
              (Campos{{"Valor_Unitario", "20"}, {"OBS_PEDIDOPRODUTO", ""}}));
}

// What the line holds is the working order's rule (its own test); here, that
// the product read, the quantity, the extras chosen and the notes reach it.
TEST_F(LancarProdutoTest, ConfirmingHandsTheProductTheQuantityTheExtrasAndTheNotesToTheWorkingOrder) {
    form.StaTipoLancamentoProduto = "1";
    // After a table's order of four lines was loaded.
    for (int item = 1; item <= 4; ++item)
        test::AddRow(Pedido().CDSProduto_Grid, {{"Item", std::int64_t{item}},
                                                {"Codigo_Produto", std::int64_t{102}},
                                                {"Qtdade_Produto", 1.0},
                                                {"Valor_Unitario", Currency::fromInteger(10)}});
    Carregar(201);
    ASSERT_TRUE(Lancar().EditQuantidade.ApplyInput("2,5"));
    Acrescentar("1 - ");
    Acrescentar("2 - ");
    Lancar().EditObservacaoPedido.SetText("bem passado\nsem cebola");
    ASSERT_TRUE(Confirmar());

    db::MemTable& linhas = Pedido().CDSProduto_Grid;
    ASSERT_EQ(linhas.RecordCount(), 5);
    // 2,5 × 13,5 = 33,75 for ValorTotal_Item; the notes keep their line break.
    EXPECT_EQ(Linha(linhas, 5,
                    {"Item", "Codigo_Produto", "Nome_Produto", "PERCTRIBUT_PRODUTO", "Qtdade_Produto", "Valor_Unitario",
                     "ValorTotal_Item", "CODIGO_IMPRESSORA", "IMPRIME_PEDIDOPRODUTO", "OBS_PEDIDOPRODUTO"}),
              (Campos{{"Item", "5"},
                      {"Codigo_Produto", "201"},
                      {"Nome_Produto", "X-Burguer"},
                      {"PERCTRIBUT_PRODUTO", "13,45"},
                      {"Qtdade_Produto", "2,5"},
                      {"Valor_Unitario", "13,5"},
                      {"ValorTotal_Item", "33,75"},
                      {"CODIGO_IMPRESSORA", "2"},
                      {"IMPRIME_PEDIDOPRODUTO", "S"},
                      {"OBS_PEDIDOPRODUTO", "bem passado\nsem cebola"}}));

    db::MemTable& extras = Pedido().CDSDetalhesProduto;
    ASSERT_EQ(extras.RecordCount(), 2);
    const std::vector<std::string> campos = {"ITEM", "CODIGO_PRODUTO", "CODIGO_DETALHE", "DESCRICAO_DETALHE"};
    // Each extra carries the new line's item number and product code.
    EXPECT_EQ(
        Linha(extras, 1, campos),
        (Campos{{"ITEM", "5"}, {"CODIGO_PRODUTO", "201"}, {"CODIGO_DETALHE", "1"}, {"DESCRICAO_DETALHE", "Bacon"}}));
    EXPECT_EQ(Linha(extras, 2, campos)["DESCRICAO_DETALHE"], "Doce");

    // The screen's notes and chosen extras are gone; the order is totalled.
    EXPECT_EQ(Lancar().EditObservacaoPedido.Text(), "");
    EXPECT_TRUE(Lancar().CDSDetalhesProduto.IsEmpty());
    EXPECT_TRUE(Lancar().UnimDBGrid1.Rows().empty());
    // 737500 is 73.75 at four decimal places: four lines of 1 × 10 plus 33.75.
    EXPECT_EQ(Pedido().Total_Pedido, Currency::fromRaw(737500));
    // The order's list shows all five lines after the totalling.
    EXPECT_EQ(Pedido().UnimListProdutos.Items().size(), 5u);
}

TEST_F(LancarProdutoTest, AnInactiveProductAddsNothingSaysSoAndTheRestGoesOnAsUsual) {
    form.StaTipoLancamentoProduto = "1";
    // One existing line of 2 × 10 gives the total of 20 checked below.
    test::AddRow(Pedido().CDSProduto_Grid, {{"Item", std::int64_t{1}},
                                            {"Codigo_Produto", std::int64_t{102}},
                                            {"Qtdade_Produto", 2.0},
                                            {"Valor_Unitario", Currency::fromInteger(10)}});
    Carregar(103);
    // The empty choice adds a code-0 extra on the screen, which never reaches the order.
    Acrescentar("");
    Lancar().EditObservacaoPedido.SetText("gelado");
    ASSERT_TRUE(Confirmar());
    EXPECT_EQ(Pedido().CDSProduto_Grid.RecordCount(), 1);
    EXPECT_TRUE(Pedido().CDSDetalhesProduto.IsEmpty());
    EXPECT_EQ(Lancar().EditObservacaoPedido.Text(), "");
    EXPECT_TRUE(Lancar().CDSDetalhesProduto.IsEmpty());
    EXPECT_EQ(Pedido().Total_Pedido, Currency::fromInteger(20));  // totalled
    EXPECT_EQ(TelasVisiveis(), Linhas{"FrameListaCategorias"});
    EXPECT_EQ(mensagens.Messages(), Linhas{"Produto Inativo: não foi lançado"});
    EXPECT_TRUE(mensagens.Errors().empty());
}

TEST_F(LancarProdutoTest, ConfirmingGoesBackWhereTheProductWasPicked) {
    // "1": the categories, at the top level again.
    form.StaTipoLancamentoProduto = "1";
    // A one-item list left on the categories, to show they are read again: five items afterwards.
    form.FrameListaCategorias->UnimListCategorias.SetItems({"1 - Bebidas"});
    Carregar(201);
    form.MostrarTela(Tela::LancarProduto);
    ASSERT_TRUE(Confirmar());
    EXPECT_EQ(TelasVisiveis(), Linhas{"FrameListaCategorias"});
    EXPECT_EQ(form.FrameListaCategorias->UnimListCategorias.Items().front(), "1 - Bebidas");
    EXPECT_EQ(form.FrameListaCategorias->UnimListCategorias.Items().size(), 5u);

    // "2": the product code, emptied and focused.
    form.StaTipoLancamentoProduto = "2";
    // Text left in the code edit, to show that returning there empties it.
    form.FrameCodigoProduto->EditCodigo_Produto.SetText("201");
    form.MostrarTela(Tela::LancarProduto);
    ASSERT_TRUE(Confirmar());
    EXPECT_EQ(TelasVisiveis(), Linhas{"FrameCodigoProduto"});
    EXPECT_EQ(form.FrameCodigoProduto->EditCodigo_Produto.Text(), "");
    // The code edit is also asked for focus, ready for the next code.
    EXPECT_EQ(form.FocusRequest(), &form.FrameCodigoProduto->EditCodigo_Produto);

    // Any other mode: no screen at all.
    for (const char* modo : {"", "3"}) {
        form.StaTipoLancamentoProduto = modo;
        form.MostrarTela(Tela::LancarProduto);
        ASSERT_TRUE(Confirmar());
        // The entry screen is hidden and no other screen takes its place.
        EXPECT_TRUE(TelasVisiveis().empty()) << modo;
    }
    // Each of the four confirmations added a line for product 201, whatever the mode.
    EXPECT_EQ(Pedido().CDSProduto_Grid.RecordCount(), 4);
}

TEST_F(LancarProdutoTest, OptionsMenuConfirmsWithItsFirstItemOnly) {
    web::SideMenu& menu = Lancar().UnimMenuOpcoesProduto;
    // The options menu starts hidden.
    EXPECT_FALSE(menu.Visible());
    Linhas itens;
    // Each item as its menu id and caption, to check both the order and the ids used below.
    for (const auto& item : menu.Items()) itens.push_back(std::to_string(item->MenuId()) + " " + item->Caption());
    EXPECT_EQ(itens, (Linhas{"0 Confirma", "1 Incluir Detalhes", "2 Ver Ingredientes"}));

    form.StaTipoLancamentoProduto = "1";
    Carregar(201);
    form.MostrarTela(Tela::LancarProduto);
    menu.SetVisible(true);
    // Items 1 and 2 neither add a line nor close the menu or leave the screen.
    for (int menuId : {1, 2}) ASSERT_TRUE(web::RunHandler([&] { menu.FindItem(menuId)->Click(); }));
    EXPECT_TRUE(Pedido().CDSProduto_Grid.IsEmpty());
    EXPECT_TRUE(menu.Visible());
    EXPECT_EQ(TelasVisiveis(), Linhas{"FrameLancarProduto"});
    ASSERT_TRUE(web::RunHandler([&] { menu.FindItem(0)->Click(); }));
    // Item 0 confirms as the button does: one line added, the menu closed and, under mode "1", the
    // categories shown.
    EXPECT_EQ(Pedido().CDSProduto_Grid.RecordCount(), 1);
    EXPECT_FALSE(menu.Visible());
    EXPECT_EQ(TelasVisiveis(), Linhas{"FrameListaCategorias"});
}

}  // namespace
}  // namespace quindel
