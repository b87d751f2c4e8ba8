#pragma once
// Internal to the data layer: what connections let go as their sessions
// rest (Connection::Release), settled on one thread of the process's own,
// so that a rest makes no round trip and never waits on a server that
// hangs. In the order handed, each attachment is pinged, its statements
// are freed and its read transaction ends, and it is kept for the process
// (IdleAttachments) or detached. One that died while it was handed, or
// whose server gave no answer within kAnswerLimit (its connection is then
// cut), is let go as a lost one.
//   Releaser::Shared().Hand({key, location, std::move(attachment), std::move(reading), std::move(statements)});
//   Releaser::Shared().Wait();  // tests: every one handed so far is settled

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "platform/db/deadline.h"
#include "platform/db/fb.h"
#include "platform/db/statement_cache.h"

namespace quindel::db::detail {

struct Released {
    std::string key;       // as IdleAttachments keeps it
    std::string location;  // for the log
    fb::Ref<Firebird::IAttachment> attachment;
    fb::Ref<Firebird::ITransaction> reading;  // the read-only transaction, or none
    StatementCache statements;
};

class Releaser {
public:
    static Releaser& Shared();
    // As the process exits: settles what is still handed, within
    // kAnswerLimit all told, and ends the thread.
    ~Releaser();
    Releaser(const Releaser&) = delete;
    Releaser& operator=(const Releaser&) = delete;

    void Hand(Released released);
    void Wait();

private:
    Releaser();
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Released> handed_;
    bool settling_ = false;
    bool exiting_ = false;
    Clock::time_point exitBy_ = Clock::time_point::max();
    std::thread thread_;
};

}  // namespace quindel::db::detail
