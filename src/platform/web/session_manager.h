#pragma once
// The live sessions of the server. A session is one loaded page: it is
// named by the page's id and belongs to the browser whose id (its cookie)
// loaded it; a request reaches it only with both. Ids are 128 random bits.
// An unknown, forged or ended id never reaches a session: the browser is
// told to restart, and its page load starts a fresh session. A browser may
// hold several pages (tabs), each its own session. A browser id is kept
// only while a session of it lives (so it was issued here); any other is
// replaced. Sessions are capped in all and per client address; at the cap
// in all, a new page takes the place of the session idle longest among
// those the application never marked in use. Memory the ended ones freed
// goes back to the system at the next reaping.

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

struct NewPage {
    std::string page;     // the session's id; empty when refused
    std::string browser;  // the browser id to keep in the cookie
    std::string refusal;  // why there is no session, for the waiter
};

class SessionManager {
public:
    SessionManager(ApplicationFactory factory, const ServerSettings& settings);
    ~SessionManager();  // EndAll()

    // A page load by `browser` (possibly empty or never issued) from
    // `address`: a new session, or a refusal when the address's cap is
    // reached or every session is in use at the cap in all.
    NewPage NewSession(const std::string& browser, const std::string& address);
    // An event from `browser` for the page the event names (any thread;
    // never blocks).
    void Event(const std::string& browser, std::string_view body, Completion done);
    // A picture of a page.
    Reply Blob(const std::string& browser, const std::string& page, const std::string& key);
    // Ends the sessions idle for longer than the timeout.
    void ReapIdle();
    // Ends every session and waits up to `wait` for their workers.
    void EndAll(std::chrono::milliseconds wait = std::chrono::seconds(10));
    std::size_t Count() const;

private:
    std::shared_ptr<Session> Find(const std::string& page, const std::string& browser) const;
    // Under the registry's mutex: the reachable session that may make room
    // (Session::UnusedSince) and has waited longest; none when every one is
    // in use or busy.
    std::shared_ptr<Session> IdleLongestUnused() const;

    // Outlives the manager if a worker finishes late.
    struct Registry {
        std::mutex mutex;
        std::condition_variable workersGone;
        // Sessions requests can reach.
        std::unordered_map<std::string, std::shared_ptr<Session>> sessions;
        // Sessions whose objects are not yet gone (reaped ones included),
        // in all, per client address and per browser id.
        std::size_t live = 0;
        std::unordered_map<std::string, std::size_t> perAddress;
        std::unordered_map<std::string, std::size_t> perBrowser;
        std::size_t endedSinceTrim = 0;
    };

    ApplicationFactory factory_;
    const ServerSettings& settings_;
    std::shared_ptr<Registry> registry_;
};

// 128 bits from the kernel's random source, as 32 hexadecimal digits.
std::string NewSessionId();

}  // namespace quindel::web::detail
