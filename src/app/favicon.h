#pragma once
// The page icon: a plate under a cloche on an orange disc, drawn at 16, 32,
// 48, 64, 128 and 256 pixels square, 32-bit colour, as PNG images.

#include "platform/web/server.h"

#include <vector>

namespace quindel {

std::vector<web::FaviconImage> QuindelFavicon();

}  // namespace quindel
