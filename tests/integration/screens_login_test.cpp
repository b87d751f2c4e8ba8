// Session start-up of the main form and the login screen, on a fresh demo
// database, driven directly in C++ (no browser).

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
#include "screens/mainm.h"
#include "session/main_module.h"
#include "support/run_folder.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace quindel {
namespace {

using test::RunFolder;

class SessionStartTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { database = new test::TestDatabase(test::kDemoScripts); }
    static void TearDownTestSuite() {
        delete database;
        database = nullptr;
    }

    std::vector<web::Frame*> Screens() const {
        std::vector<web::Frame*> screens;
        for (const Tela tela : kTelas) screens.push_back(form.TelaDe(tela));
        return screens;
    }
    std::vector<std::string> VisibleScreens() const {
        std::vector<std::string> names;
        for (web::Frame* screen : Screens()) {
            if (screen != nullptr && screen->Visible()) names.push_back(screen->Name());
        }
        return names;
    }

    static test::TestDatabase* database;
    RunFolder folder;
    TUniMainModule module;
    ScopedMainModule moduleBinding{module};
    TMainmForm form;
    ScopedMainmForm formBinding{form};
    web::ScopedMessageHandler messages;
};

test::TestDatabase* SessionStartTest::database = nullptr;

TEST_F(SessionStartTest, FreshSessionShowsOnlyTheLoginWithItsUsersByName) {
    folder.Ini(database->Location() + "\r\nsecond line is never read\n");
    folder.Picture();
    form.UnimFormShow(form);

    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_TRUE(messages.Errors().empty());
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "Login - Quindel");
    EXPECT_FALSE(form.UnimImageMenu.Visible());
    EXPECT_FALSE(form.UnimMenu1.Visible());
    EXPECT_EQ(module.SQLConectionFirebird.Params().front(), "DataBase=" + database->Location());
    EXPECT_TRUE(module.SQLConectionFirebird.Connected());

    // All eleven, in their order, in the body, each "Consulta", login in front.
    std::vector<std::string> order;
    for (web::Control* child : form.pBody.Children()) order.push_back(child->Name());
    EXPECT_EQ(order, (std::vector<std::string>{"FrameLogin", "FrameSelecionaMesa", "FrameOpcoesMesa",
                                               "FrameListaCategorias", "FrameGravaPedido", "FrameConsultaConsumo",
                                               "FrameLancarProduto", "FrameListaProdutos", "FrameMapaMesas",
                                               "FrameCodigoProduto", "FrameCancelaItem"}));
    for (web::Frame* screen : Screens()) EXPECT_EQ(screen->Caption(), "Consulta");
    EXPECT_EQ(VisibleScreens(), std::vector<std::string>{"FrameLogin"});
    EXPECT_TRUE(form.FrameLogin->imgFundo.HasPicture());
    EXPECT_EQ(form.FrameLogin->EditNome_Usuario.Items(),
              (std::vector<std::string>{"Ana", "Bruno", "Célia D'Ávila", "Diego", "Érica"}));
    EXPECT_EQ(form.StaTipoLancamentoProduto, "");
    EXPECT_EQ(module.SisCodigo_Empresa, 0);
}

TEST_F(SessionStartTest, MenuIconOpensAndClosesTheSideMenu) {
    folder.Ini(database->Location());
    folder.Picture();
    form.UnimFormShow(form);
    form.UnimImageMenu.Click();
    EXPECT_TRUE(form.UnimMenu1.Visible());
    form.UnimImageMenu.Click();
    EXPECT_FALSE(form.UnimMenu1.Visible());
    std::vector<std::string> captions;
    for (const auto& item : form.UnimMenu1.Items())
        captions.push_back(std::to_string(item->MenuId()) + " " + item->Caption());
    EXPECT_EQ(captions,
              (std::vector<std::string>{"0 Menu de Opções", "1 Cardápio", "2 Lançar por Código", "3 Favoritos",
                                        "4 Enviar Pedido", "5 Consultar Consumo", "6 Fechar Conta", "7 Outra Mesa",
                                        "8 Cancelar Item", "9 Fechar Menu"}));
}

TEST_F(SessionStartTest, MissingIniEndsStartUpBeforeAnyScreen) {
    EXPECT_FALSE(web::RunHandler([&] { form.UnimFormShow(form); }));
    ASSERT_EQ(messages.Errors().size(), 1u);
    EXPECT_NE(messages.Errors()[0].find("ConexaoFirebird.ini"), std::string::npos);
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "Login - Quindel");
    EXPECT_TRUE(form.pBody.Children().empty());
    EXPECT_EQ(module.SQLConectionFirebird.Params().front(), "Database=127.0.0.1:C:\\Borvane\\BD\\BORVANE.fdb");
}

TEST_F(SessionStartTest, FirstLineGoesToTheConnectionWithItsBlanks) {
    folder.Ini("  " + database->Location() + " \nsecond");
    web::RunHandler([&] { form.UnimFormShow(form); });
    EXPECT_EQ(module.SQLConectionFirebird.Params().front(), "DataBase=  " + database->Location() + " ");
}

TEST_F(SessionStartTest, FailedConnectionShowsItsMessageAndEndsOnlyThisSession) {
    for (const std::string& ini :
         {std::string("127.0.0.1:/var/tmp/quindel-tests/no-such-database.fdb"), std::string()}) {
        messages.Clear();
        folder.Ini(ini);
        EXPECT_THROW(form.UnimFormShow(form), web::SessionEnded);
        EXPECT_EQ(messages.Messages(), std::vector<std::string>{"Erro ao Tentar Conectar!"});
        EXPECT_TRUE(messages.SessionEndRequested());
        EXPECT_EQ(module.SQLConectionFirebird.Params().front(), "DataBase=" + ini);
        EXPECT_TRUE(form.pBody.Children().empty());
    }
}

TEST_F(SessionStartTest, MissingPictureIsReportedByEachOfTheFiveScreens) {
    folder.Ini(database->Location());
    form.UnimFormShow(form);
    EXPECT_EQ(messages.Errors().size(), 5u);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(VisibleScreens(), std::vector<std::string>{"FrameLogin"});
    EXPECT_FALSE(form.FrameLogin->imgFundo.HasPicture());
    EXPECT_EQ(form.FrameLogin->EditNome_Usuario.Items().size(), 5u);
}

class LoginTest : public SessionStartTest {
protected:
    void SetUp() override {
        folder.Ini(database->Location());
        folder.Picture();
        form.UnimFormShow(form);
        messages.Clear();
    }
    TUniFrameLogin& Login() { return *form.FrameLogin; }
    // Picks the user by name (or none) and types the password, then taps.
    bool Enter(const std::string& user, const std::string& password) {
        const auto& items = Login().EditNome_Usuario.Items();
        const auto it = std::find(items.begin(), items.end(), user);
        Login().EditNome_Usuario.SetItemIndex(it == items.end() ? -1 : static_cast<int>(it - items.begin()));
        Login().EditSenha_Usuario.SetText(password);
        return web::RunHandler([&] { Login().UnimButtonEntrar.Click(); });
    }
};

TEST_F(LoginTest, GoodPasswordFillsTheSessionAndOpensTableSelection) {
    ASSERT_TRUE(Enter("Ana", "1234"));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(module.SisCodigo_Usuario, 1);
    EXPECT_EQ(module.SisNome_Usuario, "Ana");
    EXPECT_EQ(module.SisPerfil_Usuario, 1);
    EXPECT_EQ(module.SisCliente_Padrao, 1);
    EXPECT_EQ(module.SisCaixa_Padrao, 1);
    EXPECT_EQ(module.SisCodigo_Empresa, 1);
    EXPECT_EQ(module.ConfigVenda_VendedorPadrao, 1);
    EXPECT_EQ(module.ConfigVenda_Acs_ClientePadrao, "S");
    EXPECT_EQ(module.ConfigVenda_PercDesconto, Currency::fromInteger(10));
    EXPECT_EQ(module.ConfigVenda_MsgPedido, "Obrigado pela preferência!");
    EXPECT_EQ(module.ConfigVenda_CFOPPadrao, 5102);
    EXPECT_EQ(module.ConfigVenda_TipoImpressaoCFe, "A");
    EXPECT_EQ(module.SisImpressoraPDV_Caixa, "CAIXA");
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "Selecione a Mesa");
    EXPECT_FALSE(form.UnimImageMenu.Visible());
    EXPECT_EQ(VisibleScreens(), std::vector<std::string>{"FrameSelecionaMesa"});
    // Both controls keep what was entered.
    EXPECT_EQ(Login().EditSenha_Usuario.Text(), "1234");
    EXPECT_EQ(Login().EditNome_Usuario.Text(), "Ana");
    // A page load at the server's cap never takes the place of this session.
    EXPECT_TRUE(messages.SessionInUse());
}

TEST_F(LoginTest, WrongPasswordSaysSoClearsItAndChangesNothingElse) {
    for (const char* wrong : {"4321", "12345", "", "1234x"}) {
        messages.Clear();
        EXPECT_FALSE(Enter("Ana", wrong));
        EXPECT_EQ(messages.Messages(), std::vector<std::string>{"Senha do Usuario não Confere!"}) << wrong;
        EXPECT_TRUE(messages.Errors().empty());
        EXPECT_EQ(Login().EditSenha_Usuario.Text(), "");
        EXPECT_EQ(module.SisCodigo_Usuario, 0);
        EXPECT_EQ(module.SisCodigo_Empresa, 0);
        EXPECT_EQ(form.UnimLabelMesa.Caption(), "Login - Quindel");
        EXPECT_EQ(VisibleScreens(), std::vector<std::string>{"FrameLogin"});
        EXPECT_FALSE(messages.SessionInUse());
    }
}

TEST_F(LoginTest, FailuresSlowTheNextTriesAndTheRightPasswordStillLogsIn) {
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Enter("Ana", "9999"));
    ASSERT_TRUE(Enter("Ana", "1234"));
    // Each try waited its turn after the one before: 62.5 ms after the first
    // failure, doubling, and a second after the fifth.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::microseconds(1937500));
    EXPECT_EQ(module.SisNome_Usuario, "Ana");
    EXPECT_EQ(VisibleScreens(), std::vector<std::string>{"FrameSelecionaMesa"});
}

TEST_F(LoginTest, PasswordsCompareTrimmedAndCaseSensitive) {
    EXPECT_TRUE(Enter("Érica", " café\t"));
    EXPECT_EQ(module.SisNome_Usuario, "Érica");
    EXPECT_FALSE(Enter("Diego", "ABC123"));
}

TEST_F(LoginTest, NameWithApostropheAndNoSalesSettingsLogsInAfterTheMessage) {
    ASSERT_TRUE(Enter("Célia D'Ávila", "4321"));
    EXPECT_EQ(messages.Messages(), std::vector<std::string>{"Configuração de Venda do Usuário não Cadastrado"});
    EXPECT_EQ(module.SisCodigo_Usuario, 3);
    EXPECT_EQ(module.ConfigVenda_VendedorPadrao, 0);
    EXPECT_EQ(module.SisImpressoraPDV_Caixa, "CAIXA");
    EXPECT_EQ(VisibleScreens(), std::vector<std::string>{"FrameSelecionaMesa"});
}

TEST_F(LoginTest, CashRegisterWithoutRowLeavesItsPrinterAsItWas) {
    ASSERT_TRUE(Enter("Diego", "abc123"));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(module.SisCaixa_Padrao, 9);
    EXPECT_EQ(module.SisImpressoraPDV_Caixa, "");
    EXPECT_EQ(module.ConfigVenda_VendedorPadrao, 3);
}

TEST_F(LoginTest, UnknownOrUnchosenUserIsRefusedWithoutTouchingTheSession) {
    ASSERT_TRUE(Enter("Ana", "1234"));
    form.FrameLogin->SetVisible(true);
    messages.Clear();
    EXPECT_FALSE(Enter("", "1234"));
    EXPECT_EQ(messages.Messages(), std::vector<std::string>{"Usuário não Encontrado!"});
    EXPECT_EQ(module.SisNome_Usuario, "Ana");

    // A name removed since the list was read, picked with blanks around it.
    Login().EditNome_Usuario.SetItems({"  Bruno\t", "Removido"});
    EXPECT_TRUE(web::RunHandler([&] {
        Login().EditNome_Usuario.SetItemIndex(0);
        Login().EditSenha_Usuario.SetText("1234");
        Login().UnimButtonEntrar.Click();
    }));
    EXPECT_EQ(module.SisNome_Usuario, "Bruno");
    messages.Clear();
    Login().EditNome_Usuario.SetItemIndex(1);
    EXPECT_FALSE(web::RunHandler([&] { Login().UnimButtonEntrar.Click(); }));
    EXPECT_EQ(messages.Messages(), std::vector<std::string>{"Usuário não Encontrado!"});
    EXPECT_EQ(module.SisNome_Usuario, "Bruno");
}

}  // namespace
}  // namespace quindel
