#pragma once
// What the order engine's tests share: a waiter's session on a test
// database (its own module bound to the calling thread, its connection and
// the engine inside a page), the steps the screens take before a write
// (login, choosing a table, confirming a product), and reading back what
// the database holds and what the engine logged.

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "order/frame_grava_pedido.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format_settings.h"
#include "platform/web/controls.h"
#include "session/main_module.h"
#include "support/print_capture.h"
#include "support/regional.h"
#include "support/test_database.h"

namespace quindel::test {

inline const bool kRegionalFixado = UseBrazilianSettings();

// One row of a query, column name to value as text (NULL reads as "").
using Linha = Row;

inline std::vector<Linha> Consultar(db::Connection& conexao, const std::string& sql) { return QueryRows(conexao, sql); }

// The notes of every stored order line, in line order: in a test of one
// table, which lines are stored and how often.
inline std::vector<std::string> NotasGravadas(db::Connection& conexao) {
    std::vector<std::string> notas;
    for (const Linha& linha : Consultar(conexao, "SELECT OBS_PEDIDOPRODUTO FROM PEDIDO_PRODUTO ORDER BY PEDIDO_ITEM"))
        notas.push_back(linha.at("OBS_PEDIDOPRODUTO"));
    return notas;
}

// Everything the order write touches, to compare before and after.
inline std::vector<Linha> Retrato(db::Connection& conexao) {
    std::vector<Linha> tudo;
    for (const char* sql :
         {"SELECT * FROM PEDIDO ORDER BY CODIGO_EMPRESA, CODIGO_PEDIDO",
          "SELECT * FROM PEDIDO_PRODUTO ORDER BY CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM",
          "SELECT * FROM PEDIDO_PRODUTODET ORDER BY CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_DETALHE",
          "SELECT * FROM MESA ORDER BY IDMESA", "SELECT * FROM SENHAPDV ORDER BY DATA_SENHAPDV"}) {
        for (Linha& linha : Consultar(conexao, sql)) tudo.push_back(std::move(linha));
    }
    return tudo;
}

// The code of demo table n (1 to 30): "001" ... "030".
inline std::string MesaDemo(int n) {
    const std::string digitos = std::to_string(n);
    return std::string(3 - digitos.size(), '0') + digitos;
}

// A table or tab of its own for one test, so that tickets printed by tests
// running at the same time can be told apart: its code and name are unique
// on this machine, and its name is printed on every production ticket.
inline std::string NovaMesa(db::Connection& conexao) {
    static std::atomic<int> contador{0};
    const int k = ++contador;
    const std::string codigo = "Q" + std::to_string(::getpid() % 1000000) + "-" + std::to_string(k);
    conexao.Execute(
        "INSERT INTO MESA (IDMESA, CODIGO_MESA, NOME_MESA, CODIGO_EMPRESA, CODIGO_PEDIDO, SITUACAO_MESA)"
        " VALUES (?, ?, ?, 1, NULL, 'L')",
        {std::int64_t{1000 + k}, codigo, "Mesa " + codigo});
    return codigo;
}

// The documents that arrive on capture queues from now on and name one
// table (tests running at the same time print on the same queues), as
// text.
class Impressos {
public:
    Impressos(std::string marca, const std::vector<std::string>& filas) : marca_(std::move(marca)) {
        for (const std::string& fila : filas) filas_.emplace(fila, QueueWatch(fila));
    }

    std::vector<std::string> Textos(const std::string& fila) {
        std::vector<std::string> textos;
        for (const std::string& pdf : filas_.at(fila).NewSoFar()) {
            auto [lido, novo] = texto_.try_emplace(pdf);
            if (novo) lido->second = PdfToText(pdf);
            if (lido->second.find(marca_) != std::string::npos) textos.push_back(lido->second);
        }
        return textos;
    }

    // Waits until `pronto` holds for the texts of `fila` (at most ten
    // seconds), then half a second more, so that a document printed once
    // too often shows as well.
    std::vector<std::string> Esperar(const std::string& fila,
                                     const std::function<bool(const std::vector<std::string>&)>& pronto) {
        const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!pronto(Textos(fila)) && std::chrono::steady_clock::now() < prazo)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return Textos(fila);
    }

    // The texts of `fila` after half a second more: for a document that
    // must not come.
    std::vector<std::string> Depois(const std::string& fila) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return Textos(fila);
    }

private:
    std::string marca_;
    std::map<std::string, QueueWatch> filas_;
    std::map<std::string, std::string> texto_;  // PDF -> its text
};

// How often `trecho` occurs in all of `textos`.
inline int Ocorrencias(const std::vector<std::string>& textos, const std::string& trecho) {
    int vezes = 0;
    for (const std::string& texto : textos)
        for (auto at = texto.find(trecho); at != std::string::npos; at = texto.find(trecho, at + 1)) ++vezes;
    return vezes;
}

// Whether one of `textos` has a line that reads `texto` alone.
inline bool LinhaSozinha(const std::vector<std::string>& textos, const std::string& texto) {
    for (const std::string& t : textos) {
        std::size_t inicio = 0;
        while (inicio <= t.size()) {
            std::size_t fim = t.find('\n', inicio);
            if (fim == std::string::npos) fim = t.size();
            std::string linha = t.substr(inicio, fim - inicio);
            const auto a = linha.find_first_not_of(" \f\t");
            const auto b = linha.find_last_not_of(" \f\t");
            if (a != std::string::npos && linha.substr(a, b - a + 1) == texto) return true;
            inicio = fim + 1;
        }
    }
    return false;
}

// As confirming a product does on `motor` of the session `modulo`: the
// product's row and the extras chosen (codes of PRODUTO_DETALHE, in the
// order chosen) handed to the working order, then the order totalled.
inline void LancarProduto(TUniMainModule& modulo, TUniFrameGravaPedido& motor, int produto, double quantidade,
                          const std::vector<int>& extras = {}, const std::string& obs = "") {
    db::DataSet consulta(modulo.SQLConectionFirebird);
    consulta.SetCommandText(
        "SELECT * FROM PRODUTO A LEFT JOIN PRODUTO_EMPRESA B ON (B.CODIGO_PRODUTO = A.CODIGO_PRODUTO)  AND "
        "(B.CODIGO_EMPRESA = 1 )  WHERE A.CODIGO_PRODUTO = " +
        std::to_string(produto));
    consulta.Open();
    db::MemTable escolhas;
    PedidoDeTrabalho::DefinirEscolhas(escolhas);
    escolhas.CreateDataSet();
    for (int codigo : extras) {
        db::DataSet detalhe(modulo.SQLConectionFirebird);
        detalhe.SetCommandText("SELECT * FROM PRODUTO_DETALHE WHERE CODIGO_PRODUTO = " + std::to_string(produto) +
                               " AND CODIGO_DETALHE = " + std::to_string(codigo));
        detalhe.Open();
        // A code the product lacks is chosen all the same, as the product
        // entry lets it be.
        escolhas.Append();
        escolhas.FieldByName("CODIGO_DETALHE").SetAsInteger(codigo);
        for (const char* campo : {"DESCRICAO_DETALHE", "TIPO_DETALHE", "VALOR_DETALHE"})
            escolhas.FieldByName(campo).SetAsValue(detalhe.FieldByName(campo).AsValue());
        escolhas.Post();
    }
    motor.Pedido.Acrescentar(consulta, quantidade, escolhas, obs);
    motor.Totalizar();
}

// A waiter's session: module, connection and the engine, bound to the
// thread that creates it (each thread of a concurrency test makes its own).
class SessaoPedido {
public:
    explicit SessaoPedido(const TestDatabase& banco) {
        modulo.SQLConectionFirebird.Params() = banco.Params();
        modulo.SQLConectionFirebird.Connect();
        motor = web::CreateFrame<TUniFrameGravaPedido>(form, "FrameGravaPedido");
        motor->SetVisible(false);
    }

    // As the login of user Ana does: company 1, her sales settings (client 1,
    // seller 1), cash register 1 and its printer.
    void Entrar() {
        modulo.SisCodigo_Usuario = 1;
        modulo.SisCodigo_Empresa = 1;
        modulo.SisCaixa_Padrao = 1;
        modulo.SisImpressoraPDV_Caixa = "CAIXA";
        modulo.ConfigVenda_ClientePadrao = 1;
        modulo.ConfigVenda_VendedorPadrao = 1;
    }

    // As the table selection does: the table's row, the working order
    // emptied, then the table's order loaded.
    void EscolherMesa(const std::string& codigo) {
        db::DataSet mesa(modulo.SQLConectionFirebird);
        mesa.SetCommandText("SELECT * FROM MESA WHERE CODIGO_MESA = '" + codigo + "'");
        mesa.Open();
        motor->Pedido.Esvaziar();
        modulo.SisCodigo_Mesa = codigo;
        modulo.SisCodigo_Pedido = 0;
        modulo.SisID_Mesa = static_cast<std::int32_t>(mesa.FieldByName("IDMESA").AsInteger());
        motor->CarregarPedidoMesa();
    }

    // As confirming a product does (LancarProduto).
    void Lancar(int produto, double quantidade, const std::vector<int>& extras = {}, const std::string& obs = "") {
        LancarProduto(modulo, *motor, produto, quantidade, extras, obs);
    }

    // As the item cancellation does: the line at `lugar` (from 1) goes; the
    // lines behind it move up and keep their Item.
    void Cancelar(int lugar) { motor->Pedido.Retirar(lugar); }

    TUniMainModule modulo;
    ScopedMainModule ligacao{modulo};
    web::Form form{"MainmForm"};
    std::unique_ptr<TUniFrameGravaPedido> motor;
};

}  // namespace quindel::test
