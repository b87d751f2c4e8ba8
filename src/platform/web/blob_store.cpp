#include "platform/web/blob_store.h"

#include <cstdio>

namespace quindel::web::detail {

namespace {

// FNV-1a over the bytes, with the length beside it: keys only need to tell
// apart the few pictures of one session.
std::string KeyOf(const std::vector<unsigned char>& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    char key[48];
    std::snprintf(key, sizeof key, "%016llx-%zx", static_cast<unsigned long long>(hash), bytes.size());
    return key;
}

}  // namespace

std::string BlobStore::Put(std::shared_ptr<const std::vector<unsigned char>> bytes, const std::string& mimeType) {
    std::string key = KeyOf(*bytes);
    std::lock_guard lock(mutex_);
    blobs_.try_emplace(key, Blob{std::move(bytes), mimeType});
    return key;
}

std::optional<BlobStore::Blob> BlobStore::Find(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto it = blobs_.find(key);
    if (it == blobs_.end()) return std::nullopt;
    return it->second;
}

}  // namespace quindel::web::detail
