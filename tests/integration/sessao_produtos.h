#pragma once
// What the product screens' tests share: a started session (main form and
// its eleven screens) on a fresh database holding demo/schema.sql and the
// small menu of screens_produtos.sql, and the waiter's gestures on it.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "order/frame_grava_pedido.h"
#include "platform/web/messages.h"
#include "screens/frame_codigo_produto.h"
#include "screens/frame_lancar_produto.h"
#include "screens/frame_lista_categorias.h"
#include "screens/frame_lista_produtos.h"
#include "screens/mainm.h"
#include "sessao_tela.h"
#include "session/main_module.h"
#include "support/regional.h"
#include "support/test_database.h"

namespace quindel::test {

inline const bool kRegionalDosProdutos = UseBrazilianSettings();

class SessaoProdutos : public ::testing::Test, protected SessaoDeTela {
protected:
    static void SetUpTestSuite() {
        banco = new TestDatabase({"demo/schema.sql", "tests/integration/screens_produtos.sql"});
    }
    static void TearDownTestSuite() {
        delete banco;
        banco = nullptr;
    }

    void SetUp() override {
        pasta.Ini(banco->Location());
        pasta.Picture();
        form.UnimFormShow(form);
        ASSERT_TRUE(mensagens.Errors().empty());
        mensagens.Clear();
    }

    std::vector<std::string> TelasVisiveis() const {
        std::vector<std::string> nomes;
        for (const Tela tela : kTelas) {
            if (web::Frame* frame = form.TelaDe(tela); frame != nullptr && frame->Visible())
                nomes.push_back(frame->Name());
        }
        return nomes;
    }

    // Taps the line of `lista` that reads `linha` (the lines may be
    // replaced first, to tap one the database never gave); false when the
    // handler did not run to its end.
    bool Tocar(web::List& lista, const std::string& linha) {
        const auto& linhas = lista.Items();
        const auto onde = std::find(linhas.begin(), linhas.end(), linha);
        EXPECT_NE(onde, linhas.end()) << linha;
        lista.SetItemIndex(static_cast<int>(onde - linhas.begin()));
        return web::RunHandler([&] { lista.Click(); });
    }

    // Chooses the extra whose entry starts with `inicio` (none when empty)
    // and taps the extras "+".
    void Acrescentar(const std::string& inicio) {
        TUniFrameLancarProduto& lancar = *form.FrameLancarProduto;
        const auto& entradas = lancar.EditDetalhe.Items();
        const auto onde = std::find_if(entradas.begin(), entradas.end(),
                                       [&](const std::string& e) { return e.rfind(inicio, 0) == 0; });
        lancar.EditDetalhe.SetItemIndex(inicio.empty() ? -1 : static_cast<int>(onde - entradas.begin()));
        ASSERT_TRUE(web::RunHandler([&] { lancar.UnimBitBtn1.Click(); }));
    }

    // Loads a product on the product entry, as the lists and the code do.
    void Carregar(std::int32_t produto) {
        form.FrameLancarProduto->Codigo_Produto = produto;
        ASSERT_TRUE(web::RunHandler([&] { form.FrameLancarProduto->CarregarProduto(); }));
    }

    static TestDatabase* banco;
};

inline TestDatabase* SessaoProdutos::banco = nullptr;

}  // namespace quindel::test
