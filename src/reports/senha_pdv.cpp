/*
 * Gives the in-memory pick-up table exactly one row for the next ticket. The first call defines
 * the two 20-character fields and creates the table; later calls only empty it. The row then gets
 * either "SENHA" and the number, or two empty lines.
 */
#include "reports/senha_pdv.h"

#include <string>

namespace quindel::reports {

void PrepararSenhaPDV(db::MemTable& CDSSenhaPDV, std::int64_t senhaPedido) {
    // An active table keeps its field definitions and only loses its rows, so the fields are never
    // defined twice.
    if (CDSSenhaPDV.Active()) {
        CDSSenhaPDV.EmptyDataSet();
    } else {
        CDSSenhaPDV.AddField("LINHA1_SENHA", db::FieldType::String, 20);
        CDSSenhaPDV.AddField("LINHA2_SENHA", db::FieldType::String, 20);
        CDSSenhaPDV.CreateDataSet();
    }
    CDSSenhaPDV.Append();
    // A number of 0 or below prints blank lines; 42 gives "SENHA" and "42".
    if (senhaPedido > 0) {
        CDSSenhaPDV.FieldByName("LINHA1_SENHA").SetAsString("SENHA");
        CDSSenhaPDV.FieldByName("LINHA2_SENHA").SetAsString(std::to_string(senhaPedido));
    } else {
        CDSSenhaPDV.FieldByName("LINHA1_SENHA").SetAsString("");
        CDSSenhaPDV.FieldByName("LINHA2_SENHA").SetAsString("");
    }
    CDSSenhaPDV.Post();
}

}  // namespace quindel::reports
