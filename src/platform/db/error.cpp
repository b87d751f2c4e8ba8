#include "platform/db/error.h"

#include <ibase.h>
#include <algorithm>
#include <array>

namespace quindel::db {

DbError::DbError(const std::string& message, std::string sqlState, std::vector<std::intptr_t> gdsCodes)
    : std::runtime_error(message), sqlState_(std::move(sqlState)), gdsCodes_(std::move(gdsCodes)) {}

bool DbError::HasCode(std::intptr_t gds) const {
    return std::find(gdsCodes_.begin(), gdsCodes_.end(), gds) != gdsCodes_.end();
}

bool DbError::IsKeyViolation() const { return HasCode(isc_unique_key_violation) || HasCode(isc_no_dup); }

bool DbError::IsUpdateConflict() const {
    // The server reports a conflict as a deadlock at the top and names the
    // precise cause further down the vector, so every code is looked at.
    static constexpr std::array<std::intptr_t, 4> conflicts = {isc_update_conflict, isc_deadlock,
                                                               isc_concurrent_transaction, isc_lock_conflict};
    return std::any_of(conflicts.begin(), conflicts.end(), [this](std::intptr_t c) { return HasCode(c); });
}

bool DbError::IsConnectionLost() const {
    // isc_connect_reject is all an attach says when the handshake's time
    // ran out on a server that hangs.
    static constexpr std::array<std::intptr_t, 7> lost = {isc_network_error, isc_net_read_err, isc_net_write_err,
                                                          isc_conn_lost,     isc_shutdown,     isc_att_shutdown,
                                                          isc_connect_reject};
    return std::any_of(lost.begin(), lost.end(), [this](std::intptr_t c) { return HasCode(c); });
}

}  // namespace quindel::db
