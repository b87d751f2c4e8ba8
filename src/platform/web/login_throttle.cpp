#include "platform/web/login_throttle.h"

#include "platform/web/messages.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <thread>

namespace quindel::web {

namespace {

constexpr auto kLongestGap = std::chrono::seconds(1);
constexpr auto kForgetAfter = std::chrono::minutes(15);
constexpr std::size_t kPruneAbove = 1024;

template <class Records>
void Prune(Records& records, LoginThrottle::Clock::time_point now) {
    if (records.size() <= kPruneAbove) return;
    for (auto it = records.begin(); it != records.end();) {
        it = now - it->second.lastStart > kForgetAfter ? records.erase(it) : std::next(it);
    }
}

}  // namespace

LoginThrottle::Clock::duration LoginThrottle::Gap(int failures) {
    if (failures <= 0) return Clock::duration::zero();
    // 62.5 ms after one failure, doubling: a second from the fifth on.
    const Clock::duration gap = std::chrono::duration_cast<Clock::duration>(kLongestGap) / 16;
    return failures >= 5 ? std::chrono::duration_cast<Clock::duration>(kLongestGap) : gap * (1 << (failures - 1));
}

void LoginThrottle::Forget(Clock::time_point now) {
    Prune(users_, now);
    Prune(addresses_, now);
    Prune(usersAtAddresses_, now);
}

LoginThrottle::Clock::time_point LoginThrottle::Begin(const std::string& user, const std::string& address,
                                                      Clock::time_point now) {
    std::lock_guard lock(mutex_);
    Forget(now);
    Record& byUser = users_[user];
    Record& byAddress = addresses_[address];
    Record& byUserAtAddress = usersAtAddresses_[{user, address}];
    for (Record* record : {&byUser, &byAddress, &byUserAtAddress}) {
        if (now - record->lastStart > kForgetAfter) record->failures = 0;
    }
    // Only an address that has failed for this user queues on the user: the
    // turns another address's guesses booked must not hold the real waiter's
    // first try from her own phone.
    const bool failedHere = byUserAtAddress.failures > 0;
    const Clock::duration gap = Gap(failedHere ? std::max(byUser.failures, byAddress.failures) : byAddress.failures);
    Clock::time_point start = now;
    if (byAddress.failures > 0) start = std::max(start, byAddress.lastStart + gap);
    if (failedHere) start = std::max(start, byUser.lastStart + gap);
    // A turn that jumped the user's queue must not move it back: the next
    // failing address still waits behind every turn booked so far.
    for (Record* record : {&byUser, &byAddress, &byUserAtAddress})
        record->lastStart = std::max(record->lastStart, start);
    return start;
}

void LoginThrottle::Failed(const std::string& user, const std::string& address) {
    std::lock_guard lock(mutex_);
    ++users_[user].failures;
    ++addresses_[address].failures;
    ++usersAtAddresses_[{user, address}].failures;
}

void LoginThrottle::Succeeded(const std::string& user) {
    std::lock_guard lock(mutex_);
    users_.erase(user);
    auto it = usersAtAddresses_.lower_bound({user, std::string()});
    while (it != usersAtAddresses_.end() && it->first.first == user) it = usersAtAddresses_.erase(it);
}

LoginThrottle& Logins() {
    static LoginThrottle throttle;
    return throttle;
}

LoginAttempt::LoginAttempt(std::string user) : user_(std::move(user)), address_(ClientAddress()) {
    std::this_thread::sleep_until(Logins().Begin(user_, address_, LoginThrottle::Clock::now()));
}

LoginAttempt::~LoginAttempt() { Failed(); }

void LoginAttempt::Failed() {
    if (counted_) return;
    counted_ = true;
    spdlog::warn("login failed for user \"{}\" from {}", user_, address_);
    Logins().Failed(user_, address_);
}

void LoginAttempt::Succeeded() {
    if (counted_) return;
    counted_ = true;
    Logins().Succeeded(user_);
}

}  // namespace quindel::web
