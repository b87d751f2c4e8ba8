#pragma once
// Turns a session's control tree into the operations the browser runtime
// applies: "create" for controls it has not seen (with every property),
// "set" for changed properties only, "remove" for controls that are gone.
// Remembers what it sent, per control, as a hash of each property's name
// and value: a session keeps a few bytes per property, not the page's text.

#include "platform/web/blob_store.h"
#include "platform/web/control.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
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
    // (hash of a property's name, hash of its value), one per property.
    using PropertyHashes = std::vector<std::pair<std::size_t, std::size_t>>;
    struct Sent {
        PropertyHashes props;
        std::uint64_t generation = 0;
    };
    static PropertyHashes Hashes(const nlohmann::json& props);
    static void Remember(PropertyHashes& sent, std::size_t key, std::size_t value);
    void Visit(Control& control, std::uint64_t parentId, std::size_t index, nlohmann::json& ops);
    nlohmann::json Describe(const Control& control);

    BlobStore& blobs_;
    std::string blobPrefix_;
    std::unordered_map<std::uint64_t, Sent> sent_;
    std::uint64_t generation_ = 0;
    bool reset_ = true;
};

}  // namespace quindel::web::detail
