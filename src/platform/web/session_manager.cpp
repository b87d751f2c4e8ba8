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

NewPage SessionManager::NewSession(const std::string& browser, const std::string& address) {
    NewPage result;
    std::lock_guard lock(registry_->mutex);
    if (registry_->live >= settings_.maxSessions) {
        spdlog::warn("page load from {} refused: {} sessions open", address, registry_->live);
        result.refusal = "O servidor não tem lugar para mais uma sessão agora. Tente de novo em alguns minutos.";
        return result;
    }
    if (const auto it = registry_->perAddress.find(address);
        it != registry_->perAddress.end() && it->second >= settings_.maxSessionsPerAddress) {
        spdlog::warn("page load from {} refused: {} sessions open from there", address, it->second);
        result.refusal =
            "Há páginas demais abertas neste aparelho. Feche as que não estão em uso ou tente de novo em alguns "
            "minutos.";
        return result;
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
