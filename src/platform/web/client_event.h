#pragma once
// One event as the browser runtime sends it (a JSON object):
//   {"page": "<32 hex>", "seq": 7, "type": "click", "target": 42,
//    "values": {"41": "text"}}
// page names the session (the page it was loaded with); seq numbers the
// session's events from 1; type is "init" (page shown),
// "click", "change" or "close" (a message box closed: "message": id; a
// question box also carries "answer": true for "Sim", false for "Não");
// values carries the current values of the inputs the waiter changed.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace quindel::web::detail {

struct ClientEvent {
    enum class Type { Init, Click, Change, Close };
    std::string page;
    std::uint64_t seq = 0;
    Type type = Type::Init;
    std::uint64_t target = 0;
    std::int64_t message = 0;
    bool answer = false;
    nlohmann::json values = nlohmann::json::object();  // control id (decimal text) -> value
};

// 32 lower-case hexadecimal digits: the form of every id the server issues.
bool IsSessionId(std::string_view text);

// Parses and checks an event body; nullopt when it is malformed.
std::optional<ClientEvent> ParseClientEvent(std::string_view body);

}  // namespace quindel::web::detail
