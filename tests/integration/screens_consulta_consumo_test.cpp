// The review of the table's order in a whole session on a fresh demo
// database.

#include "screens_sessao.h"

namespace quindel {
namespace {

// Fixture that logs in with Entrar before every test, so each one starts from a session on the
// board.
class ConsultaConsumoTest : public test::TelasTest {
protected:
    void SetUp() override { Entrar(); }
    TUniFrameConsultaConsumo& Review() { return *form.FrameConsultaConsumo; }
};

TEST_F(ConsultaConsumoTest, TheScreenAsStored) {
    EXPECT_EQ(Review().UnimButtonGravarPedido.Caption(), "OK");
    EXPECT_EQ(Review().UnimButtonGravarPedido.IconClass(), "reply");
    EXPECT_EQ(Review().UnimButtonGravarPedido.UIStyle(), "confirm");
    EXPECT_EQ(Review().UnimLabel1.Caption(), "Total Conta:");
    // The caption as designed, before ConsultaConsumo runs; the computed caption has no blank
    // after "R$", as "R$0,00" below shows.
    EXPECT_EQ(Review().UnimLabelTotal_Pedido.Caption(), "R$ 1500,00");
    EXPECT_EQ(Review().UnimPanel3.GetAlign(), web::Align::Bottom);
}

TEST_F(ConsultaConsumoTest, AnEmptyOrderGivesAnEmptyListAndZero) {
    // Table "006" has no stored order, so the review has no lines and totals zero.
    ASSERT_TRUE(Confirmar("006"));
    Review().ConsultaConsumo();
    EXPECT_TRUE(Review().UnimListProdutos.Items().empty());
    EXPECT_EQ(Review().UnimLabelTotal_Pedido.Caption(), "R$0,00");
}

TEST_F(ConsultaConsumoTest, StoredAndNewLinesWithTheStoredAmountShownAndTheRecomputedOneAdded) {
    // The stored line total (99) is not its price times its quantity; 3.333
    // times 3 is 9.999, which adds 10.00.
    PedidoGravado(
        "005", 50,
        {{17, "Feijoada Completa", 1, "45.9", "99", "N"}, {3, "Água Mineral sem Gás 500ml", 3, "3.333", "9.99", ""}});
    ASSERT_TRUE(Confirmar("005"));
    // Adds a new, unsent line of two of product 24 to the working order.
    Lancar(24, 2);
    form.FrameGravaPedido->Totalizar();
    const auto listaDoMotor = form.FrameGravaPedido->UnimListProdutos.Items();
    // Copies kept to check afterwards that the review left the engine's list and total alone.
    const Currency totalDoMotor = form.FrameGravaPedido->Total_Pedido;
    // Set to 7 so that a review copying the engine's total would show R$7,00 instead of
    // recomputing 79,90.
    form.FrameGravaPedido->Total_Pedido = Currency::fromInteger(7);

    Review().ConsultaConsumo();
    EXPECT_EQ(Review().UnimListProdutos.Items(),
              (std::vector<std::string>{"17 - Feijoada Completa [ QTD: 1,00 X R$ 45,90 = R$ 99,00 ]",
                                        "3 - Água Mineral sem Gás 500ml [ QTD: 3,00 X R$ 3,33 = R$ 9,99 ]",
                                        "24 - Misto Quente [ QTD: 2,00 X R$ 12,00 = R$ 24,00 ]"}));
    // 45.90 × 1 + 3.333 × 3 (9.999, adding 10.00) + 12.00 × 2 = 79.90; the stored 99 and 9.99 are
    // shown in the lines but not summed.
    EXPECT_EQ(Review().UnimLabelTotal_Pedido.Caption(), "R$79,90");
    // The engine reached the same 79.90 before its total was overwritten.
    EXPECT_EQ(totalDoMotor, Currency::fromLongDouble(79.9L));
    // The engine's own total and list are not touched.
    EXPECT_EQ(form.FrameGravaPedido->Total_Pedido, Currency::fromInteger(7));
    EXPECT_EQ(form.FrameGravaPedido->UnimListProdutos.Items(), listaDoMotor);
}

TEST_F(ConsultaConsumoTest, OkGoesBackToTheBoardAndATapOnAnEntryDoesNothing) {
    PedidoGravado("005", 50, {{17, "Feijoada Completa", 1, "45.9", "45.9", "N"}});
    ASSERT_TRUE(Confirmar("005"));
    // Made visible beforehand to show the review leaves it as it is.
    form.FrameCancelaItem->SetVisible(true);
    // Tapping this image on the table options opens the review.
    ASSERT_TRUE(Tocar(form.FrameOpcoesMesa->UnimImage5));
    EXPECT_EQ(TelasVisiveis(), (std::vector<std::string>{"FrameConsultaConsumo", "FrameCancelaItem"}));

    Review().UnimListProdutos.SetItemIndex(0);
    // With an entry selected, the tap changes no screen and shows no message.
    ASSERT_TRUE(Tocar(Review().UnimListProdutos));
    EXPECT_EQ(TelasVisiveis(), (std::vector<std::string>{"FrameConsultaConsumo", "FrameCancelaItem"}));
    EXPECT_TRUE(mensagens.Messages().empty());

    ASSERT_TRUE(Tocar(Review().UnimButtonGravarPedido));
    // A screen's own switch leaves the item cancellation as it is.
    EXPECT_EQ(TelasVisiveis(), (std::vector<std::string>{"FrameOpcoesMesa", "FrameCancelaItem"}));
    // Leaving the review keeps the one stored line in the working order.
    EXPECT_EQ(PedidoDeTrabalho().size(), 1u);
}

}  // namespace
}  // namespace quindel
