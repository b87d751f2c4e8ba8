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
#include "session/main_module.h"
#include "support/run_folder.h"
#include "support/test_database.h"

namespace quindel::test {

class TelasTest : public ::testing::Test {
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

    // Types `codigo` into the table selection and taps "Confirmar"; true
    // when the handler ran to its end.
    bool Confirmar(const std::string& codigo) {
        form.FrameSelecionaMesa->EditCodigo_Mesa.SetText(codigo);
        return web::RunHandler([&] { form.FrameSelecionaMesa->UnimBitBtnConfirmaMesa.Click(); });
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
    std::vector<std::string> PedidoDeTrabalho() {
        std::vector<std::string> linhas;
        db::MemTable& pedido = form.FrameGravaPedido->CDSProduto_Grid;
        for (pedido.First(); !pedido.Eof(); pedido.Next()) linhas.push_back(TUniFrameGravaPedido::TextoDaLinha(pedido));
        return linhas;
    }

    std::vector<Linha> Consulta(const std::string& sql) { return Consultar(*conexao, sql); }

    TestDatabase banco{kDemoScripts};
    std::unique_ptr<db::Connection> conexao = banco.Connect();
    RunFolder pasta;
    TUniMainModule modulo;
    ScopedMainModule ligacaoModulo{modulo};
    TMainmForm form;
    ScopedMainmForm ligacaoForm{form};
    web::ScopedMessageHandler mensagens;
};

}  // namespace quindel::test
