#pragma once
// The process side of the framework: the classes that make up the server and
// each session, registered while the program's units initialize, and the
// application object that creates the server module and runs until told to
// terminate (SIGINT or SIGTERM, or Terminate()).
//
//   RegisterServerModuleClass([] { return settings; });
//   RegisterMainModuleClass([] { return std::make_shared<Module>(); });
//   RegisterAppFormClass([] { return std::make_unique<MainForm>(); });
//   Application& app = GetApplication();
//   app.Initialize(); app.CreateServerModule(port); app.Run();

#include "platform/web/server.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace quindel::web {

// The server's settings.
using ServerModuleFactory = std::function<ServerSettings()>;
// A session's module, of the program's class derived from this; created
// first on the session's worker, freed last. Its Rest and Resume run when
// the session rests and when its next worker takes it up (see
// SessionApplication), the module's before the main form's.
class MainModule {
public:
    virtual ~MainModule() = default;
    virtual void Rest() {}
    virtual void Resume() {}
};
using MainModuleFactory = std::function<std::shared_ptr<MainModule>()>;
// A session's main form; created on the worker after the module.
using AppFormFactory = std::function<std::unique_ptr<Form>()>;

// Each returns true, so a registration can initialize a namespace-scope
// constant.
bool RegisterServerModuleClass(ServerModuleFactory factory);
bool RegisterMainModuleClass(MainModuleFactory factory);
bool RegisterAppFormClass(AppFormFactory factory);

class Application {
public:
    // Log to standard error.
    void Initialize();
    // Builds the server from the registered classes and starts listening on
    // `port`; throws when nothing was registered or the port is taken.
    Server& CreateServerModule(std::uint16_t port);
    Server* ServerModule() { return server_.get(); }

    std::string Title;

    // Runs until Terminate() or a termination signal; then stops the server.
    void Run();
    void Terminate();

private:
    std::unique_ptr<Server> server_;
    std::mutex mutex_;
    std::condition_variable terminated_;
    bool terminate_ = false;
};

Application& GetApplication();

}  // namespace quindel::web
