// Session start-up of the main form and the login screen, on a fresh demo
// database, driven directly in C++ (no browser); the guessing of passwords
// also through the program's own server, from phones on loopback addresses
// of their own.

#include "app/server_module.h"
#include "order/frame_grava_pedido.h"
#include "platform/web/login_throttle.h"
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
#include "support/captured_log.h"
#include "support/page_client.h"
#include "support/program_server.h"
#include "support/run_folder.h"
#include "support/test_database.h"
#include "support/waiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <thread>

namespace quindel {
namespace {

using test::RunFolder;

// Fixture that builds a real module and main form for each test over one demo database shared by
// the whole suite.
class SessionStartTest : public ::testing::Test {
protected:
    // The database is built from the demo scripts once per suite; the tests here use only its
    // Location.
    static void SetUpTestSuite() { database = new test::TestDatabase(test::kDemoScripts); }
    static void TearDownTestSuite() {
        delete database;
        database = nullptr;
    }

    // One entry per Tela in kTelas order; an entry can be null, which VisibleScreens skips.
    std::vector<web::Frame*> Screens() const {
        std::vector<web::Frame*> screens;
        for (const Tela tela : kTelas) screens.push_back(form.TelaDe(tela));
        return screens;
    }
    // Names of the visible screens, in kTelas order, so a test can compare with one exact list.
    std::vector<std::string> VisibleScreens() const {
        std::vector<std::string> names;
        for (web::Frame* screen : Screens()) {
            if (screen != nullptr && screen->Visible()) names.push_back(screen->Name());
        }
        return names;
    }

    static test::TestDatabase* database;
    // A folder of its own per test, where the ini and the picture are written.
    RunFolder folder;
    TUniMainModule module;
    // Members are built in declaration order and destroyed in reverse, so each binding comes after
    // the object it binds and is released before that object goes.
    ScopedMainModule moduleBinding{module};
    TMainmForm form;
    ScopedMainmForm formBinding{form};
    // Captures the messages and errors shown during the test, for the checks.
    web::ScopedMessageHandler messages;
};

test::TestDatabase* SessionStartTest::database = nullptr;

TEST_F(SessionStartTest, FreshSessionShowsOnlyTheLoginWithItsUsersByName) {
    // Only the first line reaches the connection, and without its "\r".
    folder.Ini(database->Location() + "\r\nsecond line is never read\n");
    // The background picture is provided; without it five screens report errors, as a later test
    // shows.
    folder.Picture();
    form.UnimFormShow(form);

    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_TRUE(messages.Errors().empty());
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "Login - Quindel");
    EXPECT_FALSE(form.UnimImageMenu.Visible());
    EXPECT_FALSE(form.UnimMenu1.Visible());
    EXPECT_EQ(module.SQLConectionFirebird.Params().front(), "DataBase=" + database->Location());
    // The connection is open once the form is shown.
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
    // No company until a login succeeds.
    EXPECT_EQ(module.SisCodigo_Empresa, 0);
}

TEST_F(SessionStartTest, MenuIconOpensAndClosesTheSideMenu) {
    folder.Ini(database->Location());
    folder.Picture();
    form.UnimFormShow(form);
    // Each tap on the icon toggles the side menu.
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
    // Without an ini the show fails with one error naming the file; no screen is created and the
    // connection keeps its designed parameter.
    EXPECT_FALSE(web::RunHandler([&] { form.UnimFormShow(form); }));
    ASSERT_EQ(messages.Errors().size(), 1u);
    EXPECT_NE(messages.Errors()[0].find("ConexaoFirebird.ini"), std::string::npos);
    EXPECT_EQ(form.UnimLabelMesa.Caption(), "Login - Quindel");
    EXPECT_TRUE(form.pBody.Children().empty());
    EXPECT_EQ(module.SQLConectionFirebird.Params().front(), "Database=127.0.0.1:C:\\Borvane\\BD\\BORVANE.fdb");
}

TEST_F(SessionStartTest, FirstLineGoesToTheConnectionWithItsBlanks) {
    // Blanks around the first line are kept; only the text after the newline is dropped.
    folder.Ini("  " + database->Location() + " \nsecond");
    // The result is not checked; only the parameter matters here.
    web::RunHandler([&] { form.UnimFormShow(form); });
    EXPECT_EQ(module.SQLConectionFirebird.Params().front(), "DataBase=  " + database->Location() + " ");
}

TEST_F(SessionStartTest, FailedConnectionShowsItsMessageAndEndsOnlyThisSession) {
    // A path to a missing database and an empty first line both fail to connect.
    for (const std::string& ini :
         {std::string("127.0.0.1:/var/tmp/quindel-tests/no-such-database.fdb"), std::string()}) {
        messages.Clear();
        folder.Ini(ini);
        // The failure shows its message and ends this session only, by throwing SessionEnded.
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
    // Five errors, one per screen with a background picture; the login still opens and lists its
    // five users.
    EXPECT_EQ(messages.Errors().size(), 5u);
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(VisibleScreens(), std::vector<std::string>{"FrameLogin"});
    EXPECT_FALSE(form.FrameLogin->imgFundo.HasPicture());
    EXPECT_EQ(form.FrameLogin->EditNome_Usuario.Items().size(), 5u);
}

class LoginTest : public SessionStartTest {
protected:
    // Every login test starts on a shown login screen with the start-up messages cleared.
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
        // A name not in the list selects nothing (index -1), the same as no choice; "" is used
        // that way below.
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
    // The session values above come from the user's row and sales settings for Ana.
    EXPECT_EQ(Login().EditNome_Usuario.Text(), "Ana");
    // A page load at the server's cap never takes the place of this session.
    EXPECT_TRUE(messages.SessionInUse());
}

TEST_F(LoginTest, WrongPasswordSaysSoClearsItAndChangesNothingElse) {
    // Reversed, longer, empty and suffixed passwords are each refused, and each refusal empties
    // the password field.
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
        // A refused login does not hold the session.
        EXPECT_FALSE(messages.SessionInUse());
    }
}

TEST_F(LoginTest, FailuresSlowTheNextTriesAndTheRightPasswordStillLogsIn) {
    const auto started = std::chrono::steady_clock::now();
    // Five failures, then the right password; each try waits its turn after the one before.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Enter("Ana", "9999"));
    ASSERT_TRUE(Enter("Ana", "1234"));
    // Each try waited its turn after the one before: 62.5 ms after the first
    // failure, doubling, and a second after the fifth.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::microseconds(1937500));
    EXPECT_EQ(module.SisNome_Usuario, "Ana");
    EXPECT_EQ(VisibleScreens(), std::vector<std::string>{"FrameSelecionaMesa"});
}

TEST_F(LoginTest, ARefusalCountsAndIsLoggedBeforeItsBoxIsClosed) {
    // Each case uses an address of its own so the failures of other tests do not count towards it.
    const struct {
        const char* user;
        const char* password;
        const char* message;
        const char* address;
    } cases[] = {{"Ana", "9999", "Senha do Usuario não Confere!", "10.7.7.1"},
                 {"", "1234", "Usuário não Encontrado!", "10.7.7.2"}};
    for (const auto& c : cases) {
        // While the box is open (a guesser may never close it): what the
        // log holds, and the turn another name asking from that phone at the
        // tap's time gets.
        test::CapturedLog log;
        std::string logged;
        web::LoginThrottle::Clock::duration nextTry{};
        const auto tapped = web::LoginThrottle::Clock::now();
        // The callback runs while the message is shown, before the tap's handler returns, so it
        // sees what is logged and counted at that moment.
        web::ScopedMessageHandler box([&](const std::string&) {
            logged = log.Text();
            // Begin asks for a turn for a different name from the same address at the tap's time;
            // the difference from tapped is the wait imposed.
            nextTry = web::Logins().Begin("outro nome", c.address, tapped) - tapped;
        });
        // A phone of its own, untouched by the other tests' failures.
        box.address = c.address;
        EXPECT_FALSE(Enter(c.user, c.password));
        EXPECT_EQ(box.Messages(), std::vector<std::string>{c.message});
        EXPECT_NE(logged.find("login failed for user \"" + std::string(c.user) + "\" from " + c.address),
                  std::string::npos)
            << logged;
        // At least one gap shows the refusal was counted per address, not per name, before the box
        // closed.
        EXPECT_GE(nextTry, web::LoginThrottle::Gap(1)) << c.message;
    }
}

TEST_F(LoginTest, PasswordsCompareTrimmedAndCaseSensitive) {
    // Blanks and a tab around the typed password are trimmed before comparing.
    EXPECT_TRUE(Enter("Érica", " café\t"));
    EXPECT_EQ(module.SisNome_Usuario, "Érica");
    // Diego's password is "abc123", as the next test shows; upper case is refused.
    EXPECT_FALSE(Enter("Diego", "ABC123"));
}

TEST_F(LoginTest, NameWithApostropheAndNoSalesSettingsLogsInAfterTheMessage) {
    // The apostrophe causes no failure; the missing sales settings are reported, and the login
    // goes on with vendor 0.
    ASSERT_TRUE(Enter("Célia D'Ávila", "4321"));
    EXPECT_EQ(messages.Messages(), std::vector<std::string>{"Configuração de Venda do Usuário não Cadastrado"});
    EXPECT_EQ(module.SisCodigo_Usuario, 3);
    EXPECT_EQ(module.ConfigVenda_VendedorPadrao, 0);
    EXPECT_EQ(module.SisImpressoraPDV_Caixa, "CAIXA");
    EXPECT_EQ(VisibleScreens(), std::vector<std::string>{"FrameSelecionaMesa"});
}

TEST_F(LoginTest, CashRegisterWithoutRowLeavesItsPrinterAsItWas) {
    // Register 9 has no row, so the printer keeps its empty value.
    ASSERT_TRUE(Enter("Diego", "abc123"));
    EXPECT_TRUE(messages.Messages().empty());
    EXPECT_EQ(module.SisCaixa_Padrao, 9);
    EXPECT_EQ(module.SisImpressoraPDV_Caixa, "");
    EXPECT_EQ(module.ConfigVenda_VendedorPadrao, 3);
}

TEST_F(LoginTest, UnknownOrUnchosenUserIsRefusedWithoutTouchingTheSession) {
    ASSERT_TRUE(Enter("Ana", "1234"));
    // The login is shown again over the logged-in session.
    form.FrameLogin->SetVisible(true);
    messages.Clear();
    // Nothing chosen is refused, and Ana stays the session's user.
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
    // The password is still "1234", since a successful login keeps the typed text.
    EXPECT_FALSE(web::RunHandler([&] { Login().UnimButtonEntrar.Click(); }));
    EXPECT_EQ(messages.Messages(), std::vector<std::string>{"Usuário não Encontrado!"});
    EXPECT_EQ(module.SisNome_Usuario, "Bruno");
}

// The program's server, each page a session as on a phone: one phone
// (127.0.0.2) guesses Ana's password in a new page each time and never
// closes a box; Ana on her own phone (127.0.0.3) logs in meanwhile.
TEST_F(LoginTest, GuessesFromManyPagesOnOnePhoneDoNotHoldTheWaiterOnHers) {
    test::CapturedLog log;
    // The server runs on the program's own settings; each PageClient opens its own session from
    // the loopback address given.
    web::Server& server = test::StartProgramServer(TUniServerModule::Settings());
    auto guessingPage = [&] {
        auto page = std::make_unique<test::PageClient>(server.Port(), "127.0.0.2");
        page->Open();
        page->Choose("EditNome_Usuario", "FrameLogin", "Ana");
        page->Type("EditSenha_Usuario", "FrameLogin", "9999");
        return page;
    };
    const std::vector<std::string> refused{"Senha do Usuario não Confere!"};
    // Five guesses one after the other: from now on the phone's tries are a
    // second apart.
    for (int i = 0; i < 5; ++i) {
        // A new page each time, so only the address links the guesses.
        auto page = guessingPage();
        page->Tap("UnimButtonEntrar", "FrameLogin");
        EXPECT_EQ(page->Messages(), refused);
    }
    test::PageClient ana(server.Port(), "127.0.0.3");
    ana.Open();

    // Three more at once; when the first is answered, the other two have
    // booked their turns, one and two seconds later.
    constexpr int kAtOnce = 3;
    // Three fresh pages, each with Ana chosen and the wrong password typed, ready to tap.
    std::vector<std::unique_ptr<test::PageClient>> pages;
    for (int i = 0; i < kAtOnce; ++i) pages.push_back(guessingPage());
    std::atomic<int> answered{0};
    std::latch firstAnswered(1);
    std::vector<std::string> shown(kAtOnce);
    std::vector<std::thread> taps;
    for (int i = 0; i < kAtOnce; ++i) {
        // Each thread records the messages or the exception text, so any failure shows in the
        // check after the joins.
        taps.emplace_back([&, i] {
            try {
                pages[i]->Tap("UnimButtonEntrar", "FrameLogin");
                for (const std::string& message : pages[i]->Messages()) shown[i] += message;
            } catch (const std::exception& e) {
                shown[i] = e.what();
            }
            // Only the first answer to arrive releases the latch.
            if (answered.fetch_add(1) == 0) firstAnswered.count_down();
        });
    }
    firstAnswered.wait();
    // Ana logs in from her own address while later guesses are still waiting.
    test::Waiter(ana, [](test::Touch, double) {}).LogIn("Ana", "1234");
    // She is in while guesses sent before her still wait their turns.
    EXPECT_LT(answered.load(), kAtOnce);
    for (std::thread& tap : taps) tap.join();
    for (const std::string& text : shown) EXPECT_EQ(text, refused.front());

    // Every guess is logged with the guessing phone, and nothing else as a
    // failure.
    const std::string text = log.Text();
    auto count = [&](const std::string& line) {
        int n = 0;
        // Counts occurrences of a text in the captured log, searching on from just after each
        // match.
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    };
    // Five sequential guesses plus three at once, each logged with the guessing address.
    EXPECT_EQ(count("login failed for user \"Ana\" from 127.0.0.2\n"), 5 + kAtOnce) << text;
    // No other login failure was logged, so Ana's login added none.
    EXPECT_EQ(count("login failed"), 5 + kAtOnce) << text;
}

}  // namespace
}  // namespace quindel
