#pragma once
// Internal to the data layer: running one statement on a connection, in
// the connection's explicit transaction or in a short one of its own, with
// values bound to its "?" markers, and decoding the rows it returns.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/fb.h"
#include "platform/db/value.h"

namespace quindel::db::detail {

// The transaction a statement runs in: the connection's explicit one, or a
// short one of its own that Done() commits; otherwise it is rolled back.
class Work {
public:
    explicit Work(Connection& connection);
    ~Work();
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    Firebird::IAttachment* Attachment() const { return attachment_; }
    Firebird::ITransaction* Transaction() const { return own_ ? own_.get() : explicit_; }
    void Done();  // raises DbError when the commit fails

private:
    Firebird::IAttachment* attachment_;
    Firebird::ITransaction* explicit_;
    fb::Ref<Firebird::ITransaction> own_;
};

// The values of a statement's "?" markers as a message the server converts
// to what it expects; texts bound to blob markers become blobs first.
class InputMessage {
public:
    InputMessage(Work& work, Firebird::IStatement* statement, const std::vector<Value>& values);

    Firebird::IMessageMetadata* Metadata() const { return metadata_.get(); }
    unsigned char* Buffer() { return buffer_.data(); }

private:
    fb::Ref<Firebird::IMessageMetadata> metadata_;
    std::vector<unsigned char> buffer_;
};

// How one column of a result is laid out in the fetched message and what
// field it becomes.
struct ColumnLayout {
    std::string alias, relation, source;
    FieldType type;
    int size;  // characters of a text column
    unsigned sqlType, offset, nullOffset, length, bytesPerChar;
    int scale;
};

std::vector<ColumnLayout> DescribeColumns(Firebird::IMessageMetadata* metadata);
Value DecodeColumn(const ColumnLayout& column, const unsigned char* message, Work& work);

std::string ReadBlob(Work& work, ISC_QUAD id);

// Runs a statement without rows in `work`; returns the rows it changed.
std::uint64_t Execute(Work& work, const std::string& sql, const std::vector<Value>& params);
// The same in a Work of its own, committed when the statement succeeds.
std::uint64_t Execute(Connection& connection, const std::string& sql, const std::vector<Value>& params);

}  // namespace quindel::db::detail
