#include "platform/db/reopen.h"

namespace quindel::db {

void Reopen(DataSet& data, std::string sql) {
    data.Close();
    data.SetCommandText(std::move(sql));
    data.Open();
}

}  // namespace quindel::db
