#include "platform/db/releaser.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/db/idle_attachments.h"

namespace quindel::db::detail {

namespace {

// Pings the attachment, frees its statements and ends its read
// transaction; false when the server lost it or gave no answer by `by`.
bool Tidy(Released& released, Clock::time_point by) {
    Deadline deadline(released.attachment.get(), by);
    fb::StatusScope status;
    try {
        released.attachment->ping(status.get());
        released.statements.Clear();
        if (released.reading) released.reading.Commit(status.get());
    } catch (const Firebird::FbException& e) {
        spdlog::warn("database connection lost while released ({}): {}", released.location, fb::ToDbError(e).what());
        return false;
    }
    return !deadline.Cut();
}

// One the server lost or left without an answer is let go unreleased.
void Detach(IdleAttachment attachment, const std::string& location, Clock::time_point by) {
    Deadline deadline(attachment.get(), by);
    fb::StatusScope status;
    try {
        attachment.Detach(status.get());
    } catch (const Firebird::FbException& e) {
        spdlog::warn("database connection released with an error ({}): {}", location, fb::ToDbError(e).what());
        fb::Abandon(std::move(attachment));
    }
}

void Settle(Released& released, Clock::time_point by) {
    if (!Tidy(released, by)) {
        fb::Abandon(std::move(released));
        return;
    }
    std::optional<IdleAttachment> full =
        IdleAttachments::Shared().Keep(std::move(released.key), std::move(released.attachment));
    if (full) Detach(std::move(*full), released.location, by);
}

}  // namespace

Releaser& Releaser::Shared() {
    // Made after the attachments kept, so that it is destroyed before them
    // as the process exits: it hands them no attachment once they are gone.
    IdleAttachments::Shared();
    static Releaser shared;
    return shared;
}

Releaser::Releaser() : thread_([this] { Run(); }) {}

Releaser::~Releaser() {
    {
        std::lock_guard lock(mutex_);
        // What is left is settled all the same, but a hung server must not
        // hold the exit: the one being settled has its own limit, which
        // ends before this one.
        exiting_ = true;
        exitBy_ = Clock::now() + kAnswerLimit;
    }
    changed_.notify_all();
    thread_.join();
}

void Releaser::Hand(Released released) {
    {
        std::lock_guard lock(mutex_);
        handed_.push_back(std::move(released));
    }
    changed_.notify_all();
}

void Releaser::Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return handed_.empty() && !settling_; });
}

void Releaser::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return exiting_ || !handed_.empty(); });
        if (handed_.empty()) return;
        Released released = std::move(handed_.front());
        handed_.pop_front();
        settling_ = true;
        const Clock::time_point by = std::min(Clock::now() + kAnswerLimit, exitBy_);
        lock.unlock();
        Settle(released, by);
        lock.lock();
        settling_ = false;
        changed_.notify_all();
    }
}

}  // namespace quindel::db::detail
