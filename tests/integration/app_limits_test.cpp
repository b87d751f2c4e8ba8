// The program's limits against clients that turn them on everyone else: the
// quindel program in its own process on a fresh demo database, with small
// caps set by its switches, real phones (PageClient) logging in beside a
// client that misbehaves.

#include <gtest/gtest.h>

#include <string>

#include "support/loopback_client.h"
#include "support/page_client.h"
#include "support/server_process.h"
#include "support/test_database.h"
#include "support/unfinished_requests.h"
#include "support/waiter.h"

namespace quindel {
namespace {

void NoTiming(test::Touch, double) {}

TEST(ProgramLimits, UnfinishedRequestsFromOneAddressLeaveAWaitersTapAndANewPhonesPage) {
    test::TestDatabase database(test::kDemoScripts);
    test::ServerProcess server(database.Location(), {"/maxconnections=100", "/maxconnectionsperaddress=10"});
    test::PageClient ana(server.Port(), "127.0.0.3");
    test::Waiter waiter(ana, NoTiming);
    ana.Open();
    waiter.LogIn("Ana", "1234");
    ana.Disconnect();

    // More unfinished requests from one address than the server takes
    // connections in all, each made again as soon as it is closed.
    test::UnfinishedRequests flood(server.Port(), "127.0.0.2", 120);
    waiter.ConfirmTable("001");
    test::PageClient phone(server.Port(), "127.0.0.4");
    phone.Open();
    EXPECT_TRUE(phone.Visible("FrameLogin"));
}

TEST(ProgramLimits, AtTheSessionCapPagesNobodyLoggedInOnMakeRoomAndAWaiterKeepsHers) {
    test::TestDatabase database(test::kDemoScripts);
    test::ServerProcess server(database.Location(), {"/maxsessions=3"});
    test::PageClient ana(server.Port(), "127.0.0.3");
    test::Waiter waiterAna(ana, NoTiming);
    ana.Open();
    waiterAna.LogIn("Ana", "1234");

    // Pages from many addresses that nobody logs in on, loaded again and
    // again: each takes the place of the one unused longest, never Ana's.
    for (int i = 1; i <= 6; ++i) {
        test::PageClient page(server.Port(), "127.0.1." + std::to_string(i));
        page.Open();
    }
    test::PageClient bruno(server.Port(), "127.0.2.1");
    test::Waiter waiterBruno(bruno, NoTiming);
    bruno.Open();
    waiterBruno.LogIn("Bruno", "1234");
    waiterAna.ConfirmTable("001");

    // Once every session belongs to a waiter, the next page is refused.
    test::PageClient erica(server.Port(), "127.0.2.2");
    test::Waiter waiterErica(erica, NoTiming);
    erica.Open();
    waiterErica.LogIn("Érica", "café");
    test::LoopbackClient another(server.Port());
    another.sourceAddress = "127.0.2.3";
    const auto refused = another.Get("/");
    EXPECT_EQ(refused.status, 503);
    EXPECT_NE(refused.body.find("não tem lugar para mais uma sessão"), std::string::npos);
    waiterBruno.ConfirmTable("002");
}

}  // namespace
}  // namespace quindel
