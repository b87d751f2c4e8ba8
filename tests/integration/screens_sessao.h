#pragma once
// What the screens' tests share: a whole waiter's session on a fresh demo
// database (run folder, module, main form with its eleven screens, message
// boxes answered at once), logged in, and the steps a waiter takes to get
// a table with lines in its working order.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "order/frame_grava_pedido.h"
#include "order_sessao.h"
#include "platform/web/messages.h"
#include "screens/frame_cancela_item.h"
#include "screens/frame_codigo_produto.h"
#include "screens/frame_consulta_consumo.h"
#include "screens/frame_lista_categorias.h"
#include "screens/frame_login.h"
#include "screens/frame_mapa_mesas.h"
#include "screens/frame_opcoes_mesa.h"
#include "screens/frame_seleciona_mesa.h"
#include "screens/mainm.h"
#include "sessao_tela.h"
#include "session/main_module.h"
#include "support/test_database.h"

namespace quindel::test {

// One stored line of a table's order, with its stored extras (code, value).
struct LinhaDoPedido {
    int produto;
    std::string nome;
    double quantidade;
    std::string unitario;  // as SQL numbers
    std::string total;
    std::string imprime;
    std::vector<std::pair<int, std::string>> extras = {};
};

class TelasTest : public ::testing::Test, protected SessaoDeTela {
protected:
    TelasTest() {
        // The production printers are off unless a test wants its tickets.
        conexao->Execute("UPDATE PRODUTO SET CODIGO_IMPRESSORA = 0");
        pasta.Ini(banco.Location());
        pasta.Picture();
        form.UnimFormShow(form);
    }

    // Logs in through the login screen.
    void Entrar(const std::string& usuario = "Ana", const std::string& senha = "1234") {
        const auto& nomes = form.FrameLogin->EditNome_Usuario.Items();
        form.FrameLogin->EditNome_Usuario.SetItemIndex(
            static_cast<int>(std::find(nomes.begin(), nomes.end(), usuario) - nomes.begin()));
        form.FrameLogin->EditSenha_Usuario.SetText(senha);
        ASSERT_TRUE(web::RunHandler([&] { form.FrameLogin->UnimButtonEntrar.Click(); }));
        mensagens.Clear();
    }

    // Stores order `pedido` of the demo table `mesa` with `linhas`, the
    // table in situation "A".
    void PedidoGravado(const std::string& mesa, int pedido, const std::vector<LinhaDoPedido>& linhas) {
        const std::string p = std::to_string(pedido);
        conexao->Execute(
            "INSERT INTO PEDIDO (CODIGO_EMPRESA, CODIGO_PEDIDO, CODIGO_CLIENTE, NUMPESSOAS_PEDIDO, CODIGO_MESA,"
            " STATUS_PEDIDO, CODIGO_CAIXA, CODIGO_CONDPAGAMENTO) VALUES (1, " +
            p + ", 1, 1, '" + mesa + "', 'P', 1, 1)");
        int item = 0;
        for (const LinhaDoPedido& linha : linhas) {
            const std::string i = std::to_string(++item);
            conexao->Execute(
                "INSERT INTO PEDIDO_PRODUTO (CODIGO_EMPRESA, CODIGO_PEDIDO, PEDIDO_ITEM, CODIGO_PRODUTO, NOME_PRODUTO,"
                " QTDADE_PRODUTO, VALOR_UNITARIO, VALOR_TOTAL, IMPRIME_PEDIDOPRODUTO, HORA_PEDIDOPRODUTO, CODIGO_MESA)"
                " VALUES (1, " +
                p + ", " + i + ", " + std::to_string(linha.produto) + ", '" + linha.nome + "', " +
                std::to_string(linha.quantidade) + ", " + linha.unitario + ", " + linha.total + ", '" + linha.imprime +
                "', '12:00:0" + i + "', '" + mesa + "')");
            for (const auto& [detalhe, valor] : linha.extras)
                conexao->Execute("INSERT INTO PEDIDO_PRODUTODET VALUES (1, " + p + ", " + i + ", " +
                                 std::to_string(detalhe) + ", " + std::to_string(linha.produto) + ", " + valor + ")");
        }
        conexao->Execute("UPDATE MESA SET CODIGO_PEDIDO = " + p + ", SITUACAO_MESA = 'A' WHERE CODIGO_MESA = '" + mesa +
                         "'");
    }

    // The stored lines of order `pedido` (item, product, print flag) and
    // their extras (item, extra, product).
    std::vector<Linha> LinhasGravadas(int pedido) {
        return Consulta(
            "SELECT PEDIDO_ITEM, CODIGO_PRODUTO, IMPRIME_PEDIDOPRODUTO FROM PEDIDO_PRODUTO WHERE CODIGO_PEDIDO = " +
            std::to_string(pedido) + " ORDER BY PEDIDO_ITEM");
    }
    std::vector<Linha> ExtrasGravados(int pedido) {
        return Consulta(
            "SELECT PEDIDO_ITEM, CODIGO_DETALHE, CODIGO_PRODUTO FROM PEDIDO_PRODUTODET WHERE CODIGO_PEDIDO = " +
            std::to_string(pedido) + " ORDER BY PEDIDO_ITEM, CODIGO_DETALHE");
    }
    Linha Mesa(const std::string& codigo) {
        return Consulta("SELECT CODIGO_PEDIDO, SITUACAO_MESA FROM MESA WHERE CODIGO_MESA = '" + codigo + "'").at(0);
    }

    // Adds a rule of the database (DDL) that the session's connection then
    // knows: it attaches again.
    void Regra(const std::string& ddl) {
        conexao->Execute(ddl);
        modulo.SQLConectionFirebird.Disconnect();
        modulo.SQLConectionFirebird.Connect();
    }

    // Types `codigo` into the table selection and taps "Confirmar"; true
    // when the handler ran to its end.
    bool Confirmar(const std::string& codigo) {
        form.FrameSelecionaMesa->EditCodigo_Mesa.SetText(codigo);
        return web::RunHandler([&] { form.FrameSelecionaMesa->UnimBitBtnConfirmaMesa.Click(); });
    }

    // Logged in, table "005" confirmed with order 50's stored line (one
    // Feijoada Completa, 45,90) and one line added (two Água Mineral, 8,00):
    // the board in front.
    void MesaComPedido() {
        Entrar();
        PedidoGravado("005", 50, {{17, "Feijoada Completa", 1, "45.9", "45.9", "N"}});
        ASSERT_TRUE(Confirmar("005"));
        Lancar(3, 2);
    }

    // A line for product `produto` confirmed into the working order.
    void Lancar(int produto, double quantidade = 1, const std::vector<int>& extras = {}) {
        LancarProduto(modulo, *form.FrameGravaPedido, produto, quantidade, extras);
    }

    // Runs a tap as the dispatcher does; true when the handler ended normally.
    static bool Tocar(web::Control& controle) {
        return web::RunHandler([&] { controle.Click(); });
    }

    // Taps the side menu's entry `menuId`.
    bool Menu(int menuId) { return Tocar(*form.UnimMenu1.FindItem(menuId)); }

    std::vector<std::string> TelasVisiveis() const {
        std::vector<std::string> nomes;
        for (const Tela tela : kTelas)
            if (form.TelaDe(tela)->Visible()) nomes.push_back(form.TelaDe(tela)->Name());
        return nomes;
    }

    // The texts of the working order's lines, as the engine lists them.
    std::vector<std::string> PedidoDeTrabalho() { return form.FrameGravaPedido->Pedido.TextosDasLinhas(); }

    std::vector<Linha> Consulta(const std::string& sql) { return Consultar(*conexao, sql); }

    TestDatabase banco{kDemoScripts};
    std::unique_ptr<db::Connection> conexao = banco.Connect();
};

}  // namespace quindel::test
