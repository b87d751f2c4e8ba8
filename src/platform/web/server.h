#pragma once
// The web server: HTTP on Boost.Beast, browser sessions, the page and the
// browser runtime. Each session gets its own worker thread, on which the
// application's objects for that session are created, used and destroyed;
// the HTTP threads only hand events to a session's queue and write the
// answers the worker completes.
//
//   Server server(settings, [] { return std::make_unique<MyApp>(); });
//   server.Start();          // listens; settings.port 0 picks a free port
//   server.Port();
//   server.Stop();           // ends every session, stops listening

#include "platform/web/controls.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quindel::web {

struct FaviconImage {
    int size = 0;                    // pixels square
    std::vector<unsigned char> png;  // PNG bytes
};

struct ServerSettings {
    std::string title = "Quindel";
    std::string address = "0.0.0.0";
    std::uint16_t port = 8077;
    // A session without requests for this long ends.
    std::chrono::milliseconds sessionTimeout{300000};
    // How long the browser waits for one event's answer before it retries.
    std::chrono::milliseconds ajaxTimeout{180000};
    std::string customCss;
    std::vector<FaviconImage> favicon;
    std::string connectionErrorMessage = "Connection Error";
    std::string connectionRetryMessage = "Retrying...";
    int ioThreads = 4;
    std::size_t maxRequestBodyBytes = 256 * 1024;

    // Sessions (loaded pages) alive at once, in all and per client address.
    // Each holds a thread and a database attachment once its page's first
    // event comes; a restaurant's phones hold a few each (tabs, reloads).
    // A page load past either gets 503.
    std::size_t maxSessions = 500;
    std::size_t maxSessionsPerAddress = 16;
    // A loaded page whose first event never comes ends after this long.
    std::chrono::milliseconds unstartedSessionTimeout{60000};
    // Behind a reverse proxy at this address, the client address is the
    // last one of its X-Forwarded-For header; from any other peer the
    // header is ignored. Empty: no proxy.
    std::string trustedProxy;

    // Open connections at once: past the cap new ones are closed at once;
    // within the last eventConnectionReserve of it only event posts are
    // served, so waiters already working go on while page loads get 503.
    std::size_t maxConnections = 512;
    std::size_t eventConnectionReserve = 64;
    // Of them, those one peer address may hold; past its share its new ones
    // are closed at once, so one client cannot take the slots of everyone
    // else. A phone's browser opens a handful. The trusted proxy has no
    // share: it carries every phone's requests, and it passes on a request
    // only once its headers are whole.
    std::size_t maxConnectionsPerAddress = 32;
    // A connection with no request for this long is closed.
    std::chrono::milliseconds keepAliveTimeout{10000};
    // A request must arrive whole within this long of its first byte, or its
    // connection is closed: one sent a few bytes at a time holds its slot no
    // longer. Idle time before the first byte counts as keep-alive time.
    std::chrono::milliseconds requestTimeout{5000};
    // A session with no event for this long rests once (see
    // SessionApplication::Rest) until its next event.
    std::chrono::milliseconds restAfter{30000};
};

// Everything one browser session owns. Created by the factory on the
// session's worker thread and destroyed on its worker when the session
// ends (another thread, when the session rested in between).
class SessionApplication {
public:
    virtual ~SessionApplication() = default;
    // The page of the session; its OnShow runs when the browser first shows it.
    virtual Form& MainForm() = 0;
    // On the worker, between events, once the session has had none for
    // ServerSettings::restAfter: let go of what the next event can have
    // again (the database attachment), so that a waiter's phone lying on
    // the counter holds little. Never while a handler waits in a message
    // box. The worker's thread then ends.
    virtual void Rest() {}
    // On the next worker's thread, before the event that woke the session:
    // bind to this thread what the application reaches through thread-local
    // pointers.
    virtual void Resume() {}
};

using ApplicationFactory = std::function<std::unique_ptr<SessionApplication>()>;

class Server {
public:
    Server(ServerSettings settings, ApplicationFactory factory);
    ~Server();  // Stop()
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts serving on the I/O threads; throws when the address
    // cannot be bound.
    void Start();
    // Ends every session, waiting a bounded time for their workers, and
    // stops the I/O threads. Idempotent.
    void Stop();
    // Blocks until Stop() is called from elsewhere.
    void Wait();
    std::uint16_t Port() const;
    std::size_t SessionCount() const;
    std::size_t ConnectionCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Switches are arguments made of a slash, the name (without regard to
// case), an equals sign and the value. The values of every `name` switch,
// in order; the first whole number of 1 to `highest` among them.
std::vector<std::string_view> SwitchesFromCommandLine(int argc, const char* const argv[], std::string_view name);
std::optional<unsigned long> NumberSwitch(int argc, const char* const argv[], std::string_view name,
                                          unsigned long highest);

// Takes the port from a "/port=NNNN" argument; otherwise fallback.
std::uint16_t PortFromCommandLine(int argc, const char* const argv[], std::uint16_t fallback);

}  // namespace quindel::web
