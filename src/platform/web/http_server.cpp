// The HTTP side of the server (the only unit that uses Boost.Beast): accepts
// connections, reads requests with size limits, routes them to the static
// files and the session manager, and writes answers on each connection's
// strand. A connection that waits for a session's answer holds no thread.

#include "platform/web/server.h"

#include "platform/web/session_manager.h"
#include "platform/web/static_files.h"

#include <spdlog/spdlog.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <optional>
#include <thread>

namespace quindel::web {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {

constexpr const char* kCookieName = "QSESSION";
constexpr std::size_t kHeaderLimit = 8 * 1024;
constexpr auto kReadTimeout = std::chrono::seconds(60);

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

// What the connections use of the server.
struct Services {
    const ServerSettings& settings;
    detail::StaticFiles& files;
    detail::SessionManager& sessions;
};

}  // namespace

struct Server::Impl {
    Impl(ServerSettings s, ApplicationFactory factory)
        : settings(std::move(s)), files(settings), sessions(std::move(factory), settings.sessionTimeout) {}

    ServerSettings settings;
    detail::StaticFiles files;
    detail::SessionManager sessions;
    net::io_context io{std::max(1, settings.ioThreads)};
    std::optional<tcp::acceptor> acceptor;
    std::optional<net::steady_timer> reaper;
    std::vector<std::thread> threads;
    std::atomic<std::uint16_t> port{0};
    std::mutex stopMutex;
    std::condition_variable stopped;
    bool running = false;
    Services services{settings, files, sessions};

    void Accept();
    void ScheduleReaper();
};

namespace {

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, Services& server) : stream_(std::move(socket)), server_(server) {}

    void Start() {
        net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->Read(); });
    }

private:
    void Read() {
        parser_.emplace();
        parser_->header_limit(kHeaderLimit);
        parser_->body_limit(server_.settings.maxRequestBodyBytes);
        stream_.expires_after(kReadTimeout);
        http::async_read(stream_, buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        if (ec == http::error::end_of_stream || ec == beast::error::timeout || ec == net::error::operation_aborted ||
            ec == net::error::connection_reset) {
            Close();
            return;
        }
        if (ec == http::error::body_limit || ec == http::error::header_limit) {
            keepAlive_ = false;
            Write(detail::Reply::Json(R"({"error":"request too large"})", 413), 11, {});
            return;
        }
        if (ec) {
            keepAlive_ = false;
            Write(detail::Reply::Json(R"({"error":"bad request"})", 400), 11, {});
            return;
        }
        stream_.expires_never();
        request_ = parser_->release();
        keepAlive_ = request_.keep_alive();
        std::string setCookie;
        std::optional<detail::Reply> reply = Route(setCookie);
        if (reply) Write(std::move(*reply), request_.version(), setCookie);
    }

    std::optional<detail::Reply> Route(std::string& setCookie);

    void Write(detail::Reply reply, unsigned version, const std::string& setCookie) {
        auto response = std::make_shared<http::response<http::vector_body<unsigned char>>>(
            static_cast<http::status>(reply.status), version);
        response->set(http::field::server, "Quindel");
        response->set(http::field::content_type, reply.contentType);
        response->set(http::field::cache_control, reply.cacheControl);
        response->set("X-Content-Type-Options", "nosniff");
        if (!setCookie.empty()) response->set(http::field::set_cookie, setCookie);
        if (reply.bytes) {
            response->body() = *reply.bytes;
        } else {
            response->body().assign(reply.body.begin(), reply.body.end());
        }
        response->keep_alive(keepAlive_);
        response->prepare_payload();
        http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code ec, std::size_t) {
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
    bool keepAlive_ = true;
};

std::string Header(const http::request<http::string_body>& request, http::field field) {
    const auto it = request.find(field);
    return it == request.end() ? std::string() : std::string(it->value());
}

std::optional<detail::Reply> Connection::Route(std::string& setCookie) {
    const std::string target(request_.target());
    const std::string path = target.substr(0, target.find('?'));
    const std::string browser = BrowserIdOf(request_);

    if (request_.method() == http::verb::post && path == "/quindel/event") {
        // The answer comes from the session's worker; it is written on this
        // connection's strand, never on the worker.
        const unsigned version = request_.version();
        auto self = shared_from_this();
        server_.sessions.Event(browser, request_.body(), [self, version](detail::Reply reply) {
            net::post(self->stream_.get_executor(), [self, version, reply = std::move(reply)]() mutable {
                self->Write(std::move(reply), version, {});
            });
        });
        return std::nullopt;
    }
    if (request_.method() != http::verb::get) return detail::Reply::Json(R"({"error":"method not allowed"})", 405);
    if (path == "/") {
        // A browser keeps its id across page loads, so that its other tabs
        // keep their sessions; a new browser gets one.
        const std::string id = browser.empty() ? detail::NewSessionId() : browser;
        detail::Reply page;
        page.contentType = "text/html; charset=utf-8";
        page.body = server_.files.Page(Header(request_, http::field::user_agent), server_.sessions.NewSession(id));
        setCookie = SessionCookie(id);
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
    acceptor->async_accept(net::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
        if (ec == net::error::operation_aborted) return;
        if (!ec) std::make_shared<Connection>(std::move(socket), services)->Start();
        Accept();
    });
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
    const tcp::endpoint endpoint(net::ip::make_address(s.settings.address), s.settings.port);
    s.acceptor.emplace(net::make_strand(s.io));
    s.acceptor->open(endpoint.protocol());
    s.acceptor->set_option(net::socket_base::reuse_address(true));
    s.acceptor->bind(endpoint);
    s.acceptor->listen(net::socket_base::max_listen_connections);
    s.port = s.acceptor->local_endpoint().port();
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
    net::post(s.io, [&s] {
        beast::error_code ignored;
        s.acceptor->close(ignored);
        s.reaper->cancel();
    });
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

}  // namespace quindel::web
