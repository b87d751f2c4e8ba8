// The table options board in a whole session on a fresh demo database:
// every tile, tapped on its icon, on its caption and anywhere else on it,
// and the failures of the writes behind "Enviar" and "Fechar Conta".

#include <array>

#include "screens_sessao.h"

namespace quindel {
namespace {

using test::Linha;

// Tests the table options board FrameOpcoesMesa after MesaComPedido has opened table "005" with a
// two-line unsent order. The first test checks the eight tiles as stored: their order, captions,
// colours, grid columns, icon and caption children, and click handlers. The second checks that the
// icon, the caption and the panel of each tile leave the same Resultado. The rest follow each
// tile's action and the failures of the Enviar and Fechar Conta writes. Each test reads the
// visible screens, the messages, the title caption, the launch mode in StaTipoLancamentoProduto,
// the table-code edit, the focus request, the working order and the stored rows.
class OpcoesMesaTest : public test::TelasTest {
protected:
    void SetUp() override { MesaComPedido(); }
    TUniFrameOpcoesMesa& Board() { return *form.FrameOpcoesMesa; }
};

TEST_F(OpcoesMesaTest, TheEightTilesAsStored) {
    struct Tile {
        // References bind to the board's own controls, so each tile is compared by address rather
        // than by name.
        web::ContainerPanel& painel;
        web::Image& icone;
        web::Label& legenda;
        const char* caption;
        const char* cor;
        const char* coluna;
    };
    TUniFrameOpcoesMesa& b = Board();
    const Tile tiles[] = {
        {b.pHeader, b.UnimImage1, b.UnimLabelCardapio, "Cardápio", "#009EEA", "grid-column:1;"},
        {b.UnimContainerPanel1, b.UnimImageCodigoProduto, b.UnimLabel3, "Lançar pelo Código", "#37A280",
         "grid-column:2 / span 2;"},
        {b.UnimContainerPanel2, b.UnimImage2, b.UnimLabel1, "Favoritos", "#FF6A6A", "grid-column:1 / span 2;"},
        {b.UnimContainerPanel3, b.UnimImage3, b.UnimLabel2, "Enviar", "#7171FF", "grid-column:3;"},
        {b.UnimContainerPanel5, b.UnimImage5, b.UnimLabel5, "Consumo", "#808080", "grid-column:1;"},
        {b.UnimContainerPanel4, b.UnimImage4, b.UnimLabel4, "Fechar Conta", "#FF8951", "grid-column:2 / span 2;"},
        {b.UnimContainerPanel6, b.UnimImage6, b.UnimLabel6, "Trocar Mesa", "#F06AB4", "grid-column:1 / span 2;"},
        {b.UnimContainerPanel7, b.UnimImage7, b.UnimLabel7, "Sair", "#008080", "grid-column:3;"},
    };
    std::vector<web::Control*> ordem;
    // The background image is the only child that is not a tile. With it removed, the child order
    // must match the tile table exactly.
    for (web::Control* filho : b.Children())
        if (filho != &b.imgFundo) ordem.push_back(filho);
    ASSERT_EQ(ordem.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const Tile& t = tiles[i];
        SCOPED_TRACE(t.caption);
        EXPECT_EQ(ordem[i], &t.painel);
        EXPECT_EQ(t.legenda.Caption(), t.caption);
        // Colour and grid column are checked as substrings of the panel's style, so other style
        // text does not matter.
        EXPECT_NE(t.painel.Style().find(std::string("background:") + t.cor), std::string::npos);
        EXPECT_NE(t.painel.Style().find(t.coluna), std::string::npos);
        // Each panel holds exactly its icon and then its caption.
        EXPECT_EQ(t.painel.Children(), (std::vector<web::Control*>{&t.icone, &t.legenda}));
        EXPECT_EQ(t.icone.MimeType(), "image/svg+xml");
        EXPECT_TRUE(t.icone.HasPicture());
        // All three controls of a tile carry a handler; the next test checks that they run the
        // same action.
        EXPECT_TRUE(t.painel.OnClick);
        EXPECT_TRUE(t.icone.OnClick);
        EXPECT_TRUE(t.legenda.OnClick);
    }
    EXPECT_TRUE(b.imgFundo.HasPicture());
}

// What a tap leaves, to compare the taps on one tile.
struct Resultado {
    std::vector<std::string> telas, mensagens;
    std::string titulo, modo, codigoMesa;
    // Whether the menu icon is visible after the tap.
    bool icone;
    // Size of the working order after the tap.
    std::size_t linhas;
    // The defaulted comparison checks every field, so one EXPECT_EQ catches any difference between
    // two taps.
    bool operator==(const Resultado&) const = default;
};

TEST_F(OpcoesMesaTest, IconCaptionAndTileOfEachTileRunTheSameAction) {
    TUniFrameOpcoesMesa& b = Board();
    const std::array<web::Control*, 3> tiles[] = {
        {&b.UnimImage1, &b.UnimLabelCardapio, &b.pHeader},
        {&b.UnimImageCodigoProduto, &b.UnimLabel3, &b.UnimContainerPanel1},
        {&b.UnimImage2, &b.UnimLabel1, &b.UnimContainerPanel2},
        {&b.UnimImage3, &b.UnimLabel2, &b.UnimContainerPanel3},
        {&b.UnimImage5, &b.UnimLabel5, &b.UnimContainerPanel5},
        {&b.UnimImage4, &b.UnimLabel4, &b.UnimContainerPanel4},
        {&b.UnimImage6, &b.UnimLabel6, &b.UnimContainerPanel6},
        {&b.UnimImage7, &b.UnimLabel7, &b.UnimContainerPanel7},
    };
    auto tocar = [&](web::Control* controle) {
        // The mode is cleared because Cardápio and Código set it and it persists. Clearing it,
        // together with Confirmar and Lancar, gives every tap the same starting state.
        form.StaTipoLancamentoProduto.clear();
        ASSERT_TRUE(Confirmar("005"));
        Lancar(3, 2);
        mensagens.Clear();
        EXPECT_TRUE(Tocar(*controle));
    };
    auto resultado = [&] {
        return Resultado{TelasVisiveis(),
                         mensagens.Messages(),
                         form.UnimLabelMesa.Caption(),
                         form.StaTipoLancamentoProduto,
                         form.FrameSelecionaMesa->EditCodigo_Mesa.Text(),
                         form.UnimImageMenu.Visible(),
                         PedidoDeTrabalho().size()};
    };
    for (const auto& [icone, legenda, painel] : tiles) {
        SCOPED_TRACE(painel->Name());
        tocar(icone);
        const Resultado pelaIcone = resultado();
        // Guards the comparison below: if a tile changed no screen and showed no message, the
        // equal results would prove nothing.
        EXPECT_TRUE(pelaIcone.telas != std::vector<std::string>{"FrameOpcoesMesa"} || !pelaIcone.mensagens.empty())
            << "nothing happened";
        for (web::Control* outro : {legenda, painel}) {
            SCOPED_TRACE(outro->Name());
            tocar(outro);
            EXPECT_EQ(resultado(), pelaIcone);
        }
    }
}

TEST_F(OpcoesMesaTest, FavoritosIsNotAvailableAndChangesNothing) {
    ASSERT_TRUE(Tocar(Board().UnimLabel1));
    EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"Favoritos não Disponível"});
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameOpcoesMesa"});
    EXPECT_EQ(PedidoDeTrabalho().size(), 2u);
    // The launch mode stays empty.
    EXPECT_EQ(form.StaTipoLancamentoProduto, "");
}

TEST_F(OpcoesMesaTest, CardapioAndCodigoSetTheModeThatStaysThroughSendsAndTableChanges) {
    ASSERT_TRUE(Tocar(Board().UnimLabelCardapio));
    EXPECT_EQ(form.StaTipoLancamentoProduto, "1");
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameListaCategorias"});
    // Cardápio sets mode "1" and keeps the table code.
    EXPECT_EQ(form.FrameSelecionaMesa->EditCodigo_Mesa.Text(), "005");

    form.FrameCodigoProduto->EditCodigo_Produto.SetText("21");
    ASSERT_TRUE(Tocar(Board().UnimLabel3));
    EXPECT_EQ(form.StaTipoLancamentoProduto, "2");
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameCodigoProduto"});
    EXPECT_EQ(form.FrameCodigoProduto->EditCodigo_Produto.Text(), "");
    EXPECT_EQ(form.FocusRequest(), &form.FrameCodigoProduto->EditCodigo_Produto);
    // Código sets mode "2", empties and focuses the product code, and also empties the table code.
    EXPECT_EQ(form.FrameSelecionaMesa->EditCodigo_Mesa.Text(), "");

    // Enviar, a new Confirmar, Trocar Mesa and Sair follow, and none of them resets the mode.
    ASSERT_TRUE(Tocar(Board().UnimLabel2));
    ASSERT_TRUE(Confirmar("005"));
    ASSERT_TRUE(Tocar(Board().UnimLabel6));
    ASSERT_TRUE(Tocar(Board().UnimLabel7));
    EXPECT_EQ(form.StaTipoLancamentoProduto, "2");
}

TEST_F(OpcoesMesaTest, CardapioWhoseCategoriesFailLeavesTheBoardAndTheMode) {
    Regra("ALTER TABLE CATEGORIA ALTER COLUMN NOME_CATEGORIA TO NOME_CAT");
    EXPECT_FALSE(Tocar(Board().UnimImage1));
    EXPECT_EQ(mensagens.Errors().size(), 1u);
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameOpcoesMesa"});
    // The mode stays empty, so a failed load does not set it.
    EXPECT_EQ(form.StaTipoLancamentoProduto, "");
}

TEST_F(OpcoesMesaTest, EnviarStoresTheOrderAndGoesBackToTheTableSelection) {
    ASSERT_TRUE(Tocar(Board().UnimLabel2));
    EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"Pedido Enviado com Sucesso!"});
    // The two lines are stored in order as items 1 and 2, with products 17 and 3 and print flags
    // "N" and "".
    EXPECT_EQ(LinhasGravadas(50),
              (std::vector<Linha>{{{"PEDIDO_ITEM", "1"}, {"CODIGO_PRODUTO", "17"}, {"IMPRIME_PEDIDOPRODUTO", "N"}},
                                  {{"PEDIDO_ITEM", "2"}, {"CODIGO_PRODUTO", "3"}, {"IMPRIME_PEDIDOPRODUTO", ""}}}));
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "");
    EXPECT_EQ(form.FrameSelecionaMesa->EditCodigo_Mesa.Text(), "");
    EXPECT_EQ(form.FocusRequest(), &form.FrameSelecionaMesa->EditCodigo_Mesa);
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameSelecionaMesa"});
    EXPECT_TRUE(form.UnimImageMenu.Visible());
    // A send that succeeds empties the working order; a failed one keeps it.
    EXPECT_TRUE(PedidoDeTrabalho().empty());

    // An empty order is handed to the write like any other.
    ASSERT_TRUE(Confirmar("006"));
    mensagens.Clear();
    ASSERT_TRUE(Tocar(Board().UnimImage3));
    EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"Pedido Enviado com Sucesso!"});
    // The empty order still gets its own order number, 51, and the table's situation becomes "L".
    EXPECT_EQ(Mesa("006"), (Linha{{"CODIGO_PEDIDO", "51"}, {"SITUACAO_MESA", "L"}}));
}

TEST_F(OpcoesMesaTest, EnviarWhoseWriteFailsLeavesTheBoardAsItWas) {
    Regra("ALTER TABLE PEDIDO_PRODUTO ADD CONSTRAINT CK_TESTE CHECK (QTDADE_PRODUTO < 2)");
    // The menu is shown first so the check below proves the failure leaves it open, while a Fechar
    // Conta that succeeds closes it.
    form.UnimMenu1.SetVisible(true);
    EXPECT_FALSE(Tocar(Board().UnimLabel2));
    EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"Erro: Operation aborted"});
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "Mesa/Comanda: 005");
    EXPECT_EQ(form.FrameSelecionaMesa->EditCodigo_Mesa.Text(), "005");
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameOpcoesMesa"});
    EXPECT_TRUE(form.UnimMenu1.Visible());
    // Both unsent lines are kept.
    EXPECT_EQ(PedidoDeTrabalho().size(), 2u);
    EXPECT_EQ(LinhasGravadas(50).size(), 1u);
}

TEST_F(OpcoesMesaTest, FecharContaClosesTheBillAndKeepsTheTitleAndTheCode) {
    form.UnimMenu1.SetVisible(true);
    ASSERT_TRUE(Tocar(Board().UnimLabel4));
    EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"Conta Fechada com Sucesso!"});
    EXPECT_EQ(Mesa("005"), (Linha{{"CODIGO_PEDIDO", "50"}, {"SITUACAO_MESA", "X"}}));
    EXPECT_EQ(LinhasGravadas(50).size(), 2u);
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "Mesa/Comanda: 005");
    EXPECT_EQ(form.FrameSelecionaMesa->EditCodigo_Mesa.Text(), "005");
    // Unlike Enviar, the title and the code are kept and no focus is requested.
    EXPECT_EQ(form.FocusRequest(), nullptr);
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameSelecionaMesa"});
    EXPECT_FALSE(form.UnimMenu1.Visible());
    EXPECT_TRUE(form.UnimImageMenu.Visible());
}

TEST_F(OpcoesMesaTest, FecharContaThatFailsLeavesTheTableSelectionInFront) {
    struct Caso {
        const char* nome;
        std::function<void()> preparar;
        const char* mensagem;
        const char* situacao;  // of table "005" afterwards
    };
    const Caso casos[] = {
        {"write refused", [&] { Regra("ALTER TABLE MESA ADD CONSTRAINT CK_TESTE CHECK (SITUACAO_MESA <> 'X')"); },
         "Erro: Operation aborted", "A"},
        {"blank cash register printer",
         [&] {
             Regra("ALTER TABLE MESA DROP CONSTRAINT CK_TESTE");
             // A printer name of only spaces counts as none, yet the table's row still ends with
             // situation "X".
             modulo.SisImpressoraPDV_Caixa = "  ";
         },
         "Sem Impressora Padrao do Caixa", "X"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        caso.preparar();
        // Table "005" is confirmed again in each case to put the board back in front.
        ASSERT_TRUE(Confirmar("005"));
        mensagens.Clear();
        form.UnimMenu1.SetVisible(true);
        EXPECT_FALSE(Tocar(Board().UnimImage4));
        EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{caso.mensagem});
        // In both failures the table selection is already in front and the menu stays open.
        EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameSelecionaMesa"});
        EXPECT_TRUE(form.UnimMenu1.Visible());
        EXPECT_EQ(form.UnimLabelMesa.Caption(), "Mesa/Comanda: 005");
        EXPECT_EQ(Mesa("005").at("SITUACAO_MESA"), caso.situacao);
    }
}

TEST_F(OpcoesMesaTest, ConsumoFillsTheReviewAndShowsIt) {
    ASSERT_TRUE(Tocar(Board().UnimLabel5));
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameConsultaConsumo"});
    EXPECT_EQ(form.FrameConsultaConsumo->UnimListProdutos.Items().size(), 2u);
    EXPECT_EQ(form.FrameConsultaConsumo->UnimLabelTotal_Pedido.Caption(), "R$53,90");
}

TEST_F(OpcoesMesaTest, TrocarMesaEmptiesTheCodeAndKeepsTheWorkingOrder) {
    ASSERT_TRUE(Tocar(Board().UnimLabel6));
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameSelecionaMesa"});
    EXPECT_EQ(form.FrameSelecionaMesa->EditCodigo_Mesa.Text(), "");
    // No focus request is made, unlike side-menu entry 7, which focuses the table code.
    EXPECT_EQ(form.FocusRequest(), nullptr);
    EXPECT_EQ(PedidoDeTrabalho().size(), 2u);
    // The table is left only on screen: the module's code and the title still name "005".
    EXPECT_EQ(modulo.SisCodigo_Mesa, "005");
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "Mesa/Comanda: 005");
    EXPECT_TRUE(form.UnimImageMenu.Visible());
}

// "Sair" also hides the menu icon, closes the side menu and empties the
// password: a phone handed on after it reaches the previous waiter's table
// only by logging in with one's own.
TEST_F(OpcoesMesaTest, SairShowsTheLoginAndTakesTheMenuAway) {
    // The menu is shown first so the check below proves Sair closes it.
    form.UnimMenu1.SetVisible(true);
    ASSERT_TRUE(Tocar(Board().UnimLabel7));
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameLogin"});
    EXPECT_FALSE(form.UnimImageMenu.Visible());
    EXPECT_FALSE(form.UnimMenu1.Visible());
    // Everything else stays.
    EXPECT_EQ(form.FrameSelecionaMesa->EditCodigo_Mesa.Text(), "");
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "Mesa/Comanda: 005");
    EXPECT_EQ(form.FrameLogin->EditNome_Usuario.Text(), "Ana");
    // Only the password is emptied; the user name stays in the edit and in the module.
    EXPECT_EQ(form.FrameLogin->EditSenha_Usuario.Text(), "");
    EXPECT_EQ(modulo.SisCodigo_Mesa, "005");
    EXPECT_EQ(modulo.SisNome_Usuario, "Ana");
    EXPECT_EQ(PedidoDeTrabalho().size(), 2u);
}

}  // namespace
}  // namespace quindel
