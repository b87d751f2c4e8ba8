// The table selection and the table map, in a whole session on a fresh demo
// database.

#include "screens_sessao.h"

namespace quindel {
namespace {

// Fixture for the table selection. Each test builds its own fresh demo database through the
// TelasTest member, so no test sees another's rows. SetUp logs in before the test body runs.
class SelecionaMesaTest : public test::TelasTest {
protected:
    // SetUp runs after the TelasTest constructor has shown the form, so the login list is filled.
    // Entrar clears the recorded messages, so each test starts with none.
    void SetUp() override { Entrar(); }

    // Order 50 of table "005": two stored lines, the bill asked for.
    void PedidoGravado() {
        // The base call stores lines with items 1 and 2 and leaves MESA in situation "A". That is
        // why the UPDATE below has to come after it.
        TelasTest::PedidoGravado(
            "005", 50, {{17, "Feijoada Completa", 1, "45.9", "45.9", "N"}, {21, "X-Burguer", 2, "26.5", "53", "S"}});
        conexao->Execute("UPDATE MESA SET SITUACAO_MESA = 'X' WHERE CODIGO_MESA = '005'");
    }
};

// Checks the frame's captions, icons and visibility as built, before any tap.
TEST_F(SelecionaMesaTest, TheScreenAsStored) {
    TUniFrameSelecionaMesa& tela = *form.FrameSelecionaMesa;
    EXPECT_EQ(tela.UnimLabel2.Caption(), "Comanda/Mesa");
    EXPECT_EQ(tela.EditCodigo_Mesa.Text(), "");
    EXPECT_EQ(tela.UnimBitBtnLimpar.Caption(), "Limpar");
    EXPECT_EQ(tela.UnimBitBtnLimpar.IconClass(), "refresh");
    EXPECT_EQ(tela.UnimBitBtnConfirmaMesa.Caption(), "Confirmar");
    EXPECT_EQ(tela.UnimBitBtnConfirmaMesa.IconClass(), "reply");
    EXPECT_EQ(tela.UnimBitBtnConfirmaMesa.UIStyle(), "confirm");
    EXPECT_EQ(tela.UnimBitBtnMapaMesas.Caption(), "Mapa de Mesas");
    EXPECT_FALSE(tela.UnimBitBtnMapaMesas.Visible());
    EXPECT_TRUE(tela.imgFundo.HasPicture());
    // The keyboard's Go key confirms.
    EXPECT_EQ(tela.EditCodigo_Mesa.EnterButton(), &tela.UnimBitBtnConfirmaMesa);
    // The login screen's Go key is wired the same way, to its own enter button.
    EXPECT_EQ(form.FrameLogin->EditSenha_Usuario.EnterButton(), &form.FrameLogin->UnimButtonEntrar);
}

TEST_F(SelecionaMesaTest, ConfirmLoadsTheTableAndOpensTheBoard) {
    PedidoGravado();  // in situation "X": opens like any other
    // ASSERT rather than EXPECT: the checks below only mean something if the handler ran to its
    // end.
    ASSERT_TRUE(Confirmar("005"));
    EXPECT_TRUE(mensagens.Messages().empty());
    EXPECT_EQ(modulo.SisCodigo_Mesa, "005");
    EXPECT_EQ(modulo.SisID_Mesa, 5);
    EXPECT_EQ(modulo.SisCodigo_Pedido, 50);
    EXPECT_EQ(modulo.SisSituacao_Mesa, "X");
    // Stored numbers come out in the Brazilian format. 2 x 26.5 stored as 53 reads "QTD: 2,00 X R$
    // 26,50 = R$ 53,00".
    EXPECT_EQ(PedidoDeTrabalho(),
              (std::vector<std::string>{"17 - Feijoada Completa [ QTD: 1,00 X R$ 45,90 = R$ 45,90 ]",
                                        "21 - X-Burguer [ QTD: 2,00 X R$ 26,50 = R$ 53,00 ]"}));
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameOpcoesMesa"});
    EXPECT_TRUE(form.UnimImageMenu.Visible());
    EXPECT_FALSE(form.UnimMenu1.Visible());
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "Mesa/Comanda: 005");
    EXPECT_EQ(form.FrameSelecionaMesa->EditCodigo_Mesa.Text(), "005");
    // Nothing is written or marked.
    EXPECT_EQ(Consulta("SELECT SITUACAO_MESA FROM MESA WHERE IDMESA = 5").at(0).at("SITUACAO_MESA"), "X");
}

// Lines not sent go only on the waiter's word: "Não" leaves everything as
// it was, "Sim" discards them and opens the table; stored lines ask nothing.
TEST_F(SelecionaMesaTest, LinesNotSentAreDiscardedOnlyWhenTheWaiterSaysSo) {
    PedidoGravado();
    ASSERT_TRUE(Confirmar("005"));
    // Product 24 goes in with extra 1, and two of product 3 are added. With the two stored lines
    // this makes four.
    Lancar(24, 1, {1});
    Lancar(3, 2);
    ASSERT_EQ(PedidoDeTrabalho().size(), 4u);
    const std::vector<std::string> pedido = PedidoDeTrabalho();
    // The question counts the two lines not sent and names the loaded table, 005, whichever code
    // was typed.
    const std::string pergunta = "Há 2 item(ns) não enviado(s) na mesa 005. Descartar?";
    // After a login the menu icon is hidden; "Não" brings it back so that
    // the waiter can return to the table and send.
    form.UnimImageMenu.SetVisible(false);
    form.MostrarTela(Tela::SelecionaMesa);

    // Another table and the same table both ask the question, and with "Não" neither changes
    // anything.
    for (const std::string codigo : {"006", "005"}) {
        SCOPED_TRACE(codigo);
        mensagens.Clear();
        // The recorded question returns this value as the waiter's answer.
        mensagens.answer = false;
        ASSERT_TRUE(Confirmar(codigo));
        EXPECT_EQ(mensagens.Questions(), std::vector<std::string>{pergunta});
        EXPECT_EQ(PedidoDeTrabalho(), pedido);
        // The one record here is extra 1 chosen for product 24. It survives a "Não".
        EXPECT_EQ(form.FrameGravaPedido->CDSDetalhesProduto.RecordCount(), 1);
        EXPECT_EQ(modulo.SisCodigo_Mesa, "005");
        EXPECT_EQ(modulo.SisCodigo_Pedido, 50);
        EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameSelecionaMesa"});
        // The typed code stays in the field even though the table did not change.
        EXPECT_EQ(form.FrameSelecionaMesa->EditCodigo_Mesa.Text(), codigo);
        EXPECT_EQ(form.UnimLabelMesa.Caption(), "Mesa/Comanda: 005");
        EXPECT_TRUE(form.UnimImageMenu.Visible());
    }

    // "Sim" on the same table: the lines not sent go, the stored ones come back.
    mensagens.Clear();
    mensagens.answer = true;
    // With "Sim", 005 is reloaded from the database: only its two stored lines come back, and the
    // extras dataset is emptied.
    ASSERT_TRUE(Confirmar("005"));
    EXPECT_EQ(mensagens.Questions(), std::vector<std::string>{pergunta});
    EXPECT_EQ(PedidoDeTrabalho().size(), 2u);
    EXPECT_TRUE(form.FrameGravaPedido->CDSDetalhesProduto.IsEmpty());
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameOpcoesMesa"});
    // Only stored lines: nothing to ask.
    mensagens.Clear();
    // 006 has no order, so the order code drops to 0 and the working order is empty.
    ASSERT_TRUE(Confirmar("006"));
    EXPECT_TRUE(mensagens.Questions().empty());
    EXPECT_TRUE(PedidoDeTrabalho().empty());
    EXPECT_EQ(modulo.SisCodigo_Pedido, 0);
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "Mesa/Comanda: 006");
}

// A code MESA cannot hold (longer than its column, or with a control
// character) is an unknown code, not the database's error; one as long as
// the column is looked up.
TEST_F(SelecionaMesaTest, CodesThatCannotBeStoredAreUnknownTables) {
    // This code is ten letters and eleven bytes in UTF-8. It is the longest case below that is
    // found.
    conexao->Execute(
        "INSERT INTO MESA (IDMESA, CODIGO_MESA, CODIGO_EMPRESA, SITUACAO_MESA) VALUES (90, 'ÁBCDEFGHIJ', 1, 'L')");
    // One letter too many, far too many digits, and codes carrying a control byte or character.
    // Each must get the "not registered" message.
    for (const std::string& codigo :
         {std::string("ÁBCDEFGHIJK"), std::string(40000, '9'), std::string("00\0", 3), std::string("00\x01"),
          std::string("0\n5"), std::string("005\x7f"), std::string("00\xc2\x85")}) {
        // Only 12 characters go into the trace, so the 40000-digit case does not flood the output.
        SCOPED_TRACE(codigo.substr(0, 12));
        mensagens.Clear();
        ASSERT_TRUE(Confirmar(codigo));
        EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"MESA/COMANDA Não cadastrada"});
        // No error is recorded: the database never gets to refuse the code.
        EXPECT_TRUE(mensagens.Errors().empty());
        EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameSelecionaMesa"});
    }
    mensagens.Clear();
    ASSERT_TRUE(Confirmar("ÁBCDEFGHIJ"));
    EXPECT_TRUE(mensagens.Messages().empty());
    EXPECT_EQ(modulo.SisID_Mesa, 90);
}

TEST_F(SelecionaMesaTest, CodesAreTakenExactlyAsTyped) {
    // The doubled quote stores the code D'Ávila, so a code with an apostrophe must be looked up as
    // typed.
    conexao->Execute(
        "INSERT INTO MESA (IDMESA, CODIGO_MESA, NOME_MESA, SITUACAO_MESA) VALUES (40, 'D''Ávila', 'x', 'L')");
    conexao->Execute("INSERT INTO MESA (IDMESA, CODIGO_MESA, NOME_MESA, SITUACAO_MESA) VALUES (41, 'BAR1', 'x', 'L')");
    conexao->Execute("INSERT INTO MESA (IDMESA, CODIGO_MESA, NOME_MESA, SITUACAO_MESA) VALUES (42, 'DUP', 'x', 'L')");
    // Two rows share the code DUP, and the case below expects IDMESA 42, the first one inserted.
    conexao->Execute("INSERT INTO MESA (IDMESA, CODIGO_MESA, NOME_MESA, SITUACAO_MESA) VALUES (43, 'DUP', 'x', 'L')");
    struct Caso {
        std::string digitado;
        int idMesa;  // 0: not in MESA
    };
    // A trailing space still finds 005 and is kept in the code and the label. A leading space,
    // another case ("bar1"), an empty code, an unknown code, and a text with quotes meant to alter
    // a query condition all find nothing.
    for (const Caso& caso : {Caso{"D'Ávila", 40}, Caso{"DUP", 42}, Caso{"005 ", 5}, Caso{" 005", 0}, Caso{"bar1", 0},
                             Caso{"", 0}, Caso{"ZZZ", 0}, Caso{"' OR ''='", 0}}) {
        SCOPED_TRACE("[" + caso.digitado + "]");
        // The state an earlier table left.
        ASSERT_TRUE(Confirmar("BAR1"));
        Lancar(3);
        mensagens.Clear();

        EXPECT_TRUE(Confirmar(caso.digitado));
        if (caso.idMesa == 0) {
            EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"MESA/COMANDA Não cadastrada"});
            EXPECT_EQ(form.FrameSelecionaMesa->EditCodigo_Mesa.Text(), caso.digitado);
            EXPECT_EQ(modulo.SisCodigo_Mesa, "BAR1");
            EXPECT_EQ(modulo.SisID_Mesa, 41);
            EXPECT_EQ(PedidoDeTrabalho().size(), 1u);
            EXPECT_EQ(form.UnimLabelMesa.Caption(), "Mesa/Comanda: BAR1");
            // The board of BAR1 stays in front. An unknown code switches no screen.
            EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameOpcoesMesa"});
        } else {
            EXPECT_TRUE(mensagens.Messages().empty());
            EXPECT_EQ(modulo.SisCodigo_Mesa, caso.digitado);
            EXPECT_EQ(modulo.SisID_Mesa, caso.idMesa);
            // A known table replaces the working order. These tables have no order, so it ends up
            // empty.
            EXPECT_TRUE(PedidoDeTrabalho().empty());
            EXPECT_EQ(form.UnimLabelMesa.Caption(), "Mesa/Comanda: " + caso.digitado);
        }
    }
}

TEST_F(SelecionaMesaTest, ALoadThatFailsEndsTheConfirmWithTheTableTakenButNoSwitch) {
    PedidoGravado();
    // Renaming a column makes the load fail partway. Regra reconnects so the session sees the
    // changed schema.
    Regra("ALTER TABLE CATEGORIA ALTER COLUMN NOME_CATEGORIA TO NOME_CAT");
    // False means the handler did not run to its end. One error is recorded for it.
    EXPECT_FALSE(Confirmar("005"));
    EXPECT_EQ(mensagens.Errors().size(), 1u);
    EXPECT_EQ(modulo.SisCodigo_Mesa, "005");
    // The code and the stored lines were already taken before the failure, yet the label, the menu
    // icon and the screen stay as before selection.
    EXPECT_EQ(PedidoDeTrabalho().size(), 2u);
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameSelecionaMesa"});
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "Selecione a Mesa");
    EXPECT_FALSE(form.UnimImageMenu.Visible());
}

TEST_F(SelecionaMesaTest, LimparEmptiesTheCodeOnly) {
    ASSERT_TRUE(Confirmar("005"));
    // Brings the selection screen back, as after working on a table.
    form.MostrarTela(Tela::SelecionaMesa);
    form.FrameSelecionaMesa->EditCodigo_Mesa.SetText("007");
    ASSERT_TRUE(Tocar(form.FrameSelecionaMesa->UnimBitBtnLimpar));
    EXPECT_EQ(form.FrameSelecionaMesa->EditCodigo_Mesa.Text(), "");
    // A second tap on an empty field is harmless.
    ASSERT_TRUE(Tocar(form.FrameSelecionaMesa->UnimBitBtnLimpar));
    EXPECT_EQ(form.FrameSelecionaMesa->EditCodigo_Mesa.Text(), "");
    EXPECT_EQ(modulo.SisCodigo_Mesa, "005");
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "Mesa/Comanda: 005");
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameSelecionaMesa"});
    EXPECT_TRUE(mensagens.Messages().empty());
}

TEST_F(SelecionaMesaTest, TheMapButtonShowsTheMapAlone) {
    // Showing the item cancellation first proves that the map switch hides only the selection
    // screen.
    form.FrameCancelaItem->SetVisible(true);
    ASSERT_TRUE(Tocar(form.FrameSelecionaMesa->UnimBitBtnMapaMesas));
    // A screen's own switch leaves the item cancellation as it is.
    EXPECT_EQ(TelasVisiveis(), (std::vector<std::string>{"FrameMapaMesas", "FrameCancelaItem"}));
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "Selecione a Mesa");
    EXPECT_FALSE(form.UnimImageMenu.Visible());
}

TEST_F(SelecionaMesaTest, TheMapIsAFixedPicture) {
    TUniFrameMapaMesas& mapa = *form.FrameMapaMesas;
    EXPECT_EQ(mapa.UnimSelect1.Items(), (std::vector<std::string>{"Todas", "Ocupadas", "Fechadas", "Livres"}));
    // At -1, no filter is chosen.
    EXPECT_EQ(mapa.UnimSelect1.ItemIndex(), -1);
    EXPECT_EQ(mapa.UnimButton2.Caption(), "<<");
    EXPECT_EQ(mapa.UnimButton1.Caption(), ">>");
    // ">>" has no click handler.
    EXPECT_FALSE(mapa.UnimButton1.OnClick);
    std::string verdes, azuis;
    for (int n = 1; n <= 30; ++n) {
        const auto& mesa = *mapa.Mesas[n - 1];
        char numero[4];
        // The buffer holds three digits plus the NUL, so tile 7 reads "007".
        std::snprintf(numero, sizeof numero, "%03d", n);
        EXPECT_EQ(mesa.numero.Caption(), numero);
        EXPECT_EQ(mesa.painel.Parent(), &mapa.UnimPanel2);
        // Each string collects the numbers of the tiles whose style carries that colour text, each
        // number followed by a space. That is why the expected strings end in one.
        if (mesa.painel.Style().find("#00FF80") != std::string::npos) verdes += std::string(numero) + " ";
        if (mesa.painel.Style().find("#0080FF") != std::string::npos) azuis += std::string(numero) + " ";
    }
    EXPECT_EQ(verdes, "001 004 007 011 017 019 029 ");
    EXPECT_EQ(azuis, "003 006 014 021 ");
    // Row 6, column 5: the thirtieth tile.
    EXPECT_NE(mapa.Mesas[29]->painel.Style().find("left:221px;top:232px;width:49px;height:38px"), std::string::npos);
}

}  // namespace
}  // namespace quindel
