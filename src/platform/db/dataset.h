#pragma once
// DataSet: a statement on a Connection and all the rows it returned.
//   Close(); SetCommandText(sql); Open();   // runs it and fetches every row
// Values set with SetParams are bound to the text's "?" markers, in order,
// at Open and Execute: a text that keeps its keys out of it is prepared
// once per connection and served from the statement cache after that.
// Fields (and references to them) live until the next Open or Close.
// Field names are the result's column names (aliases); a name seen before
// in the row, without regard to case, is named NAME_1, NAME_2, ... in the
// order of the columns. Texts keep their trailing blanks; text blobs read
// as text, binary blobs as bytes; NUMERIC/DECIMAL with up to four decimals
// reads exactly as Currency; DATE/TIME/TIMESTAMP read as regional text.
// A blob is fetched from the server only when its field is first read (or
// its row edited), in the connection's transaction of that moment, so that
// `SELECT *` of rows with pictures costs no more than the columns used.
//
// Changes: Append/Edit, set fields, Post; ApplyUpdates(0) stores them.
// An appended row becomes one INSERT into the table that follows FROM in
// the command text, naming only the columns given a value; an edited row
// one UPDATE of the changed columns that finds the row by every non-blob
// value held from the read or from the earlier insert (NULL as IS NULL).
// Values are always bound parameters. Only columns of that table take part.
// A statement that is refused or changes no row is a failed row.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/rowset.h"

namespace quindel::db {

namespace detail {
class Work;
}

class DataSet : public RowSet {
public:
    explicit DataSet(Connection& connection) : connection_(&connection) {}

    // A new text has no parameter values until SetParams gives them.
    void SetCommandText(std::string sql) {
        commandText_ = std::move(sql);
        params_.clear();
    }
    const std::string& CommandText() const { return commandText_; }
    void SetParams(std::vector<Value> params) { params_ = std::move(params); }

    void Open();   // raises DbError when the server refuses the statement
    void Close();  // drops the rows and any change not applied

    // Runs the command text as a statement without rows; returns the number
    // of rows it changed, 0 when not asked (see Connection::Execute).
    std::uint64_t Execute(RowCount count = RowCount::Asked);

    // Sends the posted changes, in the order they were first made (a row
    // being edited is posted first). Stops once the failed rows exceed
    // `maxErrors` (0: at the first failure; -1: never) and returns how many
    // failed, without raising. Stored rows count as read from then on; failed
    // ones stay pending. The reason of the last failure: LastApplyError().
    int ApplyUpdates(int maxErrors);
    int ChangeCount() const { return static_cast<int>(pending_.size()); }
    const std::string& LastApplyError() const { return lastApplyError_; }

private:
    enum class RowStatus : unsigned char { Unchanged, Inserted, Modified };

    struct Column {
        std::string relation;  // table the column comes from, "" for expressions
        std::string source;    // its name in that table
    };

    void Posted(std::size_t rowIndex, bool inserted, std::vector<Value>&& before) override;
    void Erasing(std::size_t rowIndex) override;
    void Editing(std::size_t rowIndex) override;
    const Value& FieldValue(std::size_t index) override;
    void ReadBlob(std::size_t rowIndex, std::size_t column);
    std::vector<std::size_t> TableColumns(const std::string& table) const;
    bool ApplyRow(detail::Work& work, std::size_t rowIndex, const std::string& table);

    Connection* connection_;
    std::string commandText_;
    std::vector<Value> params_;
    std::vector<Column> columns_;
    std::vector<RowStatus> status_;             // per row
    std::vector<std::vector<Value>> original_;  // per row: values as stored, for edited rows
    std::vector<std::size_t> pending_;          // rows with changes, in order of first change
    std::map<std::pair<std::size_t, std::size_t>, ISC_QUAD> unreadBlobs_;  // (row, column): NULL until read
    std::string lastApplyError_;
};

}  // namespace quindel::db
