#pragma once
// Turns a session's control tree into the operations the browser runtime
// applies: "create" for controls it has not seen (with every property),
// "set" for changed properties only, "remove" for controls that are gone.
// Remembers what it sent, per control, as a hash of each property's value
// (the names' hashes are shared): a session keeps 8 bytes per property, not
// the page's text.

#include "platform/web/blob_store.h"
#include "platform/web/control.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quindel::web::detail {

class Renderer {
public:
    // Pictures are served at blobPrefix + key.
    explicit Renderer(BlobStore& blobs, std::string blobPrefix = "/quindel/blob/")
        : blobs_(blobs), blobPrefix_(std::move(blobPrefix)) {}

    // Forget what was sent: the next Render describes the whole tree and
    // tells the browser to start from an empty page.
    void Reset();
    // {"reset": bool, "ops": [...]} for the changes since the last call.
    nlohmann::json Render(Control& root);
    // The browser shows `value` in the control's input property (the waiter
    // typed it): remember it as sent, so only a different value goes back.
    void AcknowledgeInput(const Control& control, const nlohmann::json& value);

private:
    // What was sent of one control: the names of its properties (one list
    // for the process for every control described with the same names) and
    // a hash of each one's value, in the same order.
    using Names = std::vector<std::size_t>;  // hashes of the names
    struct Sent {
        std::uint64_t id;
        const Names* names;
        std::vector<std::size_t> values;
        std::uint64_t generation;
    };
    // The entry of control `id`, or where it goes (sent_ is kept by id).
    std::vector<Sent>::iterator Find(std::uint64_t id);
    void Remember(Sent& sent, const nlohmann::json& props);
    void Visit(Control& control, std::uint64_t parentId, std::size_t index, nlohmann::json& ops);
    nlohmann::json Describe(const Control& control);

    BlobStore& blobs_;
    std::string blobPrefix_;
    std::vector<Sent> sent_;
    std::uint64_t generation_ = 0;
    bool reset_ = true;
};

}  // namespace quindel::web::detail
