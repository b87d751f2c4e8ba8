#pragma once
// Transaction: owns the explicit transaction of a Connection for a scope.
//   db::Transaction transaction(connection);  // StartTransaction
//   ... statements of every DataSet on `connection` join it ...
//   transaction.Commit();
// Leaving the scope without Commit (an exception, an early return) rolls it
// back, so no path leaves the connection inside a transaction nobody ends.
// A failed Commit leaves it open and the destructor rolls it back. A guard
// can be returned from the function that started it (it moves).

#include <cstdint>

#include "platform/db/connection.h"

namespace quindel::db {

class Transaction {
public:
    // Raises DbError when the connection has a transaction open already.
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();  // raises DbError when the server refuses it
    // Ends it now; a no-op once committed or rolled back.
    void Rollback();

private:
    bool Owned() const;

    Connection* connection_;
    // The number of the transaction this guard started, 0 once it is over:
    // one that a "COMMIT" statement ended, and another started since, is not
    // this guard's to end.
    std::uint64_t number_ = 0;
};

}  // namespace quindel::db
