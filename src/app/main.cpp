// The program's entry: the three class registrations, made while the units
// initialize, then the main block: the application, the server module (it
// listens at once, on 8077 or the "/port=NNNN" switch; see server_module.h for
// the other switches), the title, the start
// page for a program named "*.exe", and the application loop.

#include "app/server_module.h"
#include "app/session_classes.h"
#include "app/start_page.h"
#include "platform/rtl/format_settings.h"
#include "platform/web/application.h"

#include <memory>

namespace {

using namespace quindel;

const bool kServerModuleRegistered = web::RegisterServerModuleClass(&TUniServerModule::Settings);
const bool kMainModuleRegistered = web::RegisterMainModuleClass([] { return std::make_shared<BoundMainModule>(); });
const bool kAppFormRegistered = web::RegisterAppFormClass([] { return std::make_unique<BoundMainmForm>(); });

}  // namespace

int main(int argc, char* argv[]) {
    // (The memory manager's leak report has no counterpart here: objects are
    // owned, and a session's go with it.)
    web::Application& application = web::GetApplication();
    application.Initialize();
    // The host's regional settings, read once for every session.
    rtl::Regional();
    TUniServerModule::TakeCommandLine(argc, argv);
    application.CreateServerModule(web::PortFromCommandLine(argc, argv, 8077));
    application.Title = "Zider Izudor";
    if (ProgramExtension() == ".exe") OpenStartPage("http://127.0.0.1:8077");
    application.Run();
    return 0;
}
