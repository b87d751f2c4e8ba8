// The category list and the product list on the small menu of
// screens_produtos.sql, driven in C++ (no browser).

#include "sessao_produtos.h"

#include <gmock/gmock.h>

namespace quindel {
namespace {

using ::testing::UnorderedElementsAre;
using Linhas = std::vector<std::string>;

// Tests the category tree and the product list of FrameListaCategorias and FrameListaProdutos
// against the rows of screens_produtos.sql. SetUp loads the top level and shows the category
// screen. Each tap on a category line reads the code before its first hyphen. If that category has
// children, the same list is refilled with them and no trail is kept; otherwise its products open
// on FrameListaProdutos, and a leaf with no listed products is reported and the top level is
// reloaded. Lines read as "code - name" (kTopo is the top level in its loaded order), and product
// lines add " - VALOR: " and the price. A tap on a product opens FrameLancarProduto with that
// product's code.
const Linhas kTopo = {"1 - Bebidas", "2 - Comidas", "5 - Doces - Caseiros", "31 - Regras", "3 - Vazia"};

class MenuTest : public test::SessaoProdutos {
protected:
    void SetUp() override {
        // The base session must be set up before the frames are used.
        SessaoProdutos::SetUp();
        Categorias().CarregarCategorias();
        form.MostrarTela(Tela::ListaCategorias);
    }
    // Both accessors dereference frames the form owns; they hold state across taps within a test.
    TUniFrameListaCategorias& Categorias() { return *form.FrameListaCategorias; }
    TUniFrameListaProdutos& Produtos() { return *form.FrameListaProdutos; }
};

TEST_F(MenuTest, WalksDownOneLevelAtEachTapAndKeepsNoTrail) {
    EXPECT_EQ(Categorias().UnimListCategorias.Items(), kTopo);

    // Under two parents, and linked twice under one of them.
    ASSERT_TRUE(Tocar(Categorias().UnimListCategorias, "1 - Bebidas"));
    EXPECT_EQ(Categorias().UnimListCategorias.Items(),
              (Linhas{"12 - Cervejas", "12 - Cervejas", "13 - Importados", "11 - Refrigerantes"}));
    // A category with children only refills the list; no product screen opens.
    EXPECT_EQ(TelasVisiveis(), Linhas{"FrameListaCategorias"});

    // Sub-categories win over a category's own products.
    Categorias().CarregarCategorias();
    ASSERT_TRUE(Tocar(Categorias().UnimListCategorias, "2 - Comidas"));
    // "11 - Refrigerantes" appears here and under Bebidas, which is the second of its two parents.
    EXPECT_EQ(Categorias().UnimListCategorias.Items(), (Linhas{"21 - Lanches", "11 - Refrigerantes"}));
    EXPECT_TRUE(mensagens.Messages().empty());

    // A line whose code cannot be read stands for the top level.
    Categorias().UnimListCategorias.SetItems({"x - Nada", "-5 - Negativa"});
    // The code read from "-5 - Negativa" is empty, because the text before the first hyphen is
    // blank. Here that brings back kTopo instead of raising the conversion error the product list
    // raises.
    ASSERT_TRUE(Tocar(Categorias().UnimListCategorias, "-5 - Negativa"));
    EXPECT_EQ(Categorias().UnimListCategorias.Items(), kTopo);
    Categorias().UnimListCategorias.SetItems({"x - Nada"});
    ASSERT_TRUE(Tocar(Categorias().UnimListCategorias, "x - Nada"));
    EXPECT_EQ(Categorias().UnimListCategorias.Items(), kTopo);
}

TEST_F(MenuTest, LeafOpensItsProductsWithTheirPlainPrice) {
    ASSERT_TRUE(Tocar(Categorias().UnimListCategorias, "1 - Bebidas"));
    ASSERT_TRUE(Tocar(Categorias().UnimListCategorias, "11 - Refrigerantes"));
    EXPECT_EQ(TelasVisiveis(), Linhas{"FrameListaProdutos"});
    // The product frame takes the tapped category code, 11.
    EXPECT_EQ(Produtos().Codigo_Categoria, 11);
    // The inactive product too; a name with "-"; no price, nothing after it.
    EXPECT_THAT(Produtos().UnimListProdutos.Items(),
                UnorderedElementsAre("101 - Coca-Cola Lata - VALOR: 6,5", "102 - Guarana - VALOR: 10",
                                     "103 - Suco Velho - VALOR: 12,5", "104 - Agua - VALOR: "));
    // The hidden category list still holds the leaf's level.
    EXPECT_EQ(Categorias().UnimListCategorias.Items(),
              (Linhas{"12 - Cervejas", "12 - Cervejas", "13 - Importados", "11 - Refrigerantes"}));
    EXPECT_TRUE(mensagens.Messages().empty());
}

TEST_F(MenuTest, LeafWithoutListedProductsIsReportedThenTheTopLevelComesBack) {
    struct Caso {
        std::vector<std::string> caminho;
    } casos[] = {{{"3 - Vazia"}}, {{"1 - Bebidas", "13 - Importados"}}};  // 13: no company-1 price
    for (const Caso& caso : casos) {
        mensagens.Clear();
        Categorias().CarregarCategorias();
        bool ultimoCompleto = false;
        // Only the last tap's result is kept, because only the tap on the leaf reports and resets
        // the list.
        for (const std::string& linha : caso.caminho) ultimoCompleto = Tocar(Categorias().UnimListCategorias, linha);
        EXPECT_TRUE(ultimoCompleto);
        EXPECT_EQ(mensagens.Messages(), Linhas{"Categoria não possui Produtos"});
        // The list returns to the top level, not to the leaf's parent level.
        EXPECT_EQ(Categorias().UnimListCategorias.Items(), kTopo);
        EXPECT_EQ(TelasVisiveis(), Linhas{"FrameListaCategorias"});
    }
}

TEST_F(MenuTest, ProductTapOpensTheProductEntryEvenForAnInactiveOne) {
    ASSERT_TRUE(Tocar(Categorias().UnimListCategorias, "5 - Doces - Caseiros"));
    // The price is printed unrounded and with a comma, as stored: 3,3333.
    ASSERT_EQ(Produtos().UnimListProdutos.Items(), Linhas{"501 - Pe-de-moleque - VALOR: 3,3333"});
    ASSERT_TRUE(Tocar(Produtos().UnimListProdutos, "501 - Pe-de-moleque - VALOR: 3,3333"));
    EXPECT_EQ(TelasVisiveis(), Linhas{"FrameLancarProduto"});
    EXPECT_EQ(form.FrameLancarProduto->Codigo_Produto, 501);
    EXPECT_EQ(form.FrameLancarProduto->UnimLabelNome_Produto.Caption(), "Pe-de-moleque");

    // Showing the product screen and loading category 11 directly reaches the inactive product
    // without walking the tree.
    form.MostrarTela(Tela::ListaProdutos);
    Produtos().Codigo_Categoria = 11;
    Produtos().CarregarProdutos();
    ASSERT_TRUE(Tocar(Produtos().UnimListProdutos, "103 - Suco Velho - VALOR: 12,5"));
    EXPECT_EQ(TelasVisiveis(), Linhas{"FrameLancarProduto"});
    EXPECT_EQ(form.FrameLancarProduto->Codigo_Produto, 103);
}

TEST_F(MenuTest, ProductLineWithoutAReadableCodeFailsWithTheConversionError) {
    Produtos().Codigo_Categoria = 11;
    Produtos().CarregarProdutos();
    form.MostrarTela(Tela::ListaProdutos);
    // The sentinel 77 shows that a failing tap leaves the entry frame's code untouched.
    form.FrameLancarProduto->Codigo_Produto = 77;
    struct Caso {
        const char* linha;
        const char* erro;
    } casos[] = {{"abc - Nada - VALOR: 1", "'abc' is not a valid integer value"},
                 {"-5 - Negativo - VALOR: 1", "'' is not a valid integer value"}};
    for (const Caso& caso : casos) {
        mensagens.Clear();
        Produtos().UnimListProdutos.SetItems({caso.linha});
        EXPECT_FALSE(Tocar(Produtos().UnimListProdutos, caso.linha));
        // The conversion failure is reported through Errors(), and the product screen stays in
        // front.
        EXPECT_EQ(mensagens.Errors(), Linhas{caso.erro});
        EXPECT_EQ(form.FrameLancarProduto->Codigo_Produto, 77);
        EXPECT_EQ(TelasVisiveis(), Linhas{"FrameListaProdutos"});
    }
}

}  // namespace
}  // namespace quindel
