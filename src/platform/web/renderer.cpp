/*
 * Diffs a control tree against what was last sent to the browser and turns the difference into
 * operations. Render starts a new generation, and Visit walks the tree depth first. Visit emits
 * "create" for ids with no entry and "set" for properties whose value hash differs, and stamps
 * each visited entry with the generation. Render then emits "remove" for unstamped entries and
 * drops them. AcknowledgeInput records a browser-typed value as already sent. sent_ stays sorted
 * by id, through Find and Visit's positioned insert.
 */
#include "platform/web/renderer.h"

#include "platform/web/controls.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <set>

namespace quindel::web::detail {

namespace {

std::size_t NameHash(const std::string& name) { return std::hash<std::string>{}(name); }
std::size_t ValueHash(const nlohmann::json& value) { return std::hash<nlohmann::json>{}(value); }

// One copy for the process of each list of property names; lists are few
// (a kind of control describes the same names, give or take a picture).
const std::vector<std::size_t>* SharedNames(std::vector<std::size_t> names) {
    static std::mutex guard;
    // Elements of a std::set never move and the set is never destroyed, so returned pointers stay
    // valid for the process, even after later inserts.
    static auto* lists = new std::set<std::vector<std::size_t>>();
    std::lock_guard lock(guard);
    // On a duplicate, insert returns the element already there, so every equal list shares one
    // copy.
    return &*lists->insert(std::move(names)).first;
}

}  // namespace

std::vector<Renderer::Sent>::iterator Renderer::Find(std::uint64_t id) {
    // Binary search, so sent_ must stay sorted by id. Visit inserts at the position returned here
    // to keep that order.
    return std::lower_bound(sent_.begin(), sent_.end(), id, [](const Sent& s, std::uint64_t id) { return s.id < id; });
}

void Renderer::Remember(Sent& sent, const nlohmann::json& props) {
    Names names;
    names.reserve(props.size());
    sent.values.clear();
    sent.values.reserve(props.size());
    for (const auto& [name, value] : props.items()) {
        names.push_back(NameHash(name));
        sent.values.push_back(ValueHash(value));
    }
    // Values follow the names' order. The shared list is replaced only when the names differ, e.g.
    // when an Image gains or loses "picture".
    if (sent.names == nullptr || *sent.names != names) sent.names = SharedNames(std::move(names));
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
    auto it = Find(control.Id());
    if (it == sent_.end() || it->id != control.Id()) {
        nlohmann::json props = Describe(control);
        // Inserting at the lower_bound position keeps sent_ sorted. The zero generation is
        // overwritten at the end of this Visit.
        it = sent_.insert(it, Sent{control.Id(), nullptr, {}, 0});
        Remember(*it, props);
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
        const Names& names = *it->names;
        for (const auto& [name, value] : props.items()) {
            const auto old = std::find(names.begin(), names.end(), NameHash(name));
            // A name absent from the last description counts as changed. Otherwise, equal hashes
            // count as an unchanged value.
            if (old == names.end() || it->values[static_cast<std::size_t>(old - names.begin())] != ValueHash(value))
                changed[name] = value;
        }
        if (!changed.empty()) ops.push_back({{"op", "set"}, {"id", control.Id()}, {"props", changed}});
        // Recorded after the diff, so the next comparison is made against this description.
        Remember(*it, props);
    }
    control.ClearChanged();
    // Unstamped entries are removed by Render after the walk.
    it->generation = generation_;
    std::size_t childIndex = 0;
    for (Control* child : control.Children()) Visit(*child, control.Id(), childIndex++, ops);
}

void Renderer::AcknowledgeInput(const Control& control, const nlohmann::json& value) {
    const char* name = control.InputProperty();
    const auto it = Find(control.Id());
    if (name == nullptr || it == sent_.end() || it->id != control.Id()) return;
    const Names& names = *it->names;
    const auto at = std::find(names.begin(), names.end(), NameHash(name));
    if (at != names.end()) {
        it->values[static_cast<std::size_t>(at - names.begin())] = ValueHash(value);
    } else {
        // The list is shared with other controls, so it is copied and extended, never changed in
        // place.
        Names more = names;
        more.push_back(NameHash(name));
        it->names = SharedNames(std::move(more));
        it->values.push_back(ValueHash(value));
    }
}

nlohmann::json Renderer::Render(Control& root) {
    ++generation_;
    nlohmann::json ops = nlohmann::json::array();
    Visit(root, 0, 0, ops);
    for (const Sent& sent : sent_)
        if (sent.generation != generation_) ops.push_back({{"op", "remove"}, {"id", sent.id}});
    // This runs after the remove ops are built from the same test, so each dropped entry is
    // reported once.
    std::erase_if(sent_, [this](const Sent& sent) { return sent.generation != generation_; });
    nlohmann::json answer = {{"reset", reset_}, {"ops", std::move(ops)}};
    // "reset" is true only in the first answer after construction or Reset.
    reset_ = false;
    return answer;
}

}  // namespace quindel::web::detail
