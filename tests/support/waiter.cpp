/*
 * Drives the waiter's screens through a PageClient by widget and frame names, and checks the
 * visible frame after each step. Each tap goes through Timed, which measures its wall time and
 * passes it, with its Touch kind, to the caller's Timing callback. Each step expects the screen
 * the previous step left. LogIn ends on table selection and ConfirmTable on the board. AddFromMenu
 * starts from the board or the category list and ends on the category list, so calls can be
 * chained, and Send returns to table selection.
 */
#include "support/waiter.h"

#include <chrono>
#include <stdexcept>

namespace quindel::test {

const std::vector<MenuProduct> kFiveProducts = {
    {{"2 - Comidas", "23 - Lanches"}, "21 - X-Burguer", {"1 - Bacon"}},
    {{"2 - Comidas", "21 - Pratos Executivos"}, "16 - Prato Executivo", {"2 - Bife Acebolado", "5 - Ovo Frito"}},
    {{"1 - Bebidas", "12 - Alcoólicas", "122 - Drinks"}, "13 - Caipirinha de Limão", {"2 - Com vodka"}},
    {{"1 - Bebidas", "11 - Sem Álcool", "112 - Sucos Naturais"}, "5 - Suco de Laranja 500ml", {"3 - Com leite"}},
    {{"2 - Comidas", "22 - Pizzas"}, "20 - Pizza Grande Meio a Meio", {"2 - Calabresa", "6 - Borda Recheada"}},
};

Waiter::Waiter(PageClient& page, Timing timing) : page_(page), timing_(std::move(timing)) {}

// Only the step itself is measured, not the screen check that follows it; steady_clock keeps
// changes to the wall clock out of the figure.
void Waiter::Timed(Touch touch, const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    timing_(touch, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

void Waiter::Expect(const std::string& screen) const {
    if (!page_.Visible(screen)) throw std::runtime_error("expected the screen " + screen);
}

void Waiter::LogIn(const std::string& user, const std::string& password) {
    page_.Choose("EditNome_Usuario", "FrameLogin", user);
    page_.Type("EditSenha_Usuario", "FrameLogin", password);
    Timed(Touch::Read, [&] { page_.Tap("UnimButtonEntrar", "FrameLogin"); });
    Expect("FrameSelecionaMesa");
}

void Waiter::ConfirmTable(const std::string& code) {
    page_.Type("EditCodigo_Mesa", "FrameSelecionaMesa", code);
    Timed(Touch::Read, [&] { page_.Tap("UnimBitBtnConfirmaMesa", "FrameSelecionaMesa"); });
    // Any message at all after confirming counts as a refusal of the table, and the first message
    // is reported.
    if (!page_.Messages().empty()) throw std::runtime_error("table " + code + ": " + page_.Messages().front());
    Expect("FrameOpcoesMesa");
}

void Waiter::ToBoard() {
    Timed(Touch::Nothing, [&] { page_.Tap("UnimImageMenu"); });
    // Item0 of the side menu is expected to lead back to the board.
    Timed(Touch::Nothing, [&] { page_.Tap("Item0", "UnimMenu1"); });
    Expect("FrameOpcoesMesa");
}

void Waiter::AddFromMenu(const MenuProduct& product, int quantity, const std::string& note) {
    // The tap that opens the categories is made only from the board; after an earlier AddFromMenu
    // the category list is already showing.
    if (page_.Visible("FrameOpcoesMesa")) Timed(Touch::Read, [&] { page_.Tap("UnimImage1", "FrameOpcoesMesa"); });
    Expect("FrameListaCategorias");
    for (const std::string& category : product.categories)
        Timed(Touch::Read, [&] { page_.TapLine("UnimListCategorias", "FrameListaCategorias", category); });
    Expect("FrameListaProdutos");
    // The product line is matched on the product text with " - " appended.
    Timed(Touch::Read, [&] { page_.TapLine("UnimListProdutos", "FrameListaProdutos", product.product + " - "); });
    Expect("FrameLancarProduto");
    for (const std::string& extra : product.extras) {
        page_.Choose("EditDetalhe", "FrameLancarProduto", extra);
        Timed(Touch::Read, [&] { page_.Tap("UnimBitBtn1", "FrameLancarProduto"); });
    }
    // The quantity starts at one, so n needs n - 1 taps on "+", and 0 or 1 needs none.
    for (int i = 1; i < quantity; ++i)
        Timed(Touch::Nothing, [&] { page_.Tap("UnimBitBtnMais", "FrameLancarProduto"); });
    page_.Type("EditObservacaoPedido", "FrameLancarProduto", note);
    Timed(Touch::Read, [&] { page_.Tap("UnimButtonConfirma", "FrameLancarProduto"); });
    Expect("FrameListaCategorias");
}

void Waiter::Send() {
    ToBoard();
    Timed(Touch::Send, [&] { page_.Tap("UnimImage3", "FrameOpcoesMesa"); });
    const std::vector<std::string> messages = page_.Messages();
    // Success needs exactly one message with exactly this text; no message, another message or an
    // extra message fails.
    if (messages != std::vector<std::string>{"Pedido Enviado com Sucesso!"})
        throw std::runtime_error("send: " + (messages.empty() ? std::string("no message") : messages.front()));
    Timed(Touch::Nothing, [&] { page_.CloseMessage(); });
    Expect("FrameSelecionaMesa");
}

std::vector<std::string> Waiter::Review() {
    Timed(Touch::Nothing, [&] { page_.Tap("UnimLabel5", "FrameOpcoesMesa"); });
    Expect("FrameConsultaConsumo");
    // The lines are read before leaving the screen; the save button then returns to the board.
    std::vector<std::string> lines = page_.Items("UnimListProdutos", "FrameConsultaConsumo");
    Timed(Touch::Nothing, [&] { page_.Tap("UnimButtonGravarPedido", "FrameConsultaConsumo"); });
    Expect("FrameOpcoesMesa");
    return lines;
}

void Waiter::OtherTable() {
    Timed(Touch::Nothing, [&] { page_.Tap("UnimImageMenu"); });
    Timed(Touch::Nothing, [&] { page_.Tap("Item7", "UnimMenu1"); });
    Expect("FrameSelecionaMesa");
}

}  // namespace quindel::test
