// The side menu of the main form in a whole session on a fresh demo
// database: each of its ten entries, and what the failing ones leave.

#include "screens_sessao.h"

namespace quindel {
namespace {

using test::Linha;

// Drives each entry of the main form's side menu through Menu(id) in a session where SetUp has
// opened table "005" with a two-line unsent order and opened the menu. Abrir is called before
// every entry, so each assertion sees only that entry's own messages and focus request. Entries 0,
// 1, 2, 5, 7 and 8 switch to a single screen and close the menu. Entry 3 does nothing and entry 9
// only closes the menu. Entries 4 and 6 write to the database, and the tests show what a failed
// write or a failed load leaves: the menu stays open and the earlier screen stays in front.
class MenuLateralTest : public test::TelasTest {
protected:
    // MesaComPedido, the menu open as the icon leaves it.
    void SetUp() override {
        MesaComPedido();
        Abrir();
    }
    void Abrir() {
        // The icon is tapped only when the menu is hidden, so Abrir works whether the previous
        // step closed the menu or left it open.
        if (!form.UnimMenu1.Visible()) {
            ASSERT_TRUE(Tocar(form.UnimImageMenu));
        }
        ASSERT_TRUE(form.UnimMenu1.Visible());
        // Clearing messages and the focus request here is what lets later checks expect an empty
        // message list or a nullptr focus from the entry alone.
        mensagens.Clear();
        form.ClearFocusRequest();
    }
};

TEST_F(MenuLateralTest, EntriesThatSwitchSetAllElevenScreensAndCloseTheMenu) {
    struct Caso {
        int menuId;
        std::vector<std::string> telas;
    };
    // Ids 3, 4, 6 and 9 are left out because they either switch no screen or write to the
    // database; the tests below cover them.
    const Caso casos[] = {
        {0, {"FrameOpcoesMesa"}},      {1, {"FrameListaCategorias"}}, {2, {"FrameCodigoProduto"}},
        {5, {"FrameConsultaConsumo"}}, {7, {"FrameSelecionaMesa"}},   {8, {"FrameCancelaItem"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.menuId);
        // Each iteration rebuilds the table with Confirmar and Lancar. The expected working-order
        // size of 2 in every iteration shows that repeating this does not pile up lines.
        ASSERT_TRUE(Confirmar("005"));
        Lancar(3, 2);
        // An extra visible screen is forced first, so the single-screen expectation proves the
        // entry hides screens other than the one in front.
        form.FrameCancelaItem->SetVisible(true);
        Abrir();
        EXPECT_TRUE(Menu(caso.menuId));
        EXPECT_EQ(TelasVisiveis(), caso.telas);
        EXPECT_FALSE(form.UnimMenu1.Visible());
        EXPECT_TRUE(mensagens.Messages().empty());
        EXPECT_EQ(PedidoDeTrabalho().size(), 2u);
        EXPECT_EQ(form.UnimLabelMesa.Caption(), "Mesa/Comanda: 005");
    }
}

TEST_F(MenuLateralTest, EachEntryFillsWhatItShows) {
    form.StaTipoLancamentoProduto = "2";
    ASSERT_TRUE(Menu(1));
    EXPECT_FALSE(form.FrameListaCategorias->UnimListCategorias.Items().empty());
    // Listing categories from the menu keeps the launch mode as it was ("2" in, "2" out).
    EXPECT_EQ(form.StaTipoLancamentoProduto, "2");

    Abrir();
    form.FrameCodigoProduto->EditCodigo_Produto.SetText("21");
    ASSERT_TRUE(Menu(2));
    EXPECT_EQ(form.FrameCodigoProduto->EditCodigo_Produto.Text(), "");
    // Menu(2) empties the code but requests no focus. It keeps the table code "005", unlike the
    // board tile, which empties it and focuses the edit.
    EXPECT_EQ(form.FocusRequest(), nullptr);
    EXPECT_EQ(form.FrameSelecionaMesa->EditCodigo_Mesa.Text(), "005");
    EXPECT_EQ(form.StaTipoLancamentoProduto, "2");

    Abrir();
    ASSERT_TRUE(Menu(5));
    EXPECT_EQ(form.FrameConsultaConsumo->UnimListProdutos.Items().size(), 2u);
    // Two order lines totalling R$53,90, the same figures the board's Consumo tile gives.
    EXPECT_EQ(form.FrameConsultaConsumo->UnimLabelTotal_Pedido.Caption(), "R$53,90");

    Abrir();
    ASSERT_TRUE(Menu(8));
    EXPECT_EQ(form.FrameCancelaItem->EditProduto.Items(),
              (std::vector<std::string>{"17 - Feijoada Completa", "3 - Água Mineral sem Gás 500ml"}));

    // "Outra Mesa": the code emptied and focused, the unsent line kept.
    Abrir();
    ASSERT_TRUE(Menu(7));
    EXPECT_EQ(form.FrameSelecionaMesa->EditCodigo_Mesa.Text(), "");
    EXPECT_EQ(form.FocusRequest(), &form.FrameSelecionaMesa->EditCodigo_Mesa);
    EXPECT_EQ(PedidoDeTrabalho().size(), 2u);
    // The table is left only on screen: the module's table code stays "005".
    EXPECT_EQ(modulo.SisCodigo_Mesa, "005");
}

TEST_F(MenuLateralTest, FavoritosDoesNothingAndFecharMenuOnlyCloses) {
    form.FrameCancelaItem->SetVisible(true);
    ASSERT_TRUE(Menu(3));
    // Favoritos leaves the menu open, shows no message and keeps both visible screens.
    EXPECT_TRUE(form.UnimMenu1.Visible());
    EXPECT_TRUE(mensagens.Messages().empty());
    EXPECT_EQ(TelasVisiveis(), (std::vector<std::string>{"FrameOpcoesMesa", "FrameCancelaItem"}));
    ASSERT_TRUE(Menu(9));
    // Fechar menu closes the menu and leaves both screens exactly as they were.
    EXPECT_FALSE(form.UnimMenu1.Visible());
    EXPECT_EQ(TelasVisiveis(), (std::vector<std::string>{"FrameOpcoesMesa", "FrameCancelaItem"}));
}

TEST_F(MenuLateralTest, EnviarPedidoSendsAndGoesBackToTheTableSelection) {
    form.FrameCancelaItem->SetVisible(true);
    ASSERT_TRUE(Menu(4));
    EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"Pedido Enviado com Sucesso!"});
    // Both lines are now stored under order 50.
    EXPECT_EQ(LinhasGravadas(50).size(), 2u);
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "");
    EXPECT_EQ(form.FrameSelecionaMesa->EditCodigo_Mesa.Text(), "");
    EXPECT_EQ(form.FocusRequest(), &form.FrameSelecionaMesa->EditCodigo_Mesa);
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameSelecionaMesa"});
    EXPECT_FALSE(form.UnimMenu1.Visible());
    EXPECT_TRUE(form.UnimImageMenu.Visible());

    // With no table chosen since, the write refuses, and the menu stays open.
    Abrir();
    // After the send the table code is empty, so both writing entries fail with the same
    // unregistered-table message and leave the menu open.
    for (int entrada : {4, 6}) {
        SCOPED_TRACE(entrada);
        mensagens.Clear();
        EXPECT_FALSE(Menu(entrada));
        EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"MESA/COMANDA Não cadastrada"});
        EXPECT_TRUE(form.UnimMenu1.Visible());
    }
}

TEST_F(MenuLateralTest, EnviarPedidoWhoseWriteFailsLeavesEverythingAndTheMenuOpen) {
    // The check refuses any quantity of 2 or more, so the send is aborted.
    Regra("ALTER TABLE PEDIDO_PRODUTO ADD CONSTRAINT CK_TESTE CHECK (QTDADE_PRODUTO < 2)");
    EXPECT_FALSE(Menu(4));
    EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"Erro: Operation aborted"});
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "Mesa/Comanda: 005");
    EXPECT_EQ(form.FrameSelecionaMesa->EditCodigo_Mesa.Text(), "005");
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameOpcoesMesa"});
    EXPECT_TRUE(form.UnimMenu1.Visible());
    // Only one row is stored under order 50, against two after a send that succeeds.
    EXPECT_EQ(LinhasGravadas(50).size(), 1u);
}

TEST_F(MenuLateralTest, FecharContaShowsTheTableSelectionFirstAndClosesTheBill) {
    ASSERT_TRUE(Menu(6));
    EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"Conta Fechada com Sucesso!"});
    // Table "005" keeps order 50 and its situation becomes "X".
    EXPECT_EQ(Mesa("005"), (Linha{{"CODIGO_PEDIDO", "50"}, {"SITUACAO_MESA", "X"}}));
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameSelecionaMesa"});
    EXPECT_FALSE(form.UnimMenu1.Visible());
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "Mesa/Comanda: 005");
    EXPECT_EQ(form.FrameSelecionaMesa->EditCodigo_Mesa.Text(), "005");
    // The table selection comes to the front with the caption and code kept and no focus request,
    // unlike Enviar.
    EXPECT_EQ(form.FocusRequest(), nullptr);
}

TEST_F(MenuLateralTest, FecharContaWithoutACashRegisterPrinterLeavesTheSelectionAndTheMenuOpen) {
    modulo.SisImpressoraPDV_Caixa = "";
    EXPECT_FALSE(Menu(6));
    EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"Sem Impressora Padrao do Caixa"});
    // The table selection is already in front when the missing printer is reported, so the screen
    // switch comes before the printer check.
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameSelecionaMesa"});
    EXPECT_TRUE(form.UnimMenu1.Visible());
}

TEST_F(MenuLateralTest, ALoadThatFailsLeavesTheScreenInFrontAndTheMenuOpen) {
    // Renaming the name column makes the category load fail with one error, and no screen switch
    // follows.
    Regra("ALTER TABLE CATEGORIA ALTER COLUMN NOME_CATEGORIA TO NOME_CAT");
    form.StaTipoLancamentoProduto = "2";
    EXPECT_FALSE(Menu(1));
    EXPECT_EQ(mensagens.Errors().size(), 1u);
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameOpcoesMesa"});
    EXPECT_TRUE(form.UnimMenu1.Visible());
    EXPECT_EQ(form.StaTipoLancamentoProduto, "2");
}

}  // namespace
}  // namespace quindel
