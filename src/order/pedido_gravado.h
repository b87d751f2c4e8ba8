#pragma once
// A stored order as the engine compares and rewrites it: every line of
// PEDIDO_PRODUTO (all its columns but the key) with the extras stored for
// it in PEDIDO_PRODUTODET. A session keeps what it loaded; the write reads
// the order again under the table's lock, and when the two differ it knows
// that another session wrote the order in between.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/connection.h"
#include "platform/db/value.h"

namespace quindel {

// Column name and value, in the order of the row.
using Colunas = std::vector<std::pair<std::string, db::Value>>;

// The value of the column `nome` (any case), NULL when there is none.
const db::Value& ValorDe(const Colunas& colunas, std::string_view nome);
// Gives the column `nome` (any case) `valor`, adding it last when there is none.
void DefinirValor(Colunas& colunas, std::string_view nome, db::Value valor);

struct DetalheGravado {
    std::int32_t codigo = 0;  // CODIGO_DETALHE
    Colunas colunas;          // the other columns but the line's key
    friend bool operator==(const DetalheGravado&, const DetalheGravado&) = default;
};

struct LinhaGravada {
    std::int32_t item = 0;    // PEDIDO_ITEM as stored; 0 for a line not stored yet
    std::int64_t versao = 0;  // the row's RDB$RECORD_VERSION as read; 0 for a line not read
    Colunas colunas;          // every column but CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM
    std::vector<DetalheGravado> detalhes;
    friend bool operator==(const LinhaGravada&, const LinhaGravada&) = default;
};

struct PedidoGravado {
    std::int32_t codigo = 0;           // 0: the table had no order
    std::vector<LinhaGravada> linhas;  // by PEDIDO_ITEM
    friend bool operator==(const PedidoGravado&, const PedidoGravado&) = default;
};

// Lines and extras of order `codigo` of company `empresa` as stored now (in
// the connection's transaction, if one is open). Code 0 reads nothing.
// A line's blob columns (the note) are fetched one by one, except where
// they are known already:
// - `escritas`, when given, are the lines this transaction has just stored
//   at PEDIDO_ITEM 1, 2, ...;
// - `conhecido`, when given, is the order as read before: a row whose item
//   and record version are those of a line there was not written since, so
//   its note is that line's.
PedidoGravado LerPedidoGravado(db::Connection& conexao, std::int32_t empresa, std::int32_t codigo,
                               const std::vector<LinhaGravada>* escritas = nullptr,
                               const PedidoGravado* conhecido = nullptr);

// Whether two lines are the same order line: same product, quantity, price,
// time and note. The print flag and the seller may have changed since.
bool MesmaLinha(const LinhaGravada& a, const LinhaGravada& b);

}  // namespace quindel
