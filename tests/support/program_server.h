#pragma once
// The program's own server in this process: its server module and session
// classes registered as main() registers them, over `settings`, listening
// on 127.0.0.1 at a port of the system's choice (Port()). The process's
// current folder is the program's (see RunFolder).
//   web::ServerSettings settings = TUniServerModule::Settings();
//   settings.restAfter = 300ms;
//   web::Server& server = test::StartProgramServer(settings);

#include "platform/web/server.h"

namespace quindel::test {

web::Server& StartProgramServer(web::ServerSettings settings);

}  // namespace quindel::test
