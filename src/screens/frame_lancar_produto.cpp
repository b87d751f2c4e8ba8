/*
 * Adds one product to the working order. CarregarProduto resets the quantity and choices, then
 * shows the name, picture and extras list of Codigo_Produto. The waiter can add extras into the
 * in-memory CDSDetalhesProduto, whose fields come from PedidoDeTrabalho. Confirming re-reads the
 * product, appends it with the quantity, extras and note, clears the choices, totals the order and
 * returns to where the product was picked. CDSTemp is shared by the name lookup, the extras list
 * and the single-extra lookup, each of which reopens it.
 */
#include "screens/frame_lancar_produto.h"

#include "order/frame_grava_pedido.h"
#include "platform/db/reopen.h"
#include "platform/rtl/number_format.h"
#include "platform/rtl/strings.h"
#include "platform/web/messages.h"
#include "screens/background.h"
#include "screens/mainm.h"
#include "session/funcoes.h"
#include "session/main_module.h"

#include <exception>
#include <vector>

namespace quindel {

namespace {

// Shown until the first product is loaded: a drawing of our own.
constexpr const char* kFotoExemplo =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">)"
    R"(<rect width="200" height="200" fill="#f4ead8"/>)"
    R"(<ellipse cx="100" cy="150" rx="86" ry="20" fill="#d9cdb8"/>)"
    R"(<path d="M28 92 Q100 10 172 92 Z" fill="#d99a3d"/>)"
    R"(<path d="M24 100 q13 -12 26 0 t26 0 t26 0 t26 0 t26 0 t22 0 v8 H24 Z" fill="#5caa3c"/>)"
    R"(<rect x="26" y="106" width="148" height="20" rx="9" fill="#6b3b1f"/>)"
    R"(<path d="M30 104 H170 L150 118 L130 106 L110 120 L90 106 L70 118 L50 106 Z" fill="#f2c230"/>)"
    R"(<path d="M28 128 H172 Q172 150 100 150 Q28 150 28 128 Z" fill="#d99a3d"/>)"
    R"(<g fill="#fbe7b5"><ellipse cx="78" cy="56" rx="4" ry="2"/><ellipse cx="104" cy="46" rx="4" ry="2"/>)"
    R"(<ellipse cx="126" cy="60" rx="4" ry="2"/><ellipse cx="94" cy="70" rx="4" ry="2"/></g></svg>)";

// Shown together with kFotoExemplo until CarregarProduto first finds a product.
constexpr const char* kNomeExemplo = "Hamburger Completo";

// The extras of a product, with the product and its company-1 price beside.
std::string OpcionaisDoProduto(std::int32_t produto) {
    // Left joins keep every extra of the product, even when the product or its company-1 price row
    // is missing; those columns are then null.
    return "SELECT * FROM PRODUTO_DETALHE A  LEFT JOIN PRODUTO P ON (P.CODIGO_PRODUTO = A.CODIGO_PRODUTO) LEFT JOIN "
           "PRODUTO_EMPRESA C ON (C.CODIGO_EMPRESA = 1) AND (C.CODIGO_PRODUTO = A.CODIGO_PRODUTO)  WHERE "
           "a.CODIGO_PRODUTO = " +
           std::to_string(produto);
}

// Copies the field's bytes one for one into the form LoadJpeg takes.
std::vector<unsigned char> Bytes(const std::string& texto) { return {texto.begin(), texto.end()}; }

}  // namespace

// Both query sets use the session's connection, so the session module must be available at
// construction.
TUniFrameLancarProduto::TUniFrameLancarProduto(web::Control* parent, std::string name)
    : web::Frame(parent, std::move(name)),
      CDSTemp(UniMainModule().SQLConectionFirebird),
      CDSConsultaProduto(UniMainModule().SQLConectionFirebird) {
    SetStyle("background:#585858");
    PrepararFundo(imgFundo);

    pTopo.SetLayout(web::Layout::Row);
    pTopo.SetStyle("gap:6px");
    UnimImageProduto.SetStretch(true);
    UnimImageProduto.SetStyle("flex:0 0 118px;height:81px;border-radius:4px");
    UnimImageProduto.SetEmbeddedPicture(kFotoExemplo, "image/svg+xml");
    for (web::Button* botao : {&UnimBitBtnMenos, &UnimBitBtnMais}) {
        botao->SetUIStyle("confirm");
        botao->SetStyle("flex:0 0 47px;height:47px;padding:0;font-size:26px;font-weight:bold");
    }
    UnimBitBtnMenos.SetCaption("-");
    UnimBitBtnMenos.OnClick = [this](web::Control& sender) { UnimBitBtnMenosClick(sender); };
    // Quantity runs from 1 to 300 and starts at 1, as it does again on each CarregarProduto.
    EditQuantidade.SetMinValue(1);
    EditQuantidade.SetMaxValue(300);
    EditQuantidade.SetValue(1);
    EditQuantidade.SetStyle("flex:1 1 0;min-width:0;height:47px;text-align:center;font-size:24px");
    UnimBitBtnMais.SetCaption("+");
    UnimBitBtnMais.OnClick = [this](web::Control& sender) { UnimBitBtnMaisClick(sender); };

    UnimLabelNome_Produto.SetCaption(kNomeExemplo);
    UnimLabelNome_Produto.SetStyle("color:#ffffb9;font-size:24px;font-weight:bold");
    UnimButtonConfirma.SetCaption("Confirma");
    UnimButtonConfirma.SetIconClass("add");
    UnimButtonConfirma.SetUIStyle("confirm");
    UnimButtonConfirma.SetStyle("flex:0 0 auto;font-size:24px");
    UnimButtonConfirma.OnClick = [this](web::Control& sender) { UnimButtonConfirmaClick(sender); };

    UnimLabel1.SetCaption("Observações");
    UnimLabel1.SetStyle("color:#fff;font-size:24px");
    EditObservacaoPedido.SetStyle("flex:0 0 auto;min-height:60px");
    UnimLabel2.SetCaption("Opcionais");
    UnimLabel2.SetStyle("color:#fff;font-size:24px");
    pOpcionais.SetLayout(web::Layout::Row);
    pOpcionais.SetStyle("flex:0 0 auto;gap:6px");
    EditDetalhe.SetStyle("flex:1 1 0;min-width:0;height:47px");
    UnimBitBtn1.SetCaption("+");
    UnimBitBtn1.SetUIStyle("confirm");
    UnimBitBtn1.SetStyle("flex:0 0 47px;height:47px;padding:0;font-size:26px;font-weight:bold");
    UnimBitBtn1.OnClick = [this](web::Control& sender) { UnimBitBtn1Click(sender); };

    // The chosen extras take what height is left, at least a few rows, and
    // scroll under the finger.
    pHeader.SetStyle("flex:1 0 150px;background:#404040;padding:4px;border-radius:4px");
    UnimDBGrid1.SetStyle("flex:1 1 0;min-height:0");
    UnimDBGrid1.SetColumns(
        {{"Cod.", "CODIGO_DETALHE", 43}, {"Detalhe", "DESCRICAO_DETALHE", 205}, {"Valor", "VALOR_DETALHE", 74}});

    UnimMenuOpcoesProduto.SetSide(web::MenuSide::Bottom);
    UnimMenuOpcoesProduto.SetVisible(false);
    UnimMenuOpcoesProduto.AddItem("Confirma", 0);
    UnimMenuOpcoesProduto.AddItem("Incluir Detalhes", 1);
    UnimMenuOpcoesProduto.AddItem("Ver Ingredientes", 2);
    UnimMenuOpcoesProduto.OnClick = [this](web::Control& sender) { UnimMenuOpcoesProdutoClick(sender); };

    // The chosen-extras table takes its fields from PedidoDeTrabalho, so Acrescentar can read it
    // when confirming. It is created once here, and later only emptied.
    PedidoDeTrabalho::DefinirEscolhas(CDSDetalhesProduto);
    CDSDetalhesProduto.CreateDataSet();

    OnCreate = [this](web::Control& sender) { UniFrameCreate(sender); };
}

void TUniFrameLancarProduto::UniFrameCreate(web::Control&) { CarregarFundo(imgFundo); }

// --- Loading a product ---

void TUniFrameLancarProduto::CarregarProduto() {
    // Quantity and choices are reset before the queries, so an unknown code still starts from a
    // clean state.
    EditQuantidade.SetValue(1);
    EsvaziarEscolhas();
    MostrarProduto();
    ListarOpcionais();
}

// Name and picture; a code PRODUTO lacks leaves both as they were.
void TUniFrameLancarProduto::MostrarProduto() {
    db::Reopen(CDSTemp, "SELECT * FROM PRODUTO A WHERE A.CODIGO_PRODUTO = " + std::to_string(Codigo_Produto));
    // An unknown code stops here: the earlier name and picture stay, but the extras list is still
    // reloaded after.
    if (CDSTemp.IsEmpty()) return;
    UnimLabelNome_Produto.SetCaption(CDSTemp.FieldByName("NOME_PRODUTO").AsString());
    db::Field& imagem = CDSTemp.FieldByName("IMAGEM_PRODUTO");
    // A null picture hides the image box rather than keeping the previous product's picture.
    if (imagem.IsNull()) {
        UnimImageProduto.SetVisible(false);
        return;
    }
    UnimImageProduto.SetVisible(true);
    try {
        UnimImageProduto.LoadJpeg(Bytes(imagem.AsBytes()));
    } catch (const std::exception&) {
        // Bytes that are no JPEG picture are never reported: the picture
        // shown before stays.
    }
}

void TUniFrameLancarProduto::ListarOpcionais() {
    // Each entry reads "code - description", the form UnimBitBtn1Click splits.
    db::Reopen(CDSTemp, OpcionaisDoProduto(Codigo_Produto));
    EditDetalhe.ClearItems();
    for (CDSTemp.First(); !CDSTemp.Eof(); CDSTemp.Next())
        EditDetalhe.AddItem(CDSTemp.FieldByName("CODIGO_DETALHE").AsString() + " - " +
                            CDSTemp.FieldByName("DESCRICAO_DETALHE").AsString());
}

// --- The screen's own buttons ---

void TUniFrameLancarProduto::UnimBitBtnMaisClick(web::Control&) { EditQuantidade.SetValue(EditQuantidade.Value() + 1); }

void TUniFrameLancarProduto::UnimBitBtnMenosClick(web::Control&) {
    EditQuantidade.SetValue(EditQuantidade.Value() - 1);
}

// The chosen entry is taken apart at "-": a description holding a "-" is
// cut there. No entry chosen, or an extra no longer stored, still adds a
// row (code 0, or an empty type and value 0); the same extra may be added
// again.
void TUniFrameLancarProduto::UnimBitBtn1Click(web::Control&) {
    const std::string escolhido = EditDetalhe.Text();
    // "12 - Bacon" gives code 12 and description "Bacon"; an empty text gives code 0.
    const std::int32_t codigo = rtl::StrToIntDef(rtl::Trim(Extract("-", 1, escolhido)), 0);
    // Reopening CDSTemp here narrows it to the one extra; the picker keeps the entries it was
    // filled with.
    db::Reopen(CDSTemp, OpcionaisDoProduto(Codigo_Produto) + " AND a.CODIGO_DETALHE = " + std::to_string(codigo));
    CDSDetalhesProduto.Append();
    CDSDetalhesProduto.FieldByName("CODIGO_DETALHE").SetAsInteger(codigo);
    CDSDetalhesProduto.FieldByName("DESCRICAO_DETALHE").SetAsString(rtl::Trim(Extract("-", 2, escolhido)));
    CDSDetalhesProduto.FieldByName("TIPO_DETALHE").SetAsString(CDSTemp.FieldByName("TIPO_DETALHE").AsString());
    CDSDetalhesProduto.FieldByName("VALOR_DETALHE").SetAsCurrency(CDSTemp.FieldByName("VALOR_DETALHE").AsCurrency());
    CDSDetalhesProduto.Post();
    MostrarEscolhidos();
}

void TUniFrameLancarProduto::UnimButtonConfirmaClick(web::Control&) { ConfirmaProduto(); }

void TUniFrameLancarProduto::UnimMenuOpcoesProdutoClick(web::Control& Sender) {
    // Only the menu entry with id 0, "Confirma", acts; "Incluir Detalhes" and "Ver Ingredientes"
    // do nothing.
    const auto* item = dynamic_cast<web::MenuItem*>(&Sender);
    if (item == nullptr || item->MenuId() != 0) return;
    ConfirmaProduto();
    // The menu is hidden only after the product has been confirmed.
    UnimMenuOpcoesProduto.SetVisible(false);
}

void TUniFrameLancarProduto::EsvaziarEscolhas() {
    EditObservacaoPedido.SetText("");
    // Empties only when there are rows, then redraws the grid.
    if (!CDSDetalhesProduto.IsEmpty()) CDSDetalhesProduto.EmptyDataSet();
    MostrarEscolhidos();
}

void TUniFrameLancarProduto::MostrarEscolhidos() {
    std::vector<std::vector<std::string>> linhas;
    for (CDSDetalhesProduto.First(); !CDSDetalhesProduto.Eof(); CDSDetalhesProduto.Next())
        linhas.push_back({CDSDetalhesProduto.FieldByName("CODIGO_DETALHE").AsString(),
                          CDSDetalhesProduto.FieldByName("DESCRICAO_DETALHE").AsString(),
                          rtl::Format("%2.2m", CDSDetalhesProduto.FieldByName("VALOR_DETALHE").AsCurrency())});
    UnimDBGrid1.SetRows(std::move(linhas));
}

// --- Confirming ---

void TUniFrameLancarProduto::ConfirmaProduto() {
    TUniFrameGravaPedido& motor = *MainmForm().FrameGravaPedido;
    // The product is re-read at confirmation. A missing company-1 row still matches through the
    // left join, and ATIVO_PRODUTO null counts as active.
    db::Reopen(CDSConsultaProduto,
               "SELECT * FROM PRODUTO A LEFT JOIN PRODUTO_EMPRESA B ON (B.CODIGO_PRODUTO = A.CODIGO_PRODUTO)  AND "
               "(B.CODIGO_EMPRESA = 1 )  WHERE A.CODIGO_PRODUTO = " +
                   std::to_string(Codigo_Produto) + " AND (A.ATIVO_PRODUTO <> 'N' or A.ATIVO_PRODUTO IS NULL)");
    // An inactive product, or one gone since it was loaded, adds nothing,
    // and the waiter is told so; the rest goes on as usual.
    if (CDSConsultaProduto.IsEmpty()) {
        web::ShowMessage("Produto Inativo: não foi lançado");
    } else {
        // Takes the product row, the quantity, the chosen extras table and the note as they stand
        // at this moment.
        motor.Pedido.Acrescentar(CDSConsultaProduto, EditQuantidade.Value(), CDSDetalhesProduto,
                                 EditObservacaoPedido.Text());
    }
    // Choices are cleared whether or not the product was added, so the next product starts clean.
    EsvaziarEscolhas();
    // Totals the order after every confirmation, including one that added nothing.
    motor.Totalizar();
    VoltarParaOrigem();
}

// Back where the product was picked: the categories at the top level
// (mode "1"), the product code emptied and focused (mode "2"), or, in a
// session that never chose a mode, no screen at all.
void TUniFrameLancarProduto::VoltarParaOrigem() {
    TMainmForm& form = MainmForm();
    // Every screen is hidden first, which is why a session with no mode ends up showing none.
    form.EsconderTelas();
    if (form.StaTipoLancamentoProduto == "1") {
        form.IrParaCardapio(Origem::Tela);
    } else if (form.StaTipoLancamentoProduto == "2") {
        form.IrParaCodigoProduto(Origem::Tela);
    }
}

}  // namespace quindel
