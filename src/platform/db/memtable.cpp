/*
 * Keeps the field definitions of an in-memory table and makes them into Fields owned by the table
 * itself, leaving rows, cursor and edit state to RowSet. It narrows RowSet's visible rows through
 * an optional one-field filter and cuts text to a String field's width as each value is set.
 */
#include "platform/db/memtable.h"

#include "platform/db/error.h"
#include "platform/db/names.h"

namespace quindel::db {

namespace {

// The first `count` UTF-8 characters of `text`, without trailing blanks.
void Fit(std::string& text, int count) {
    // Stops at the lead byte of character count+1, since continuation bytes (10xxxxxx) are not
    // counted: for "ação" and count 2 it stops at byte 3, leaving "aç".
    std::size_t end = 0;
    for (int seen = 0; end < text.size(); ++end)
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && seen++ == count) break;
    text.resize(end);
    while (!text.empty() && text.back() == ' ') text.pop_back();
}

}  // namespace

void MemTable::AddField(std::string name, FieldType type, int size) {
    if (Active()) throw DbError("Cannot add field '" + name + "' to an open table");
    for (const Definition& d : definitions_)
        if (SameName(d.name, name)) throw DbError("Duplicate field name '" + name + "'");
    if (type == FieldType::String && size <= 0) throw DbError("Field '" + name + "' needs a width");
    definitions_.push_back(Definition{std::move(name), type, type == FieldType::String ? size : 0});
}

void MemTable::CreateDataSet() {
    std::vector<Field> fields;
    fields.reserve(definitions_.size());
    for (std::size_t i = 0; i < definitions_.size(); ++i)
        fields.emplace_back(static_cast<FieldOwner&>(*this), i, definitions_[i].name, definitions_[i].type,
                            definitions_[i].size);
    // The filter goes before Define and Activate reset the cursor, so the first row is chosen
    // among all rows.
    filter_.reset();
    Define(std::move(fields));
    Activate();
}

void MemTable::EmptyDataSet() {
    CheckActive();
    // A pending insert or edit is dropped first, so no edit backup outlives the rows.
    Cancel();
    Rows().clear();
    ResetCursor();
}

void MemTable::Delete() {
    CheckActive();
    if (State() == DataSetState::Insert) {
        // Cancel alone erases an appended row, so nothing else is removed.
        Cancel();
        return;
    }
    // An edited row gets its old values back before it goes.
    Cancel();
    if (Eof() && !HasCurrent()) throw DbError("Cannot perform this operation on an empty dataset");
    EraseRow(CurrentIndex());
}

void MemTable::SetFilter(std::string_view fieldName, std::int64_t value) { SetFilterValue(fieldName, value); }

void MemTable::SetFilter(std::string_view fieldName, const std::string& value) { SetFilterValue(fieldName, value); }

void MemTable::SetFilterValue(std::string_view fieldName, Value value) {
    CheckActive();
    // A pending change is posted before the visible rows change; the value takes the field's type,
    // so filtering an Integer field by "5" compares with 5.
    Post();
    Field& field = FieldByName(fieldName);
    filter_ = Filter{field.Index(), ConvertTo(field.DataType(), value)};
    ResetCursor();
}

void MemTable::ClearFilter() {
    if (!filter_) return;
    Post();
    filter_.reset();
    ResetCursor();
}

bool MemTable::Visible(std::size_t rowIndex) const {
    // A NULL matches no filter value.
    return !filter_ || Rows()[rowIndex].values[filter_->field] == filter_->value;
}

void MemTable::SetFieldValue(std::size_t index, Value value) {
    if (auto text = std::get_if<std::string>(&value); text && definitions_[index].type == FieldType::String)
        Fit(*text, definitions_[index].size);
    RowSet::SetFieldValue(index, std::move(value));
}

}  // namespace quindel::db
