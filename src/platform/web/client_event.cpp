/*
 * Turns a browser event body into a ClientEvent, returning nullopt instead of throwing when
 * anything does not match the expected shape. Required fields are checked first, then the optional
 * ones, each of which must have the right JSON type when present.
 */
#include "platform/web/client_event.h"

#include <algorithm>

namespace quindel::web::detail {

namespace {

// An unknown type name gives nullopt, which rejects the whole event.
std::optional<ClientEvent::Type> TypeOf(const std::string& name) {
    if (name == "init") return ClientEvent::Type::Init;
    if (name == "click") return ClientEvent::Type::Click;
    if (name == "change") return ClientEvent::Type::Change;
    if (name == "close") return ClientEvent::Type::Close;
    return std::nullopt;
}

}  // namespace

bool IsSessionId(std::string_view text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::optional<ClientEvent> ParseClientEvent(std::string_view body) {
    // With exceptions off, unparsable text gives a discarded value, which is not an object and so
    // is rejected on the next line.
    nlohmann::json doc = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object()) return std::nullopt;
    const auto page = doc.find("page");
    if (page == doc.end() || !page->is_string() || !IsSessionId(page->get<std::string>())) return std::nullopt;
    const auto seq = doc.find("seq");
    const auto type = doc.find("type");
    // Only a non-negative integer JSON number passes; negative numbers, fractions and 0 are
    // refused.
    if (seq == doc.end() || !seq->is_number_unsigned() || seq->get<std::uint64_t>() == 0) return std::nullopt;
    if (type == doc.end() || !type->is_string()) return std::nullopt;
    const auto kind = TypeOf(type->get<std::string>());
    if (!kind) return std::nullopt;

    ClientEvent event;
    event.page = page->get<std::string>();
    event.seq = seq->get<std::uint64_t>();
    event.type = *kind;
    if (const auto target = doc.find("target"); target != doc.end()) {
        if (!target->is_number_unsigned()) return std::nullopt;
        event.target = target->get<std::uint64_t>();
    }
    if (const auto message = doc.find("message"); message != doc.end()) {
        // Signed and unsigned integer numbers are both accepted here.
        if (!message->is_number_integer()) return std::nullopt;
        event.message = message->get<std::int64_t>();
    }
    if (const auto answer = doc.find("answer"); answer != doc.end()) {
        if (!answer->is_boolean()) return std::nullopt;
        event.answer = answer->get<bool>();
    }
    if (const auto values = doc.find("values"); values != doc.end()) {
        if (!values->is_object()) return std::nullopt;
        event.values = std::move(*values);
    }
    // A click or change must name a control; target 0 means the field was absent or zero.
    if ((event.type == ClientEvent::Type::Click || event.type == ClientEvent::Type::Change) && event.target == 0)
        return std::nullopt;
    return event;
}

}  // namespace quindel::web::detail
