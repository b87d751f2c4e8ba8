/*
 * Registers the program's server module, main module and form classes, then creates the server
 * module with the given settings, its address always set to 127.0.0.1.
 */
#include "support/program_server.h"

#include <memory>

#include "app/session_classes.h"
#include "platform/web/application.h"

namespace quindel::test {

web::Server& StartProgramServer(web::ServerSettings settings) {
    settings.address = "127.0.0.1";
    web::RegisterServerModuleClass([settings] { return settings; });
    web::RegisterMainModuleClass([] { return std::make_shared<BoundMainModule>(); });
    web::RegisterAppFormClass([] { return std::make_unique<BoundMainmForm>(); });
    return web::GetApplication().CreateServerModule(0);
}

}  // namespace quindel::test
