// The login throttle's turns, on a clock of the test's own.

#include "platform/web/login_throttle.h"

#include <gtest/gtest.h>

#include <string>

namespace quindel::web {
namespace {

using namespace std::chrono_literals;
using Clock = LoginThrottle::Clock;

TEST(LoginThrottle, TheGapGrowsWithTheFailuresToOneSecondAfterFive) {
    const struct {
        int failures;
        Clock::duration gap;
    } cases[] = {{0, 0ms}, {1, 62500us}, {2, 125ms}, {3, 250ms}, {4, 500ms}, {5, 1s}, {6, 1s}, {1000, 1s}};
    for (const auto& c : cases) EXPECT_EQ(LoginThrottle::Gap(c.failures), c.gap) << c.failures;
}

// Ms after t0 at which each of `count` failing attempts asked for at once
// starts.
std::vector<long> Turns(LoginThrottle& throttle, Clock::time_point t0, int count, const std::string& user,
                        const std::string& address) {
    std::vector<long> starts;
    for (int i = 0; i < count; ++i) {
        starts.push_back(
            std::chrono::duration_cast<std::chrono::milliseconds>(throttle.Begin(user, address, t0) - t0).count());
        throttle.Failed(user, address);
    }
    return starts;
}

TEST(LoginThrottle, FailuresOfAUserOrOfAnAddressSpaceTheirNextTries) {
    const Clock::time_point t0 = Clock::now();
    {
        // One user guessed from one address, or many at once: the same turns.
        LoginThrottle throttle;
        EXPECT_EQ(Turns(throttle, t0, 8, "Ana", "10.0.0.1"),
                  (std::vector<long>{0, 62, 187, 437, 937, 1937, 2937, 3937}));
    }
    {
        // Every user from one address.
        LoginThrottle throttle;
        std::vector<long> starts;
        for (const char* user : {"Ana", "Bruno", "Diego", "Érica", "x", "y", "z"})
            starts.push_back(Turns(throttle, t0, 1, user, "10.0.0.1")[0]);
        EXPECT_EQ(starts, (std::vector<long>{0, 62, 187, 437, 937, 1937, 2937}));
        // A waiter on another address is not held up.
        EXPECT_EQ(Turns(throttle, t0, 1, "Célia", "10.0.0.2"), std::vector<long>{0});
    }
    {
        // One user from many addresses: each address's first try goes at
        // once; from its second on, each waits behind the user's turns too.
        LoginThrottle throttle;
        std::vector<long> first, second;
        const char* addresses[] = {"10.0.0.1", "10.0.0.2", "10.0.0.3", "10.0.0.4", "10.0.0.5", "10.0.0.6"};
        for (const char* address : addresses) first.push_back(Turns(throttle, t0, 1, "Ana", address)[0]);
        for (const char* address : addresses) second.push_back(Turns(throttle, t0, 1, "Ana", address)[0]);
        EXPECT_EQ(first, (std::vector<long>{0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(second, (std::vector<long>{1000, 2000, 3000, 4000, 5000, 6000}));
    }
}

TEST(LoginThrottle, GuessesFromOneAddressDoNotHoldTheWaiterOnAnother) {
    LoginThrottle throttle;
    const Clock::time_point t0 = Clock::now();
    // Fifteen sessions on one address guess Ana's password at once.
    EXPECT_EQ(Turns(throttle, t0, 15, "Ana", "10.0.0.1").back(), 10937);
    // Ana on her own phone goes at once, and moves no guess's turn back.
    EXPECT_EQ(throttle.Begin("Ana", "10.0.0.2", t0) - t0, 0ms);
    EXPECT_EQ(Turns(throttle, t0, 1, "Ana", "10.0.0.1"), std::vector<long>{11937});
    // A second guessing address: its first try goes at once, its next after
    // every turn booked for Ana.
    EXPECT_EQ(Turns(throttle, t0, 2, "Ana", "10.0.0.3"), (std::vector<long>{0, 12937}));
}

TEST(LoginThrottle, TheRightPasswordAfterItsTurnLogsInAndClearsTheUser) {
    LoginThrottle throttle;
    const Clock::time_point t0 = Clock::now();
    Turns(throttle, t0, 6, "Ana", "10.0.0.1");
    const Clock::time_point turn = throttle.Begin("Ana", "10.0.0.1", t0);
    EXPECT_EQ(turn - t0, 2937500us);
    throttle.Succeeded("Ana");
    // The user's failures are gone: from another address Ana goes at once.
    EXPECT_EQ(throttle.Begin("Ana", "10.0.0.9", turn), turn);
    throttle.Succeeded("Ana");
}

TEST(LoginThrottle, WaitersLoggingInAtOnceWaitForNoOne) {
    LoginThrottle throttle;
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(throttle.Begin("Ana", "10.0.0.1", t0), t0);
    throttle.Succeeded("Ana");
}

TEST(LoginThrottle, FailuresFadeAfterAQuietQuarterOfAnHour) {
    LoginThrottle throttle;
    const Clock::time_point t0 = Clock::now();
    Turns(throttle, t0, 6, "Ana", "10.0.0.1");
    const Clock::time_point later = t0 + 16min;
    EXPECT_EQ(throttle.Begin("Ana", "10.0.0.1", later), later);
}

}  // namespace
}  // namespace quindel::web
