#pragma once
// The pictures one session has put in its page, kept by content so that the
// HTTP threads can serve them without touching the session's controls.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace quindel::web::detail {

class BlobStore {
public:
    struct Blob {
        std::shared_ptr<const std::vector<unsigned char>> bytes;
        std::string mimeType;
    };

    // Keeps the bytes and returns their key (the same bytes, the same key).
    std::string Put(std::shared_ptr<const std::vector<unsigned char>> bytes, const std::string& mimeType);
    std::optional<Blob> Find(const std::string& key) const;

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Blob> blobs_;
};

}  // namespace quindel::web::detail
