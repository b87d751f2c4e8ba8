// The product by code on the small menu of screens_produtos.sql, driven in
// C++ (no browser).

#include "sessao_produtos.h"

namespace quindel {
namespace {

using Linhas = std::vector<std::string>;

// Fixture for the product-code screen; the base SetUp must run first so the session and the form
// exist before the code screen is shown.
class CodigoProdutoTest : public test::SessaoProdutos {
protected:
    void SetUp() override {
        SessaoProdutos::SetUp();
        form.MostrarTela(Tela::CodigoProduto);
    }
    TUniFrameCodigoProduto& Codigo() { return *form.FrameCodigoProduto; }
    // Types the text and taps Confirmar; the result is RunHandler's, false when the handler raised
    // an error, as the invalid-text test expects for text that is no whole number.
    bool Confirmar(const std::string& digitado) {
        Codigo().EditCodigo_Produto.SetText(digitado);
        return web::RunHandler([&] { Codigo().UnimBitBtnConfirmaMesa.Click(); });
    }
};

TEST_F(CodigoProdutoTest, ScreenAsDesigned) {
    EXPECT_EQ(Codigo().UnimLabel2.Caption(), "Código Produto");
    EXPECT_EQ(Codigo().UnimBitBtnLimpar.Caption(), "Limpar");
    EXPECT_EQ(Codigo().UnimBitBtnConfirmaMesa.Caption(), "Confirmar");
    // Pressing Enter in the code edit acts as a tap on Confirmar.
    EXPECT_EQ(Codigo().EditCodigo_Produto.EnterButton(), &Codigo().UnimBitBtnConfirmaMesa);
    EXPECT_TRUE(Codigo().imgFundo.HasPicture());
}

TEST_F(CodigoProdutoTest, AWholeNumberOpensTheProductOnlyTheNumberReachingTheStatement) {
    struct Caso {
        const char* digitado;
        std::int32_t produto;
    } casos[] = {{"201", 201}, {"  201", 201}, {"000201", 201}, {"+501", 501}, {"103", 103}};  // 103 inactive
    for (const Caso& caso : casos) {
        // The code screen is shown again each round, since a good code switches to the entry
        // screen.
        form.MostrarTela(Tela::CodigoProduto);
        ASSERT_TRUE(Confirmar(caso.digitado)) << caso.digitado;
        EXPECT_TRUE(mensagens.Messages().empty());
        EXPECT_EQ(TelasVisiveis(), Linhas{"FrameLancarProduto"});
        EXPECT_EQ(form.FrameLancarProduto->Codigo_Produto, caso.produto);
        // The statement ends with the parsed number, not the typed text: "000201" and "  201" both
        // yield "= 201".
        EXPECT_TRUE(
            Codigo().CDSTemp.CommandText().ends_with("WHERE A.CODIGO_PRODUTO = " + std::to_string(caso.produto)));
        // The edit keeps exactly what was typed, blanks and zeros included.
        EXPECT_EQ(Codigo().EditCodigo_Produto.Text(), caso.digitado);
    }
}

TEST_F(CodigoProdutoTest, ANumberWithoutACompanyOneProductIsReported) {
    for (const char* digitado : {"0", "-1", "105", "999"}) {  // 105: only a company-2 price
        mensagens.Clear();
        // 42 marks the entry screen's product, so a failed lookup is seen not to overwrite it.
        form.FrameLancarProduto->Codigo_Produto = 42;
        ASSERT_TRUE(Confirmar(digitado));
        EXPECT_EQ(mensagens.Messages(), Linhas{"Produto Não Encontrado"}) << digitado;
        EXPECT_EQ(TelasVisiveis(), Linhas{"FrameCodigoProduto"});
        EXPECT_EQ(Codigo().EditCodigo_Produto.Text(), digitado);
        EXPECT_EQ(form.FrameLancarProduto->Codigo_Produto, 42);
    }
}

TEST_F(CodigoProdutoTest, TextThatIsNoWholeNumberFailsBeforeAnyStatement) {
    // A trailing blank fails although leading blanks pass; "2147483648" is one past the largest
    // 32-bit integer, so it fails like any non-number.
    for (const char* digitado : {"201 ", "", "2.5", "2,5", "1+1", "1;drop table PRODUTO", "abc", "2147483648"}) {
        mensagens.Clear();
        // Marker text that survives only if no statement was built when the text fails to parse.
        Codigo().CDSTemp.SetCommandText("nothing ran");
        EXPECT_FALSE(Confirmar(digitado));
        EXPECT_EQ(mensagens.Errors(), Linhas{"'" + std::string(digitado) + "' is not a valid integer value"});
        EXPECT_TRUE(mensagens.Messages().empty());
        EXPECT_EQ(Codigo().CDSTemp.CommandText(), "nothing ran");
        EXPECT_EQ(TelasVisiveis(), Linhas{"FrameCodigoProduto"});
        EXPECT_EQ(Codigo().EditCodigo_Produto.Text(), digitado);
    }
}

TEST_F(CodigoProdutoTest, LimparEmptiesTheCodeAndNothingElse) {
    Codigo().EditCodigo_Produto.SetText("201");
    // Markers for the statement and the product show that Limpar touches nothing but the edit.
    Codigo().CDSTemp.SetCommandText("nothing ran");
    form.FrameLancarProduto->Codigo_Produto = 42;
    ASSERT_TRUE(web::RunHandler([&] { Codigo().UnimBitBtnLimpar.Click(); }));
    EXPECT_EQ(Codigo().EditCodigo_Produto.Text(), "");
    EXPECT_EQ(Codigo().CDSTemp.CommandText(), "nothing ran");
    EXPECT_EQ(TelasVisiveis(), Linhas{"FrameCodigoProduto"});
    EXPECT_EQ(form.FrameLancarProduto->Codigo_Produto, 42);
    EXPECT_TRUE(mensagens.Messages().empty());
    EXPECT_TRUE(mensagens.Errors().empty());
}

}  // namespace
}  // namespace quindel
