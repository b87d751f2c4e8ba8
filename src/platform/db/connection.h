#pragma once
// Connection: one attachment to a Firebird database through the client
// library, set up from "Name=Value" parameter lines as the session module
// stores them. The location has the form "host:/path/file.fdb" (server) or
// a bare path (embedded engine). Always SQL dialect 3 and UTF8 text.
//
// Transactions are read committed, record version, waiting on locks.
// Between StartTransaction and Commit/Rollback every statement of every
// DataSet on this connection joins that transaction; outside one, each
// statement that changes data runs in a short transaction of its own that
// commits at once, and reads share one read-only transaction that the
// connection keeps open (read committed: each read sees what others have
// committed). Statements stay prepared, by their text, until the
// connection detaches or is released. While these stay, another connection cannot drop a
// table this one has read; a schema change on this connection lets go of
// them first.
// A failed statement inside the explicit transaction leaves it open: the
// caller decides (Rollback).
//
// A lost attachment (the server restarted) never recovers by itself. When
// a statement finds it lost, the connection lets it go and attaches again,
// once, and runs the statement again; inside the explicit transaction it
// does not: the transaction died with the attachment, so the statement
// fails, and the next one attaches again. An attach that fails (the server
// is away, or gave no answer within detail::kAnswerLimit) fails the
// statement too, at once. A loss that reaches the caller carries the text
// set with SetLostConnectionText (the library's own goes to the log).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/fb.h"
#include "platform/db/statement_cache.h"
#include "platform/db/value.h"

namespace quindel::db {

// Whether running a statement asks the server how many rows it changed: the
// answer costs one more exchange, which a caller that ignores it need not pay.
enum class RowCount { Asked, NotAsked };

class Connection {
public:
    Connection() = default;
    explicit Connection(std::vector<std::string> params);
    ~Connection();  // rolls back an open transaction and detaches
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The parameter lines. Read at Connect(): DataBase (location),
    // User_Name, Password, RoleName or Role (names without regard to case).
    std::vector<std::string>& Params() { return params_; }
    const std::vector<std::string>& Params() const { return params_; }
    // Value of the first line named `name` (without regard to case), or "".
    std::string ParamValue(std::string_view name) const;
    // The first line that contains "Database" anywhere (without regard to
    // case) becomes "DataBase=" + location; with no such line the lines stay
    // as they are.
    void SetDatabase(const std::string& location);

    // The message of the DbError a lost connection raises; empty keeps the
    // library's text.
    void SetLostConnectionText(std::string text) { lostText_ = std::move(text); }

    void Connect();     // no-op when connected
    void Disconnect();  // no-op when not connected
    bool Connected() const { return static_cast<bool>(attachment_); }
    // Lets the attachment go, unless the explicit transaction is open: a
    // connection that will idle a while holds none. It returns at once,
    // whatever the server does: on a thread of the process's own, the
    // prepared statements and read transaction end and the attachment is
    // kept for the process (a few at most; the rest are detached). The next
    // connection that attaches to the same database as the same user, this
    // one at its next statement or another, takes a kept one (after a ping
    // within detail::kAnswerLimit) instead of attaching anew. Connect()
    // takes one too.
    void Release();

    void StartTransaction();  // raises DbError when one is open already
    void Commit();
    void Rollback();
    bool InTransaction() const { return static_cast<bool>(transaction_); }
    // Counts the explicit transactions started on this connection: the
    // current one's number, which tells it apart from one started later.
    std::uint64_t TransactionNumber() const { return transactionNumber_; }

    // Runs one statement that returns no rows, with `params` bound to its
    // "?" markers in order; returns the number of rows it changed (0 when
    // not asked). The text "COMMIT" (or "ROLLBACK") ends the explicit
    // transaction if one is open and otherwise does nothing, since every
    // statement is committed already.
    std::uint64_t Execute(const std::string& sql, const std::vector<Value>& params = {},
                          RowCount count = RowCount::Asked);

    // For the statement layer of this library: the attachment, and the
    // explicit transaction or nullptr.
    Firebird::IAttachment* Attachment() const;
    Firebird::ITransaction* ExplicitTransaction() const { return transaction_.get(); }
    // The read-only transaction of reads outside the explicit one, started
    // at its first use.
    Firebird::ITransaction* ReadTransaction();
    // `sql` prepared on this connection, from the cache of statements; see
    // detail::StatementCache. Raises DbError when the server refuses it.
    detail::Prepared& Prepare(const std::string& sql);
    // Runs `attempt` (one statement on this connection) as the paragraph
    // on lost attachments above says.
    template <typename Attempt>
    auto Run(Attempt&& attempt) -> decltype(attempt());

private:
    // After a loss: drops the attachment and everything on it without
    // asking the server, logs the library's text, and returns the error
    // to raise.
    DbError Lost(const DbError& error);
    // What an attachment is kept under for reuse: location, user, password
    // and role, the lines it was made with.
    std::string IdleKey() const;
    // Takes a kept attachment made as this connection would make its own,
    // if one is alive; none once one gave no answer.
    bool TakeIdle();

    std::string lostText_;
    bool reattach_ = false;  // dropped after a loss or released: attach again at the next use
    std::vector<std::string> params_;
    fb::Ref<Firebird::IAttachment> attachment_;
    detail::StatementCache statements_;
    fb::Ref<Firebird::ITransaction> reading_;
    fb::Ref<Firebird::ITransaction> transaction_;
    std::uint64_t transactionNumber_ = 0;
};

template <typename Attempt>
auto Connection::Run(Attempt&& attempt) -> decltype(attempt()) {
    for (bool again = false;; again = true) {
        try {
            if (reattach_) Connect();
            return attempt();
        } catch (const DbError& error) {
            if (!error.IsConnectionLost()) throw;
            // A server that just refused an attach, or gave it no answer,
            // would do the same at once again.
            const bool attached = Connected();
            const bool inTransaction = InTransaction();
            DbError lost = Lost(error);
            if (inTransaction || again || !attached) throw lost;
        }
    }
}

}  // namespace quindel::db
