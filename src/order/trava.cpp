/*
 * Opens a locking select and turns an update conflict into OutroGravou; any other database error
 * passes on unchanged.
 */
#include "order/trava.h"

#include <utility>

#include "platform/db/error.h"
#include "platform/db/reopen.h"

namespace quindel {

bool Travar(db::DataSet& consulta, const std::string& select, std::vector<db::Value> params) {
    try {
        db::Reopen(consulta, select, std::move(params));
    } catch (const db::DbError& e) {
        if (e.IsUpdateConflict()) throw OutroGravou(e.what());
        throw;
    }
    return !consulta.IsEmpty();
}

}  // namespace quindel
