#include "order/trava.h"

#include "platform/db/error.h"
#include "platform/db/reopen.h"

namespace quindel {

bool Travar(db::DataSet& consulta, const std::string& select) {
    try {
        db::Reopen(consulta, select);
    } catch (const db::DbError& e) {
        if (e.IsUpdateConflict()) throw OutroGravou(e.what());
        throw;
    }
    return !consulta.IsEmpty();
}

}  // namespace quindel
