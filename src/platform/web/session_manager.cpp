#include "platform/web/session_manager.h"

#include <malloc.h>
#include <sys/random.h>

#include <spdlog/spdlog.h>

#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quindel::web::detail {

std::string NewSessionId() {
    unsigned char bytes[16];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) throw std::runtime_error("no random source for session ids");
        got += static_cast<std::size_t>(n);
    }
    char hex[33];
    for (std::size_t i = 0; i < sizeof bytes; ++i) std::snprintf(hex + 2 * i, 3, "%02x", bytes[i]);
    return std::string(hex, 32);
}

namespace {

// Counts one more (up) or one less under key; a count of zero is no entry.
void Tally(std::unordered_map<std::string, std::size_t>& counts, const std::string& key, bool up) {
    std::size_t& n = counts[key];
    n = up ? n + 1 : n - 1;
    if (n == 0) counts.erase(key);
}

}  // namespace

SessionManager::SessionManager(ApplicationFactory factory, const ServerSettings& settings)
    : factory_(std::move(factory)), settings_(settings), registry_(std::make_shared<Registry>()) {}

SessionManager::~SessionManager() { EndAll(); }

std::shared_ptr<Session> SessionManager::Find(const std::string& page, const std::string& browser) const {
    std::lock_guard lock(registry_->mutex);
    const auto it = registry_->sessions.find(page);
    if (it == registry_->sessions.end() || !it->second->BelongsTo(browser)) return nullptr;
    return it->second;
}

std::shared_ptr<Session> SessionManager::IdleLongestUnused() const {
    std::shared_ptr<Session> found;
    Session::Clock::time_point foundSince;
    for (const auto& [id, session] : registry_->sessions) {
        const auto since = session->UnusedSince();
        if (since && (!found || *since < foundSince)) {
            found = session;
            foundSince = *since;
        }
    }
    return found;
}

NewPage SessionManager::NewSession(const std::string& browser, const std::string& address) {
    NewPage result;
    std::unique_lock lock(registry_->mutex);
    if (const auto it = registry_->perAddress.find(address);
        it != registry_->perAddress.end() && it->second >= settings_.maxSessionsPerAddress) {
        spdlog::warn("page load from {} refused: {} sessions open from there", address, it->second);
        result.refusal =
            "Há páginas demais abertas neste aparelho. Feche as que não estão em uso ou tente de novo em alguns "
            "minutos.";
        return result;
    }
    std::shared_ptr<Session> displaced;
    if (registry_->live >= settings_.maxSessions) {
        // Pages nobody logged in on, opened from many addresses, would
        // otherwise keep every new phone out for as long as they are renewed;
        // what a waiter holds is never taken.
        displaced = IdleLongestUnused();
        if (!displaced) {
            spdlog::warn("page load from {} refused: {} sessions open, none unused", address, registry_->live);
            result.refusal = "O servidor não tem lugar para mais uma sessão agora. Tente de novo em alguns minutos.";
            return result;
        }
        spdlog::info("page load from {}: {} sessions open; the one unused longest ends to make room", address,
                     registry_->live);
    }
    // An id this server did not hand out (or whose sessions are all gone)
    // is not adopted: whoever planted it in the browser learns nothing.
    result.browser = registry_->perBrowser.count(browser) != 0 ? browser : NewSessionId();
    result.page = NewSessionId();
    std::weak_ptr<Registry> registry = registry_;
    auto onEnded = [registry, address, browser = result.browser](const std::string& id) {
        if (auto r = registry.lock()) {
            std::lock_guard lock(r->mutex);
            r->sessions.erase(id);
            --r->live;
            Tally(r->perAddress, address, false);
            Tally(r->perBrowser, browser, false);
            ++r->endedSinceTrim;
            r->workersGone.notify_all();
        }
    };
    registry_->sessions.emplace(result.page, std::make_shared<Session>(result.page, result.browser, address, factory_,
                                                                       std::move(onEnded), settings_.restAfter));
    ++registry_->live;
    Tally(registry_->perAddress, address, true);
    Tally(registry_->perBrowser, result.browser, true);
    if (displaced) {
        // Gone at once for requests, as a timed-out session; it counts until
        // its objects are freed, so the total passes the cap by the sessions
        // still ending.
        registry_->sessions.erase(displaced->Id());
    }
    // A session that never started counts itself out as it ends, under the
    // registry's lock.
    lock.unlock();
    if (displaced) displaced->End();
    return result;
}

void SessionManager::Event(const std::string& browser, std::string_view body, Completion done) {
    // Checked before any session is looked up: a malformed event touches none.
    std::optional<ClientEvent> event = ParseClientEvent(body);
    if (!event) {
        done(Reply::Json(R"({"error":"malformed event"})", 400));
        return;
    }
    auto session = Find(event->page, browser);
    if (!session) {
        done(Reply::Json(R"({"restart":true})"));
        return;
    }
    session->Submit(std::move(*event), std::move(done));
}

Reply SessionManager::Blob(const std::string& browser, const std::string& page, const std::string& key) {
    auto session = Find(page, browser);
    std::optional<BlobStore::Blob> blob = session ? session->FindBlob(key) : std::nullopt;
    if (!blob) return Reply::Json(R"({"error":"not found"})", 404);
    session->Touch();
    Reply reply;
    reply.contentType = blob->mimeType;
    reply.bytes = blob->bytes;
    reply.cacheControl = "private, max-age=86400";
    return reply;
}

void SessionManager::ReapIdle() {
    const auto now = Session::Clock::now();
    std::vector<std::shared_ptr<Session>> idle;
    bool trim = false;
    {
        std::lock_guard lock(registry_->mutex);
        // glibc keeps what the ended sessions' threads freed in their arenas;
        // without this the process stays at its peak size for good.
        trim = std::exchange(registry_->endedSinceTrim, 0) > 0;
        for (auto it = registry_->sessions.begin(); it != registry_->sessions.end();) {
            if (it->second->IdleFor(settings_.sessionTimeout, settings_.unstartedSessionTimeout, now)) {
                idle.push_back(it->second);
                // Gone at once for requests; the worker frees the objects.
                it = registry_->sessions.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& session : idle) session->End();
    if (trim) malloc_trim(0);
}

void SessionManager::EndAll(std::chrono::milliseconds wait) {
    std::vector<std::shared_ptr<Session>> all;
    {
        std::lock_guard lock(registry_->mutex);
        for (auto& [id, session] : registry_->sessions) all.push_back(session);
    }
    for (auto& session : all) session->End();
    std::unique_lock lock(registry_->mutex);
    registry_->workersGone.wait_for(lock, wait, [this] { return registry_->live == 0; });
}

std::size_t SessionManager::Count() const {
    std::lock_guard lock(registry_->mutex);
    return registry_->sessions.size();
}

}  // namespace quindel::web::detail
