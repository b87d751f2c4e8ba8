#include "app/server_module.h"

#include "app/favicon.h"

namespace quindel {

const std::string& TUniServerModule::CustomCSS() {
    static const std::string css = R"(.bntLogin {
  background: #1892d1 !important;
  color: #fff !important;
  -webkit-transition: background 0.5s ease-in-out;
  transition: background 0.5s ease-in-out;
}
.bntLogin:hover {
  background: #828282 !important;
  -webkit-transition: background 0.5s ease-in-out;
  transition: background 0.5s ease-in-out;
}
.BotaoEscuro {
  background: #363636 !important;
  color: #fff !important;
  border-color: #363636;
  -webkit-transition: background 0.5s ease-in-out;
  transition: background 0.5s ease-in-out;
}
.BotaoVermelho {
  background: #d9534f !important;
  color: #fff !important;
  border-color: #d9534f;
  -webkit-transition: background 0.5s ease-in-out;
  transition: background 0.5s ease-in-out;
}
.BotaoVerde {
  background: #5cb85c !important;
  color: #fff !important;
  border-color: #5cb85c;
  -webkit-transition: background 0.5s ease-in-out;
  transition: background 0.5s ease-in-out;
}
.BotaoAzul {
  background: #5bc0de !important;
  color: #fff !important;
  border-color: #5bc0de;
  -webkit-transition: background 0.5s ease-in-out;
  transition: background 0.5s ease-in-out;
}
.BotaoAzulEscuro {
  background: #337ab7 !important;
  color: #fff !important;
  border-color: #337ab7;
  -webkit-transition: background 0.5s ease-in-out;
  transition: background 0.5s ease-in-out;
}
.BotaoBranco {
  background: #FFFFFF !important;
  color: #fff !important;
  border-color: #FFFFFF;
  -webkit-transition: background 0.5s ease-in-out;
  transition: background 0.5s ease-in-out;
}
.BotaoLaranja {
  background: #f0ad4e !important;
  color: #fff !important;
  border-color: #f0ad4e;
  -webkit-transition: background 0.5s ease-in-out;
  transition: background 0.5s ease-in-out;
}
)";
    return css;
}

web::ServerSettings TUniServerModule::Settings() {
    web::ServerSettings settings;
    settings.title = "Quindel";
    settings.sessionTimeout = std::chrono::milliseconds(300000);
    settings.ajaxTimeout = std::chrono::milliseconds(180000);
    settings.customCss = CustomCSS();
    settings.favicon = QuindelFavicon();
    settings.connectionErrorMessage = "Connection Error";
    settings.connectionRetryMessage = "Retrying...";
    return settings;
}

}  // namespace quindel
