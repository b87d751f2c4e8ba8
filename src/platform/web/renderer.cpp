#include "platform/web/renderer.h"

#include "platform/web/controls.h"

namespace quindel::web::detail {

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
        ops.push_back({{"op", "create"},
                       {"id", control.Id()},
                       {"parent", parentId},
                       {"index", index},
                       {"kind", control.Kind()},
                       {"name", control.Name()},
                       {"props", props}});
        it = sent_.emplace(control.Id(), Sent{std::move(props), 0}).first;
    } else if (control.Changed()) {
        nlohmann::json props = Describe(control);
        nlohmann::json changed = nlohmann::json::object();
        for (auto& [key, value] : props.items()) {
            const auto old = it->second.props.find(key);
            if (old == it->second.props.end() || *old != value) changed[key] = value;
        }
        if (!changed.empty()) ops.push_back({{"op", "set"}, {"id", control.Id()}, {"props", changed}});
        it->second.props = std::move(props);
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
    it->second.props[key] = value;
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
