#pragma once
// Internal to the data layer: attachments that idle connections let go
// (Connection::Release, settled by the Releaser), kept, a few for the
// process, for the next connection to the same database as the same user
// to take instead of attaching anew. Attaching costs 20 ms to over 100 ms (the user's
// authentication, and opening the database when no one else has it open);
// taking a kept one costs a ping. A kept attachment holds no transaction
// and no prepared statement, so that it never keeps the back office from
// changing a table.
//   auto full = IdleAttachments::Shared().Keep(key, std::move(attachment));
//   std::optional<IdleAttachment> kept = IdleAttachments::Shared().Take(key);

#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "platform/db/fb.h"

namespace quindel::db::detail {

using IdleAttachment = fb::Ref<Firebird::IAttachment>;

class IdleAttachments {
public:
    static constexpr std::size_t kCapacity = 8;

    static IdleAttachments& Shared();
    ~IdleAttachments();  // detaches the attachments kept, within kAnswerLimit all told

    // Keeps `idle` under `key` (the location, user and role it was made
    // with); when kCapacity are kept already, gives it back instead.
    std::optional<IdleAttachment> Keep(std::string key, IdleAttachment idle);
    // The attachment kept longest under `key`, if any. It may have died
    // while it was kept (a server restart): the taker pings it.
    std::optional<IdleAttachment> Take(const std::string& key);

private:
    struct Entry {
        std::string key;
        IdleAttachment idle;
    };
    std::mutex mutex_;
    std::deque<Entry> kept_;  // oldest first
};

}  // namespace quindel::db::detail
