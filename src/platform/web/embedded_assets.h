#pragma once
// The files of client/, compiled into the binary by the build
// (embed_assets.cmake generates the definitions).

#include <cstddef>

namespace quindel::web::detail {

struct EmbeddedAsset {
    const char* name;  // file name within client/
    const unsigned char* data;
    std::size_t size;
};

extern const EmbeddedAsset kEmbeddedAssets[];
extern const std::size_t kEmbeddedAssetCount;

}  // namespace quindel::web::detail
