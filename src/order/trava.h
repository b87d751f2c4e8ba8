#pragma once
// Row locks taken by the order write and the production tickets, so that
// the database decides who goes first, across sessions and processes.
//   Travar(CDSTrava, "SELECT CODIGO_PEDIDO FROM MESA WHERE CODIGO_MESA = ? WITH LOCK", {mesa});
// runs inside the connection's open transaction: it waits while another
// transaction holds one of the rows and fails with OutroGravou when that
// transaction committed a change to it. The caller's db::Transaction then
// rolls back on the way out, and the caller starts over, reading afresh
// what the other wrote.

#include <string>
#include <vector>

#include "order/falhas_gravacao.h"
#include "platform/db/dataset.h"

namespace quindel {

// Opens `select` (a SELECT ... WITH LOCK, `params` bound to its markers) in
// `consulta`; true when it found a row, which stays locked until the
// transaction ends.
bool Travar(db::DataSet& consulta, const std::string& select, std::vector<db::Value> params = {});

}  // namespace quindel
