// Two server processes on one database, as behind a reverse proxy with
// sticky sessions: waiters on both send at the same moment to the same
// tables and open new orders on fresh ones. Nothing a process holds in
// memory may matter: no line lost, no order code on two tables, no pick-up
// number twice, every line on one production ticket.

#include <gtest/gtest.h>
#include <unistd.h>

#include <barrier>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/order_audit.h"
#include "support/page_client.h"
#include "support/server_process.h"
#include "support/test_database.h"
#include "support/waiter.h"

namespace quindel {
namespace {

constexpr int kProcesses = 2;
constexpr int kWaitersPerProcess = 6;
constexpr int kRounds = 3;
constexpr int kWaiters = kProcesses * kWaitersPerProcess;

struct Login {
    const char* user;
    const char* password;
};
constexpr Login kLogins[] = {{"Ana", "1234"}, {"Bruno", "1234"}, {"Érica", "café"}};

TEST(TwoProcesses, SendingAtOnceToTheSameTablesAndToNewOrdersLosesAndRepeatsNothing) {
    test::TestDatabase database(test::kDemoScripts);
    auto connection = database.Connect();
    // Fresh tables, one per waiter and round for half of the waiters: each
    // of their sends opens a new order.
    for (int k = 1; k <= kWaiters * kRounds; ++k)
        connection->Execute(
            "INSERT INTO MESA (IDMESA, CODIGO_MESA, NOME_MESA, CODIGO_EMPRESA, CODIGO_PEDIDO, SITUACAO_MESA)"
            " VALUES (?, ?, ?, 1, NULL, 'L')",
            {std::int64_t{100 + k}, "N" + std::to_string(k), "Nova " + std::to_string(k)});

    std::vector<std::unique_ptr<test::ServerProcess>> servers;
    for (int p = 0; p < kProcesses; ++p) servers.push_back(std::make_unique<test::ServerProcess>(database.Location()));

    // Every waiter's page and login, one after the other: logins at once from
    // one address would only wait their turns.
    std::vector<std::unique_ptr<test::PageClient>> pages;
    std::vector<std::unique_ptr<test::Waiter>> waiters;
    for (int w = 0; w < kWaiters; ++w) {
        pages.push_back(std::make_unique<test::PageClient>(servers[w % kProcesses]->Port()));
        pages.back()->Open();
        waiters.push_back(std::make_unique<test::Waiter>(*pages.back(), [](test::Touch, double) {}));
        const Login& login = kLogins[w % std::size(kLogins)];
        waiters.back()->LogIn(login.user, login.password);
    }

    test::TicketWatch tickets;
    std::mutex mutex;
    std::map<std::string, std::string> sent;  // note -> table
    std::vector<std::string> failures(kWaiters);
    std::barrier allReady(kWaiters);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWaiters; ++w) {
        threads.emplace_back([&, w] {
            try {
                for (int r = 0; r < kRounds; ++r) {
                    // Even waiters (on both processes) share the demo tables
                    // 001 to 003; odd ones each open a new order.
                    const std::string table = w % 2 == 0 ? "00" + std::to_string(1 + (r + w / 2) % 3)
                                                         : "N" + std::to_string(r * kWaiters + w + 1);
                    waiters[w]->ConfirmTable(table);
                    std::vector<std::string> notes;
                    for (int k = 0; k < 2; ++k) {
                        notes.push_back("[" + std::to_string(::getpid()) + ":" + std::to_string(w) + "." +
                                        std::to_string(r) + "." + std::to_string(k) + "]");
                        waiters[w]->AddFromMenu(test::kFiveProducts[(w + r + k) % test::kFiveProducts.size()], 1,
                                                notes.back());
                    }
                    allReady.arrive_and_wait();
                    waiters[w]->Send();
                    std::lock_guard lock(mutex);
                    for (const std::string& note : notes) sent[note] = table;
                }
            } catch (const std::exception& e) {
                failures[w] = e.what();
                allReady.arrive_and_drop();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int w = 0; w < kWaiters; ++w) EXPECT_EQ(failures[w], "") << "waiter " << w;

    std::vector<std::string> notes;
    for (const auto& [note, table] : sent) notes.push_back(note);
    EXPECT_EQ(sent.size(), static_cast<std::size_t>(kWaiters * kRounds * 2));
    const auto faults = test::AuditOrders(*connection, sent, tickets.Texts(notes, std::chrono::seconds(30)));
    for (const std::string& fault : faults) ADD_FAILURE() << fault;
    for (auto& server : servers) EXPECT_EQ(server->Log().find("rror"), std::string::npos) << server->Log();
}

}  // namespace
}  // namespace quindel
