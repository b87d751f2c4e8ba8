/*
 * Drives a server-rendered page the way a browser would, over one LoopbackClient that carries the
 * session cookie. Open loads the page, reads its page id and sends the init event. Each later
 * event posts the page id, a rising sequence number and the values typed since the last event, and
 * Apply replays the answer's create, set and remove operations onto a local map of nodes by id.
 * Controls are found by name, optionally within an ancestor named by screen, and typed text or
 * chosen entries wait in typed_ until the next event sends them. Message boxes are queued until
 * closed; an error box or a restarted session throws.
 */
#include "support/page_client.h"

#include <stdexcept>

namespace quindel::test {

PageClient::PageClient(std::uint16_t port, const std::string& sourceAddress) : client_(port) {
    client_.sourceAddress = sourceAddress;
}

void PageClient::Open() {
    const auto page = client_.Get("/");
    if (page.status != 200)
        throw std::runtime_error("page load: HTTP " + std::to_string(page.status) + " " + page.body);
    const std::string marker = "data-page=\"";
    const std::size_t at = page.body.find(marker);
    if (at == std::string::npos) throw std::runtime_error("page load: no page id");
    const std::size_t from = at + marker.size();
    // The page id is the text between data-page=" and the next quote, and every event sends it.
    page_ = page.body.substr(from, page.body.find('"', from) - from);
    Event("init", 0);
}

void PageClient::Event(const std::string& type, std::int64_t target, const nlohmann::json& extra) {
    // seq is raised before use, so the init event carries 1 and each later event one more; extra
    // is merged last and can replace any of these fields.
    nlohmann::json body = {{"page", page_}, {"seq", ++seq_}, {"type", type}, {"target", target}, {"values", typed_}};
    body.update(extra);
    const auto answer = client_.Post("/quindel/event", body.dump());
    if (answer.status != 200)
        throw std::runtime_error(type + " event: HTTP " + std::to_string(answer.status) + " " + answer.body);
    // typed_ is emptied only after a 200 answer, so values from a failed event are still there for
    // the next one.
    typed_ = nlohmann::json::object();
    Apply(nlohmann::json::parse(answer.body));
}

void PageClient::Apply(const nlohmann::json& answer) {
    if (answer.value("restart", false)) throw std::runtime_error("the session was restarted");
    // A reset drops all known nodes before this answer's operations rebuild them.
    if (answer.value("reset", false)) nodes_.clear();
    for (const auto& op : answer.value("ops", nlohmann::json::array())) {
        const std::int64_t id = op["id"];
        if (op["op"] == "create") {
            // A node without a parent gets 0, which Within and Visible treat as the top.
            nodes_[id] = Node{op["name"], op.value("parent", std::int64_t{0}), op["props"]};
        } else if (op["op"] == "set") {
            // A set for an id that was never created is ignored.
            if (const auto it = nodes_.find(id); it != nodes_.end()) it->second.props.update(op["props"]);
        } else if (op["op"] == "remove") {
            nodes_.erase(id);
        }
    }
    for (const auto& message : answer.value("messages", nlohmann::json::array()))
        messages_.emplace_back(message["id"], message["text"]);
    const auto errors = answer.value("errors", nlohmann::json::array());
    // Thrown after the operations and messages are applied, so the local page state already
    // reflects the answer.
    if (!errors.empty()) throw std::runtime_error("error box: " + errors.front().get<std::string>());
}

bool PageClient::Within(std::int64_t id, const std::string& screen) const {
    // Walks from the node itself up through its parents, so a control named screen counts as
    // within itself; stops at a node with parent 0 or at an id not in the map.
    for (auto it = nodes_.find(id); it != nodes_.end(); it = nodes_.find(it->second.parent)) {
        if (it->second.name == screen) return true;
        if (it->second.parent == 0) break;
    }
    return false;
}

std::int64_t PageClient::Find(const std::string& name, const std::string& screen) const {
    // A second match throws instead of picking one; no match throws with the texts of the open
    // message boxes appended.
    std::int64_t found = 0;
    for (const auto& [id, node] : nodes_) {
        if (node.name != name || (!screen.empty() && !Within(id, screen))) continue;
        if (found != 0) throw std::runtime_error("more than one control named " + name + " in '" + screen + "'");
        found = id;
    }
    if (found == 0) {
        std::string open;
        for (const auto& message : messages_) open += " [" + message.second + "]";
        throw std::runtime_error("no control named " + name + " in '" + screen + "'" + open);
    }
    return found;
}

const PageClient::Node& PageClient::NodeOf(const std::string& name, const std::string& screen) const {
    return nodes_.at(Find(name, screen));
}

void PageClient::Tap(const std::string& name, const std::string& screen) { Event("click", Find(name, screen)); }

// Picks the first item that starts with prefix: with items "Mesa 1" and "Mesa 12", prefix "Mesa 1"
// picks index 0. The index goes into typed_ and is sent in the same click event.
void PageClient::TapLine(const std::string& list, const std::string& screen, const std::string& prefix) {
    const std::int64_t id = Find(list, screen);
    const std::vector<std::string> items = Items(list, screen);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].rfind(prefix, 0) != 0) continue;
        typed_[std::to_string(id)] = i;
        Event("click", id);
        return;
    }
    throw std::runtime_error("no line '" + prefix + "' in " + list);
}

// Only records the text; it reaches the server with the next event.
void PageClient::Type(const std::string& name, const std::string& screen, const std::string& text) {
    typed_[std::to_string(Find(name, screen))] = text;
}

void PageClient::Choose(const std::string& name, const std::string& screen, const std::string& item) {
    const std::vector<std::string> items = Items(name, screen);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] != item) continue;
        // The next event sends the index of the exact match, not its text.
        typed_[std::to_string(Find(name, screen))] = i;
        return;
    }
    throw std::runtime_error("no entry '" + item + "' in " + name);
}

void PageClient::CloseMessage() {
    if (messages_.empty()) throw std::runtime_error("no message box to close");
    const std::int64_t id = messages_.front().first;
    // The box is dropped locally before the close event, which names it by its id.
    messages_.erase(messages_.begin());
    Event("close", 0, {{"message", id}});
}

std::vector<std::string> PageClient::Messages() const {
    std::vector<std::string> texts;
    for (const auto& message : messages_) texts.push_back(message.second);
    return texts;
}

bool PageClient::Visible(const std::string& name, const std::string& screen) const {
    for (auto it = nodes_.find(Find(name, screen)); it != nodes_.end(); it = nodes_.find(it->second.parent)) {
        // Any hidden ancestor hides the control; a node without a visible property counts as
        // visible.
        if (!it->second.props.value("visible", true)) return false;
        if (it->second.parent == 0) break;
    }
    return true;
}

std::vector<std::string> PageClient::Items(const std::string& name, const std::string& screen) const {
    return NodeOf(name, screen).props.value("items", std::vector<std::string>{});
}

std::string PageClient::Caption(const std::string& name, const std::string& screen) const {
    return NodeOf(name, screen).props.value("caption", std::string());
}

// Returns only the status; the request still sends the session cookie and takes any new one.
int PageClient::Get(const std::string& target) { return client_.Get(target).status; }

}  // namespace quindel::test
