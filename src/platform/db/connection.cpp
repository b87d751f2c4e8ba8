#include "platform/db/connection.h"

#include <ibase.h>
#include <spdlog/spdlog.h>

#include <optional>
#include <utility>

#include "platform/db/deadline.h"
#include "platform/db/error.h"
#include "platform/db/fb.h"
#include "platform/db/idle_attachments.h"
#include "platform/db/names.h"
#include "platform/db/releaser.h"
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

enum class Ping { Answered, Failed, Silent };

// The ping of a kept attachment before it is taken, within kAnswerLimit:
// the taker is a tap, which must not wait on a server that hangs.
Ping PingKept(Firebird::IAttachment* attachment) {
    detail::Deadline deadline(attachment, detail::Clock::now() + detail::kAnswerLimit);
    fb::StatusScope status;
    try {
        attachment->ping(status.get());
    } catch (const Firebird::FbException&) {
        return deadline.Cut() ? Ping::Silent : Ping::Failed;
    }
    return deadline.Cut() ? Ping::Silent : Ping::Answered;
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
        const Ping ping = PingKept(idle->get());
        if (ping == Ping::Answered) {
            attachment_ = std::move(*idle);
            return true;
        }
        // Died while kept (a restart: the next one may be alive), or its
        // server gave no answer (the next one would keep the tap waiting as
        // long): let go as a lost one.
        fb::Abandon(std::move(*idle));
        if (ping == Ping::Silent) return false;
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
        // The handshake with a server that takes the connection and gives no
        // answer (hung) fails after this, not after the client's configured
        // ConnectionTimeout (180 s). The attach proper that follows (the
        // user's authentication, opening the database) has no limit here.
        dpb->insertInt(status.get(), isc_dpb_connect_timeout, static_cast<int>(detail::kAnswerLimit.count()));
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
    // Ending what the attachment holds takes round trips, and each would
    // wait without end on a server that hangs: the releaser's thread makes
    // them, and the session's next tap never waits on them.
    detail::Releaser::Shared().Hand(
        {IdleKey(), ParamValue("Database"), std::move(attachment_), std::move(reading_), std::move(statements_)});
    statements_ = detail::StatementCache();
    reattach_ = true;
}

DbError Connection::Lost(const DbError& error) {
    spdlog::warn("database connection lost ({}): {}", ParamValue("Database"), error.what());
    fb::Abandon(std::move(transaction_));
    fb::Abandon(std::move(reading_));
    fb::Abandon(std::move(statements_));
    fb::Abandon(std::move(attachment_));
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

std::uint64_t Connection::Execute(const std::string& sql, const std::vector<Value>& params, RowCount count) {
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
    return detail::Execute(*this, sql, params,
                           count == RowCount::Asked ? detail::Changed::Counted : detail::Changed::NotCounted);
}

}  // namespace quindel::db
