/*
 * Keeps rows in memory with a cursor over them, the state of the row being edited or appended, and
 * hooks for derived sets. Every move first posts a pending change. Positions and counts skip the
 * rows that Visible (overridden by derived sets) hides, except the row being appended, which stays
 * shown until it is posted. Posted, Erasing and Editing do nothing here and let a derived set
 * follow each change.
 */
#include "platform/db/rowset.h"

#include <algorithm>

#include "platform/db/error.h"
#include "platform/db/names.h"

namespace quindel::db {

Field& RowSet::FieldByName(std::string_view name) {
    if (Field* field = FindField(name)) return *field;
    throw DbError("Field '" + std::string(name) + "' not found");
}

Field* RowSet::FindField(std::string_view name) {
    for (Field& field : fields_)
        if (SameName(field.FieldName(), name)) return &field;
    return nullptr;
}

bool RowSet::Shown(std::size_t rowIndex) const {
    // The appended row is shown even when the filter hides it, so the cursor can stay on it until
    // it is posted or cancelled.
    return (state_ == DataSetState::Insert && rowIndex == current_) || Visible(rowIndex);
}

int RowSet::RecordCount() const {
    int count = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        // The row being appended is not counted until it is posted.
        if (!(state_ == DataSetState::Insert && i == current_) && Visible(i)) ++count;
    return count;
}

std::size_t RowSet::NextShown(std::size_t from) const {
    while (from < rows_.size() && !Shown(from)) ++from;
    return from;
}

void RowSet::First() {
    CheckActive();
    Post();
    current_ = NextShown(0);
    eof_ = current_ == rows_.size();
}

void RowSet::Next() {
    CheckActive();
    Post();
    if (!HasCurrent()) {
        eof_ = true;
        return;
    }
    const std::size_t next = NextShown(current_ + 1);
    // On the last shown row only eof_ is set and its fields still read: with three rows shown and
    // current_ 2, NextShown(3) gives 3, so current_ stays 2.
    if (next == rows_.size())
        eof_ = true;
    else
        current_ = next;
}

void RowSet::Last() {
    CheckActive();
    Post();
    current_ = rows_.size();
    for (std::size_t i = rows_.size(); i-- > 0;)
        if (Shown(i)) {
            current_ = i;
            break;
        }
    eof_ = current_ == rows_.size();
}

bool RowSet::Eof() const { return eof_ || !HasCurrent(); }

int RowSet::RecNo() const {
    if (!HasCurrent()) return 0;
    int place = 0;
    // The 1-based place among shown rows: with row 1 hidden and current_ 2, RecNo is 2.
    for (std::size_t i = 0; i <= current_; ++i)
        if (Shown(i)) ++place;
    return place;
}

void RowSet::SetRecNo(int recNo) {
    CheckActive();
    Post();
    int place = 0;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (Shown(i) && ++place == recNo) {
            current_ = i;
            eof_ = false;
            return;
        }
    // A recNo of 0 or less, or past the shown rows, ends here.
    throw DbError("Registro " + std::to_string(recNo) + " não encontrado");
}

void RowSet::Append() {
    CheckActive();
    Post();
    // Every value starts as NULL; the row goes at the end even under a filter that hides it.
    rows_.push_back(Row{std::vector<Value>(fields_.size())});
    current_ = rows_.size() - 1;
    eof_ = false;
    state_ = DataSetState::Insert;
}

void RowSet::Edit() {
    CheckActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) return;
    if (!HasCurrent()) throw DbError("Cannot edit: the dataset has no current record");
    Editing(current_);
    editBackup_ = rows_[current_].values;
    state_ = DataSetState::Edit;
}

void RowSet::Post() {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert) return;
    const bool inserted = state_ == DataSetState::Insert;
    state_ = DataSetState::Browse;
    // Posted gets the values from before the edit; after an insert the backup is empty, as only
    // Edit fills it.
    Posted(current_, inserted, std::move(editBackup_));
    editBackup_.clear();
}

void RowSet::Cancel() {
    if (state_ == DataSetState::Insert) {
        // The state leaves Insert before EraseRow, or Shown would take whatever row then sits at
        // current_ for the appended one.
        state_ = DataSetState::Browse;
        EraseRow(current_);
    } else if (state_ == DataSetState::Edit) {
        rows_[current_].values = std::move(editBackup_);
        editBackup_.clear();
        state_ = DataSetState::Browse;
    }
}

void RowSet::Define(std::vector<Field> fields) {
    // Rows of the old field layout go with it.
    rows_.clear();
    fields_ = std::move(fields);
    ResetCursor();
}

void RowSet::Activate() {
    state_ = DataSetState::Browse;
    ResetCursor();
}

void RowSet::Deactivate() {
    rows_.clear();
    editBackup_.clear();
    state_ = DataSetState::Inactive;
    ResetCursor();
}

void RowSet::ResetCursor() {
    current_ = NextShown(0);
    eof_ = current_ == rows_.size();
}

void RowSet::CheckActive() const {
    if (state_ == DataSetState::Inactive) throw DbError("Cannot perform this operation on a closed dataset");
}

void RowSet::CheckEditing() const {
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DbError("Dataset not in edit or insert mode");
}

void RowSet::Reposition(std::size_t rowIndex) {
    current_ = rowIndex;
    eof_ = !HasCurrent();
}

void RowSet::EraseRow(std::size_t rowIndex) {
    Erasing(rowIndex);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(rowIndex));
    // The row after the removed one becomes current; past the end, the
    // last one, with the walk at its end.
    current_ = NextShown(rowIndex);
    eof_ = false;
    if (current_ == rows_.size()) {
        // Erasing the last of three shown rows (index 2) leaves current_ 1 with eof_ set; erasing
        // the only row leaves current_ 0, the end, with eof_ set.
        for (std::size_t i = rowIndex; i-- > 0;)
            if (Shown(i)) {
                current_ = i;
                break;
            }
        eof_ = true;
    }
}

void RowSet::Posted(std::size_t, bool, std::vector<Value>&&) {}

void RowSet::Erasing(std::size_t) {}

void RowSet::Editing(std::size_t) {}

const Value& RowSet::FieldValue(std::size_t index) {
    static const Value null;
    // With no current row a read yields this shared NULL, so the fields of an empty set read as 0
    // or empty.
    return HasCurrent() ? rows_[current_].values[index] : null;
}

void RowSet::SetFieldValue(std::size_t index, Value value) {
    CheckEditing();
    rows_[current_].values[index] = std::move(value);
}

}  // namespace quindel::db
