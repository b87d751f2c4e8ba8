#pragma once
// DbError: a failure reported by the database server or the client library,
// with the server's message text, the SQLSTATE and the full status vector
// of gds codes, so callers can tell a key violation or an update conflict
// from other failures.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace quindel::db {

class DbError : public std::runtime_error {
public:
    explicit DbError(const std::string& message, std::string sqlState = {}, std::vector<std::intptr_t> gdsCodes = {});

    const std::string& SqlState() const { return sqlState_; }
    // Every gds code of the status vector, in order (the first is the main one).
    const std::vector<std::intptr_t>& GdsCodes() const { return gdsCodes_; }
    std::intptr_t ErrorCode() const { return gdsCodes_.empty() ? 0 : gdsCodes_.front(); }
    bool HasCode(std::intptr_t gds) const;

    bool IsKeyViolation() const;    // primary or unique key already holds the value
    bool IsUpdateConflict() const;  // another transaction changed or locked the row
    // The attachment is gone (the server restarted, was stopped, or ended
    // it): it never recovers, only a new one does. Or the server did not
    // take a new one (it gave the handshake no answer in time).
    bool IsConnectionLost() const;

private:
    std::string sqlState_;
    std::vector<std::intptr_t> gdsCodes_;
};

}  // namespace quindel::db
