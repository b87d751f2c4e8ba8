#include "platform/web/renderer.h"

#include "platform/web/controls.h"

#include <algorithm>
#include <functional>

namespace quindel::web::detail {

namespace {

std::size_t KeyHash(const std::string& key) { return std::hash<std::string>{}(key); }
std::size_t ValueHash(const nlohmann::json& value) { return std::hash<nlohmann::json>{}(value); }

}  // namespace

Renderer::PropertyHashes Renderer::Hashes(const nlohmann::json& props) {
    PropertyHashes hashes;
    hashes.reserve(props.size());
    for (const auto& [key, value] : props.items()) hashes.emplace_back(KeyHash(key), ValueHash(value));
    return hashes;
}

void Renderer::Remember(PropertyHashes& sent, std::size_t key, std::size_t value) {
    const auto it = std::find_if(sent.begin(), sent.end(), [key](const auto& p) { return p.first == key; });
    if (it == sent.end()) {
        sent.emplace_back(key, value);
    } else {
        it->second = value;
    }
}

void Renderer::Reset() {
    sent_.clear();
    reset_ = true;
}

nlohmann::json Renderer::Describe(const Control& control) {
    nlohmann::json props = nlohmann::json::object();
    control.Describe(props);
    if (const auto* image = dynamic_cast<const Image*>(&control); image != nullptr && image->HasPicture()) {
        props["picture"] = blobPrefix_ + blobs_.Put(image->Picture(), image->MimeType());
    }
    return props;
}

void Renderer::Visit(Control& control, std::uint64_t parentId, std::size_t index, nlohmann::json& ops) {
    auto it = sent_.find(control.Id());
    if (it == sent_.end()) {
        nlohmann::json props = Describe(control);
        it = sent_.emplace(control.Id(), Sent{Hashes(props), 0}).first;
        ops.push_back({{"op", "create"},
                       {"id", control.Id()},
                       {"parent", parentId},
                       {"index", index},
                       {"kind", control.Kind()},
                       {"name", control.Name()},
                       {"props", std::move(props)}});
    } else if (control.Changed()) {
        const nlohmann::json props = Describe(control);
        nlohmann::json changed = nlohmann::json::object();
        PropertyHashes& sent = it->second.props;
        for (const auto& [key, value] : props.items()) {
            const std::size_t keyHash = KeyHash(key);
            const std::size_t valueHash = ValueHash(value);
            const auto old = std::find_if(sent.begin(), sent.end(), [&](const auto& p) { return p.first == keyHash; });
            if (old == sent.end() || old->second != valueHash) changed[key] = value;
        }
        if (!changed.empty()) ops.push_back({{"op", "set"}, {"id", control.Id()}, {"props", changed}});
        sent = Hashes(props);
    }
    control.ClearChanged();
    it->second.generation = generation_;
    std::size_t childIndex = 0;
    for (Control* child : control.Children()) Visit(*child, control.Id(), childIndex++, ops);
}

void Renderer::AcknowledgeInput(const Control& control, const nlohmann::json& value) {
    const char* key = control.InputProperty();
    const auto it = sent_.find(control.Id());
    if (key == nullptr || it == sent_.end()) return;
    Remember(it->second.props, KeyHash(key), ValueHash(value));
}

nlohmann::json Renderer::Render(Control& root) {
    ++generation_;
    nlohmann::json ops = nlohmann::json::array();
    Visit(root, 0, 0, ops);
    for (auto it = sent_.begin(); it != sent_.end();) {
        if (it->second.generation != generation_) {
            ops.push_back({{"op", "remove"}, {"id", it->first}});
            it = sent_.erase(it);
        } else {
            ++it;
        }
    }
    nlohmann::json answer = {{"reset", reset_}, {"ops", std::move(ops)}};
    reset_ = false;
    return answer;
}

}  // namespace quindel::web::detail
