#pragma once
// Internal to the data layer: running one statement on a connection, in
// the connection's explicit transaction or in a short one of its own, with
// values bound to its "?" markers, and decoding the rows it returns.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/fb.h"
#include "platform/db/statement_cache.h"
#include "platform/db/value.h"

namespace quindel::db::detail {

// The transaction a statement runs in. Writing: the connection's explicit
// one, or a short one of its own that Done() commits (otherwise it is
// rolled back). Reading: the explicit one, or the connection's read-only one.
class Work {
public:
    enum class Kind { Read, Write };
    Work(Connection& connection, Kind kind);
    ~Work();
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    db::Connection& Owner() const { return connection_; }
    Firebird::IAttachment* Attachment() const { return connection_.Attachment(); }
    Firebird::ITransaction* Transaction() const { return own_ ? own_.get() : shared_; }
    void Done();  // raises DbError when the commit fails

private:
    db::Connection& connection_;
    Firebird::ITransaction* shared_;
    fb::Ref<Firebird::ITransaction> own_;
};

// The values of a statement's "?" markers as a message the server converts
// to what it expects; texts bound to blob markers become blobs first.
class InputMessage {
public:
    InputMessage(Work& work, Firebird::IMessageMetadata* expected, const std::vector<Value>& values);

    Firebird::IMessageMetadata* Metadata() const { return metadata_.get(); }
    unsigned char* Buffer() { return buffer_.data(); }

private:
    fb::Ref<Firebird::IMessageMetadata> metadata_;
    std::vector<unsigned char> buffer_;
};

// A column's value in a fetched message. Blobs are not read here: a blob
// column gives NULL, and BlobId tells whether it holds one.
Value DecodeColumn(const ColumnLayout& column, const unsigned char* message);
std::optional<ISC_QUAD> BlobId(const ColumnLayout& column, const unsigned char* message);
std::string ReadBlob(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, ISC_QUAD id);

// Whether a statement's changed rows are asked of the server (one more
// round trip), known (an INSERT ... VALUES that succeeds stores one row), or
// of no interest to the caller (0 is returned).
enum class Changed { Counted, One, NotCounted };

// Runs a statement without rows in `work`; returns the rows it changed.
std::uint64_t Execute(Work& work, const std::string& sql, const std::vector<Value>& params,
                      Changed changed = Changed::Counted);
// The same in a Work of its own, committed when the statement succeeds.
std::uint64_t Execute(Connection& connection, const std::string& sql, const std::vector<Value>& params,
                      Changed changed = Changed::Counted);

}  // namespace quindel::db::detail
