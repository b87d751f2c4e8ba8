// Load on the web server: N concurrent sessions (10, 100, 500), each sending
// events that touch no database (taps on the main form's menu icon), against
// the same server's bare static-file request as the floor; then the memory
// of idle sessions of the real application, each logged in (its screens
// made, its attachment to a fresh demo database on the test server open),
// and what is left once they have been reaped. Everything on loopback,
// bounded in count.
//
//   web_sessions_bench [requests per client, default 200] [idle sessions, default 1000]

#include "platform/rtl/format_settings.h"
#include "platform/web/server.h"
#include "screens/mainm.h"
#include "support/loopback_client.h"
#include "support/program_server.h"
#include "support/run_folder.h"
#include "support/test_database.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace quindel;
using Clock = std::chrono::steady_clock;

// The real main form, with its menu icon shown and without the session
// start-up (which would read the database).
class BenchForm : public TMainmForm {
public:
    BenchForm() {
        OnShow = nullptr;
        UnimImageMenu.SetVisible(true);
    }
};

class BenchApplication : public web::SessionApplication {
public:
    web::Form& MainForm() override { return form_; }

private:
    BenchForm form_;
};

struct Session {
    explicit Session(std::uint16_t port) : client(port) {}
    test::LoopbackClient client;
    std::string page;
    std::uint64_t seq = 0;
    std::uint64_t icon = 0;
};

std::unique_ptr<Session> OpenSession(std::uint16_t port) {
    auto s = std::make_unique<Session>(port);
    const auto page = s->client.Get("/");
    const std::string marker = "data-page=\"";
    s->page = page.body.substr(page.body.find(marker) + marker.size(), 32);
    const auto init = nlohmann::json::parse(
        s->client
            .Post("/quindel/event", nlohmann::json({{"page", s->page}, {"seq", ++s->seq}, {"type", "init"}}).dump())
            .body);
    for (const auto& op : init["ops"]) {
        if (op["name"] == "UnimImageMenu") s->icon = op["id"];
    }
    return s;
}

// A waiter's phone: the page, its first event (start-up and the login
// screen) and "Entrar" as Ana.
bool LogIn(std::uint16_t port) {
    Session s(port);
    const auto page = s.client.Get("/");
    const std::string marker = "data-page=\"";
    if (page.status != 200) return false;
    s.page = page.body.substr(page.body.find(marker) + marker.size(), 32);
    auto event = [&](const std::string& type, std::uint64_t target, nlohmann::json values) {
        nlohmann::json body = nlohmann::json::object();
        body["page"] = s.page;
        body["seq"] = ++s.seq;
        body["type"] = type;
        if (target != 0) body["target"] = target;
        body["values"] = std::move(values);
        return nlohmann::json::parse(s.client.Post("/quindel/event", body.dump()).body);
    };
    std::map<std::string, std::uint64_t> ids;
    const auto init = event("init", 0, nlohmann::json::object());
    for (const auto& op : init["ops"]) {
        if (op["op"] == "create") ids.emplace(op["name"].get<std::string>(), op["id"].get<std::uint64_t>());
    }
    nlohmann::json typed = nlohmann::json::object();
    typed[std::to_string(ids["EditNome_Usuario"])] = 0;
    typed[std::to_string(ids["EditSenha_Usuario"])] = "1234";
    const auto dbg = event("click", ids["UnimButtonEntrar"], typed);

    for (const auto& op : dbg["ops"]) {
        if (op["op"] == "set" && op["id"] == ids["UnimLabelMesa"] && op["props"].contains("caption") &&
            op["props"]["caption"] == "Selecione a Mesa")
            return true;
    }
    return false;
}

struct Result {
    double perSecond = 0;
    double p50 = 0;  // milliseconds
    double p99 = 0;
};

// Runs `requests` requests on every client at once; `one` sends one.
template <class One>
Result Run(std::size_t clients, int requests, One one) {
    std::vector<std::vector<double>> latencies(clients);
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (std::size_t c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            latencies[c].reserve(static_cast<std::size_t>(requests));
            for (int i = 0; i < requests; ++i) {
                const auto t0 = Clock::now();
                one(c);
                latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
        });
    }
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    Result r;
    r.perSecond = static_cast<double>(all.size()) / seconds;
    r.p50 = all[all.size() / 2];
    r.p99 = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    return r;
}

long RssKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const int requests = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    web::ServerSettings settings;
    settings.address = "127.0.0.1";
    settings.port = 0;
    // Every client is on this machine's one address.
    settings.maxSessions = settings.maxSessionsPerAddress = 2000;
    settings.maxConnections = settings.maxConnectionsPerAddress = 3000;
    web::Server server(settings, [] { return std::make_unique<BenchApplication>(); });
    server.Start();
    const std::uint16_t port = server.Port();

    std::printf("%-9s %-7s %12s %9s %9s %12s %9s %9s %10s\n", "sessions", "req/cl", "events/s", "p50 ms", "p99 ms",
                "static/s", "p50 ms", "p99 ms", "p99 ratio");
    for (std::size_t n : {10u, 100u, 500u}) {
        const int perClient = n >= 500 ? std::max(10, requests / 5) : requests;
        std::vector<std::unique_ptr<test::LoopbackClient>> plain;
        for (std::size_t i = 0; i < n; ++i) plain.push_back(std::make_unique<test::LoopbackClient>(port));
        const Result floor = Run(n, perClient, [&](std::size_t c) { plain[c]->Get("/quindel/custom.css"); });

        std::vector<std::unique_ptr<Session>> sessions;
        for (std::size_t i = 0; i < n; ++i) sessions.push_back(OpenSession(port));
        const Result events = Run(n, perClient, [&](std::size_t c) {
            Session& s = *sessions[c];
            const nlohmann::json body = {{"page", s.page}, {"seq", ++s.seq}, {"type", "click"}, {"target", s.icon}};
            s.client.Post("/quindel/event", body.dump());
        });
        std::printf("%-9zu %-7d %12.0f %9.3f %9.3f %12.0f %9.3f %9.3f %10.2f\n", n, perClient, events.perSecond,
                    events.p50, events.p99, floor.perSecond, floor.p50, floor.p99, events.p99 / floor.p99);
        std::fflush(stdout);
    }

    // Idle sessions of the real application, logged in, then left alone.
    server.Stop();
    const int idleSessions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    rtl::Regional();
    test::TestDatabase database(test::kDemoScripts);
    test::RunFolder folder;
    folder.Ini(database.Location());
    folder.Picture();
    web::ServerSettings waiters = settings;
    // Long enough to see them rest (after waiters.restAfter) before they end.
    waiters.sessionTimeout = waiters.restAfter + std::chrono::seconds(30);
    web::Server& idle = test::StartProgramServer(waiters);
    // One session first, so that what every session shares is in place.
    LogIn(idle.Port());
    const long before = RssKiB();
    std::atomic<int> loggedIn{0};
    std::vector<std::thread> openers;
    const auto opening = Clock::now();
    for (int t = 0; t < 8; ++t) {
        openers.emplace_back([&, t] {
            for (int i = t; i < idleSessions; i += 8) loggedIn += LogIn(idle.Port()) ? 1 : 0;
        });
    }
    for (auto& t : openers) t.join();
    const double openSeconds = std::chrono::duration<double>(Clock::now() - opening).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long after = RssKiB();
    std::printf(
        "\n%d sessions logged in (%zu open) in %.1f s: %.1f MB resident for them, %.1f KB per session; "
        "process %.1f MB\n",
        loggedIn.load(), idle.SessionCount(), openSeconds, (after - before) / 1024.0,
        static_cast<double>(after - before) / idleSessions, after / 1024.0);
    std::fflush(stdout);
    // Idle past their rest: each has given back its thread and its database
    // attachment.
    std::this_thread::sleep_for(waiters.restAfter + std::chrono::seconds(5));
    const long rested = RssKiB();
    std::printf("rested (%lld s idle): %.1f KB per session; process %.1f MB\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(waiters.restAfter).count() + 5),
                static_cast<double>(rested - before) / idleSessions, rested / 1024.0);
    std::fflush(stdout);
    // Reaped after their idle time, and the memory they freed given back.
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (idle.SessionCount() > 0 && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::seconds(1));
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::printf("after they were reaped: process %.1f MB\n", RssKiB() / 1024.0);
    idle.Stop();
    return 0;
}
