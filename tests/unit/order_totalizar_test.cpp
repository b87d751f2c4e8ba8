// The working order's total and line texts, and amounts as the order write
// puts them into SQL text. No database: the engine's tables are in memory.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "order/frame_grava_pedido.h"
#include "order/texto_sql.h"
#include "platform/rtl/format_settings.h"
#include "session/main_module.h"
#include "support/regional.h"

namespace quindel {
namespace {

// The expected captions use Brazilian formatting: "R$1.234,50", with grouping and a decimal comma.
const bool regionalFixado = test::UseBrazilianSettings();

// `ligacao` is declared after `modulo` and `motor` after both. The engine is built last and
// destroyed first, while the module is still bound.
class TotalizarTest : public ::testing::Test {
protected:
    // Amounts in ten-thousandths.
    void Linha(int codigo, const std::string& nome, double quantidade, std::int64_t unitario, std::int64_t total) {
        db::MemTable& grid = motor->CDSProduto_Grid;
        grid.Append();
        grid.FieldByName("Item").SetAsInteger(grid.RecordCount() + 1);
        grid.FieldByName("Codigo_Produto").SetAsInteger(codigo);
        grid.FieldByName("Nome_Produto").SetAsString(nome);
        grid.FieldByName("Qtdade_Produto").SetAsFloat(quantidade);
        grid.FieldByName("Valor_Unitario").SetAsCurrency(Currency::fromRaw(unitario));
        grid.FieldByName("ValorTotal_Item").SetAsCurrency(Currency::fromRaw(total));
        grid.Post();
    }

    TUniMainModule modulo;
    ScopedMainModule ligacao{modulo};
    std::unique_ptr<TUniFrameGravaPedido> motor = std::make_unique<TUniFrameGravaPedido>(nullptr, "FrameGravaPedido");
};

// The list item and the 99 stand for an earlier order, so the test shows that Totalizar clears
// both. The caption before the call is the label's own text.
TEST_F(TotalizarTest, EmptyOrderTotalsZeroAndClearsTheList) {
    motor->UnimListProdutos.AddItem("from an earlier order");
    motor->Total_Pedido = Currency::fromInteger(99);
    EXPECT_EQ(motor->UnimLabelTotal_Pedido.Caption(), "R$ 1500,00");

    motor->Totalizar();

    EXPECT_TRUE(motor->UnimListProdutos.Items().empty());
    EXPECT_EQ(motor->Total_Pedido, Currency());
    EXPECT_EQ(motor->UnimLabelTotal_Pedido.Caption(), "R$0,00");
}

// Each line's total is recomputed as quantity x price and brought to cents before it is added:
// 3.333 x 3 = 9.999 adds 10.00, and 0,5 x 1234,50 = 617,25. The list text shows the stored totals,
// each with two decimals.
TEST_F(TotalizarTest, LinesReadAsShownAndTheTotalIsRecomputedLineByLine) {
    Linha(12, "SUCO LARANJA", 2, 55000, 110000);
    // 3.333 x 3 = 9.999, brought to cents before it is added: 10.00.
    Linha(7, "PAO DE QUEIJO", 3, 33330, 99900);
    // A stored line total that is not price x quantity is shown, never added.
    Linha(40, "PICANHA", 0.5, 12345000, 9990000);

    motor->Totalizar();

    EXPECT_EQ(motor->UnimListProdutos.Items(),
              (std::vector<std::string>{"12 - SUCO LARANJA [ QTD: 2,00 X R$ 5,50 = R$ 11,00 ]",
                                        "7 - PAO DE QUEIJO [ QTD: 3,00 X R$ 3,33 = R$ 9,99 ]",
                                        "40 - PICANHA [ QTD: 0,50 X R$ 1.234,50 = R$ 999,00 ]"}));
    // 11.00 + 10.00 + 617.25
    EXPECT_EQ(motor->Total_Pedido, Currency::fromRaw(6382500));
    EXPECT_EQ(motor->UnimLabelTotal_Pedido.Caption(), "R$638,25");
}

TEST_F(TotalizarTest, TotalsAboveAThousandAreGrouped) {
    Linha(40, "PICANHA", 1, 12345000, 12345000);
    motor->Totalizar();
    EXPECT_EQ(motor->UnimLabelTotal_Pedido.Caption(), "R$1.234,50");
}

// Traced: 12345000 gives "1234.5" and 1234567891 gives "123456.7891". Up to four decimals are
// kept, trailing zeros go, and a negative keeps its sign.
TEST(ValorSQLTest, AmountsGoIntoSqlTextWithADecimalPointAndNoGrouping) {
    struct Caso {
        Currency valor;
        const char* texto;
    };
    for (const Caso& caso :
         {Caso{Currency::fromInteger(10), "10"}, Caso{Currency::fromRaw(12345000), "1234.5"}, Caso{Currency(), "0"},
          Caso{Currency::fromRaw(1234567891), "123456.7891"}, Caso{Currency::fromRaw(-25000), "-2.5"}}) {
        EXPECT_EQ(ValorSQL(caso.valor), caso.texto);
    }
}

}  // namespace
}  // namespace quindel
