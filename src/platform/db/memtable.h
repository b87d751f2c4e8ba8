#pragma once
// MemTable: an in-memory table with a fixed list of typed fields.
//   MemTable t; t.AddField("Item", FieldType::Integer);
//   t.AddField("Nome_Produto", FieldType::String, 60); t.CreateDataSet();
// Rows keep the order they were appended in; Delete keeps the order of the
// rest. A String field holds at most its width in characters (UTF-8) and
// loses its trailing blanks. A filter on one field's value limits every
// walk, count and position to the matching rows until it is cleared.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/rowset.h"

namespace quindel::db {

class MemTable : public RowSet {
public:
    MemTable() = default;

    // Before CreateDataSet only; `size` is the width of a String field.
    void AddField(std::string name, FieldType type, int size = 0);
    void CreateDataSet();  // opens the table, empty
    void EmptyDataSet();   // removes every row

    void Delete();  // removes the current row; the next one becomes current

    void SetFilter(std::string_view fieldName, std::int64_t value);
    void SetFilter(std::string_view fieldName, const std::string& value);
    void ClearFilter();
    bool Filtered() const { return filter_.has_value(); }

private:
    struct Filter {
        std::size_t field;
        Value value;
    };
    struct Definition {
        std::string name;
        FieldType type;
        int size;
    };

    void SetFieldValue(std::size_t index, Value value) override;
    bool Visible(std::size_t rowIndex) const override;
    void SetFilterValue(std::string_view fieldName, Value value);

    std::vector<Definition> definitions_;
    std::optional<Filter> filter_;
};

}  // namespace quindel::db
