/*
 * A scope guard over a connection's explicit transaction: it starts one, records its number, and
 * ends it only while the connection's current transaction still has that number. Commit and
 * Rollback set the number to 0, so the destructor's rollback then does nothing, and a moved-from
 * guard does nothing either.
 */
#include "platform/db/transaction.h"

#include <utility>

#include <spdlog/spdlog.h>

#include "platform/db/error.h"

namespace quindel::db {

Transaction::Transaction(Connection& connection) : connection_(&connection) {
    connection_->StartTransaction();
    number_ = connection_->TransactionNumber();
}

// The source's number becomes 0, so only this guard can still end the transaction; both keep the
// same connection pointer.
Transaction::Transaction(Transaction&& other) noexcept
    : connection_(other.connection_), number_(std::exchange(other.number_, 0)) {}

Transaction::~Transaction() {
    try {
        Rollback();
    } catch (const DbError& e) {
        // A lost attachment: the server ends the transaction itself.
        spdlog::warn("rollback on leaving the transaction's scope failed: {}", e.what());
    }
}

bool Transaction::Owned() const {
    return number_ != 0 && connection_->InTransaction() && connection_->TransactionNumber() == number_;
}

void Transaction::Commit() {
    if (!Owned()) throw DbError("No transaction is active");
    connection_->Commit();
    // Cleared only once Commit returns, so a refused Commit leaves the number set and the
    // destructor rolls the transaction back.
    number_ = 0;
}

void Transaction::Rollback() {
    if (!Owned()) return;
    // Cleared before the call, so a Rollback that throws is not tried again by the destructor.
    number_ = 0;
    connection_->Rollback();
}

}  // namespace quindel::db
