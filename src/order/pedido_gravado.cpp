/*
 * Reads a stored order back from PEDIDO_PRODUTO and PEDIDO_PRODUTODET into a PedidoGravado, and
 * offers name-based column lookup in any case. LerPedidoGravado runs two selects with the same
 * bound company and order key. The first reads the lines in item order; the second reads the
 * extras in item and detail order and attaches each one to the line with the same item. When a
 * line is already known, from the rows just written or from an earlier read at the same record
 * version, its blob columns are copied from that line. MesmaLinha then compares lines on five
 * columns.
 */
#include "order/pedido_gravado.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/reopen.h"

namespace quindel {

namespace {

// Compares byte by byte, upper-casing each byte, and needs equal lengths, so "Item" matches "ITEM"
// but never "ITEM ".
bool MesmoNome(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

bool EBlob(db::FieldType tipo) { return tipo == db::FieldType::Memo || tipo == db::FieldType::Blob; }

// The current row's columns, leaving out those named in `fora`; a blob
// column's value comes from `escrita`, when given, instead of the server.
Colunas ColunasDaLinha(db::DataSet& dados, std::initializer_list<std::string_view> fora,
                       const LinhaGravada* escrita = nullptr) {
    Colunas colunas;
    for (std::size_t i = 0; i < dados.FieldCount(); ++i) {
        db::Field& campo = dados.Fields(i);
        const bool excluida = std::any_of(fora.begin(), fora.end(),
                                          [&](std::string_view nome) { return MesmoNome(nome, campo.FieldName()); });
        if (excluida) continue;
        // A blob column that the known line lacks comes back NULL from ValorDe and stays NULL; any
        // other value is converted to the field's own type.
        if (escrita && EBlob(campo.DataType())) {
            const db::Value& valor = ValorDe(escrita->colunas, campo.FieldName());
            colunas.emplace_back(campo.FieldName(), db::IsNull(valor) ? valor : db::ConvertTo(campo.DataType(), valor));
        } else {
            colunas.emplace_back(campo.FieldName(), campo.AsValue());
        }
    }
    return colunas;
}

}  // namespace

// A linear scan where the first match wins; the static NULL lives for the whole program, so the
// returned reference stays valid.
const db::Value& ValorDe(const Colunas& colunas, std::string_view nome) {
    static const db::Value nulo;
    for (const auto& [coluna, valor] : colunas)
        if (MesmoNome(coluna, nome)) return valor;
    return nulo;
}

// The first match is replaced in place, so the column order holds; only an unknown name grows the
// row.
void DefinirValor(Colunas& colunas, std::string_view nome, db::Value valor) {
    for (auto& [coluna, antes] : colunas) {
        if (MesmoNome(coluna, nome)) {
            antes = std::move(valor);
            return;
        }
    }
    colunas.emplace_back(std::string(nome), std::move(valor));
}

PedidoGravado LerPedidoGravado(db::Connection& conexao, std::int32_t empresa, std::int32_t codigo,
                               const std::vector<LinhaGravada>* escritas, const PedidoGravado* conhecido) {
    PedidoGravado pedido{.codigo = codigo, .linhas = {}};
    // No order means no query: the result has code 0 and no lines.
    if (codigo == 0) return pedido;
    // The keys bound: the two texts are prepared once per connection.
    const std::string chave = " WHERE CODIGO_EMPRESA = ? AND CODIGO_PEDIDO = ?";
    const std::vector<db::Value> valores{std::int64_t{empresa}, std::int64_t{codigo}};

    db::DataSet linhas(conexao);
    db::Reopen(
        linhas,
        "SELECT P.*, P.RDB$RECORD_VERSION AS VERSAO_DA_LINHA FROM PEDIDO_PRODUTO P" + chave + " ORDER BY P.PEDIDO_ITEM",
        valores);
    for (linhas.First(); !linhas.Eof(); linhas.Next()) {
        const auto item = static_cast<std::int32_t>(linhas.FieldByName("PEDIDO_ITEM").AsInteger());
        const std::int64_t versao = linhas.FieldByName("VERSAO_DA_LINHA").AsInteger();
        const LinhaGravada* sabida = nullptr;
        // `escritas` wins for a row at PEDIDO_ITEM k with 1 ≤ k ≤ size and supplies escritas[k-1].
        // With two writes, item 3 falls through to `conhecido`, which needs both item and version
        // to match.
        if (escritas && item >= 1 && static_cast<std::size_t>(item) <= escritas->size()) {
            sabida = &(*escritas)[static_cast<std::size_t>(item) - 1];
        } else if (conhecido) {
            const auto mesma =
                std::find_if(conhecido->linhas.begin(), conhecido->linhas.end(),
                             [&](const LinhaGravada& l) { return l.item == item && l.versao == versao; });
            if (mesma != conhecido->linhas.end()) sabida = &*mesma;
        }
        pedido.linhas.push_back(LinhaGravada{
            .item = item,
            .versao = versao,
            .colunas =
                ColunasDaLinha(linhas, {"CODIGO_EMPRESA", "CODIGO_PEDIDO", "PEDIDO_ITEM", "VERSAO_DA_LINHA"}, sabida),
            .detalhes = {}});
    }

    db::DataSet detalhes(conexao);
    db::Reopen(detalhes, "SELECT * FROM PEDIDO_PRODUTODET" + chave + " ORDER BY PEDIDO_ITEM, CODIGO_DETALHE", valores);
    for (detalhes.First(); !detalhes.Eof(); detalhes.Next()) {
        const auto item = detalhes.FieldByName("PEDIDO_ITEM").AsInteger();
        // The extras arrive sorted by item, and each one is matched to its line by a linear search
        // over the lines.
        auto linha = std::find_if(pedido.linhas.begin(), pedido.linhas.end(),
                                  [&](const LinhaGravada& l) { return l.item == item; });
        // Extras of a line that is gone belong to nothing the engine shows or writes.
        if (linha == pedido.linhas.end()) continue;
        linha->detalhes.push_back(DetalheGravado{
            .codigo = static_cast<std::int32_t>(detalhes.FieldByName("CODIGO_DETALHE").AsInteger()),
            .colunas = ColunasDaLinha(detalhes, {"CODIGO_EMPRESA", "CODIGO_PEDIDO", "PEDIDO_ITEM", "CODIGO_DETALHE"})});
    }
    return pedido;
}

// The first difference in any of the five columns ends the check; every other column, such as
// IMPRIME_PEDIDOPRODUTO or CODIGO_VENDEDOR, is left out.
bool MesmaLinha(const LinhaGravada& a, const LinhaGravada& b) {
    for (const char* coluna :
         {"CODIGO_PRODUTO", "QTDADE_PRODUTO", "VALOR_UNITARIO", "HORA_PEDIDOPRODUTO", "OBS_PEDIDOPRODUTO"}) {
        if (ValorDe(a.colunas, coluna) != ValorDe(b.colunas, coluna)) return false;
    }
    return true;
}

}  // namespace quindel
