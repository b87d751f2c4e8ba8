// Load of whole waiters on the real server program: each simulated phone
// speaks the browser runtime's own protocol (no browser), from a loopback
// address of its own, and does a waiter's round: logs in, confirms a table,
// browses the menu, adds five products with extras, sends, confirms the
// table again and reviews it. Every fourth tap is followed by a bare
// request for a static file on the same connection: the floor, measured on
// the same server in the same run. Afterwards every send is checked in the
// database and on the capture queues (see tests/support/order_audit.h).
// Bounded in count (waiters, rounds) and in time (--seconds).
//
//   waiters_bench [--waiters 100,500] [--rounds 1] [--think] [--no-print]
//                 [--processes 2] [--seconds 300]
//
// --think       a pause of 250 to 1000 ms before each tap, as a waiter
//               reading the screen; without it, each tap follows the last
// --no-print    the products go to no production printer
// --processes 2 two server processes behind nginx (deploy/nginx.conf)

#include "support/order_audit.h"
#include "support/page_client.h"
#include "support/server_process.h"
#include "support/test_database.h"
#include "support/waiter.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace quindel;
using Clock = std::chrono::steady_clock;

// Defaults: runs of 100 and then 500 waiters, one round each, no think time, printing on, one
// server process and a 300 s limit per run.
struct Options {
    std::vector<int> waiters = {100, 500};
    int rounds = 1;
    bool think = false;
    bool print = true;
    int processes = 1;
    int seconds = 300;
};

// next() moves i past the value it returns and gives an empty string when the flag comes last.
// Values are clamped: rounds to at least 1, processes to 1 or 2, seconds to at least 10. An
// unknown argument exits with status 2.
Options Parse(int argc, char* argv[]) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--waiters") {
            options.waiters.clear();
            std::stringstream list(next());
            // Splits on commas: "--waiters 50,200" gives the runs {50, 200}.
            for (std::string n; std::getline(list, n, ',');) options.waiters.push_back(std::stoi(n));
        } else if (arg == "--rounds") {
            options.rounds = std::max(1, std::stoi(next()));
        } else if (arg == "--think") {
            options.think = true;
        } else if (arg == "--no-print") {
            options.print = false;
        } else if (arg == "--processes") {
            options.processes = std::clamp(std::stoi(next()), 1, 2);
        } else if (arg == "--seconds") {
            options.seconds = std::max(10, std::stoi(next()));
        } else {
            std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
            std::exit(2);
        }
    }
    return options;
}

// Users of their own (the demo's logins would wait their turns when many
// log in as one), fresh tables for every waiter and round, and, with
// printing off, no product for production.
void PrepareDatabase(db::Connection& connection, int waiters, int rounds, bool print) {
    // Waiter w gets user code 1000 + w and the name "Garçom w", with profile 2, client 1 and
    // cashier 1, and takes its password from the row named Bruno, so every waiter shares that
    // password.
    for (int w = 0; w < waiters; ++w) {
        const std::int64_t code = 1000 + w;
        connection.Execute(
            "INSERT INTO USUARIO (CODIGO_USUARIO, NOME_USUARIO, SENHA_USUARIO, CODIGO_PERFIL, CLIENTE_PADRAO, "
            "CAIXA_PADRAO) SELECT ?, ?, SENHA_USUARIO, 2, 1, 1 FROM USUARIO WHERE NOME_USUARIO = 'Bruno'",
            {code, "Garçom " + std::to_string(w)});
        // Copies the sales configuration of user 2 under the new user code, so each new login
        // finds its own row.
        connection.Execute(
            "INSERT INTO CONFIGVENDA SELECT ?, TIPOESTOQUE_PADRAO, CLIENTE_PADRAO, ACS_CLIENTEPADRAO, "
            "VENDEDOR_PADRAO, ACS_VENDEDORPADRAO, PERCDESCONTO_CONFIGVENDA, MSGORCAMENTO_CONFIGVENDA, "
            "MSGPEDIDO_CONFIGVENDA, MSGCUPOM_CONFIGVENDA, CFOP_PADRAO, CFOP_DEVOLUCAO, TRANSPORTADORA_PADRAO, "
            "TIPOIMPRESSAO_NFCE, TIPOIMPRESSAO_CFE FROM CONFIGVENDA WHERE CODIGO_USUARIO = 2",
            {code});
        for (int r = 0; r < rounds; ++r) {
            const std::string table = "B" + std::to_string(w) + "-" + std::to_string(r);
            // Tables are named B<w>-<r> and take the id 1000 + w * rounds + r: with 2 rounds,
            // waiter 3's round 1 gets 1007. As r < rounds, no two tables share an id. Each starts
            // with SITUACAO_MESA 'L' and no order.
            connection.Execute(
                "INSERT INTO MESA (IDMESA, CODIGO_MESA, NOME_MESA, CODIGO_EMPRESA, CODIGO_PEDIDO, SITUACAO_MESA)"
                " VALUES (?, ?, ?, 1, NULL, 'L')",
                {std::int64_t{1000 + w * rounds + r}, table, "Mesa " + table});
        }
    }
    if (!print) connection.Execute("UPDATE PRODUTO SET IMPRIMECOZINHA_PRODUTO = 'N'");
}

// nginx on deploy/nginx.conf, its upstreams and port replaced.
class Proxy {
public:
    // Replaces the first occurrence of each marker text in deploy/nginx.conf and throws when one
    // is absent. It writes the result to a folder named by the process id, then forks nginx in the
    // foreground; if exec fails, the child exits with 127. A fixed 500 ms wait stands in for
    // checking that nginx is listening.
    Proxy(const std::vector<std::uint16_t>& upstreams, std::uint16_t port)
        : folder_(std::filesystem::temp_directory_path() / ("quindel-nginx-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder_);
        std::ifstream in(QUINDEL_SOURCE_DIR "/deploy/nginx.conf");
        std::stringstream text;
        text << in.rdbuf();
        std::string conf = text.str();
        const auto replace = [&conf](const std::string& from, const std::string& to) {
            const std::size_t at = conf.find(from);
            if (at == std::string::npos) throw std::runtime_error("deploy/nginx.conf has no " + from);
            conf.replace(at, from.size(), to);
        };
        // at() throws unless at least two upstream ports were given.
        replace("127.0.0.1:8081", "127.0.0.1:" + std::to_string(upstreams.at(0)));
        replace("127.0.0.1:8082", "127.0.0.1:" + std::to_string(upstreams.at(1)));
        replace("listen 80;", "listen 127.0.0.1:" + std::to_string(port) + ";");
        replace("/run/nginx-quindel.pid", (folder_ / "nginx.pid").string());
        replace("/var/log/nginx/quindel-error.log", (folder_ / "error.log").string());
        const std::string path = (folder_ / "nginx.conf").string();
        std::ofstream(path) << conf;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl("/usr/sbin/nginx", "nginx", "-c", path.c_str(), "-g", "daemon off;", nullptr);
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    // SIGTERM, then waitpid reaps the child before its folder is removed.
    ~Proxy() {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        std::filesystem::remove_all(folder_);
    }

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
};

// The machine's processor time, busy and in all, from /proc/stat.
std::pair<double, double> CpuTicks() {
    // The first line of /proc/stat is the machine-wide "cpu" line. Its first eight counters are
    // user, nice, system, idle, iowait, irq, softirq and steal.
    std::ifstream stat("/proc/stat");
    std::string cpu;
    stat >> cpu;
    double busy = 0, total = 0;
    for (int i = 0; i < 8; ++i) {
        double ticks = 0;
        stat >> ticks;
        total += ticks;
        if (i != 3 && i != 4) busy += ticks;  // all but idle and iowait
    }
    return {busy, total};
}

// The first field of /proc/loadavg, the 1-minute load average.
double LoadAverage() {
    std::ifstream loadavg("/proc/loadavg");
    double one = 0;
    loadavg >> one;
    return one;
}

struct Percentiles {
    std::size_t count = 0;
    double p50 = 0, p99 = 0;
};

// Takes a sorted copy; p50 is at index size/2 and p99 at size*99/100, capped at the last index.
// With 200 values, these are indexes 100 and 198; with 50 values, p99 is the maximum. An empty
// input gives count 0 and zero percentiles.
Percentiles Of(std::vector<double> values) {
    Percentiles p;
    p.count = values.size();
    if (values.empty()) return p;
    std::sort(values.begin(), values.end());
    p.p50 = values[values.size() / 2];
    p.p99 = values[std::min(values.size() - 1, values.size() * 99 / 100)];
    return p;
}

// What one run measured.
struct Run {
    // One vector of milliseconds per kind of tap.
    std::map<test::Touch, std::vector<double>> taps;
    std::vector<double> floor;
    std::vector<std::string> errors;
    // Every note of a completed send, mapped to its table; the audit checks each one.
    std::map<std::string, std::string> sent;  // note -> table
    double seconds = 0;
    long peakKiB = 0, peakThreads = 0;
    double cpuBusy = 0, peakLoad = 0;  // share of the machine's processors; 1-minute load average
    // Held by each Shift while it merges its results once at the end.
    std::mutex mutex;
};

void Shift(int w, std::uint16_t port, const Options& options, Clock::time_point deadline, Run& run) {
    std::map<test::Touch, std::vector<double>> taps;
    std::vector<double> floor;
    std::map<std::string, std::string> sent;
    std::mt19937 random(static_cast<unsigned>(w));
    std::uniform_int_distribution<int> pause(250, 1000);
    test::PageClient page(port, "127.0." + std::to_string(1 + w / 250) + "." + std::to_string(1 + w % 250));
    int count = 0;
    // With think time the floor too comes after a pause, as a tap does: both
    // then find the connection and the server's threads idle.
    const auto think = [&] {
        if (options.think) std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
    };
    // Called after each tap: it records the time and pauses, and on every fourth tap it times a
    // static GET and pauses again. A status other than 200 throws, which ends the shift through
    // the catch below.
    test::Waiter waiter(page, [&](test::Touch touch, double ms) {
        taps[touch].push_back(ms);
        think();
        if (++count % 4 != 0) return;
        const auto start = Clock::now();
        if (page.Get("/quindel/custom.css") != 200) throw std::runtime_error("static file refused");
        floor.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        think();
    });
    std::string error;
    try {
        page.Open();
        waiter.LogIn("Garçom " + std::to_string(w), "1234");
        // The deadline is checked only between rounds, so a round already under way runs to its
        // end.
        for (int r = 0; r < options.rounds && Clock::now() < deadline; ++r) {
            const std::string table = "B" + std::to_string(w) + "-" + std::to_string(r);
            waiter.ConfirmTable(table);
            std::vector<std::string> notes;
            for (std::size_t k = 0; k < test::kFiveProducts.size(); ++k) {
                // Each note is unique per process, waiter, round and product, for example
                // "[b<pid>:3.0.2]", so the audit can find each line. Even k orders one unit and
                // odd k orders two.
                notes.push_back("[b" + std::to_string(::getpid()) + ":" + std::to_string(w) + "." + std::to_string(r) +
                                "." + std::to_string(k) + "]");
                waiter.AddFromMenu(test::kFiveProducts[k], 1 + static_cast<int>(k % 2), notes.back());
            }
            waiter.Send();
            // Notes are recorded only after Send returns, so a send that throws adds nothing to
            // the audit.
            for (const std::string& note : notes) sent[note] = table;
            waiter.ConfirmTable(table);
            if (waiter.Review().size() != test::kFiveProducts.size()) throw std::runtime_error("review: lines missing");
            waiter.OtherTable();
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Runs on every exit path, error or not, so partial results and the error both reach the run.
    std::lock_guard lock(run.mutex);
    for (auto& [touch, values] : taps) run.taps[touch].insert(run.taps[touch].end(), values.begin(), values.end());
    run.floor.insert(run.floor.end(), floor.begin(), floor.end());
    run.sent.insert(sent.begin(), sent.end());
    if (!error.empty()) run.errors.push_back("waiter " + std::to_string(w) + ": " + error);
}

// Produces one table row for one waiter count, on a fresh database of its own: it prepares users
// and tables, starts the servers (behind nginx when there are two), runs every waiter at once
// while sampling resources, then audits the sends.
void Measure(int waiters, const Options& options) {
    test::TestDatabase database(test::kDemoScripts);
    auto connection = database.Connect();
    PrepareDatabase(*connection, waiters, options.rounds, options.print);

    // Limits grow with the waiter count: 100 waiters allow 200 sessions and 400 connections.
    const std::vector<std::string> switches = {"/trustedproxy=127.0.0.1",
                                               "/maxsessions=" + std::to_string(waiters + 100),
                                               "/maxconnections=" + std::to_string(2 * waiters + 200)};
    std::vector<std::unique_ptr<test::ServerProcess>> servers;
    for (int p = 0; p < options.processes; ++p)
        servers.push_back(std::make_unique<test::ServerProcess>(database.Location(), switches));
    std::unique_ptr<Proxy> proxy;
    // Without the proxy, all waiters talk to the first server directly.
    std::uint16_t port = servers.front()->Port();
    if (options.processes == 2) {
        port = test::FreeLoopbackPort();
        proxy = std::make_unique<Proxy>(std::vector<std::uint16_t>{servers[0]->Port(), servers[1]->Port()}, port);
    }

    std::optional<test::TicketWatch> tickets;
    // The ticket watch exists before any waiter starts when printing is on.
    if (options.print) tickets.emplace();
    Run run;
    std::atomic<bool> done{false};
    // Every 200 ms, sums resident memory and threads over all servers and keeps the peaks, along
    // with the highest load average.
    std::thread sampler([&] {
        while (!done) {
            long kib = 0, threads = 0;
            for (const auto& server : servers) {
                kib += server->ResidentKiB();
                threads += server->Threads();
            }
            run.peakKiB = std::max(run.peakKiB, kib);
            run.peakThreads = std::max(run.peakThreads, threads);
            run.peakLoad = std::max(run.peakLoad, LoadAverage());
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    const auto cpuBefore = CpuTicks();
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::seconds(options.seconds);
    std::vector<std::thread> threads;
    for (int w = 0; w < waiters; ++w) threads.emplace_back([&, w] { Shift(w, port, options, deadline, run); });
    for (std::thread& thread : threads) thread.join();
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const auto cpuAfter = CpuTicks();
    // Busy share = change in busy ticks / change in all ticks; the floor of 1.0 keeps the division
    // defined when no tick has passed.
    run.cpuBusy = (cpuAfter.first - cpuBefore.first) / std::max(1.0, cpuAfter.second - cpuBefore.second);
    done = true;
    sampler.join();

    std::vector<std::string> notes;
    for (const auto& [note, table] : run.sent) notes.push_back(note);
    std::optional<std::vector<std::string>> texts;
    // Waits up to 120 s for the tickets; with printing off, texts stays empty and the audit checks
    // only the database.
    if (tickets) texts = tickets->Texts(notes, std::chrono::seconds(120));
    const std::vector<std::string> faults = test::AuditOrders(*connection, run.sent, texts);

    std::size_t taps = 0;
    for (const auto& [touch, values] : run.taps) taps += values.size();
    // operator[] inserts an empty vector for a kind that never occurred, which gives count 0 and
    // zero percentiles.
    const Percentiles none = Of(run.taps[test::Touch::Nothing]);
    const Percentiles read = Of(run.taps[test::Touch::Read]);
    const Percentiles send = Of(run.taps[test::Touch::Send]);
    const Percentiles floor = Of(run.floor);
    // The ratio column is no-db p99 over floor p99, printed as 0 when no floor was measured.
    std::printf(
        "| %d | %s | %s | %s | %.0f | %.1f / %.1f | %.1f / %.1f | %.1f / %.1f | %.1f / %.1f | %.2f | %zu | %zu | "
        "%zu | %.0f | %ld | %.0f %% / %.0f |\n",
        waiters, options.processes == 2 ? "2 + nginx" : "1", options.think ? "yes" : "no", options.print ? "on" : "off",
        static_cast<double>(taps) / run.seconds, none.p50, none.p99, read.p50, read.p99, send.p50, send.p99, floor.p50,
        floor.p99, floor.p99 > 0 ? none.p99 / floor.p99 : 0.0, send.count, run.errors.size(), faults.size(),
        static_cast<double>(run.peakKiB) / 1024.0, run.peakThreads, 100 * run.cpuBusy, run.peakLoad);
    std::fflush(stdout);
    // At most five errors and five faults go to stderr; the row on stdout carries their counts.
    for (std::size_t i = 0; i < std::min<std::size_t>(5, run.errors.size()); ++i)
        std::fprintf(stderr, "  error: %s\n", run.errors[i].c_str());
    for (std::size_t i = 0; i < std::min<std::size_t>(5, faults.size()); ++i)
        std::fprintf(stderr, "  fault: %s\n", faults[i].c_str());
    std::fprintf(stderr, "  %zu taps in %.1f s; %zu lines sent\n", taps, run.seconds, run.sent.size());
}

}  // namespace

int main(int argc, char* argv[]) {
    const Options options = Parse(argc, argv);
    std::printf(
        "| waiters | processes | think | printing | taps/s | no-db p50 / p99 ms | read p50 / p99 ms | "
        "send p50 / p99 ms | floor p50 / p99 ms | no-db p99 / floor p99 | sends | errors | faults | "
        "server MB (peak) | server threads (peak) | machine CPU busy / load (peak) |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    // The header is printed once, then one row follows per waiter count, each on a database and
    // servers of its own.
    for (int waiters : options.waiters) Measure(waiters, options);
    return 0;
}
