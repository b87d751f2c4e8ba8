/*
 * Reads switches of the form /name=value from the program's arguments, matching the name without
 * regard to case, and turns the first acceptable one into a number or a port.
 */
#include "platform/web/server.h"

#include <strings.h>
#include <charconv>
#include <string>

namespace quindel::web {

std::vector<std::string_view> SwitchesFromCommandLine(int argc, const char* const argv[], std::string_view name) {
    const std::string prefix = "/" + std::string(name) + "=";
    std::vector<std::string_view> values;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        // An argument no longer than the prefix, such as /port= alone, has no value and is
        // skipped; the returned views point into argv.
        if (arg.size() <= prefix.size() || strncasecmp(arg.data(), prefix.data(), prefix.size()) != 0) continue;
        values.push_back(arg.substr(prefix.size()));
    }
    return values;
}

std::optional<unsigned long> NumberSwitch(int argc, const char* const argv[], std::string_view name,
                                          unsigned long highest) {
    for (const std::string_view value : SwitchesFromCommandLine(argc, argv, name)) {
        unsigned long number = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        // Later switches are tried when earlier ones fail: /PORT=80x /port=8080 gives 8080.
        if (ec == std::errc() && end == value.data() + value.size() && number > 0 && number <= highest) return number;
    }
    return std::nullopt;
}

std::uint16_t PortFromCommandLine(int argc, const char* const argv[], std::uint16_t fallback) {
    // The limit of 65535 keeps the cast lossless, and 0 or a bad value falls back.
    return static_cast<std::uint16_t>(NumberSwitch(argc, argv, "port", 65535).value_or(fallback));
}

}  // namespace quindel::web
