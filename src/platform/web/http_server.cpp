// The HTTP side of the server (the only unit that uses Boost.Beast): accepts
// connections, reads requests with size limits, routes them to the static
// files and the session manager, and writes answers on each connection's
// strand. A connection that waits for a session's answer holds no thread.
// Open connections are capped, in all and per peer address, with the last
// few kept for event posts; a request has a short time from its first byte
// to arrive whole. Accepting backs off while it fails (out of descriptors)
// instead of spinning.

#include "platform/web/server.h"

#include "platform/web/session_manager.h"
#include "platform/web/static_files.h"

#include <malloc.h>
#include <spdlog/spdlog.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace quindel::web {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

constexpr const char* kCookieName = "QSESSION";
constexpr std::size_t kHeaderLimit = 8 * 1024;
constexpr std::size_t kFirstRead = 4 * 1024;
constexpr int kMallocArenas = 4;
constexpr auto kFirstAcceptRetry = std::chrono::milliseconds(10);
constexpr auto kLastAcceptRetry = std::chrono::milliseconds(1000);

// The browser id the request's cookie names, or empty.
std::string BrowserIdOf(const http::request<http::string_body>& request) {
    const auto header = request.find(http::field::cookie);
    if (header == request.end()) return {};
    const std::string_view cookies(header->value().data(), header->value().size());
    const std::string_view key = "QSESSION=";
    std::size_t pos = 0;
    while (pos < cookies.size()) {
        while (pos < cookies.size() && (cookies[pos] == ' ' || cookies[pos] == ';')) ++pos;
        const std::size_t end = std::min(cookies.find(';', pos), cookies.size());
        const std::string_view item = cookies.substr(pos, end - pos);
        if (item.substr(0, key.size()) == key) {
            const std::string_view value = item.substr(key.size());
            return detail::IsSessionId(value) ? std::string(value) : std::string();
        }
        pos = end;
    }
    return {};
}

std::string SessionCookie(const std::string& id) {
    return std::string(kCookieName) + "=" + id + "; Path=/; HttpOnly; SameSite=Strict";
}

// The peer's address, or empty when the connection is gone already.
std::string PeerAddressOf(const tcp::socket& socket) {
    beast::error_code ec;
    const tcp::endpoint peer = socket.remote_endpoint(ec);
    return ec ? std::string() : peer.address().to_string();
}

bool IsTrustedProxy(const std::string& peer, const ServerSettings& settings) {
    return !settings.trustedProxy.empty() && peer == settings.trustedProxy;
}

// What the connections use of the server.
struct Services {
    const ServerSettings& settings;
    detail::StaticFiles& files;
    detail::SessionManager& sessions;
    std::atomic<std::size_t> connections{0};
    // Open connections per peer address (the trusted proxy's not counted).
    std::mutex peersMutex{};
    std::unordered_map<std::string, std::size_t> perPeer{};

    // On the acceptor's strand, the one place that counts connections up:
    // counts a new one from `peer`, or refuses it when the server or the
    // peer's share is full.
    bool Opened(const std::string& peer);
    // When a counted connection is gone (any thread).
    void Closed(const std::string& peer);
};

bool Services::Opened(const std::string& peer) {
    if (connections >= settings.maxConnections) {
        spdlog::warn("connection from {} refused: {} connections open", peer, connections.load());
        return false;
    }
    if (!IsTrustedProxy(peer, settings)) {
        std::lock_guard lock(peersMutex);
        const auto it = perPeer.find(peer);
        const std::size_t open = it == perPeer.end() ? 0 : it->second;
        if (open >= settings.maxConnectionsPerAddress) return false;
        // Told once each time the share fills, not for every connection
        // refused after: a client that reconnects at once would flood the log.
        if (open + 1 == settings.maxConnectionsPerAddress)
            spdlog::warn("{} holds {} connections, its share: more from there are closed at once", peer, open + 1);
        perPeer[peer] = open + 1;
    }
    ++connections;
    return true;
}

void Services::Closed(const std::string& peer) {
    --connections;
    if (IsTrustedProxy(peer, settings)) return;
    std::lock_guard lock(peersMutex);
    const auto it = perPeer.find(peer);
    if (--it->second == 0) perPeer.erase(it);
}

template <class Field>
std::string Header(const http::request<http::string_body>& request, Field field) {
    const auto it = request.find(field);
    return it == request.end() ? std::string() : std::string(it->value());
}

std::string Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// The client's address: the peer's, or behind the trusted reverse proxy the
// last X-Forwarded-For entry (the one the proxy itself appended; earlier
// ones are the client's word).
std::string ClientAddressOf(const http::request<http::string_body>& request, const std::string& peer,
                            const ServerSettings& settings) {
    if (!IsTrustedProxy(peer, settings)) return peer;
    const auto header = request.find("X-Forwarded-For");
    if (header == request.end()) return peer;
    const std::string_view list(header->value().data(), header->value().size());
    const std::size_t comma = list.rfind(',');
    std::string last = Trimmed(comma == std::string_view::npos ? list : list.substr(comma + 1));
    return last.empty() ? peer : last;
}

// An event must come from the page's own origin as JSON: a form or a page of
// another site (which the browser lets post with the session's cookie)
// cannot send one. Clients that name no origin (not a browser) pass.
std::optional<detail::Reply> RefusedEvent(const http::request<http::string_body>& request) {
    const std::string type = Header(request, http::field::content_type);
    if (!beast::iequals(type.substr(0, type.find(';')), "application/json"))
        return detail::Reply::Json(R"({"error":"events are application/json"})", 415);
    const std::string origin = Header(request, http::field::origin);
    const std::string site = Header(request, "Sec-Fetch-Site");
    const std::size_t scheme = origin.find("://");
    const bool foreignOrigin =
        !origin.empty() &&
        (scheme == std::string::npos || !beast::iequals(origin.substr(scheme + 3), Header(request, http::field::host)));
    if (foreignOrigin || (!site.empty() && site != "same-origin"))
        return detail::Reply::Json(R"({"error":"events only from the page's own origin"})", 403);
    return std::nullopt;
}

detail::Reply MethodNotAllowed(const char* allow) {
    detail::Reply reply = detail::Reply::Json(R"({"error":"method not allowed"})", 405);
    reply.allow = allow;
    return reply;
}

detail::Reply PlainText(int status, const std::string& text) {
    detail::Reply reply;
    reply.status = status;
    reply.contentType = "text/plain; charset=utf-8";
    reply.body = text + "\n";
    return reply;
}

}  // namespace

struct Server::Impl {
    Impl(ServerSettings s, ApplicationFactory factory)
        : settings(std::move(s)), files(settings), sessions(std::move(factory), settings) {}

    ServerSettings settings;
    detail::StaticFiles files;
    detail::SessionManager sessions;
    // Before the I/O context: connections that never ran again are freed
    // with it, and count themselves out here as they go.
    Services services{settings, files, sessions};
    net::io_context io{std::max(1, settings.ioThreads)};
    std::optional<tcp::acceptor> acceptor;
    std::optional<net::steady_timer> acceptRetry;  // on the acceptor's strand
    std::chrono::milliseconds acceptBackoff{0};
    std::optional<net::steady_timer> reaper;
    std::vector<std::thread> threads;
    std::atomic<std::uint16_t> port{0};
    std::mutex stopMutex;
    std::condition_variable stopped;
    bool running = false;

    void Accept();
    void OnAccepted(beast::error_code ec, tcp::socket socket);
    void ScheduleReaper();
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
public:
    // `peer` is the address the connection was counted under (Services::Opened).
    Connection(tcp::socket socket, Services& server, std::string peer)
        : stream_(std::move(socket)), server_(server), peer_(std::move(peer)) {}
    ~Connection() { server_.Closed(peer_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Start() {
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->Read(); });
    }

private:
    // Between requests the connection may idle for the keep-alive time; the
    // request's own time starts with its first byte.
    void Read() {
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(server_.settings.maxRequestBodyBytes);
        if (buffer_.size() > 0) {
            // The next request came with the last one.
            ReadRequest();
            return;
        }
        stream_.expires_after(server_.settings.keepAliveTimeout);
        stream_.async_read_some(buffer_.prepare(kFirstRead),
                                [self = shared_from_this()](beast::error_code ec, std::size_t bytes) {
                                    self->buffer_.commit(bytes);
                                    if (ec == net::error::eof) ec = http::error::end_of_stream;
                                    if (ec) {
                                        self->OnRead(ec);
                                    } else {
                                        self->ReadRequest();
                                    }
                                });
    }

    void ReadRequest() {
        stream_.expires_after(server_.settings.requestTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted) {
            Close();
            return;
        }
        if (ec == net::error::connection_reset || ec == net::error::broken_pipe) {
            spdlog::info("connection from {}: {}", peer_, ec.message());
            Close();
            return;
        }
        if (ec == http::error::body_limit || ec == http::error::header_limit) {
            keepAlive_ = false;
            Write(detail::Reply::Json(R"({"error":"request too large"})", 413), 11);
            return;
        }
        if (ec) {
            spdlog::info("connection from {}: unreadable request: {}", peer_, ec.message());
            keepAlive_ = false;
            Write(detail::Reply::Json(R"({"error":"bad request"})", 400), 11);
            return;
        }
        stream_.expires_never();
        request_ = parser_->release();
        keepAlive_ = request_.keep_alive();
        head_ = request_.method() == http::verb::head;
        std::optional<detail::Reply> reply = Route();
        if (reply) Write(std::move(*reply), request_.version());
    }

    std::optional<detail::Reply> Route();

    void Write(detail::Reply reply, unsigned version) {
        auto response = std::make_shared<http::response<http::vector_body<unsigned char>>>(
            static_cast<http::status>(reply.status), version);
        response->set(http::field::server, "Quindel");
        response->set(http::field::content_type, reply.contentType);
        response->set(http::field::cache_control, reply.cacheControl);
        response->set("X-Content-Type-Options", "nosniff");
        // No other site may frame the pages (the login page least of all).
        response->set("Content-Security-Policy", "frame-ancestors 'none'");
        response->set("X-Frame-Options", "DENY");
        if (!reply.setCookie.empty()) response->set(http::field::set_cookie, reply.setCookie);
        if (!reply.allow.empty()) response->set(http::field::allow, reply.allow);
        const std::size_t length = reply.bytes ? reply.bytes->size() : reply.body.size();
        if (!head_) {
            if (reply.bytes) {
                response->body() = *reply.bytes;
            } else {
                response->body().assign(reply.body.begin(), reply.body.end());
            }
        }
        response->keep_alive(keepAlive_);
        response->content_length(length);
        http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
            if (ec) spdlog::info("connection from {}: answer not sent: {}", self->peer_, ec.message());
            if (ec || !self->keepAlive_) {
                self->Close();
                return;
            }
            self->Read();
        });
    }

    void Close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.socket().close(ignored);
    }

    beast::tcp_stream stream_;
    Services& server_;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    http::request<http::string_body> request_;
    std::string peer_;
    bool keepAlive_ = true;
    bool head_ = false;
};

std::optional<detail::Reply> Connection::Route() {
    const std::string target(request_.target());
    const std::string path = target.substr(0, target.find('?'));
    const std::string browser = BrowserIdOf(request_);

    if (path == "/quindel/event") {
        if (request_.method() != http::verb::post) return MethodNotAllowed("POST");
        if (auto refused = RefusedEvent(request_)) return refused;
        // The answer comes from the session's worker; it is written on this
        // connection's strand, never on the worker.
        const unsigned version = request_.version();
        auto self = shared_from_this();
        server_.sessions.Event(browser, request_.body(), [self, version](detail::Reply reply) {
            net::post(self->stream_.get_executor(),
                      [self, version, reply = std::move(reply)]() mutable { self->Write(std::move(reply), version); });
        });
        return std::nullopt;
    }
    if (request_.method() != http::verb::get && request_.method() != http::verb::head)
        return MethodNotAllowed("GET, HEAD");
    if (server_.connections + server_.settings.eventConnectionReserve > server_.settings.maxConnections) {
        // The last connections are kept for the waiters' events.
        keepAlive_ = false;
        return PlainText(503, "O servidor está ocupado. Tente de novo em instantes.");
    }
    if (path == "/") {
        detail::Reply page;
        page.contentType = "text/html; charset=utf-8";
        const std::string userAgent = Header(request_, http::field::user_agent);
        if (head_) {
            // A health check or a proxy asking after the page makes no
            // session: it gets the headers of a page whose id is of the same
            // length, and no cookie.
            page.body = server_.files.Page(userAgent, std::string(32, '0'));
            return page;
        }
        // A browser keeps its id across page loads, so that its other tabs
        // keep their sessions; a new browser gets one.
        const detail::NewPage session =
            server_.sessions.NewSession(browser, ClientAddressOf(request_, peer_, server_.settings));
        if (session.page.empty()) return PlainText(503, session.refusal);
        page.body = server_.files.Page(userAgent, session.page);
        page.setCookie = SessionCookie(session.browser);
        return page;
    }
    const std::string blobPrefix = "/quindel/blob/";
    if (path.compare(0, blobPrefix.size(), blobPrefix) == 0) {
        const std::string rest = path.substr(blobPrefix.size());
        const std::size_t slash = rest.find('/');
        if (slash != std::string::npos)
            return server_.sessions.Blob(browser, rest.substr(0, slash), rest.substr(slash + 1));
    }
    if (auto file = server_.files.Find(path)) return file;
    return detail::Reply::Json(R"({"error":"not found"})", 404);
}

}  // namespace

void Server::Impl::Accept() {
    acceptor->async_accept(net::make_strand(io),
                           [this](beast::error_code ec, tcp::socket socket) { OnAccepted(ec, std::move(socket)); });
}

void Server::Impl::OnAccepted(beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted) return;
    if (ec) {
        // Out of descriptors, most often: the connection stays in the
        // backlog, so accepting again at once fails again at once.
        acceptBackoff = std::min(std::max(acceptBackoff * 2, std::chrono::milliseconds(kFirstAcceptRetry)),
                                 std::chrono::milliseconds(kLastAcceptRetry));
        spdlog::warn("accepting a connection failed ({}); next try in {} ms", ec.message(), acceptBackoff.count());
        acceptRetry->expires_after(acceptBackoff);
        acceptRetry->async_wait([this](beast::error_code waited) {
            if (!waited) Accept();
        });
        return;
    }
    acceptBackoff = std::chrono::milliseconds(0);
    const std::string peer = PeerAddressOf(socket);
    if (services.Opened(peer)) {
        std::make_shared<Connection>(std::move(socket), services, peer)->Start();
    } else {
        // Closed at once rather than left in the backlog, where it would
        // wait unanswered and hold the kernel's queue.
        beast::error_code ignored;
        socket.close(ignored);
    }
    Accept();
}

void Server::Impl::ScheduleReaper() {
    const auto every = std::clamp<std::chrono::milliseconds>(settings.sessionTimeout / 4, std::chrono::milliseconds(20),
                                                             std::chrono::milliseconds(1000));
    reaper->expires_after(every);
    reaper->async_wait([this](beast::error_code ec) {
        if (ec) return;
        sessions.ReapIdle();
        ScheduleReaper();
    });
}

Server::Server(ServerSettings settings, ApplicationFactory factory)
    : impl_(std::make_unique<Impl>(std::move(settings), std::move(factory))) {}

Server::~Server() { Stop(); }

void Server::Start() {
    Impl& s = *impl_;
    // Hundreds of session workers that each touch little memory: glibc would
    // give most of them an arena of their own, scattering what sessions free
    // over dozens of arenas where it is neither reused nor returned.
    mallopt(M_ARENA_MAX, kMallocArenas);
    const tcp::endpoint endpoint(net::ip::make_address(s.settings.address), s.settings.port);
    s.acceptor.emplace(net::make_strand(s.io));
    s.acceptor->open(endpoint.protocol());
    s.acceptor->set_option(net::socket_base::reuse_address(true));
    s.acceptor->bind(endpoint);
    s.acceptor->listen(net::socket_base::max_listen_connections);
    s.port = s.acceptor->local_endpoint().port();
    s.acceptRetry.emplace(s.acceptor->get_executor());
    s.reaper.emplace(s.io);
    s.Accept();
    s.ScheduleReaper();
    {
        std::lock_guard lock(s.stopMutex);
        s.running = true;
    }
    for (int i = 0; i < std::max(1, s.settings.ioThreads); ++i) s.threads.emplace_back([&s] { s.io.run(); });
    spdlog::info("listening on {}:{}", s.settings.address, s.port.load());
}

void Server::Stop() {
    Impl& s = *impl_;
    {
        std::lock_guard lock(s.stopMutex);
        if (!s.running) return;
        s.running = false;
    }
    net::post(s.acceptor->get_executor(), [&s] {
        beast::error_code ignored;
        s.acceptor->close(ignored);
        s.acceptRetry->cancel();
    });
    net::post(s.io, [&s] { s.reaper->cancel(); });
    s.sessions.EndAll();
    s.io.stop();
    for (std::thread& t : s.threads) t.join();
    s.threads.clear();
    s.stopped.notify_all();
}

void Server::Wait() {
    std::unique_lock lock(impl_->stopMutex);
    impl_->stopped.wait(lock, [this] { return !impl_->running; });
}

std::uint16_t Server::Port() const { return impl_->port; }

std::size_t Server::SessionCount() const { return impl_->sessions.Count(); }

std::size_t Server::ConnectionCount() const { return impl_->services.connections; }

}  // namespace quindel::web
