#pragma once
// Internal to the data layer: a time limit on calls to a server that may
// hang (stopped, or cut off without a word), whose answer the client library
// would wait for without end. When the calls have not returned by the
// deadline, a watchdog thread of the process cuts the attachment's
// connection (IAttachment::cancelOperation with fb_cancel_abort): the call
// under way fails at once as on a lost connection, and so does every later
// one, so the attachment is let go as a lost one.
//   {
//       Deadline deadline(attachment, Clock::now() + kAnswerLimit);
//       attachment->ping(status);  // raises when cut
//       if (deadline.Cut()) ...    // cut, though the answer may have come just before
//   }                              // from here on the watchdog leaves it alone

#include <chrono>

#include "platform/db/fb.h"

namespace quindel::db::detail {

using Clock = std::chrono::steady_clock;

// How long a call that a live server answers at once (a ping, the
// connection handshake, ending a read-only transaction, freeing statements,
// a detach) may wait before the server is taken for hung. A live server
// answers in milliseconds, even a busy one; a waiter whose tap waits longer
// than a few seconds taps again or gives up.
inline constexpr std::chrono::seconds kAnswerLimit{5};

class Deadline {
public:
    Deadline(Firebird::IAttachment* attachment, Clock::time_point at);
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    // True once the watchdog has cut the attachment.
    bool Cut() const;

private:
    friend class Watchdog;
    Firebird::IAttachment* attachment_;
    Clock::time_point at_;
    bool cut_ = false;  // under the watchdog's lock
};

}  // namespace quindel::db::detail
