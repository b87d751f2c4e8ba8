/*
 * Prepares statements for a connection and keeps up to kCapacity of them in least-recently-used
 * order. entries_ is a list with the most recent first, and bySql_ maps each text to its list
 * node, so a hit is found by text and moved to the front. DescribeColumns reads the output
 * metadata once, at prepare time, into ColumnLayout records; decoding later takes offsets, NULL
 * flags, lengths and field types from them. A schema change is prepared like any other statement
 * but ends up alone in ddl_, and every kept statement is dropped.
 */
#include "platform/db/statement_cache.h"

#include <ibase.h>

#include "platform/db/error.h"

namespace quindel::db::detail {

namespace {

constexpr unsigned kUtf8 = 4;
constexpr unsigned kUnicodeFss = 3;

// 4 bytes per character for kUtf8, 3 for kUnicodeFss and 1 for any other set.
unsigned BytesPerChar(unsigned charSet) { return charSet == kUtf8 ? 4 : charSet == kUnicodeFss ? 3 : 1; }

// Scaled integers follow the same thresholds as decoding: scale 0 is Integer, a scale down to -4
// is Currency, and a finer one is Float. Text blobs become Memo and other blobs Blob. A type not
// listed raises DbError.
FieldType TypeOf(unsigned sqlType, int scale, int subType) {
    switch (sqlType) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            return scale == 0 ? FieldType::Integer : scale >= -4 ? FieldType::Currency : FieldType::Float;
        case SQL_BOOLEAN:
        case SQL_NULL:
            return FieldType::Integer;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            return FieldType::Float;
        case SQL_TEXT:
        case SQL_VARYING:
            return FieldType::String;
        case SQL_BLOB:
            return subType == isc_blob_text ? FieldType::Memo : FieldType::Blob;
        case SQL_TYPE_DATE:
            return FieldType::Date;
        case SQL_TYPE_TIME:
            return FieldType::Time;
        case SQL_TIMESTAMP:
            return FieldType::DateTime;
    }
    throw DbError("Unsupported column type " + std::to_string(sqlType));
}

}  // namespace

std::vector<ColumnLayout> DescribeColumns(Firebird::IMessageMetadata* metadata) {
    fb::StatusScope status;
    auto* st = status.get();
    std::vector<ColumnLayout> columns;
    const unsigned count = metadata->getCount(st);
    columns.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        ColumnLayout c;
        c.alias = metadata->getAlias(st, i);
        c.relation = metadata->getRelation(st, i);
        c.source = metadata->getField(st, i);
        c.sqlType = metadata->getType(st, i);
        c.scale = metadata->getScale(st, i);
        c.length = metadata->getLength(st, i);
        c.offset = metadata->getOffset(st, i);
        c.nullOffset = metadata->getNullOffset(st, i);
        // Only text columns look up a character set, and size is their length in characters.
        // Example: a VARCHAR(10) in UTF-8 has length 40, bytesPerChar 4 and size 10. Every other
        // column gets size 0.
        const bool text = c.sqlType == SQL_TEXT || c.sqlType == SQL_VARYING;
        c.bytesPerChar = text ? BytesPerChar(metadata->getCharSet(st, i)) : 1;
        c.type = TypeOf(c.sqlType, c.scale, metadata->getSubType(st, i));
        c.size = text ? static_cast<int>(c.length / c.bytesPerChar) : 0;
        columns.push_back(std::move(c));
    }
    return columns;
}

Prepared& StatementCache::Prepare(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction,
                                  const std::string& sql) {
    // splice moves the found node to the front without invalidating it, so the iterator held in
    // bySql_ stays right.
    if (auto found = bySql_.find(sql); found != bySql_.end()) {
        entries_.splice(entries_.begin(), entries_, found->second);
        return entries_.front().prepared;
    }

    fb::StatusScope status;
    Prepared prepared;
    // A text the server refuses throws here, before anything in the cache has changed.
    prepared.statement.Reset(attachment->prepare(status.get(), transaction, 0, sql.c_str(), 3,
                                                 Firebird::IStatement::PREPARE_PREFETCH_METADATA));
    prepared.type = prepared.statement->getType(status.get());
    prepared.input.Reset(prepared.statement->getInputMetadata(status.get()));
    prepared.output.Reset(prepared.statement->getOutputMetadata(status.get()));
    prepared.columns = DescribeColumns(prepared.output.get());

    // The oldest entry goes before the new one is added, so the list never exceeds kCapacity.
    if (entries_.size() == kCapacity) {
        bySql_.erase(entries_.back().sql);
        entries_.pop_back();
    }
    entries_.push_front(Entry{sql, std::move(prepared)});
    // A schema change runs once, and the statements kept until then go
    // first: they would hold the tables they name in use, and a dropped
    // or altered one would not show in them.
    if (entries_.front().prepared.type == isc_info_sql_stmt_ddl) {
        // The schema change is moved into ddl_ before the list is cleared, and its text never
        // enters bySql_, so running it again prepares it again.
        ddl_ = std::move(entries_.front().prepared);
        entries_.clear();
        bySql_.clear();
        return ddl_;
    }
    bySql_.emplace(sql, entries_.begin());
    return entries_.front().prepared;
}

void StatementCache::Clear() {
    bySql_.clear();
    entries_.clear();
    // Clear also releases the last schema change.
    ddl_ = Prepared{};
}

}  // namespace quindel::db::detail
