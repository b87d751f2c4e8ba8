// Controls without a session: their properties, what the renderer sends for
// them, and the message seam that lets handlers run in C++ tests.

#include "platform/web/controls.h"
#include "platform/web/messages.h"
#include "platform/web/renderer.h"
#include "support/regional.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace quindel::web {
namespace {

using json = nlohmann::json;

// A namespace-scope initializer, so the settings from UseBrazilianSettings are in place before any
// test runs; the Text values below show its decimal comma.
const bool kRegional = test::UseBrazilianSettings();

TEST(WebNumberEdit, HoldsEveryValueWithinItsBounds) {
    // With nullptr as owner the control stands alone, with no form.
    NumberEdit quantity(nullptr, "EditQuantidade");
    quantity.SetMinValue(1);
    quantity.SetMaxValue(300);
    // Typed text reads with the regional decimal comma or a point; what is
    // no number counts as the minimum.
    struct Case {
        // A JSON number or a JSON string handed to ApplyInput.
        json typed;
        double value;
        const char* shown;
    } cases[] = {{5, 5, "5"},       {301, 300, "300"},   {0, 1, "1"},         {-4, 1, "1"},      {2.5, 2.5, "2,5"},
                 {"12", 12, "12"},  {"2,5", 2.5, "2,5"}, {"2.5", 2.5, "2,5"}, {" 3\t", 3, "3"},  {"400", 300, "300"},
                 {"-2", 1, "1"},    {"", 1, "1"},        {"abc", 1, "1"},     {"1,2,3", 1, "1"}, {"2,5x", 1, "1"},
                 {"1e400", 1, "1"}, {"1e2", 1, "1"},     {"0x10", 1, "1"},    {"nan", 1, "1"},   {"inf", 1, "1"}};
    for (const Case& c : cases) {
        // Each case starts from 7, so a refused text visibly falls to the minimum of 1 rather than
        // keeping the last value.
        quantity.SetValue(7);
        // ApplyInput returns true for every number or string, even those that end at the minimum.
        ASSERT_TRUE(quantity.ApplyInput(c.typed));
        EXPECT_EQ(quantity.Value(), c.value) << c.typed;
        EXPECT_EQ(quantity.Text(), c.shown) << c.typed;
    }
    // SetValue clamps just as typed input does.
    quantity.SetValue(1000);
    EXPECT_EQ(quantity.Value(), 300);
    // A JSON array is no input this control takes, so ApplyInput returns false.
    EXPECT_FALSE(quantity.ApplyInput(json::array()));
}

TEST(WebNumberEdit, BrowserShowsTheValueHeldAfterWhatWasTyped) {
    detail::BlobStore blobs;
    detail::Renderer renderer(blobs);
    Form form("Form");
    NumberEdit quantity(&form, "EditQuantidade");
    quantity.SetMinValue(1);
    quantity.SetMaxValue(300);
    quantity.SetValue(1);
    // The first render sends the whole form, so later renders show only changes.
    renderer.Render(form);
    const auto shownAfter = [&](const char* typed) {
        EXPECT_TRUE(quantity.ApplyInput(typed));
        // Tells the renderer that the browser already shows the typed text.
        renderer.AcknowledgeInput(quantity, typed);
        const json ops = renderer.Render(form)["ops"];
        // No op means the browser keeps what was typed; otherwise the first op carries the
        // corrected text.
        return ops.empty() ? json() : ops[0]["props"]["text"];
    };
    EXPECT_EQ(shownAfter("2,5"), json());  // kept as typed
    // 2.5 is held and shown as 2,5, which differs from what was typed, so the regional text is
    // sent.
    EXPECT_EQ(shownAfter("2.5"), "2,5");
    EXPECT_EQ(shownAfter(""), "1");
    EXPECT_EQ(shownAfter("x"), "1");
    EXPECT_EQ(shownAfter("301"), "300");
}

TEST(WebEdit, KeyboardAndEnterButtonReachTheBrowser) {
    Form form("Form");
    Edit code(&form, "EditCodigo_Produto");
    Button confirm(&form, "UnimBitBtnConfirmaMesa");
    json props;
    // Describe fills props with the control's browser properties; the defaults are an empty
    // inputMode and enterClicks 0 for no button.
    code.Describe(props);
    EXPECT_EQ(props["inputMode"], "");
    EXPECT_EQ(props["enterClicks"], 0);
    code.SetInputMode("numeric");
    code.SetEnterButton(&confirm);
    // Cleared so that the keys of the second Describe are read on their own.
    props = json::object();
    code.Describe(props);
    EXPECT_EQ(props["inputMode"], "numeric");
    // enterClicks carries the button's Id.
    EXPECT_EQ(props["enterClicks"], confirm.Id());
    EXPECT_EQ(code.EnterButton(), &confirm);
}

TEST(WebItems, ChosenEntryStaysWithinTheItems) {
    Select select(nullptr, "EditNome_Usuario");
    select.SetItems({"Ana", "Bruno"});
    // -1 means no item is chosen, and Text is then empty.
    EXPECT_EQ(select.ItemIndex(), -1);
    EXPECT_EQ(select.Text(), "");
    select.SetItemIndex(1);
    EXPECT_EQ(select.Text(), "Bruno");
    // An index outside the items is not kept; it leaves no item chosen.
    select.SetItemIndex(5);
    EXPECT_EQ(select.ItemIndex(), -1);
    // ApplyInput takes only a JSON integer within the items; a string index, even "0", is refused.
    EXPECT_FALSE(select.ApplyInput(2));
    EXPECT_FALSE(select.ApplyInput("0"));
    EXPECT_TRUE(select.ApplyInput(0));
    EXPECT_EQ(select.Text(), "Ana");
    // ClearItems drops the choice along with the items.
    select.ClearItems();
    EXPECT_EQ(select.ItemIndex(), -1);
}

// A small page: a form with a panel, a label and an edit.
struct Page {
    // Members are built in declaration order, so each parent exists before the child that takes
    // its address.
    Form form{"Form"};
    ContainerPanel panel{&form, "Panel"};
    Label title{&panel, "Title"};
    Edit password{&panel, "Password"};
};

// Collects every op of one render that targets the control with this id.
json OpsFor(const json& render, std::uint64_t id) {
    json found = json::array();
    for (const json& op : render["ops"]) {
        if (op["id"] == id) found.push_back(op);
    }
    return found;
}

TEST(WebRenderer, SendsWholeControlsOnceThenOnlyChangedProperties) {
    detail::BlobStore blobs;
    detail::Renderer renderer(blobs);
    Page page;
    page.title.SetCaption("Login - Quindel");

    const json first = renderer.Render(page.form);
    EXPECT_TRUE(first["reset"]);
    // Four ops, one per control in creation order, so ops[2] is Title with the panel as its
    // parent.
    ASSERT_EQ(first["ops"].size(), 4u);
    EXPECT_EQ(first["ops"][2]["name"], "Title");
    EXPECT_EQ(first["ops"][2]["parent"], page.panel.Id());
    EXPECT_EQ(first["ops"][2]["props"]["caption"], "Login - Quindel");

    // Nothing changed, so nothing is sent.
    EXPECT_TRUE(renderer.Render(page.form)["ops"].empty());

    page.title.SetCaption("Selecione a Mesa");
    // Setting the same caption twice still yields one set op, carrying only the changed property.
    page.title.SetCaption("Selecione a Mesa");
    const json changed = renderer.Render(page.form);
    ASSERT_EQ(changed["ops"].size(), 1u);
    EXPECT_EQ(changed["ops"][0]["op"], "set");
    EXPECT_EQ(changed["ops"][0]["props"], json({{"caption", "Selecione a Mesa"}}));
    EXPECT_FALSE(changed["reset"]);

    // A control set back to what the browser already shows sends nothing.
    page.title.SetCaption("x");
    // The renderer compares with what it last sent, not with the steps taken between renders.
    page.title.SetCaption("Selecione a Mesa");
    EXPECT_TRUE(renderer.Render(page.form)["ops"].empty());
}

TEST(WebRenderer, ClearingWhatTheWaiterTypedReachesTheBrowser) {
    detail::BlobStore blobs;
    detail::Renderer renderer(blobs);
    Page page;
    renderer.Render(page.form);

    ASSERT_TRUE(page.password.ApplyInput("secret"));
    // Once acknowledged, the password already shows in the browser and is not echoed back.
    renderer.AcknowledgeInput(page.password, "secret");
    EXPECT_TRUE(OpsFor(renderer.Render(page.form), page.password.Id()).empty());

    // The empty text differs from the acknowledged one, so it is sent even though the renderer
    // itself never sent "secret".
    page.password.SetText("");
    const json cleared = OpsFor(renderer.Render(page.form), page.password.Id());
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0]["props"]["text"], "");
}

TEST(WebRenderer, NewAndRemovedControlsAndPictures) {
    detail::BlobStore blobs;
    detail::Renderer renderer(blobs);
    Page page;
    renderer.Render(page.form);

    auto frame = std::make_unique<Frame>(&page.form, "FrameLogin");
    auto picture = std::make_unique<Image>(frame.get(), "imgFundo");
    picture->SetPicture({1, 2, 3}, "image/png");
    // Only the two new controls are sent, the frame before the image inside it.
    const json added = renderer.Render(page.form);
    ASSERT_EQ(added["ops"].size(), 2u);
    EXPECT_EQ(added["ops"][0]["kind"], "frame");
    const std::string url = added["ops"][1]["props"]["picture"];
    // The picture property is a URL whose last segment names the blob in the store.
    const auto blob = blobs.Find(url.substr(url.rfind('/') + 1));
    ASSERT_TRUE(blob);
    EXPECT_EQ(*blob->bytes, std::vector<unsigned char>({1, 2, 3}));
    EXPECT_EQ(blob->mimeType, "image/png");

    // The ids are read while the objects still exist.
    const std::uint64_t pictureId = picture->Id();
    const std::uint64_t frameId = frame->Id();
    frame.reset();
    picture.reset();
    std::set<std::uint64_t> removed;
    // Controls gone since the last render come back as remove ops carrying their ids.
    const json after = renderer.Render(page.form);
    for (const json& op : after["ops"]) {
        if (op["op"] == "remove") removed.insert(op["id"].get<std::uint64_t>());
    }
    EXPECT_EQ(removed, (std::set<std::uint64_t>{pictureId, frameId}));
}

TEST(WebMessages, HandlerSeamRecordsMessagesErrorsAndSessionEnd) {
    int seenInBox = 0;
    // Installs a handler for this scope; the callback sees each message as it is shown.
    ScopedMessageHandler messages([&](const std::string&) { ++seenInBox; });
    ShowMessage("Pedido Enviado com Sucesso!");
    EXPECT_EQ(messages.Messages(), std::vector<std::string>{"Pedido Enviado com Sucesso!"});
    EXPECT_EQ(seenInBox, 1);

    // Abort makes RunHandler return false without recording an error, while a thrown exception
    // also returns false and records its text.
    EXPECT_FALSE(RunHandler([] { Abort(); }));
    EXPECT_TRUE(messages.Errors().empty());
    EXPECT_FALSE(RunHandler([] { throw std::runtime_error("Erro na Execução do SQL ## "); }));
    EXPECT_EQ(messages.Errors(), std::vector<std::string>{"Erro na Execução do SQL ## "});
    EXPECT_TRUE(RunHandler([] {}));

    // EndSession throws SessionEnded and marks the handler, so the end can be checked afterwards.
    EXPECT_THROW(EndSession(), SessionEnded);
    EXPECT_TRUE(messages.SessionEndRequested());
}

// Without a ScopedMessageHandler in place, ShowMessage throws std::logic_error.
TEST(WebMessages, NoSessionNoMessage) { EXPECT_THROW(ShowMessage("x"), std::logic_error); }

TEST(WebFrame, CreationErrorIsReportedAndTheScreenStays) {
    ScopedMessageHandler messages;
    Form form("Form");
    Frame frame(&form, "FrameLogin");
    Image imgFundo(&frame, "imgFundo");
    frame.OnCreate = [&](Control&) { imgFundo.LoadFromFile("/nonexistent/fundo_quindelmobile.jpg"); };
    // RunCreateEvent catches the load failure, records it with the file name and returns, leaving
    // the screen in place and the image empty.
    frame.RunCreateEvent();
    ASSERT_EQ(messages.Errors().size(), 1u);
    EXPECT_NE(messages.Errors()[0].find("fundo_quindelmobile.jpg"), std::string::npos);
    EXPECT_FALSE(imgFundo.HasPicture());

    frame.OnCreate = [](Control&) { Abort(); };
    // An Abort inside OnCreate adds no error, so the count stays at one.
    frame.RunCreateEvent();
    EXPECT_EQ(messages.Errors().size(), 1u);
}

TEST(WebImage, TakesJpegAndRefusesWhatIsNone) {
    Image image(nullptr, "UnimImageProduto");
    image.LoadFromFile(QUINDEL_SOURCE_DIR "/demo/fundo_quindelmobile.jpg");
    EXPECT_EQ(image.MimeType(), "image/jpeg");
    const std::vector<unsigned char> before = image.PictureBytes();

    // Refused loads throw std::runtime_error and keep the picture already held.
    EXPECT_THROW(image.LoadJpeg({0xFF, 0xD8, 0x00, 0x01, 0x02}), std::runtime_error);
    EXPECT_THROW(image.LoadJpeg({}), std::runtime_error);
    EXPECT_THROW(image.LoadFromFile(QUINDEL_SOURCE_DIR "/demo/schema.sql"), std::runtime_error);
    EXPECT_EQ(image.PictureBytes(), before);

    std::ifstream file(QUINDEL_SOURCE_DIR "/demo/fundo_quindelmobile.jpg", std::ios::binary);
    // Cleared first, so equal bytes afterwards can only come from LoadJpeg.
    image.ClearPicture();
    image.LoadJpeg(std::vector<unsigned char>(std::istreambuf_iterator<char>(file), {}));
    EXPECT_EQ(image.PictureBytes(), before);
}

TEST(WebImage, ControlsLoadingTheSameFileShareOneCopyUntilItChanges) {
    // The process id in the name keeps concurrent test runs from sharing the copy.
    const std::filesystem::path copy =
        std::filesystem::temp_directory_path() / ("quindel-picture-" + std::to_string(::getpid()) + ".jpg");
    const std::filesystem::path source = QUINDEL_SOURCE_DIR "/demo/fundo_quindelmobile.jpg";
    std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing);
    Image first(nullptr, "imgFundo");
    Image second(nullptr, "imgFundo");
    first.LoadFromFile(copy.string());
    second.LoadFromFile(copy.string());
    // Two loads of an unchanged file give the same Picture, one shared copy.
    EXPECT_EQ(first.Picture(), second.Picture());

    // A file written since is read again.
    std::vector<unsigned char> bytes = first.PictureBytes();
    bytes.push_back(0);
    std::ofstream(copy, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Moves the modification time forward by a second, so the rewrite counts as newer even where
    // the write would keep the same timestamp.
    std::filesystem::last_write_time(copy, std::filesystem::last_write_time(copy) + std::chrono::seconds(1));
    Image third(nullptr, "imgFundo");
    third.LoadFromFile(copy.string());
    EXPECT_EQ(third.PictureBytes(), bytes);
    // third gets a new copy, while first still holds the old bytes.
    EXPECT_NE(third.Picture(), first.Picture());
    std::filesystem::remove(copy);
}

TEST(WebImage, ControlsShowingTheSameBuiltInPictureShareOneCopy) {
    static constexpr char kIcone[] = R"(<svg xmlns="http://www.w3.org/2000/svg"/>)";
    Image first(nullptr, "UnimImage1");
    Image second(nullptr, "UnimImage1");
    first.SetEmbeddedPicture(kIcone, "image/svg+xml");
    second.SetEmbeddedPicture(kIcone, "image/svg+xml");
    EXPECT_EQ(first.Picture(), second.Picture());
    // The bytes are the string's characters, without its terminating NUL.
    EXPECT_EQ(std::string(first.PictureBytes().begin(), first.PictureBytes().end()), kIcone);
    EXPECT_EQ(second.MimeType(), "image/svg+xml");
}

TEST(WebControl, ControlsOfTheSameNameOrStyleShareOneCopyOfItsText) {
    Label first(nullptr, "UnimLabel1");
    Label second(nullptr, "UnimLabel1");
    // Style text built at run time lands in the same copy as an equal literal, as the equal
    // addresses show.
    first.SetStyle(std::string("font-size:16px;") + "color:#000");
    second.SetStyle("font-size:16px;color:#000");
    EXPECT_EQ(&first.Style(), &second.Style());
    EXPECT_EQ(&first.Name(), &second.Name());
    EXPECT_EQ(first.Name(), "UnimLabel1");
    // Changing one control's style leaves the other's shared text as it was.
    second.SetStyle("font-size:18px;color:#000");
    EXPECT_EQ(first.Style(), "font-size:16px;color:#000");
    EXPECT_EQ(second.Style(), "font-size:18px;color:#000");
    // A new label has no style.
    EXPECT_TRUE(Label(nullptr, "UnimLabel2").Style().empty());
}

TEST(WebControl, FocusRequestGoesToTheRootAndMenuItemsTapTheirMenu) {
    Form form("Form");
    ContainerPanel body(&form, "pBody");
    Edit code(&body, "EditCodigo_Mesa");
    code.SetFocus();
    // SetFocus on a nested control records the request on its form.
    EXPECT_EQ(form.FocusRequest(), &code);

    SideMenu menu(&form, "UnimMenu1");
    int tapped = -1;
    // The handler set on the menu receives the tapped MenuItem as its sender.
    menu.OnClick = [&](Control& sender) { tapped = static_cast<MenuItem&>(sender).MenuId(); };
    menu.AddItem("Menu de Opções", 0);
    menu.AddItem("Fechar Menu", 9).Click();
    EXPECT_EQ(tapped, 9);
    EXPECT_EQ(menu.FindItem(9)->Caption(), "Fechar Menu");
    // Menu items are found by the name Item followed by their menu id.
    EXPECT_EQ(FindControl(form, "Item0"), menu.FindItem(0));
}

}  // namespace
}  // namespace quindel::web
