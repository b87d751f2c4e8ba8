#pragma once
// TUniFrameLogin: the first screen of every session. The waiter picks a
// user name, types the password and taps "Entrar"; the stored password is
// restored and compared, the user, the sales settings and the cash
// register's printer go into the session state, and the table selection
// comes up.
//   UnimButtonEntrarClick: LerUsuario (USUARIO) -> ConferirSenha ->
//   GuardarUsuario -> CarregarConfigVenda (CONFIGVENDA) -> CarregarCaixa
//   (CAIXA) -> IrParaSelecaoDeMesa. Each step reads CDSTemp by reopening it.

#include "platform/db/dataset.h"
#include "platform/web/controls.h"

#include <string>

namespace quindel {

namespace web {
class LoginAttempt;
}
class TUniMainModule;

class TUniFrameLogin : public web::Frame {
public:
    TUniFrameLogin(web::Control* parent, std::string name);

    web::Image imgFundo{this, "imgFundo"};
    web::Label UnimLabel1{this, "UnimLabel1"};
    web::Label UnimLabel2{this, "UnimLabel2"};
    web::Label UnimLabel3{this, "UnimLabel3"};
    web::Label UnimLabel5{this, "UnimLabel5"};
    web::Select EditNome_Usuario{this, "EditNome_Usuario"};
    web::Label UnimLabel4{this, "UnimLabel4"};
    web::Edit EditSenha_Usuario{this, "EditSenha_Usuario"};
    web::Button UnimButtonEntrar{this, "UnimButtonEntrar"};

    // Reads through the session's connection.
    db::DataSet CDSTemp;

    // Fills the user list with every USUARIO name, by name.
    void CarregarUsuario();
    // "Entrar".
    void UnimButtonEntrarClick(web::Control& Sender);
    // Creation event: loads the background picture.
    void UniFrameCreate(web::Control& Sender);

private:
    // The steps of "Entrar", in order. The first two count the attempt as
    // failed, then end the handler with a silent abort after their message.
    void LerUsuario(web::LoginAttempt& tentativa);
    void ConferirSenha(web::LoginAttempt& tentativa);
    void GuardarUsuario(TUniMainModule& sessao);
    void CarregarConfigVenda(TUniMainModule& sessao);
    void CarregarCaixa(TUniMainModule& sessao);
    void IrParaSelecaoDeMesa();
};

}  // namespace quindel
