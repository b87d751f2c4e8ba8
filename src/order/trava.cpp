#include "order/trava.h"

#include "platform/db/error.h"

namespace quindel {

bool Travar(db::DataSet& consulta, const std::string& select) {
    consulta.Close();
    consulta.SetCommandText(select);
    try {
        consulta.Open();
    } catch (const db::DbError& e) {
        if (e.IsUpdateConflict()) throw OutroGravou(e.what());
        throw;
    }
    return !consulta.IsEmpty();
}

}  // namespace quindel
