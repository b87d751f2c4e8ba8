#pragma once
// Reopen: the one way a query chain reads again with new command text.
//   db::Reopen(CDSTemp, "SELECT * FROM MESA WHERE IDMESA = " + std::to_string(id));
//   if (!CDSTemp.IsEmpty()) ... CDSTemp.FieldByName("CODIGO_PEDIDO") ...
//   db::Reopen(CDSTemp, "SELECT * FROM PEDIDO WHERE CODIGO_PEDIDO = ?", {std::int64_t{codigo}});
// Drops the rows and any change not applied, sets the text and the values
// of its "?" markers (none when not given), runs it and fetches every row
// (DataSet::Open, which raises DbError).

#include <string>
#include <vector>

#include "platform/db/dataset.h"

namespace quindel::db {

void Reopen(DataSet& data, std::string sql, std::vector<Value> params = {});

}  // namespace quindel::db
