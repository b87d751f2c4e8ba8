#pragma once
// PageClient: one page of the browser runtime spoken over HTTP without a
// browser (tests and benchmarks). It loads the page, sends the numbered
// events the runtime sends (init, tap, the close of a message box) with the
// values typed since the last one, and keeps the control tree the answers
// build, so that controls are found by their field names as on a phone.
//
//   PageClient page(port);                        // one phone
//   page.Open();                                  // GET / and the first event
//   page.Choose("EditNome_Usuario", "Ana");       // typed values travel with
//   page.Type("EditSenha_Usuario", "1234");       // the next event
//   page.Tap("UnimButtonEntrar");
//   page.Visible("FrameSelecionaMesa");
//   page.Tap("UnimBitBtnConfirmaMesa", "FrameSelecionaMesa");  // within a screen
//   page.Messages();                              // boxes the last answer opened
//   page.CloseMessage();
//
// Any answer but 200 with JSON, and any error box, raises std::runtime_error.

#include "support/loopback_client.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quindel::test {

class PageClient {
public:
    // `sourceAddress`: the loopback address the phone connects from (see
    // LoopbackClient), empty for the system's choice.
    explicit PageClient(std::uint16_t port, const std::string& sourceAddress = "");

    void Open();
    // Taps the control named `name` (inside the screen named `screen` when
    // given; the name must be unique there).
    void Tap(const std::string& name, const std::string& screen = "");
    // Taps the line of a list that begins with `prefix`.
    void TapLine(const std::string& list, const std::string& screen, const std::string& prefix);
    // Types into an edit or memo; chooses the entry of a select equal to `item`.
    void Type(const std::string& name, const std::string& screen, const std::string& text);
    void Choose(const std::string& name, const std::string& screen, const std::string& item);
    // Closes the first open message box; its handler goes on.
    void CloseMessage();

    // The texts of the message boxes open now, oldest first.
    std::vector<std::string> Messages() const;
    bool Visible(const std::string& name, const std::string& screen = "") const;
    std::vector<std::string> Items(const std::string& name, const std::string& screen = "") const;
    std::string Caption(const std::string& name, const std::string& screen = "") const;

    // A plain GET on the page's connection (no event); returns the status.
    int Get(const std::string& target);
    // Closes the page's connection, as the server does after its keep-alive
    // time; the next event goes over a new one.
    void Disconnect() { client_.Disconnect(); }

private:
    struct Node {
        std::string name;
        std::int64_t parent = 0;
        nlohmann::json props;
    };

    void Event(const std::string& type, std::int64_t target, const nlohmann::json& extra = nlohmann::json::object());
    void Apply(const nlohmann::json& answer);
    std::int64_t Find(const std::string& name, const std::string& screen) const;
    const Node& NodeOf(const std::string& name, const std::string& screen) const;
    bool Within(std::int64_t id, const std::string& screen) const;

    LoopbackClient client_;
    std::string page_;
    std::uint64_t seq_ = 0;
    std::map<std::int64_t, Node> nodes_;
    nlohmann::json typed_ = nlohmann::json::object();
    std::vector<std::pair<std::int64_t, std::string>> messages_;  // id, text
};

}  // namespace quindel::test
