/*
 * Lays out the login screen, fills the user list from USUARIO and runs the "Entrar" steps in a
 * fixed order. Every step reads the one shared CDSTemp by reopening it, so each step must finish
 * with its row before the next query replaces it. The user read and the password check each mark
 * the LoginAttempt failed, show a message and abort the handler. Past them, the attempt counts as
 * a success and the user, company, sales settings and register printer are written into the
 * session state before the table selection is shown.
 */
#include "screens/frame_login.h"

#include "platform/db/reopen.h"
#include "platform/rtl/strings.h"
#include "platform/web/login_throttle.h"
#include "platform/web/messages.h"
#include "screens/background.h"
#include "screens/mainm.h"
#include "session/funcoes.h"
#include "session/main_module.h"

namespace quindel {

namespace {

constexpr const char* kWelcome = "color:#fff;font-size:24px;text-align:center";
constexpr const char* kCaption = "color:#fff;font-size:24px;font-weight:bold";

// A plain cast into the session's 32-bit fields, with no range check on the stored integer.
std::int32_t AsInt32(db::DataSet& data, const char* field) {
    return static_cast<std::int32_t>(data.FieldByName(field).AsInteger());
}

}  // namespace

TUniFrameLogin::TUniFrameLogin(web::Control* parent, std::string name)
    : web::Frame(parent, std::move(name)), CDSTemp(UniMainModule().SQLConectionFirebird) {
    SetStyle("background:#808080;font-family:'Trebuchet MS',sans-serif");
    // The background is only prepared here; the picture itself is loaded by UniFrameCreate once
    // the creation event fires.
    PrepararFundo(imgFundo);
    UnimLabel1.SetCaption("Bem Vindo ao");
    UnimLabel1.SetStyle(std::string(kWelcome) + ";margin-top:18px");
    UnimLabel2.SetCaption("Quindel Mobile");
    UnimLabel2.SetStyle(kWelcome);
    UnimLabel3.SetCaption("vs 10.20.11.19");
    UnimLabel3.SetStyle(std::string(kWelcome) + ";margin-top:14px");
    UnimLabel5.SetCaption("Usuário");
    UnimLabel5.SetStyle(std::string(kCaption) + ";margin-top:36px");
    EditNome_Usuario.SetStyle("font-weight:bold;font-size:24px;height:47px");
    UnimLabel4.SetCaption("Senha");
    UnimLabel4.SetStyle(kCaption);
    EditSenha_Usuario.SetPasswordChar("*");
    EditSenha_Usuario.SetStyle("font-weight:bold;font-size:27px;height:47px");
    // Enter in the password box acts through the same "Entrar" button, so both paths run
    // UnimButtonEntrarClick.
    EditSenha_Usuario.SetEnterButton(&UnimButtonEntrar);
    UnimButtonEntrar.SetCaption("Entrar");
    UnimButtonEntrar.SetUIStyle("confirm");
    UnimButtonEntrar.SetIconClass("login");
    UnimButtonEntrar.SetStyleClass("BotaoLaranja");
    UnimButtonEntrar.SetStyle("font-size:24px;height:47px;margin-top:27px");
    UnimButtonEntrar.OnClick = [this](web::Control& sender) { UnimButtonEntrarClick(sender); };
    OnCreate = [this](web::Control& sender) { UniFrameCreate(sender); };
}

void TUniFrameLogin::UniFrameCreate(web::Control&) { CarregarFundo(imgFundo); }

void TUniFrameLogin::CarregarUsuario() {
    // Every column of every user is read, but only NOME_USUARIO reaches the list, in the query's
    // name order.
    db::Reopen(CDSTemp, " SELECT * FROM USUARIO ORDER BY NOME_USUARIO ");
    std::vector<std::string> nomes;
    for (CDSTemp.First(); !CDSTemp.Eof(); CDSTemp.Next())
        nomes.push_back(CDSTemp.FieldByName("NOME_USUARIO").AsString());
    EditNome_Usuario.SetItems(std::move(nomes));
}

void TUniFrameLogin::UnimButtonEntrarClick(web::Control&) {
    TUniMainModule& sessao = UniMainModule();
    // The attempt is keyed on the trimmed name, the same text LerUsuario looks up, so " ana" and
    // "ana" count as one user.
    web::LoginAttempt tentativa(rtl::Trim(EditNome_Usuario.Text()));
    LerUsuario(tentativa);
    ConferirSenha(tentativa);
    // Reached only when neither LerUsuario nor ConferirSenha aborted.
    tentativa.Succeeded();
    // Must run before CarregarConfigVenda, while CDSTemp still holds the user row; it also sets
    // SisCodigo_Usuario and SisCaixa_Padrao, which the next two queries use.
    GuardarUsuario(sessao);
    web::MarkSessionInUse();
    // Every login works as company 1, the same company whose prices the product list reads.
    sessao.SisCodigo_Empresa = 1;
    CarregarConfigVenda(sessao);
    CarregarCaixa(sessao);
    IrParaSelecaoDeMesa();
}

void TUniFrameLogin::LerUsuario(web::LoginAttempt& tentativa) {
    const std::string nome = rtl::Trim(EditNome_Usuario.Text());
    // The name goes into the SQL as a quoted literal built by QuotedStr.
    db::Reopen(CDSTemp, " SELECT * FROM USUARIO WHERE NOME_USUARIO = " + rtl::QuotedStr(nome));
    if (CDSTemp.IsEmpty()) {
        // Nothing chosen, or the user was removed since the list was read:
        // going on would log in with whatever the session held before.
        tentativa.Failed();
        web::ShowMessage("Usuário não Encontrado!");
        web::Abort();
    }
}

void TUniFrameLogin::ConferirSenha(web::LoginAttempt& tentativa) {
    // Both sides are trimmed, so a stored " abc " and a typed "abc" match.
    const std::string senhaGravada = rtl::Trim(Crypt("D", CDSTemp.FieldByName("SENHA_USUARIO").AsString()));
    if (senhaGravada != rtl::Trim(EditSenha_Usuario.Text())) {
        // Counted before the box: a guesser who never closes it (a new page
        // for each guess) is slowed and logged all the same.
        tentativa.Failed();
        web::ShowMessage("Senha do Usuario não Confere!");
        // Only the password is emptied; the chosen user stays selected for the next try.
        EditSenha_Usuario.SetText("");
        web::Abort();
    }
}

void TUniFrameLogin::GuardarUsuario(TUniMainModule& sessao) {
    sessao.SisCliente_Padrao = AsInt32(CDSTemp, "CLIENTE_PADRAO");
    sessao.SisCodigo_Usuario = AsInt32(CDSTemp, "CODIGO_USUARIO");
    sessao.SisNome_Usuario = CDSTemp.FieldByName("NOME_USUARIO").AsString();
    sessao.SisPerfil_Usuario = AsInt32(CDSTemp, "CODIGO_PERFIL");
    sessao.SisCaixa_Padrao = AsInt32(CDSTemp, "CAIXA_PADRAO");
}

void TUniFrameLogin::CarregarConfigVenda(TUniMainModule& sessao) {
    db::Reopen(CDSTemp,
               " SELECT * FROM CONFIGVENDA WHERE CODIGO_USUARIO = " + std::to_string(sessao.SisCodigo_Usuario));
    if (CDSTemp.IsEmpty()) {
        // The login goes on with the settings the session held.
        web::ShowMessage("Configuração de Venda do Usuário não Cadastrado");
        return;
    }
    sessao.ConfigVenda_TipoEstoquePadrao = AsInt32(CDSTemp, "TIPOESTOQUE_PADRAO");
    sessao.ConfigVenda_ClientePadrao = AsInt32(CDSTemp, "CLIENTE_PADRAO");
    sessao.ConfigVenda_Acs_ClientePadrao = CDSTemp.FieldByName("ACS_CLIENTEPADRAO").AsString();
    sessao.ConfigVenda_VendedorPadrao = AsInt32(CDSTemp, "VENDEDOR_PADRAO");
    sessao.ConfigVenda_Acs_VendedorPadrao = CDSTemp.FieldByName("ACS_VENDEDORPADRAO").AsString();
    sessao.ConfigVenda_PercDesconto = CDSTemp.FieldByName("PERCDESCONTO_CONFIGVENDA").AsCurrency();
    sessao.ConfigVenda_MsgOrcamento = CDSTemp.FieldByName("MSGORCAMENTO_CONFIGVENDA").AsString();
    sessao.ConfigVenda_MsgPedido = CDSTemp.FieldByName("MSGPEDIDO_CONFIGVENDA").AsString();
    sessao.ConfigVenda_MsgCupom = CDSTemp.FieldByName("MSGCUPOM_CONFIGVENDA").AsString();
    sessao.ConfigVenda_CFOPPadrao = AsInt32(CDSTemp, "CFOP_PADRAO");
    sessao.ConfigVenda_CFOPDevolucao = AsInt32(CDSTemp, "CFOP_DEVOLUCAO");
    sessao.ConfigVenda_TransportadoraPadrao = AsInt32(CDSTemp, "TRANSPORTADORA_PADRAO");
    sessao.ConfigVenda_TipoImpressaoNFCe = CDSTemp.FieldByName("TIPOIMPRESSAO_NFCE").AsString();
    sessao.ConfigVenda_TipoImpressaoCFe = CDSTemp.FieldByName("TIPOIMPRESSAO_CFE").AsString();
}

void TUniFrameLogin::CarregarCaixa(TUniMainModule& sessao) {
    // SisCaixa_Padrao was just set from the user row; a user with no matching register leaves the
    // session's earlier printer value as it was.
    db::Reopen(CDSTemp, " SELECT * FROM CAIXA WHERE CODIGO_CAIXA = " + std::to_string(sessao.SisCaixa_Padrao));
    // Without the register the bill preview says which printer is missing.
    if (!CDSTemp.IsEmpty()) sessao.SisImpressoraPDV_Caixa = CDSTemp.FieldByName("IMPRESSORAPDV_CAIXA").AsString();
}

void TUniFrameLogin::IrParaSelecaoDeMesa() {
    TMainmForm& form = MainmForm();
    // The caption and the hidden menu image are set before the screen switch.
    form.UnimLabelMesa.SetCaption("Selecione a Mesa");
    form.UnimImageMenu.SetVisible(false);
    form.MostrarTela(Tela::SelecionaMesa);
}

}  // namespace quindel
