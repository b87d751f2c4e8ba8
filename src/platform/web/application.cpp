#include "platform/web/application.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <pthread.h>
#include <sys/resource.h>

#include <csignal>
#include <stdexcept>
#include <thread>

namespace quindel::web {

namespace {

struct Registrations {
    ServerModuleFactory serverModule;
    MainModuleFactory mainModule;
    AppFormFactory appForm;
};

Registrations& Registered() {
    static Registrations registrations;
    return registrations;
}

// Frees a session's form before its module, both on the session's worker.
class RegisteredSession : public SessionApplication {
public:
    RegisteredSession() : module_(Registered().mainModule()), form_(Registered().appForm()) {}
    ~RegisteredSession() override { form_.reset(); }
    Form& MainForm() override { return *form_; }
    void Rest() override { module_->Rest(); }
    void Resume() override {
        module_->Resume();
        form_->Resume();
    }

private:
    std::shared_ptr<MainModule> module_;
    std::unique_ptr<Form> form_;
};

}  // namespace

bool RegisterServerModuleClass(ServerModuleFactory factory) {
    Registered().serverModule = std::move(factory);
    return true;
}

bool RegisterMainModuleClass(MainModuleFactory factory) {
    Registered().mainModule = std::move(factory);
    return true;
}

bool RegisterAppFormClass(AppFormFactory factory) {
    Registered().appForm = std::move(factory);
    return true;
}

Application& GetApplication() {
    static Application application;
    return application;
}

namespace {

sigset_t TerminationSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

}  // namespace

void Application::Initialize() {
    spdlog::set_default_logger(spdlog::stderr_color_mt("quindel"));
    // Every connection and every session's database attachment holds a
    // descriptor: the usual soft limit of 1024 is below what the server's
    // caps allow, while the hard limit is not.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    // Blocked before any thread starts, so every thread inherits the mask and
    // only Run()'s watcher takes the signals.
    const sigset_t signals = TerminationSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

Server& Application::CreateServerModule(std::uint16_t port) {
    const Registrations& r = Registered();
    if (!r.serverModule || !r.mainModule || !r.appForm)
        throw std::logic_error("the server module, main module and main form classes must be registered");
    ServerSettings settings = r.serverModule();
    settings.port = port;
    server_ = std::make_unique<Server>(std::move(settings), [] { return std::make_unique<RegisteredSession>(); });
    server_->Start();
    return *server_;
}

void Application::Terminate() {
    {
        std::lock_guard lock(mutex_);
        terminate_ = true;
    }
    terminated_.notify_all();
}

void Application::Run() {
    const sigset_t signals = TerminationSignals();
    std::thread watcher([this, signals] {
        int received = 0;
        sigwait(&signals, &received);
        Terminate();
    });
    {
        std::unique_lock lock(mutex_);
        terminated_.wait(lock, [this] { return terminate_; });
    }
    if (server_) server_->Stop();
    // The watcher still waits for a signal when Terminate() came from code.
    pthread_kill(watcher.native_handle(), SIGTERM);
    watcher.join();
}

}  // namespace quindel::web
