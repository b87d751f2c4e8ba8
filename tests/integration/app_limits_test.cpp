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

}  // namespace
}  // namespace quindel
