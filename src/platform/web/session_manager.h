#pragma once
// The live sessions of the server, by their ids. New ids are 128 random
// bits; an unknown, forged or ended id never reaches a session: the browser
// is told to restart, and its page load starts a fresh session.

#include "platform/web/reply.h"
#include "platform/web/server.h"
#include "platform/web/session.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quindel::web::detail {

class SessionManager {
public:
    SessionManager(ApplicationFactory factory, std::chrono::milliseconds timeout);
    ~SessionManager();  // EndAll()

    // A page load: a new session, whose id is returned; the session the
    // browser had before (when it names one) is ended, since its page is gone.
    std::string NewSession(const std::string& previousId);
    // An event for the session named by `id` (any thread; never blocks).
    void Event(const std::string& id, std::string_view body, Completion done);
    // A picture of the session's page.
    Reply Blob(const std::string& id, const std::string& key);
    // Ends the sessions idle for longer than the timeout.
    void ReapIdle();
    // Ends every session and waits up to `wait` for their workers.
    void EndAll(std::chrono::milliseconds wait = std::chrono::seconds(10));
    std::size_t Count() const;

private:
    std::shared_ptr<Session> Find(const std::string& id) const;

    // Outlives the manager if a worker finishes late.
    struct Registry {
        std::mutex mutex;
        std::condition_variable workersGone;
        std::unordered_map<std::string, std::shared_ptr<Session>> sessions;
        std::size_t liveWorkers = 0;
    };

    ApplicationFactory factory_;
    std::chrono::milliseconds timeout_;
    std::shared_ptr<Registry> registry_;
};

// 128 bits from the kernel's random source, as 32 hexadecimal digits.
std::string NewSessionId();

}  // namespace quindel::web::detail
