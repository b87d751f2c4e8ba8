#include "platform/db/deadline.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace quindel::db::detail {

// One thread for the process that waits for the earliest deadline set and
// cuts its attachment when it passes. The cut is made under the lock, so
// that a deadline gone from the list is never cut afterwards.
class Watchdog {
public:
    static Watchdog& Shared() {
        // Never destroyed, its thread never ended: deadlines are set while
        // the process exits too (the attachments kept are detached then),
        // and the watchdog must be there for every one.
        static auto* shared = new Watchdog();
        return *shared;
    }

    void Watch(Deadline* deadline) {
        {
            std::lock_guard lock(mutex_);
            set_.push_back(deadline);
        }
        changed_.notify_one();
    }

    void Forget(Deadline* deadline) {
        std::lock_guard lock(mutex_);
        set_.erase(std::remove(set_.begin(), set_.end(), deadline), set_.end());
    }

    bool Cut(const Deadline* deadline) {
        std::lock_guard lock(mutex_);
        return deadline->cut_;
    }

private:
    Watchdog() {
        std::thread([this] { Run(); }).detach();
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            const auto first = std::min_element(set_.begin(), set_.end(),
                                                [](const Deadline* a, const Deadline* b) { return a->at_ < b->at_; });
            if (first == set_.end()) {
                changed_.wait(lock);
            } else if (const Clock::time_point at = (*first)->at_; Clock::now() < at) {
                // A copy: the deadline may go while the lock is let go.
                changed_.wait_until(lock, at);
            } else {
                CutNow(**first);
                set_.erase(first);
            }
        }
    }

    // Returns at once: the library closes the connection without a word to
    // the server, which ends the attachment itself when it sees it closed.
    static void CutNow(Deadline& deadline) {
        spdlog::warn("database server gave no answer in time: its connection is cut");
        fb::StatusScope status;
        try {
            deadline.attachment_->cancelOperation(status.get(), fb_cancel_abort);
        } catch (const Firebird::FbException&) {
            // Closed already.
        }
        deadline.cut_ = true;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Deadline*> set_;  // a few at a time: one per call waiting
};

Deadline::Deadline(Firebird::IAttachment* attachment, Clock::time_point at) : attachment_(attachment), at_(at) {
    Watchdog::Shared().Watch(this);
}

Deadline::~Deadline() { Watchdog::Shared().Forget(this); }

bool Deadline::Cut() const { return Watchdog::Shared().Cut(this); }

}  // namespace quindel::db::detail
