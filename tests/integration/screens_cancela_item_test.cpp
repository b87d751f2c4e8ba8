// Item cancellation in a whole session on a fresh demo database: which line
// goes, what is stored with the others, and what a failed write leaves.

#include "screens_sessao.h"

namespace quindel {
namespace {

using test::Linha;

class CancelaItemTest : public test::TelasTest {
protected:
    // Table "005": line A stored with its extra, B and C added here with
    // theirs. Opened through the side menu.
    void SetUp() override {
        Entrar();
        PedidoGravado("005", 50, {{21, "X-Burguer", 1, "17.45", "17.45", "N", {{1, "4"}}}});
        ASSERT_TRUE(Confirmar("005"));
        Lancar(22, 1, {2});
        Lancar(23, 1, {1, 3});
        ASSERT_TRUE(Menu(8));
        mensagens.Clear();
    }
    TUniFrameCancelaItem& Tela() { return *form.FrameCancelaItem; }
    bool Cancelar(int indice) {
        Tela().EditProduto.SetItemIndex(indice);
        return Tocar(Tela().UnimButtonCancelarItem);
    }
    static Linha L(const char* item, const char* produto, const char* imprime) {
        return {{"PEDIDO_ITEM", item}, {"CODIGO_PRODUTO", produto}, {"IMPRIME_PEDIDOPRODUTO", imprime}};
    }
    static Linha E(const char* item, const char* detalhe, const char* produto) {
        return {{"PEDIDO_ITEM", item}, {"CODIGO_DETALHE", detalhe}, {"CODIGO_PRODUTO", produto}};
    }
    const std::vector<std::string> kItens{"21 - X-Burguer", "22 - X-Salada", "23 - X-Tudo"};
};

TEST_F(CancelaItemTest, TheListShowsCodeAndNameWithTheFirstChosen) {
    EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameCancelaItem"});
    EXPECT_EQ(Tela().UnimLabel1.Caption(), "Cancelar Item:");
    EXPECT_EQ(Tela().UnimButtonCancelarItem.Caption(), "Cancelar");
    EXPECT_EQ(Tela().EditProduto.Items(), kItens);
    EXPECT_EQ(Tela().EditProduto.ItemIndex(), 0);
}

TEST_F(CancelaItemTest, ThePickedLineGoesAndTheRestIsStoredWithTheirOwnExtras) {
    struct Caso {
        int indice;
        std::vector<Linha> linhas, extras;
        std::vector<std::string> restantes;
    };
    const Caso casos[] = {
        {1,
         {L("1", "21", "N"), L("2", "23", "S")},
         {E("1", "1", "21"), E("2", "1", "23"), E("2", "3", "23")},
         {"21 - X-Burguer", "23 - X-Tudo"}},
        {0,
         {L("1", "22", "S"), L("2", "23", "S")},
         {E("1", "2", "22"), E("2", "1", "23"), E("2", "3", "23")},
         {"22 - X-Salada", "23 - X-Tudo"}},
        {2,
         {L("1", "21", "N"), L("2", "22", "S")},
         {E("1", "1", "21"), E("2", "2", "22")},
         {"21 - X-Burguer", "22 - X-Salada"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.indice);
        if (caso.indice != casos[0].indice) {
            // Back to the three lines, the first stored with its extra.
            conexao->Execute("DELETE FROM PEDIDO_PRODUTODET");
            conexao->Execute("DELETE FROM PEDIDO_PRODUTO");
            conexao->Execute("DELETE FROM PEDIDO");
            SetUp();
        }
        EXPECT_TRUE(Cancelar(caso.indice));
        EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"Item Cancelado!!"});
        EXPECT_EQ(LinhasGravadas(50), caso.linhas);
        EXPECT_EQ(ExtrasGravados(50), caso.extras);
        EXPECT_EQ(Mesa("005"), (Linha{{"CODIGO_PEDIDO", "50"}, {"SITUACAO_MESA", "A"}}));
        // Still at the table: its order loaded again, the list rebuilt from it.
        EXPECT_EQ(modulo.SisCodigo_Mesa, "005");
        EXPECT_EQ(modulo.SisCodigo_Pedido, 50);
        EXPECT_EQ(Tela().EditProduto.Items(), caso.restantes);
        EXPECT_EQ(PedidoDeTrabalho().size(), 2u);
        EXPECT_EQ(form.FrameGravaPedido->Pedido.LinhasNaoGravadas(), 0);
        EXPECT_EQ(TelasVisiveis(), std::vector<std::string>{"FrameCancelaItem"});
        EXPECT_EQ(form.UnimLabelMesa.Caption(), "Mesa/Comanda: 005");
        EXPECT_TRUE(form.UnimImageMenu.Visible());
    }
}

// The waiter stays at the table: a product added after a cancellation goes
// to that table's order at the next send, next to the lines left.
TEST_F(CancelaItemTest, AProductAddedAfterACancellationIsSentToTheSameTable) {
    ASSERT_TRUE(Cancelar(1));
    Lancar(24, 2);
    mensagens.Clear();
    ASSERT_TRUE(Tocar(form.FrameOpcoesMesa->UnimLabel2));
    EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"Pedido Enviado com Sucesso!"});
    EXPECT_EQ(LinhasGravadas(50), (std::vector<Linha>{L("1", "21", "N"), L("2", "23", "S"), L("3", "24", "S")}));
    EXPECT_EQ(Mesa("005"), (Linha{{"CODIGO_PEDIDO", "50"}, {"SITUACAO_MESA", "A"}}));
}

TEST_F(CancelaItemTest, CancellingTheOnlyLineFreesTheTable) {
    ASSERT_TRUE(Confirmar("005"));
    ASSERT_TRUE(Menu(8));
    ASSERT_EQ(Tela().EditProduto.Items(), std::vector<std::string>{"21 - X-Burguer"});
    EXPECT_TRUE(Cancelar(0));
    EXPECT_TRUE(LinhasGravadas(50).empty());
    EXPECT_TRUE(ExtrasGravados(50).empty());
    EXPECT_EQ(Mesa("005"), (Linha{{"CODIGO_PEDIDO", "50"}, {"SITUACAO_MESA", "L"}}));
}

TEST_F(CancelaItemTest, CancelarOnAnEmptyListChangesNothing) {
    for (int linhas = 3; linhas > 0; --linhas) ASSERT_TRUE(Cancelar(0));
    mensagens.Clear();
    const auto antes = test::Retrato(*conexao);
    EXPECT_FALSE(Cancelar(Tela().EditProduto.ItemIndex()));
    EXPECT_EQ(mensagens.Errors(), std::vector<std::string>{"Registro 0 não encontrado"});
    EXPECT_TRUE(mensagens.Messages().empty());
    EXPECT_EQ(test::Retrato(*conexao), antes);
    EXPECT_TRUE(Tela().EditProduto.Items().empty());
}

// A write that stores nothing: the line comes back to its place with its
// extras, so that "Cancelar" on the same entry takes off that same line.
TEST_F(CancelaItemTest, AWriteThatStoresNothingPutsTheLineBack) {
    const std::vector<std::string> pedido = PedidoDeTrabalho();
    Regra("ALTER TABLE PEDIDO_PRODUTO ADD CONSTRAINT CK_TESTE CHECK (CODIGO_PRODUTO <> 21)");
    const auto antes = test::Retrato(*conexao);
    EXPECT_FALSE(Cancelar(1));
    EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"Erro: Operation aborted"});
    EXPECT_EQ(test::Retrato(*conexao), antes);
    EXPECT_EQ(PedidoDeTrabalho(), pedido);
    EXPECT_EQ(form.FrameGravaPedido->CDSDetalhesProduto.RecordCount(), 4);
    EXPECT_EQ(Tela().EditProduto.Items(), kItens);
    EXPECT_EQ(Tela().EditProduto.ItemIndex(), 0);

    Regra("ALTER TABLE PEDIDO_PRODUTO DROP CONSTRAINT CK_TESTE");
    mensagens.Clear();
    EXPECT_TRUE(Cancelar(1));
    EXPECT_EQ(mensagens.Messages(), std::vector<std::string>{"Item Cancelado!!"});
    EXPECT_EQ(LinhasGravadas(50), (std::vector<Linha>{L("1", "21", "N"), L("2", "23", "S")}));
    EXPECT_EQ(ExtrasGravados(50), (std::vector<Linha>{E("1", "1", "21"), E("2", "1", "23"), E("2", "3", "23")}));
}

// Stored, with only the tickets failing after the commit: the line stays
// cancelled and the list follows the working order.
TEST_F(CancelaItemTest, AWriteWhoseTicketsFailKeepsTheLineCancelled) {
    conexao->Execute("UPDATE PRODUTO SET CODIGO_IMPRESSORA = 1 WHERE CODIGO_PRODUTO = 23");
    conexao->Execute("UPDATE IMPRESSORA SET CAMINHO_IMPRESSORA = 'QUINDEL_TEST_REJECTING' WHERE CODIGO_IMPRESSORA = 1");
    ASSERT_TRUE(Confirmar("005"));
    Lancar(22, 1, {2});
    Lancar(23, 1, {1, 3});
    ASSERT_TRUE(Menu(8));
    mensagens.Clear();

    EXPECT_FALSE(Cancelar(1));
    // The printing's own word, and not "Item Cancelado!!".
    ASSERT_EQ(mensagens.Messages().size(), 1u);
    EXPECT_EQ(mensagens.Messages()[0].rfind("Impressora recusou", 0), 0u);
    EXPECT_EQ(LinhasGravadas(50), (std::vector<Linha>{L("1", "21", "N"), L("2", "23", "S")}));
    EXPECT_EQ(Tela().EditProduto.Items(), (std::vector<std::string>{"21 - X-Burguer", "23 - X-Tudo"}));
    EXPECT_EQ(PedidoDeTrabalho().size(), 2u);
}

}  // namespace
}  // namespace quindel
