#include "platform/web/session_manager.h"

#include <sys/random.h>

#include <cstdio>
#include <stdexcept>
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

SessionManager::SessionManager(ApplicationFactory factory, std::chrono::milliseconds timeout)
    : factory_(std::move(factory)), timeout_(timeout), registry_(std::make_shared<Registry>()) {}

SessionManager::~SessionManager() { EndAll(); }

std::shared_ptr<Session> SessionManager::Find(const std::string& page, const std::string& browser) const {
    std::lock_guard lock(registry_->mutex);
    const auto it = registry_->sessions.find(page);
    if (it == registry_->sessions.end() || !it->second->BelongsTo(browser)) return nullptr;
    return it->second;
}

std::string SessionManager::NewSession(const std::string& browser) {
    std::weak_ptr<Registry> registry = registry_;
    auto onEnded = [registry](const std::string& id) {
        if (auto r = registry.lock()) {
            std::lock_guard lock(r->mutex);
            r->sessions.erase(id);
            --r->liveWorkers;
            r->workersGone.notify_all();
        }
    };
    std::string id = NewSessionId();
    auto session = std::make_shared<Session>(id, browser, factory_, std::move(onEnded));
    {
        std::lock_guard lock(registry_->mutex);
        registry_->sessions.emplace(id, session);
        ++registry_->liveWorkers;
    }
    session->Start();
    return id;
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
    {
        std::lock_guard lock(registry_->mutex);
        for (auto it = registry_->sessions.begin(); it != registry_->sessions.end();) {
            if (it->second->IdleFor(timeout_, now)) {
                idle.push_back(it->second);
                // Gone at once for requests; the worker frees the objects.
                it = registry_->sessions.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& session : idle) session->End();
}

void SessionManager::EndAll(std::chrono::milliseconds wait) {
    std::vector<std::shared_ptr<Session>> all;
    {
        std::lock_guard lock(registry_->mutex);
        for (auto& [id, session] : registry_->sessions) all.push_back(session);
    }
    for (auto& session : all) session->End();
    std::unique_lock lock(registry_->mutex);
    registry_->workersGone.wait_for(lock, wait, [this] { return registry_->liveWorkers == 0; });
}

std::size_t SessionManager::Count() const {
    std::lock_guard lock(registry_->mutex);
    return registry_->sessions.size();
}

}  // namespace quindel::web::detail
