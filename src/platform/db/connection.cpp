#include "platform/db/connection.h"

#include <ibase.h>
#include <spdlog/spdlog.h>

#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/db/error.h"
#include "platform/db/fb.h"
#include "platform/db/idle_attachments.h"
#include "platform/db/names.h"
#include "platform/db/statement.h"

namespace quindel::db {

namespace {

std::string_view NameOf(std::string_view line) { return line.substr(0, line.find('=')); }

// "COMMIT" or "ROLLBACK" as a whole statement, blanks and a final ";" aside.
std::string TransactionVerb(std::string_view sql) {
    while (!sql.empty() && static_cast<unsigned char>(sql.front()) <= ' ') sql.remove_prefix(1);
    while (!sql.empty() && (static_cast<unsigned char>(sql.back()) <= ' ' || sql.back() == ';')) sql.remove_suffix(1);
    const std::string upper = UpperName(sql);
    return upper == "COMMIT" || upper == "ROLLBACK" ? upper : std::string();
}

// Keeps `owner` (and what it holds) for the rest of the process, never
// destroyed, and reachable from a list, so that a leak check does not count
// it as lost. Sessions on several threads may lose their attachments at once.
template <typename Owner>
void Abandon(Owner&& owner) {
    static std::mutex guard;
    static auto* kept = new std::vector<const void*>();
    std::lock_guard lock(guard);
    kept->push_back(new std::decay_t<Owner>(std::move(owner)));
}

// Ends the read-only transaction of reads; one that cannot end (a lost
// connection) is let go all the same.
void EndReading(fb::Ref<Firebird::ITransaction>& reading) {
    if (!reading) return;
    fb::StatusScope status;
    try {
        reading.Commit(status.get());
    } catch (const Firebird::FbException&) {
        reading.Reset();
    }
}

// A detach that fails (a lost connection) still lets the attachment go.
void Detach(fb::Ref<Firebird::IAttachment> attachment) {
    fb::StatusScope status;
    try {
        attachment.Detach(status.get());
    } catch (const Firebird::FbException& e) {
        throw fb::ToDbError(e);
    }
}

}  // namespace

Connection::Connection(std::vector<std::string> params) : params_(std::move(params)) {}

Connection::~Connection() {
    try {
        Disconnect();
    } catch (const DbError&) {
        // The attachment is gone either way; nothing else can be done here.
    }
}

std::string Connection::ParamValue(std::string_view name) const {
    for (const std::string& line : params_)
        if (line.find('=') != std::string::npos && SameName(NameOf(line), name)) return line.substr(line.find('=') + 1);
    return {};
}

void Connection::SetDatabase(const std::string& location) {
    for (std::string& line : params_)
        if (ContainsName(line, "Database")) {
            line = "DataBase=" + location;
            return;
        }
}

std::string Connection::IdleKey() const {
    return ParamValue("Database") + '\n' + ParamValue("User_Name") + '\n' + ParamValue("Password") + '\n' +
           ParamValue("RoleName") + '\n' + ParamValue("Role");
}

bool Connection::TakeIdle() {
    while (std::optional<detail::IdleAttachment> idle = detail::IdleAttachments::Shared().Take(IdleKey())) {
        fb::StatusScope status;
        try {
            (*idle)->ping(status.get());
        } catch (const Firebird::FbException&) {
            Abandon(std::move(*idle));  // died while kept: let go as a lost one
            continue;
        }
        attachment_ = std::move(*idle);
        return true;
    }
    return false;
}

void Connection::Connect() {
    if (Connected()) return;
    reattach_ = false;
    if (TakeIdle()) return;
    const std::string location = ParamValue("Database");
    std::string role = ParamValue("RoleName");
    if (role.empty()) role = ParamValue("Role");

    fb::StatusScope status;
    try {
        fb::Ref<Firebird::IProvider> provider(fb::Master()->getDispatcher());
        fb::Ref<Firebird::IXpbBuilder> dpb(
            fb::Util()->getXpbBuilder(status.get(), Firebird::IXpbBuilder::DPB, nullptr, 0));
        dpb->insertString(status.get(), isc_dpb_user_name, ParamValue("User_Name").c_str());
        dpb->insertString(status.get(), isc_dpb_password, ParamValue("Password").c_str());
        if (!role.empty()) dpb->insertString(status.get(), isc_dpb_sql_role_name, role.c_str());
        dpb->insertString(status.get(), isc_dpb_lc_ctype, "UTF8");
        dpb->insertInt(status.get(), isc_dpb_sql_dialect, 3);
        attachment_.Reset(provider->attachDatabase(status.get(), location.c_str(), dpb->getBufferLength(status.get()),
                                                   dpb->getBuffer(status.get())));
    } catch (const Firebird::FbException& e) {
        // Still away: the next use tries again.
        const DbError error = fb::ToDbError(e);
        reattach_ = reattach_ || error.IsConnectionLost();
        throw error;
    }
}

void Connection::Disconnect() {
    if (!Connected()) return;
    if (InTransaction()) {
        try {
            Rollback();
        } catch (const DbError&) {
            // A lost connection cannot roll back; detaching below still frees it.
        }
    }
    EndReading(reading_);
    statements_.Clear();
    Detach(std::move(attachment_));
}

void Connection::Release() {
    if (!Connected() || InTransaction()) return;
    // An attachment ended while it idled (a server restart, the back
    // office) is let go as a lost one: a detach could wait on it.
    fb::StatusScope status;
    try {
        attachment_->ping(status.get());
    } catch (const Firebird::FbException& e) {
        if (const DbError error = fb::ToDbError(e); error.IsConnectionLost()) {
            Lost(error);
            return;
        }
    }
    EndReading(reading_);
    statements_.Clear();
    std::optional<detail::IdleAttachment> full =
        detail::IdleAttachments::Shared().Keep(IdleKey(), std::move(attachment_));
    reattach_ = true;
    if (!full) return;
    try {
        Detach(std::move(*full));
    } catch (const DbError& error) {
        spdlog::warn("database connection released with an error ({}): {}", ParamValue("Database"), error.what());
    }
}

DbError Connection::Lost(const DbError& error) {
    spdlog::warn("database connection lost ({}): {}", ParamValue("Database"), error.what());
    // The server knows none of these any more, and releasing them may wait
    // for an answer it never sends (seen once the attachment was ended
    // through MON$ATTACHMENTS): they are let go unreleased. A few objects
    // per loss stay behind; losses are rare.
    Abandon(std::move(transaction_));
    Abandon(std::move(reading_));
    Abandon(std::move(statements_));
    Abandon(std::move(attachment_));
    statements_ = detail::StatementCache();
    reattach_ = true;
    return DbError(lostText_.empty() ? error.what() : lostText_, error.SqlState(), error.GdsCodes());
}

Firebird::IAttachment* Connection::Attachment() const {
    if (!attachment_) throw DbError("Not connected to a database");
    return attachment_.get();
}

Firebird::ITransaction* Connection::ReadTransaction() {
    if (!reading_) reading_ = fb::StartTransaction(Attachment(), fb::Access::ReadOnly);
    return reading_.get();
}

detail::Prepared& Connection::Prepare(const std::string& sql) {
    Firebird::IAttachment* attachment = Attachment();
    fb::StatusScope status;
    try {
        detail::Prepared& prepared =
            statements_.Prepare(attachment, InTransaction() ? transaction_.get() : ReadTransaction(), sql);
        // A table that the read transaction has read cannot be dropped
        // while it lasts: a schema change ends it (the next read starts
        // another).
        if (prepared.type == isc_info_sql_stmt_ddl && reading_) reading_.Commit(status.get());
        return prepared;
    } catch (const Firebird::FbException& e) {
        throw fb::ToDbError(e);
    }
}

void Connection::StartTransaction() {
    if (InTransaction()) throw DbError("A transaction is already active");
    transaction_ = Run([this] { return fb::StartTransaction(Attachment()); });
    ++transactionNumber_;
}

void Connection::Commit() {
    if (!InTransaction()) throw DbError("No transaction is active");
    fb::StatusScope status;
    try {
        transaction_.Commit(status.get());
    } catch (const Firebird::FbException& e) {
        const DbError error = fb::ToDbError(e);
        if (error.IsConnectionLost()) throw Lost(error);
        throw error;  // still open: the caller rolls it back
    }
}

void Connection::Rollback() {
    if (!InTransaction()) return;
    fb::StatusScope status;
    // The server ends the transaction itself when the attachment is lost:
    // a rollback that fails still lets it go.
    fb::Ref<Firebird::ITransaction> transaction = std::move(transaction_);
    try {
        transaction.Rollback(status.get());
    } catch (const Firebird::FbException& e) {
        throw fb::ToDbError(e);
    }
}

std::uint64_t Connection::Execute(const std::string& sql, const std::vector<Value>& params) {
    const std::string verb = TransactionVerb(sql);
    if (verb == "COMMIT") {
        Attachment();
        if (InTransaction()) Commit();
        return 0;
    }
    if (verb == "ROLLBACK") {
        Attachment();
        Rollback();
        return 0;
    }
    return detail::Execute(*this, sql, params);
}

}  // namespace quindel::db
