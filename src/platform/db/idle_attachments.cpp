#include "platform/db/idle_attachments.h"

#include <algorithm>
#include <utility>

#include "platform/db/deadline.h"

namespace quindel::db::detail {

IdleAttachments& IdleAttachments::Shared() {
    // Destroyed as the process exits, before the client library shuts
    // down: left to it, attachments still open there sometimes crash it.
    static IdleAttachments shared;
    return shared;
}

IdleAttachments::~IdleAttachments() {
    // A server that hangs must not hold the exit: the detaches get the
    // limit once, all told.
    const Clock::time_point by = Clock::now() + kAnswerLimit;
    for (Entry& entry : kept_) {
        Deadline deadline(entry.idle.get(), by);
        fb::StatusScope status;
        try {
            entry.idle.Detach(status.get());
        } catch (const Firebird::FbException&) {
            // Gone with the server already, or cut.
        }
    }
}

std::optional<IdleAttachment> IdleAttachments::Keep(std::string key, IdleAttachment idle) {
    std::lock_guard lock(mutex_);
    if (kept_.size() >= kCapacity) return idle;
    kept_.push_back({std::move(key), std::move(idle)});
    return std::nullopt;
}

std::optional<IdleAttachment> IdleAttachments::Take(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(kept_.begin(), kept_.end(), [&](const Entry& e) { return e.key == key; });
    if (found == kept_.end()) return std::nullopt;
    IdleAttachment idle = std::move(found->idle);
    kept_.erase(found);
    return idle;
}

}  // namespace quindel::db::detail
