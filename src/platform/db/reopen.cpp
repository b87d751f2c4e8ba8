/*
 * Closes the set before giving it new text and parameters, then opens it, so each call reads
 * afresh.
 */
#include "platform/db/reopen.h"

namespace quindel::db {

void Reopen(DataSet& data, std::string sql, std::vector<Value> params) {
    data.Close();
    data.SetCommandText(std::move(sql));
    data.SetParams(std::move(params));
    data.Open();
}

}  // namespace quindel::db
