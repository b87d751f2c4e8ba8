// The server module's switches: what the command line sets goes over the
// fixed settings; a value that is no whole number in range leaves the
// default.

#include "app/server_module.h"

#include <gtest/gtest.h>

#include <vector>

namespace quindel {
namespace {

// Settings and TakeCommandLine are called on the class, not on an instance, so the defaults read
// here hold only if nothing earlier in the process changed them.
TEST(ServerModuleSwitches, SetTheCapsAndTheTrustedProxy) {
    web::ServerSettings defaults = TUniServerModule::Settings();
    EXPECT_EQ(defaults.maxSessions, 500u);
    EXPECT_EQ(defaults.maxSessionsPerAddress, 16u);
    EXPECT_EQ(defaults.maxConnections, 512u);
    EXPECT_EQ(defaults.maxConnectionsPerAddress, 32u);
    EXPECT_EQ(defaults.requestTimeout, std::chrono::seconds(5));
    EXPECT_EQ(defaults.trustedProxy, "");

    // Switch names match without regard to case. "12ab" is not a whole number, so maxConnections
    // keeps 512. The port switch is not checked here.
    const std::vector<const char*> args = {"quindel",
                                           "/port=9000",
                                           "/MaxSessions=1200",
                                           "/maxsessionsperaddress=600",
                                           "/maxconnections=12ab",
                                           "/maxconnectionsperaddress=64",
                                           "/requesttimeout=2",
                                           "/trustedproxy=127.0.0.1"};
    TUniServerModule::TakeCommandLine(static_cast<int>(args.size()), args.data());
    const web::ServerSettings settings = TUniServerModule::Settings();
    EXPECT_EQ(settings.maxSessions, 1200u);
    EXPECT_EQ(settings.maxSessionsPerAddress, 600u);
    EXPECT_EQ(settings.maxConnections, 512u);
    EXPECT_EQ(settings.maxConnectionsPerAddress, 64u);
    EXPECT_EQ(settings.requestTimeout, std::chrono::seconds(2));
    EXPECT_EQ(settings.trustedProxy, "127.0.0.1");
    // A setting that no switch touches keeps its fixed value.
    EXPECT_EQ(settings.title, "Quindel");
}

}  // namespace
}  // namespace quindel
