#include "platform/web/server.h"

#include <strings.h>
#include <charconv>

namespace quindel::web {

std::uint16_t PortFromCommandLine(int argc, const char* const argv[], std::uint16_t fallback) {
    constexpr std::string_view prefix = "/port=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg.size() <= prefix.size() || strncasecmp(arg.data(), prefix.data(), prefix.size()) != 0) continue;
        const std::string_view value = arg.substr(prefix.size());
        unsigned port = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
        if (ec == std::errc() && end == value.data() + value.size() && port > 0 && port <= 65535)
            return static_cast<std::uint16_t>(port);
    }
    return fallback;
}

}  // namespace quindel::web
