#pragma once
// Internal to the data layer: the statements a connection has prepared,
// kept by their text, so that a text run again goes to the server without
// being compiled again. The screens build most texts with their values in
// them: only the texts that come back (the inserts and updates a DataSet
// builds with markers, reads with their keys bound as values, lookups by a
// fixed key) find theirs here, and the rest pass through; the least recently used one goes when the cache is
// full. Statements belong to the attachment and outlive transactions; the
// connection empties the cache before it detaches. A kept statement keeps
// the columns of its tables as they were when it was prepared: a schema
// change made by another connection shows here after a reconnect (one made
// on this connection empties the cache).
//   detail::Prepared& p = cache.Prepare(attachment, transaction, sql);
//   p.statement->openCursor(...);  // p.output, p.columns describe its rows

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/fb.h"
#include "platform/db/value.h"

namespace quindel::db::detail {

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

struct Prepared {
    fb::Ref<Firebird::IStatement> statement;
    unsigned type = 0;                           // isc_info_sql_stmt_*
    fb::Ref<Firebird::IMessageMetadata> input;   // its "?" markers as the server describes them
    fb::Ref<Firebird::IMessageMetadata> output;  // its result row
    std::vector<ColumnLayout> columns;           // the result row, empty when it returns none
};

class StatementCache {
public:
    static constexpr std::size_t kCapacity = 64;

    // The statement prepared for `sql`, from the cache or prepared now
    // (`transaction` is the one its names are looked up in). Raises
    // Firebird::FbException when the server refuses the text. What it
    // returns stays valid until the next Prepare or Clear. A schema change
    // (CREATE, ALTER, DROP ...) is not kept, and empties the cache.
    Prepared& Prepare(Firebird::IAttachment* attachment, Firebird::ITransaction* transaction, const std::string& sql);

    void Clear();

private:
    struct Entry {
        std::string sql;
        Prepared prepared;
    };
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> bySql_;
    Prepared ddl_;  // the last schema change, never kept for another run
};

}  // namespace quindel::db::detail
