#pragma once
// Slows down the guessing of passwords. Each login attempt waits its turn
// for its client address and, once that address has failed for the user
// name, for the user name too: after a failure the next attempt waits
// longer, growing with the failures up to one second apart after five.
// Turns are booked one after the other, so parallel sessions buy no more
// tries once failures are counted. An address that has not failed for a user
// never waits behind the turns other addresses booked for that user, so
// guesses from elsewhere cannot keep the real waiter out on her own phone;
// guesses spread over many addresses still queue on the user from each
// address's second try on. A success clears the user's failures; the
// address's fade after a quiet quarter of an hour. Every failure is logged
// with user and address when it is counted.
//
//   web::LoginAttempt attempt(user);  // waits its turn (on the session's worker)
//   ...check the password...
//   attempt.Failed();                 // before telling the waiter so
//   attempt.Succeeded();              // leaving with neither counts as a failure

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

namespace quindel::web {

class LoginThrottle {
public:
    using Clock = std::chrono::steady_clock;

    // The gap an attempt keeps from the one before it, after `failures`.
    static Clock::duration Gap(int failures);

    // Books the turn of an attempt asked for at `now` and returns when it may
    // start.
    Clock::time_point Begin(const std::string& user, const std::string& address, Clock::time_point now);
    void Failed(const std::string& user, const std::string& address);
    void Succeeded(const std::string& user);

private:
    struct Record {
        int failures = 0;
        Clock::time_point lastStart;
    };
    void Forget(Clock::time_point now);

    std::mutex mutex_;
    std::unordered_map<std::string, Record> users_;
    std::unordered_map<std::string, Record> addresses_;
    // Which addresses have failed for a user; ordered by user, so that a
    // success clears them as one range.
    std::map<std::pair<std::string, std::string>, Record> usersAtAddresses_;
};

// The process's throttle.
LoginThrottle& Logins();

// One login attempt of the calling session (its client address), on the
// process's throttle.
class LoginAttempt {
public:
    explicit LoginAttempt(std::string user);
    ~LoginAttempt();
    LoginAttempt(const LoginAttempt&) = delete;
    LoginAttempt& operator=(const LoginAttempt&) = delete;

    // Counts and logs the failure at once: a refusal whose box is never
    // closed must slow the next guess all the same.
    void Failed();
    void Succeeded();

private:
    std::string user_;
    std::string address_;
    bool counted_ = false;
};

}  // namespace quindel::web
