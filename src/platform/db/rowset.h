#pragma once
// RowSet: what DataSet and MemTable share: named fields found without
// regard to case, rows in the order they were added, a cursor walked with
// First/Next/Eof (the walk ends on the last row), 1-based positioning, and
// the Append/Edit/Post/Cancel cycle of a row buffer. Reading a field with
// no current row gives NULL; setting one outside Append/Edit is an error.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/field.h"
#include "platform/db/value.h"

namespace quindel::db {

enum class DataSetState { Inactive, Browse, Edit, Insert };

class RowSet : protected FieldOwner {
public:
    RowSet(const RowSet&) = delete;
    RowSet& operator=(const RowSet&) = delete;

    DataSetState State() const { return state_; }
    bool Active() const { return state_ != DataSetState::Inactive; }

    // Raises DbError "Field '<name>' not found".
    Field& FieldByName(std::string_view name);
    Field* FindField(std::string_view name);
    std::size_t FieldCount() const { return fields_.size(); }
    Field& Fields(std::size_t index) { return fields_.at(index); }

    int RecordCount() const;  // the rows a walk visits
    bool IsEmpty() const { return RecordCount() == 0; }

    void First();
    void Next();  // on the last row: stays there and Eof() becomes true
    void Last();
    bool Eof() const;
    int RecNo() const;         // 1-based place of the current row, 0 when none
    void SetRecNo(int recNo);  // raises DbError outside 1..RecordCount()

    void Append();  // a new empty row at the end becomes current
    void Edit();    // raises DbError without a current row
    void Post();    // no-op in Browse
    void Cancel();

protected:
    RowSet() = default;
    ~RowSet() = default;

    struct Row {
        std::vector<Value> values;
    };

    void Define(std::vector<Field> fields);  // replaces the fields, drops rows
    void Activate();
    void Deactivate();
    void CheckActive() const;
    void CheckEditing() const;

    std::vector<Row>& Rows() { return rows_; }
    const std::vector<Row>& Rows() const { return rows_; }
    bool HasCurrent() const { return current_ < rows_.size(); }
    std::size_t CurrentIndex() const { return current_; }
    void Reposition(std::size_t rowIndex);
    void EraseRow(std::size_t rowIndex);
    void ResetCursor();

    // Which rows a walk visits (MemTable's filter).
    virtual bool Visible(std::size_t) const { return true; }
    // After Post: `before` holds the row as it was at Edit (empty on insert).
    virtual void Posted(std::size_t rowIndex, bool inserted, std::vector<Value>&& before);
    // Before a row is removed; indexes above it move down by one.
    virtual void Erasing(std::size_t rowIndex);
    // Before Edit keeps the row as it is, to restore it at Cancel.
    virtual void Editing(std::size_t rowIndex);

    const Value& FieldValue(std::size_t index) override;
    void SetFieldValue(std::size_t index, Value value) override;

private:
    bool Shown(std::size_t rowIndex) const;  // visible, or the row being appended
    std::size_t NextShown(std::size_t from) const;

    std::vector<Field> fields_;
    std::vector<Row> rows_;
    std::size_t current_ = 0;  // == rows_.size() when there is no current row
    bool eof_ = true;
    DataSetState state_ = DataSetState::Inactive;
    std::vector<Value> editBackup_;
};

}  // namespace quindel::db
