#include "order/frame_grava_pedido.h"

#include <spdlog/spdlog.h>

#include "platform/db/error.h"

namespace quindel {

bool TUniFrameGravaPedido::ExecutaSQL(const std::string& VSSql, std::vector<db::Value> valores) {
    try {
        CDSExecuta.Close();
        CDSExecuta.SetCommandText(VSSql);
        CDSExecuta.SetParams(std::move(valores));
        // Success or failure is all the write needs to know of it.
        CDSExecuta.Execute(db::RowCount::NotAsked);
    } catch (const std::exception& e) {
        // The waiter sees only the fixed text; the cause goes to the log.
        spdlog::error("Erro na Execução do SQL [{}]: {}", VSSql, e.what());
        throw db::DbError("Erro na Execução do SQL ## ");
    }
    return true;
}

}  // namespace quindel
